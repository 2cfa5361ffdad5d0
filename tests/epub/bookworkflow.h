#pragma once
// A book made as an author makes it: the headless tool for the project, its fields, the import,
// the tagging pass, the title page, the front matter, the cover and the build; the markup
// functions the tag buttons call for pictures, bookmarks and links. Each step returns what
// went wrong (empty when it went well), so a test shows the step that failed and its output.
#include "markup/inserttag.h"
#include "markup/wrapselection.h"
#include "project/projecttype.h"
#include "store/schema.h"
#include "store/store.h"
#include "support/bookcheck.h"
#include "support/fixtures.h"
#include "support/runcli.h"
#include "support/testenv.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

namespace qs::test {

// The steps up to the import: a new ePUB project of that version with these fields.
inline QString newEpubProject(const QString& name, const QString& epubVersion,
                              const QList<QPair<QString, QString>>& fields = {}) {
    QString failed = cliStep({QStringLiteral("new"), name});
    if (failed.isEmpty())
        failed = cliStep({QStringLiteral("set"), name, QStringLiteral("ePUB Version"), epubVersion});
    for (const auto& [column, value] : fields) {
        if (failed.isEmpty())
            failed = cliStep({QStringLiteral("set"), name, column, value});
    }
    if (failed.isEmpty())
        failed = cliStep({QStringLiteral("set-type"), name, projectTypeText(ProjectType::Epub)});
    return failed;
}

// The manuscript imported with a blank line kept between paragraphs, and every chapter tagged
// (and the end matter too when asked).
inline QString importAndTag(const QString& name, const QString& manuscript, bool tagEndMatter) {
    QString failed = cliStep(
        {QStringLiteral("import"), name, manuscript, QStringLiteral("--blank-line"), QStringLiteral("yes")});
    if (failed.isEmpty())
        failed = cliStep({QStringLiteral("tag-paragraphs"), name, QStringLiteral("--all")});
    if (failed.isEmpty() && tagEndMatter)
        failed = cliStep({QStringLiteral("tag-paragraphs"), name, QStringLiteral("--end-matter")});
    return failed;
}

// Title page, front matter, a cover and the build; `book` gets the path the build printed.
inline QString finishBook(const TestEnv& env, const QString& name, QString* book) {
    const QString cover = env.root() + QStringLiteral("/cover.jpg");
    if (!QFileInfo::exists(cover) &&
        !TestEnv::writeAll(cover, jpegBytes(QColor(30, 60, 90), QSize(600, 900))))
        return QStringLiteral("cannot write %1").arg(cover);
    QString failed = cliStep({QStringLiteral("build-header"), name});
    if (failed.isEmpty())
        failed = cliStep({QStringLiteral("build-front-matter"), name});
    if (failed.isEmpty())
        failed = cliStep({QStringLiteral("set-cover"), name, cover});
    QString out;
    if (failed.isEmpty())
        failed = cliStep({QStringLiteral("make"), name}, &out);
    if (failed.isEmpty()) {
        *book = out.trimmed();
        if (!QFileInfo(*book).isFile())
            failed = QStringLiteral("make printed '%1', which is no file").arg(out);
    }
    return failed;
}

// What a click of a tag button puts into chapter k with [start, start + length) selected there,
// stored as the window's save would store it. The prompter must hold the button's answers.
inline QString clickInChapter(TestEnv& env, const QString& name, int k, int start, int length,
                              const QString& control) {
    const std::optional<ProjectRecord> project = env.store->loadProject(name);
    if (!project)
        return QStringLiteral("no project '%1'").arg(name);
    const QString text = project->chapters[k];
    markup::MarkupContext context;
    context.projectName = name;
    context.projectType = ProjectType::Epub;
    context.chapterNumberText = QString::number(k);
    context.selectedLengthTotal = length;
    context.shownTexts = text;
    const markup::TagTexts texts = markup::InsertTag(control, context, env.paths, *env.store, env.prompter);
    if (texts.isEmpty())
        return QStringLiteral("%1 inserted nothing: %2")
            .arg(control, env.prompter.messageTexts().join(" | "));
    const std::optional<markup::Wrapped> wrapped =
        markup::WrapSelection(text, start, length, texts.startText, texts.endText);
    if (!wrapped)
        return QStringLiteral("%1 could not wrap %2+%3 of chapter %4")
            .arg(control)
            .arg(start)
            .arg(length)
            .arg(k);
    QString error;
    if (!env.store->editProjectRow(name, {{schema::chapterColumn(k), wrapped->text}}, &error))
        return error;
    return {};
}

// Where an author puts the caret for a picture: the empty line after the n-th paragraph of the
// chapter (n from 1). -1 when the chapter has fewer.
inline int lineAfterParagraph(const QString& chapter, int n) {
    int at = chapter.indexOf(QLatin1String("</h2>"));
    for (int i = 0; i < n && at >= 0; ++i) {
        at = chapter.indexOf(QLatin1String("</p>\r\n\r\n"), at + 1);
    }
    return at < 0 ? -1 : int(at + 6);
}

// The first word of the first paragraph that begins with a plain word: where a bookmark or a
// link is put. {-1, 0} when there is none.
inline QPair<int, int> firstPlainWord(const QString& chapter) {
    static const QRegularExpression word(QStringLiteral("<p[^>]*>([A-Za-z]{3,})[ ,.;:]"));
    const QRegularExpressionMatch m =
        word.match(chapter, qMax(0, int(chapter.indexOf(QLatin1String("</h2>")))));
    if (!m.hasMatch())
        return {-1, 0};
    return {int(m.capturedStart(1)), int(m.capturedLength(1))};
}

} // namespace qs::test
