/*
 * Finds the chapters that hold text after the first empty chapter and words a message naming them;
 * chapters are counted from index 1, and index 0 is never read. chaptersLeftOutMessage calls
 * chaptersLeftOut, then finds the same gap again for its first sentence.
 */
#include "leftoutchapters.h"

#include "store/projectrecord.h"

#include <QStringList>

namespace qs {

QList<int> chaptersLeftOut(const std::array<QString, 100>& chapters) {
    QList<int> out;
    // The gap search treats any character, whitespace included, as text. After the gap, only
    // chapters with more than whitespace are listed. With chapters 1–2 filled, 3 empty and 5
    // filled, the result is [5], and the message reads "Chapter 3 is empty, so the book ends
    // before it: chapter 5 is not in it."
    int n = 1;
    while (n <= kMaxChapters && !chapters[n].isEmpty())
        ++n;
    for (; n <= kMaxChapters; ++n) {
        if (!chapters[n].trimmed().isEmpty())
            out << n;
    }
    return out;
}

QString chaptersLeftOutMessage(const std::array<QString, 100>& chapters) {
    const QList<int> left = chaptersLeftOut(chapters);
    if (left.isEmpty())
        return {};
    int firstEmpty = 1;
    while (!chapters[firstEmpty].isEmpty())
        ++firstEmpty;
    QStringList numbers;
    for (const int n : left)
        numbers << QString::number(n);
    return QStringLiteral("Chapter %1 is empty, so the book ends before it: %2 %3 not in it.")
        .arg(firstEmpty)
        .arg((left.size() == 1 ? QStringLiteral("chapter ") : QStringLiteral("chapters ")) +
             numbers.join(QStringLiteral(", ")))
        .arg(left.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

} // namespace qs
