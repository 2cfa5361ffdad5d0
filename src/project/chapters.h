#pragma once
// The rules of chapter navigation: which chapter a typed number or a button leads to. The
// session (projectsession.h) applies them to the project being edited.
#include <QString>

namespace qs {

// The chapter a number box text names: 1..99 written in decimal without a leading zero; 0 for
// any other text (empty, 0, above 99, a sign, a blank, a leading zero).
int chapterFromText(const QString& text);

enum class ChapterMove { First, Previous, Next, Last };

// The chapter a move leads to, or 0 when the move is refused (the window beeps). `last` is the
// project's last chapter (see ProjectSession::lastChapter).
int chapterMoveTarget(ChapterMove move, int current, int last);

} // namespace qs
