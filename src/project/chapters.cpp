/*
 * Turns a typed chapter number or a navigation button into a chapter number, where 0 means the
 * text names no chapter or the move is refused.
 */
#include "chapters.h"

#include "store/projectrecord.h"

namespace qs {

int chapterFromText(const QString& text) {
    // The two-character limit keeps n far from overflow, and "07" is refused here by its leading
    // zero.
    if (text.isEmpty() || text.size() > 2 || text.startsWith(QLatin1Char('0')))
        return 0;
    int n = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        n = n * 10 + (c.unicode() - '0');
    }
    return n >= 1 && n <= kMaxChapters ? n : 0;
}

int chapterMoveTarget(ChapterMove move, int current, int last) {
    switch (move) {
    case ChapterMove::First:
        return current != 1 ? 1 : 0;
    case ChapterMove::Previous:
        return current > 1 ? current - 1 : 0;
    case ChapterMove::Next:
        return current < kMaxChapters ? current + 1 : 0;
    case ChapterMove::Last: {
        // Last is clamped into range first: a last of 0 gives 1, so on chapter 1 the move is
        // refused.
        const int target = qBound(1, last, kMaxChapters);
        return target != current ? target : 0;
    }
    }
    return 0;
}

} // namespace qs
