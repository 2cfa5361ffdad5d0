#pragma once
// An ePUB project laid out on disk the way the project-type choice leaves it (family folder,
// project folder, OEBPS with images and content, a copy of the shell as <name>.zip), and
// texts in the form the import and the builders give them.
#include "epub/epubbuild.h"
#include "project/installation.h"
#include "store/schema.h"
#include "store/store.h"
#include "support/fixtures.h"
#include "support/testenv.h"

#include <QDir>
#include <QImage>
#include <QTest>

namespace qs::test {

inline QString epubProjectFolder(const TestEnv& env, const QString& name) {
    return env.paths.dataFolder + QStringLiteral("/ePUB Projects/") + name;
}

inline bool writeJpeg(const QString& path, QColor color = QColor(40, 90, 60)) {
    return TestEnv::writeAll(path, jpegBytes(color, QSize(120, 180)));
}

// Folders and the shell copy; the cover JPEG <name>.jpg in the project folder when asked.
inline bool makeEpubProjectOnDisk(const TestEnv& env, const QString& name, bool withCover = true) {
    const QString folder = epubProjectFolder(env, name);
    bool ok = QDir().mkpath(folder + QStringLiteral("/OEBPS/images")) &&
              QDir().mkpath(folder + QStringLiteral("/OEBPS/content")) &&
              TestEnv::writeAll(folder + QLatin1Char('/') + name + QStringLiteral(".zip"), epubShellBytes());
    if (ok && withCover)
        ok = writeJpeg(folder + QLatin1Char('/') + name + QStringLiteral(".jpg"));
    return ok;
}

// The content-page template's head for a page title, as the import and the front matter
// builder cut it.
inline QString pageHead(Store& store, const QString& title) {
    QString head = store.lookupText(QStringLiteral("ePUB Content Pages"), QStringLiteral("Settings"));
    head.truncate(head.indexOf(QLatin1String("@@@@@")));
    head.replace(head.indexOf(QLatin1String("#####")), 5, title);
    return head;
}

// The texts of an ePUB project that its build reads from the project's row.
struct EpubBook {
    QString projectName;
    ProjectType projectType = ProjectType::None;
    QString header;      // the title page document (Header tab)
    QString frontMatter; // Front Matter tab
    QString endMatter;   // End Matter tab, without its closing tags
    ChapterTexts chapters;
    QString title;
    QString author;
    QString publisher;
    QString uuid;
};

// Puts the book's texts into its project's row (which must exist), every chapter field included.
inline bool storeBook(Store& store, const EpubBook& book) {
    ColumnValues values{{QStringLiteral("ProjectType"), projectTypeText(book.projectType)},
                        {QStringLiteral("Title"), book.title},
                        {QStringLiteral("Author"), book.author},
                        {QStringLiteral("Publisher"), book.publisher},
                        {QStringLiteral("UUID"), book.uuid},
                        {QStringLiteral("Header"), book.header},
                        {QStringLiteral("Front Matter"), book.frontMatter},
                        {QStringLiteral("End Matter"), book.endMatter}};
    for (int k = 1; k <= kMaxChapters; ++k)
        values.append({schema::chapterColumn(k), book.chapters[k]});
    return store.editProjectRow(book.projectName, values);
}

// The build of the book as stored; a book that cannot be stored fails the test.
inline EpubBuildOutcome buildBook(const TestEnv& env, Store& store, Prompter& prompter,
                                  const EpubBook& book) {
    if (!storeBook(store, book)) {
        QTest::qFail("the book's texts could not be stored", __FILE__, __LINE__);
        return {};
    }
    return CommandMakeEpubFiles_Click(book.projectName, env.paths, store, prompter, env.clock);
}

// A small, complete set of texts: chapters with headings and paragraphs, the end matter as
// the import leaves it (open at its end), title page and front matter as documents.
inline EpubBook simpleBook(Store& store, const QString& name, int chapters = 3) {
    EpubBook in;
    in.projectName = name;
    in.projectType = ProjectType::Epub;
    in.title = QStringLiteral("The Garden");
    in.author = QStringLiteral("Ann Author");
    in.publisher = QStringLiteral("Vine Press");
    in.uuid = QStringLiteral("urn:uuid:7a1c9e34-4f0b-4c3e-9a57-2f3c1d5e6b70");
    const QString close = QStringLiteral("\r\n</body>\r\n</html>\r\n");
    in.header = pageHead(store, QStringLiteral("Title Page")) +
                QStringLiteral("<p class=\"large\">The Garden</p>") + close;
    in.frontMatter = pageHead(store, QStringLiteral("Front Matter")) + QStringLiteral("<p>Front</p>") + close;
    for (int k = 1; k <= chapters; ++k) {
        in.chapters[k] =
            pageHead(store, QStringLiteral("Chapter %1").arg(k)) +
            QStringLiteral("\r\n<h2 id=\"chap%1\">Chapter %1</h2>\r\n\r\n<p>Text of chapter %1.</p>").arg(k) +
            close;
    }
    in.endMatter =
        pageHead(store, QStringLiteral("End Matter")) +
        QStringLiteral("\r\n<h2 id=\"About\">About the Author</h2>\r\n\r\n<p>Ann lives by the sea.</p>\r\n");
    return in;
}

} // namespace qs::test
