#pragma once
// Chapter navigation without the window: which chapter a typed number or a button leads to,
// the last chapter of a project, and the chapter texts in the store.
#include <QString>

namespace qs {

class Store;

// The chapter a number box text names: 1..99 written in decimal without a leading zero; 0 for
// any other text (empty, 0, above 99, a sign, a blank, a leading zero).
int chapterFromText(const QString& text);

enum class ChapterMove { First, Previous, Next, Last };

// The chapter a move leads to, or 0 when the move is refused (the window beeps). `last` is the
// project's last chapter (see lastChapterOf).
int chapterMoveTarget(ChapterMove move, int current, int last);

// The last chapter: the one before the first empty chapter column, searching from 1. A project
// whose chapter 1 is empty counts chapter 1 as its last chapter.
int lastChapterOf(Store& store, const QString& projectName);

// The stored text of chapter n of the project (the empty text for Null or a missing row).
QString chapterText(Store& store, const QString& projectName, int n);
// Writes the stored text of chapter n. False with the store's error.
bool saveChapter(Store& store, const QString& projectName, int n, const QString& storedText,
                 QString* error = nullptr);

} // namespace qs
