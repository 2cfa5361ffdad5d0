#pragma once
// Every product takes the chapters from Chapter1 up to the first empty one; a chapter with text
// after that gap is not in the book. Builders tell the author which ones, instead of leaving
// them out without a word.
#include <QList>
#include <QString>
#include <array>

namespace qs {

// The numbers of the chapters that hold text but come after the first empty chapter.
QList<int> chaptersLeftOut(const std::array<QString, 100>& chapters);

// The sentences that say so, for a completion message; empty when none was left out.
QString chaptersLeftOutMessage(const std::array<QString, 100>& chapters);

} // namespace qs
