#include "epubbuild.h"

#include "project/projectpaths.h"
#include "store/clock.h"
#include "store/prompter.h"
#include "store/store.h"
#include "utf8writer.h"
#include "zippackager.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

namespace qs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool s_running = false;

struct RunningGuard {
    RunningGuard() { s_running = true; }
    ~RunningGuard() { s_running = false; }
};

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// Runs the build's steps in order; any step can end it with a message (a stop) or through
// the error handler (a failure the user may mend by closing another program).
class EpubBuild {
public:
    EpubBuild(const EpubBuildInput& in, const Paths& paths, Store& store, Prompter& prompter,
              const Clock& clock)
        : m_in(in), m_paths(paths), m_store(store), m_prompter(prompter), m_clock(clock) {}

    EpubBuildOutcome run();

private:
    void stop(const QString& message) { m_prompter.message(message); }
    void failure(const QString& description) {
        m_prompter.message(
            description + kCrLf +
            QStringLiteral("You may need to close a web browser or other program that is accessing "
                           "one of the files that Quillstead is attempting to overwrite."));
    }
    bool write(const QString& path, const QString& text, ReplaceName replace = ReplaceName::IgnoringCase) {
        QString error;
        const QByteArray bytes = utf8WithBom(text);
        if (WriteFileBytes(path, bytes, &error, replace)) {
            m_ahead.add(path, bytes); // deflated beside the writing of the next documents
            return true;
        }
        failure(error);
        return false;
    }
    bool remove(const QString& path) {
        QString error;
        if (removeFileIgnoringCase(path, &error))
            return true;
        failure(error);
        return false;
    }
    bool copy(const QString& from, const QString& to) {
        if (!remove(to))
            return false;
        QFile source(from);
        if (source.copy(to))
            return true;
        failure(QStringLiteral("Unable to copy '%1' to '%2': %3").arg(from, to, source.errorString()));
        return false;
    }
    QString setting(const QString& column) { return m_store.lookupText(column, QStringLiteral("Settings")); }

    const EpubBuildInput& m_in;
    const Paths& m_paths;
    Store& m_store;
    Prompter& m_prompter;
    const Clock& m_clock;
    DeflateAhead m_ahead;
};

