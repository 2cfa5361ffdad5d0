#include "chapters.h"

#include "store/projectrecord.h"
#include "store/schema.h"
#include "store/store.h"

namespace qs {

int chapterFromText(const QString& text) {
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
        const int target = qBound(1, last, kMaxChapters);
        return target != current ? target : 0;
    }
    }
    return 0;
}

int lastChapterOf(Store& store, const QString& projectName) {
    const auto project = store.loadProject(projectName);
    if (!project)
        return 1;
    return qMax(1, project->lastChapter());
}

QString chapterText(Store& store, const QString& projectName, int n) {
    if (n < 1 || n > kMaxChapters)
        return {};
    return store.projectText(projectName, schema::chapterColumn(n));
}

bool saveChapter(Store& store, const QString& projectName, int n, const QString& storedText, QString* error) {
    if (n < 1 || n > kMaxChapters) {
        if (error)
            *error = QStringLiteral("There is no chapter %1.").arg(n);
        return false;
    }
    return store.editProjectRow(projectName, {{schema::chapterColumn(n), storedText}}, error);
}

} // namespace qs
