// Tag All Chapters, and the question about untagged paragraphs before an e-book build: the
// paragraph-tagging pass over every stored chapter and the End Matter (src/import/tagall.h),
// stored in one row edit through the session.
#include "import/tagall.h"
#include "mainwindow.h"
#include "text/crlftext.h"
#include "textedits.h"

#include <QPlainTextEdit>
#include <QStatusBar>

namespace qs {

namespace {

QString taggedReport(const TagAllOutcome& r) {
    const int chapters = r.chapterCount();
    QString what;
    if (chapters > 0)
        what = chapters == 1 ? QStringLiteral("1 chapter") : QStringLiteral("%1 chapters").arg(chapters);
    if (r.endMatterTagged())
        what += what.isEmpty() ? QStringLiteral("the End Matter") : QStringLiteral(" and the End Matter");
    return QStringLiteral("Paragraph tags added to %1.").arg(what);
}

} // namespace

bool MainWindow::storeTagged(const QList<TaggingTarget>& tagged) {
    if (tagged.isEmpty())
        return true;
    // The texts on screen change as the author's own edits do, one undo step each, so Undo takes
    // the tags back; the session then stores their whole texts with the others.
    QList<TextWrite> writes;
    writes.reserve(tagged.size());
    for (const TaggingTarget& t : tagged) {
        if (t.isEndMatter()) {
            replaceText(*m_endMatter, crlf::toWidget(t.text));
            writes.append({Field::EndMatter, 1, storedTextOf(Field::EndMatter)});
        } else if (t.chapter == m_session.currentChapter()) {
            replaceText(*m_chapter, crlf::toWidget(t.text));
            writes.append({Field::Chapter, t.chapter, storedTextOf(Field::Chapter)});
        } else {
            writes.append({Field::Chapter, t.chapter, t.text});
        }
    }
    SaveResult saved = m_session.storeTexts(writes);
    if (saved.stale) {
        switch (resolveConflict(saved)) {
        case Conflict::Reloaded:
            return false;
        case Conflict::Kept:
            saved = m_session.storeTexts(writes);
            break;
        case Conflict::Unresolved:
            return false;
        }
    }
    if (!reportSaveFailure(saved))
        return false;
    // The chapter names of the outline come from the row the session holds.
    m_session.reload();
    rebuildOutline();
    return true;
}

// The texts are read from the store after a flush, so that the chapters on screen and off it
// are tagged alike and the edits made just before are kept.
std::optional<ProjectRecord> MainWindow::storedForTagging() {
    if (!m_session.hasProject() || !flushPendingEdits())
        return std::nullopt;
    return m_store.loadProject(projectName());
}

void MainWindow::CommandTagAllChapters_Click() {
    const std::optional<ProjectRecord> project = storedForTagging();
    if (!project)
        return;
    const TagAllOutcome r = tagAllParagraphs(readTagParagraphsSettings(m_store, projectName()), m_prompter,
                                             taggingTargets(*project, true));
    if (!r.completed)
        return;
    if (r.tagged.isEmpty()) {
        statusBar()->showMessage(
            QStringLiteral("Every chapter and the End Matter already have their paragraph tags."));
        return;
    }
    if (storeTagged(r.tagged))
        statusBar()->showMessage(taggedReport(r));
}

bool MainWindow::tagUntaggedBeforeBuild() {
    // Without a project the build says what is missing, as it always has.
    if (!m_session.hasProject())
        return true;
    const std::optional<ProjectRecord> project = storedForTagging();
    if (!project)
        return false;
    const BuildTagging r =
        tagBeforeBuild(readTagParagraphsSettings(m_store, projectName()), m_prompter, *project);
    if (!r.build)
        return false;
    if (!storeTagged(r.tagged))
        return false;
    if (!r.tagged.isEmpty()) {
        TagAllOutcome shown;
        shown.tagged = r.tagged;
        statusBar()->showMessage(taggedReport(shown));
    }
    return true;
}

} // namespace qs