EpubBuildOutcome EpubBuild::run() {
    EpubBuildOutcome outcome;
    outcome.uuid = m_in.uuid;
    const QString& name = m_in.projectName;

    // 1. The shell every book starts from.
    if (!FileExists(m_paths.epubShell())) {
        stop(QStringLiteral("Unable to find the ePubShell.zip template file."));
        return outcome;
    }
    // A damaged shell is found out now, before an earlier book is removed to make way for a new one.
    if (QString why; !isReadableZip(m_paths.epubShell(), &why)) {
        stop(QStringLiteral("The ePubShell.zip template file is damaged (%1): '%2'. Operation cancelled.")
                 .arg(why, m_paths.epubShell()));
        return outcome;
    }

    // 2. Family folder, project folder and OEBPS, in this order.
    const QString family = familyFolder(m_paths, m_in.projectType);
    const QString project = projectFolder(m_paths, m_in.projectType, name);
    const QString oebps = project.isEmpty() ? QString() : entryIgnoringCase(project, QStringLiteral("OEBPS"));
    if (!isFolder(family) || !isFolder(project) || !isFolder(oebps)) {
        stop(QStringLiteral("Necessary ePUB subfolder structure not present.") + kCrLf +
             QStringLiteral("Select 'Make Project Folder' from the 'Project Info' tab."));
        return outcome;
    }
    const QString content = entryIgnoringCase(oebps, QStringLiteral("content"));
    const QString images = entryIgnoringCase(oebps, QStringLiteral("images"));

    // 3. The project's cover becomes the book's cover picture (even if the user cancels below).
    const QString projectCover = entryIgnoringCase(project, name + QStringLiteral(".jpg"));
    if (FileExists(projectCover) && !copy(projectCover, images + QStringLiteral("/cover.jpg")))
        return outcome;

    // 4. An earlier book is replaced, on a fresh copy of the shell.
    const QString oldBook = entryIgnoringCase(project, name + QStringLiteral(".epub"));
    if (FileExists(oldBook)) {
        if (m_prompter.message(
                QStringLiteral("This action will overwrite any existing ePUB component files for "
                               "this project"),
                Buttons::OkCancel) == Answer::Cancel)
            return outcome;
        if (!remove(oldBook) ||
            !copy(m_paths.epubShell(), project + QLatin1Char('/') + name + QStringLiteral(".zip")))
            return outcome;
    }

    // 5. Chapter documents of an earlier, longer book, in whatever spelling (the folder is read
    // once, not once for each of the 99 names).
    {
        QStringList chapterNames;
        for (int i = 1; i <= kMaxChapters; ++i)
            chapterNames << QStringLiteral("chap%1.xhtml").arg(i);
        QString error;
        if (!removeFilesIgnoringCase(content, chapterNames, &error)) {
            failure(error);
            return outcome;
        }
    }

    // 6. Every book needs its cover picture.
    if (!FileExists(entryIgnoringCase(images, QStringLiteral("cover.jpg")))) {
        stop(QStringLiteral(
            "No 'cover.jpg' image found in the 'images' subfolder of the 'OEBPS' folder for this "
            "project. Operation cancelled."));
        return outcome;
    }

    // 7. The preview page is not part of the book.
    if (!remove(content + QStringLiteral("/EPubPagePreview.html")))
        return outcome;

    // 8 to 12. The content documents.
    const QString coverPage = setting(QStringLiteral("ePUB Cover Page"));
    if (coverPage.isEmpty()) {
        stop(QStringLiteral("No ePUB Cover Page Template found. It is needed for the cover_page.xhtml file. "
                            "Operation cancelled."));
        return outcome;
    }
    if (!write(content + QStringLiteral("/cover_page.xhtml"), coverPage))
        return outcome;

    if (m_in.header.isEmpty()) {
        stop(QStringLiteral("Header Tab is incomplete. It is needed for the title_page.xhtml file. Operation "
                            "cancelled."));
        return outcome;
    }
    if (!write(content + QStringLiteral("/title_page.xhtml"), m_in.header))
        return outcome;

    if (m_in.frontMatter.isEmpty()) {
        stop(QStringLiteral("Front Matter Tab is incomplete. Operation cancelled."));
        return outcome;
    }
    if (!write(content + QStringLiteral("/front_matter.xhtml"), m_in.frontMatter))
        return outcome;

    if (m_in.endMatter.isEmpty()) {
        stop(QStringLiteral("End Matter Tab is incomplete. Operation cancelled."));
        return outcome;
    }
    if (!write(content + QStringLiteral("/end_matter.xhtml"),
               m_in.endMatter + endMatterClosing(m_clock.now())))
        return outcome;

    const int chapterCount = epubChapterCount(m_in.chapters);
    for (int i = 1; i <= chapterCount; ++i) {
        // Step 5 removed every spelling of the chapter documents' names.
        if (!write(content + QStringLiteral("/chap%1.xhtml").arg(i), m_in.chapters[i],
                   ReplaceName::ExactName))
            return outcome;
        m_prompter.progress(i, chapterCount, QStringLiteral("Writing chapters..."));
        m_prompter.processEvents();
    }

    // 13. The package document. A book without an identifier is accepted by no reader or
    // store, so an empty UUID gets one here, kept in the project for later builds.
    const QString opfTemplate = setting(QStringLiteral("ePUB Content OPF"));
    if (opfTemplate.isEmpty()) {
        stop(QStringLiteral("No 'ePUB Content OPF' Template found."));
        return outcome;
    }
    // The new identifier is stored with the book's path once the book is made: every row edit
    // rewrites the whole book in the database, and a build that fails has made no book that
    // carries it.
    const bool newUuid = outcome.uuid.isEmpty();
    const QString bookUuid =
        newUuid ? QStringLiteral("urn:uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                : outcome.uuid;
    const EpubMetadata meta{m_in.title, m_in.author, m_in.publisher, bookUuid, m_clock.now().date()};
    const EpubDocResult opf = BuildContentOpf(opfTemplate, meta, listImageFiles(images), chapterCount);
    if (!opf.ok) {
        failure(opf.error);
        return outcome;
    }
    if (!write(oebps + QStringLiteral("/content.opf"), opf.text))
        return outcome;

    // 14. The style sheet.
    const QString css = setting(QStringLiteral("ePUB Style Sheet"));
    if (css.isEmpty()) {
        stop(QStringLiteral("No 'ePUB Style Sheet' Template found."));
        return outcome;
    }
    if (!write(oebps + QStringLiteral("/style_sheet.css"), css + kCrLf))
        return outcome;

    // 15. The navigation file.
    const QString tocTemplate = setting(QStringLiteral("ePUB toc"));
    if (tocTemplate.isEmpty()) {
        stop(QStringLiteral("No 'ePUB toc' Template found."));
        return outcome;
    }
    const EpubDocResult toc = BuildTocNcx(tocTemplate, meta, m_in.chapters);
    if (!toc.ok) {
        failure(toc.error);
        return outcome;
    }
    if (!write(oebps + QStringLiteral("/toc.ncx"), toc.text))
        return outcome;

    // 16. Packaging: OEBPS into the project's copy of the shell, which then becomes the book.
    m_prompter.processEvents();
    const QString folder = projectFolder(m_paths, m_in.projectType, name);
    const QString zip = entryIgnoringCase(folder, name + QStringLiteral(".zip"));
    if (ZipFolderInto(zip, entryIgnoringCase(folder, QStringLiteral("OEBPS")), m_prompter, &m_ahead) !=
        zipPass())
        return outcome;
    const QString book = folder + QLatin1Char('/') + name + QStringLiteral(".epub");
    QFile zipFile(zip);
    if (!zipFile.rename(book)) {
        failure(QStringLiteral("Unable to rename '%1' to '%2': %3").arg(zip, book, zipFile.errorString()));
        return outcome;
    }
    QString error;
    ColumnValues stored{{QStringLiteral("HTML File Name"), book}};
    if (newUuid)
        stored.prepend({QStringLiteral("UUID"), bookUuid});
    if (!m_store.editProjectRow(name, stored, &error)) {
        failure((newUuid ? QStringLiteral("Unable to store the new UUID and the path of the book: ")
                         : QStringLiteral("Unable to store the path of the book: ")) +
                error);
        return outcome;
    }
    outcome.uuid = bookUuid;
    outcome.completed = true;
    outcome.epubPath = book;
    m_prompter.message(QStringLiteral("File '") + name + QStringLiteral(".epub' has been created in the '") +
                       name + QStringLiteral("' Subfolder of the ePUB Projects folder."));
    return outcome;
}

} // namespace

QString epubBuildStamp(const QDateTime& at) {
    return QLocale::system().toString(at, QStringLiteral("d-MMM-yyyy HH:mm"));
}

QString endMatterClosing(const QDateTime& at) {
    return kCrLf + QStringLiteral("<p class=\"center\">") + epubBuildStamp(at) + QStringLiteral("</p>") +
           kCrLf + kCrLf + QStringLiteral("</body>") + kCrLf + QStringLiteral("</html>") + kCrLf;
}

bool epubBuildRunning() {
    return s_running;
}

EpubBuildOutcome CommandMakeEpubFiles_Click(const EpubBuildInput& input, const Paths& paths, Store& store,
                                            Prompter& prompter, const Clock& clock) {
    if (s_running)
        return {};
    RunningGuard guard;
    return EpubBuild(input, paths, store, prompter, clock).run();
}

EpubBuildInput epubBuildInputFrom(const ProjectRecord& p, ProjectType type) {
    EpubBuildInput in;
    in.projectName = p.projectName;
    in.projectType = type;
    in.header = p.header;
    in.frontMatter = p.frontMatter;
    in.endMatter = p.endMatter;
    in.chapters = p.chapters;
    in.title = p.title;
    in.author = p.author;
    in.publisher = p.publisher;
    in.uuid = p.uuid;
    return in;
}

} // namespace qs
