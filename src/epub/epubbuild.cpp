#include "epubbuild.h"

#include "contentdocs.h"
#include "package3.h"
#include "picturescan.h"
#include "prepackcheck.h"
#include "project/buildlock.h"
#include "project/leftoutchapters.h"
#include "project/projectpaths.h"
#include "project/projects.h"
#include "project/projecttype.h"
#include "project/regularfile.h"
#include "store/clock.h"
#include "store/prompter.h"
#include "store/store.h"
#include "text/dates.h"
#include "utf8writer.h"
#include "zippackager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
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

// Runs the build's phases in order; any phase can end it with a message (a stop) or through
// the error handler (a failure the user may mend by closing another program), and returns
// false then.
class EpubBuild {
public:
    EpubBuild(const ProjectRecord& in, ProjectType type, const Paths& paths, Store& store, Prompter& prompter,
              const Clock& clock)
        : m_in(in), m_type(type), m_paths(paths), m_store(store), m_prompter(prompter), m_clock(clock),
          m_format(contentFormatOf(in)) {}

    EpubBuildOutcome run();

private:
    bool checkShell();
    bool findFolders();
    bool lockProject();
    bool prepareProjectFolder();
    bool writeContentDocuments();
    bool writePackageDocuments();
    bool writeNavigationDocument(const Epub3Metadata& meta);
    void collectPictures();
    bool checkBook();
    bool packAndRecord();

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
        if (WriteFileBytes(path, bytes, &error, replace))
            return true;
        failure(error);
        return false;
    }
    // A content document as the project's ePUB version packs it (see contentdocs.h), made from the
    // stored text, which stays as it is.
    bool writeContent(const QString& name, const QString& stored, ContentRole role,
                      ReplaceName replace = ReplaceName::IgnoringCase) {
        const PackedContent packed = packContentDocument(stored, role, m_format);
        if (!packed.ok) {
            stop(notCreatedMessage(m_in.projectName + QStringLiteral(".epub"),
                                   {QStringLiteral("content/") + name, packed.line, packed.error}));
            return false;
        }
        return write(m_content + QLatin1Char('/') + name, packed.text, replace);
    }
    bool remove(const QString& path) {
        QString error;
        if (removeFileIgnoringCase(path, &error))
            return true;
        failure(error);
        return false;
    }
    // The cover goes into the published book: only a regular file of the project folder is taken, never
    // what a link points to, and a FIFO or device in its place is refused instead of waited on.
    bool copy(const QString& from, const QString& to) {
        if (!remove(to))
            return false;
        if (QFileInfo(from).isSymLink()) {
            failure(QStringLiteral("Unable to copy '%1' to '%2': it is a symbolic link, not a regular file.")
                        .arg(from, to));
            return false;
        }
        const RegularFileBytes source = readRegularFile(from, kMaxPictureBytes);
        if (!source.ok) {
            failure(QStringLiteral("Unable to copy '%1' to '%2': %3").arg(from, to, source.reason));
            return false;
        }
        QSaveFile target(to);
        if (target.open(QIODevice::WriteOnly) && target.write(source.bytes) == source.bytes.size() &&
            target.commit())
            return true;
        failure(QStringLiteral("Unable to copy '%1' to '%2': %3").arg(from, to, target.errorString()));
        return false;
    }
    QString setting(const QString& column) { return m_store.lookupText(column, QStringLiteral("Settings")); }
    // A template from Settings, or a stop with `missing` when it is empty.
    bool requireSetting(const QString& column, const QString& missing, QString* value) {
        *value = setting(column);
        if (!value->isEmpty())
            return true;
        stop(missing);
        return false;
    }

    const ProjectRecord& m_in;
    ProjectType m_type; // parsed from the stored row
    const Paths& m_paths;
    Store& m_store;
    Prompter& m_prompter;
    const Clock& m_clock;
    const ContentFormat m_format;
    // Found by the phases, in the order they run.
    QString m_project, m_oebps, m_content, m_images;
    std::unique_ptr<BuildLock> m_lock;
    // An earlier book is replaced: the new one is made from the shell itself rather than from the
    // project's copy of it, which the first book used up.
    bool m_replacing = false;
    int m_chapterCount = 0;
    bool m_newUuid = false;
    QString m_bookUuid;
    // "3" builds an EPUB 3 book; anything else (an empty or older row) the 2.0.1 book.
    bool m_epub3 = false;
    QList<DocumentPictures> m_pictures;
    EpubBuildOutcome m_outcome;
};

EpubBuildOutcome EpubBuild::run() {
    m_outcome.uuid = m_in.uuid;
    m_epub3 = m_format.epub3;
    if (checkShell() && findFolders() && lockProject() && prepareProjectFolder() && writeContentDocuments() &&
        writePackageDocuments() && checkBook())
        packAndRecord();
    return m_outcome;
}

// 1. The shell every book starts from.
bool EpubBuild::checkShell() {
    if (!FileExists(m_paths.epubShell())) {
        stop(QStringLiteral("Unable to find the ePubShell.zip template file."));
        return false;
    }
    // A damaged shell is found out now, before any document of an earlier book is rewritten.
    if (QString why; !isReadableZip(m_paths.epubShell(), &why)) {
        stop(QStringLiteral("The ePubShell.zip template file is damaged (%1): '%2'. Operation cancelled.")
                 .arg(why, m_paths.epubShell()));
        return false;
    }
    return true;
}

// 2. Family folder, project folder and OEBPS, in this order.
bool EpubBuild::findFolders() {
    const QString family = familyFolder(m_paths, m_type);
    m_project = projectFolder(m_paths, m_type, m_in.projectName);
    m_oebps = m_project.isEmpty() ? QString() : entryIgnoringCase(m_project, QStringLiteral("OEBPS"));
    if (!isFolder(family) || !isFolder(m_project) || !isFolder(m_oebps)) {
        stop(QStringLiteral("Necessary ePUB subfolder structure not present.") + kCrLf +
             QStringLiteral("Select 'Make Project Folder' from the 'Project Info' tab."));
        return false;
    }
    m_content = entryIgnoringCase(m_oebps, QStringLiteral("content"));
    m_images = entryIgnoringCase(m_oebps, QStringLiteral("images"));
    return true;
}

// No other build of this project (in this window, another one or the headless tool) writes into
// its folder meanwhile: it would remove the documents this one is packing.
bool EpubBuild::lockProject() {
    m_lock = std::make_unique<BuildLock>(m_project);
    if (m_lock->held())
        return true;
    stop(m_lock->refusal());
    return false;
}

// 3 to 7. The cover picture, the shell the book is made from, and no document of an earlier book
// that this one does not write again.
bool EpubBuild::prepareProjectFolder() {
    const QString& name = m_in.projectName;
    // The project's cover becomes the book's cover picture (even if the user cancels below).
    const QString projectCover = entryIgnoringCase(m_project, name + QStringLiteral(".jpg"));
    if (FileExists(projectCover) && !copy(projectCover, m_images + QStringLiteral("/cover.jpg")))
        return false;

    // An earlier book is replaced by one made from the shell; it stays in place until the new
    // one is whole (see packAndRecord).
    if (FileExists(entryIgnoringCase(m_project, name + QStringLiteral(".epub")))) {
        if (m_prompter.message(
                QStringLiteral("This action will overwrite any existing ePUB component files for "
                               "this project"),
                Buttons::OkCancel, Icon::None, appTitle(), Default::Safe) == Answer::Cancel)
            return false;
        m_replacing = true;
    }

    // Chapter documents of an earlier, longer book, in whatever spelling (the folder is read
    // once, not once for each of the 99 names).
    QStringList chapterNames;
    for (int i = 1; i <= kMaxChapters; ++i)
        chapterNames << QStringLiteral("chap%1.xhtml").arg(i);
    if (QString error; !removeFilesIgnoringCase(m_content, chapterNames, &error)) {
        failure(error);
        return false;
    }

    // Every book needs its cover picture.
    if (!FileExists(entryIgnoringCase(m_images, QStringLiteral("cover.jpg")))) {
        stop(QStringLiteral(
            "No 'cover.jpg' image found in the 'images' subfolder of the 'OEBPS' folder for this "
            "project. Operation cancelled."));
        return false;
    }

    // The preview page is not part of the book.
    return remove(m_content + QStringLiteral("/EPubPagePreview.html"));
}

// 8 to 12. The content documents.
bool EpubBuild::writeContentDocuments() {
    QString coverPage;
    if (!requireSetting(QStringLiteral("ePUB Cover Page"),
                        QStringLiteral("No ePUB Cover Page Template found. It is needed for the "
                                       "cover_page.xhtml file. Operation cancelled."),
                        &coverPage) ||
        !writeContent(QStringLiteral("cover_page.xhtml"), coverPage, ContentRole::CoverPage))
        return false;

    if (m_in.header.isEmpty()) {
        stop(QStringLiteral("Header Tab is incomplete. It is needed for the title_page.xhtml file. Operation "
                            "cancelled."));
        return false;
    }
    if (!writeContent(QStringLiteral("title_page.xhtml"), m_in.header, ContentRole::TitlePage))
        return false;

    if (m_in.frontMatter.isEmpty()) {
        stop(QStringLiteral("Front Matter Tab is incomplete. Operation cancelled."));
        return false;
    }
    if (!writeContent(QStringLiteral("front_matter.xhtml"), m_in.frontMatter, ContentRole::FrontMatter))
        return false;

    if (m_in.endMatter.isEmpty()) {
        stop(QStringLiteral("End Matter Tab is incomplete. Operation cancelled."));
        return false;
    }
    if (!writeContent(QStringLiteral("end_matter.xhtml"), m_in.endMatter + endMatterClosing(m_clock.now()),
                      ContentRole::EndMatter))
        return false;

    m_chapterCount = epubChapterCount(m_in.chapters);
    for (int i = 1; i <= m_chapterCount; ++i) {
        // The earlier chapter documents were removed in every spelling of their names.
        if (!writeContent(QStringLiteral("chap%1.xhtml").arg(i), m_in.chapters[i], ContentRole::Chapter,
                          ReplaceName::ExactName))
            return false;
        m_prompter.progress(i, m_chapterCount, QStringLiteral("Writing chapters..."));
        m_prompter.processEvents();
    }
    return true;
}

// The pictures of every document the book packs, for the accessibility metadata and the
// completion message.
void EpubBuild::collectPictures() {
    m_pictures.clear();
    auto add = [this](const QString& name, const QString& text, bool cover = false) {
        m_pictures.append({name, qs::scanPictures(text), cover});
    };
    add(QStringLiteral("Cover Page"), setting(QStringLiteral("ePUB Cover Page")), true);
    add(QStringLiteral("Title Page"), m_in.header);
    add(QStringLiteral("Front Matter"), m_in.frontMatter);
    for (int i = 1; i <= m_chapterCount; ++i)
        add(QStringLiteral("Chapter %1").arg(i), m_in.chapters[i]);
    add(QStringLiteral("End Matter"), m_in.endMatter);
}

// 13 to 15. The package document, the style sheet and the navigation file (and in an EPUB 3
// book the navigation document).
bool EpubBuild::writePackageDocuments() {
    // A book without an identifier is accepted by no reader or store, so an empty UUID gets one
    // here, kept in the project for later builds.
    const QString opfColumn =
        m_epub3 ? QStringLiteral("ePUB3 Content OPF") : QStringLiteral("ePUB Content OPF");
    QString opfTemplate;
    if (!requireSetting(opfColumn, QStringLiteral("No '%1' Template found.").arg(opfColumn), &opfTemplate))
        return false;
    // The new identifier is stored with the book's path once the book is made: every row edit
    // rewrites the whole book in the database, and a build that fails has made no book that
    // carries it.
    m_newUuid = m_outcome.uuid.isEmpty();
    m_bookUuid = m_newUuid ? QStringLiteral("urn:uuid:") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                           : m_outcome.uuid;
    const EpubMetadata meta{m_in.title, m_in.author, m_in.publisher, m_bookUuid, m_clock.now().date()};
    const Epub3Metadata meta3{meta, m_in.language,
                              isoDateText(parseWrittenDate(m_in.publicationDate, QLocale())), m_clock.now()};
    collectPictures();
    EpubDocResult opf;
    if (m_epub3) {
        const BookPictures pictures = summarizePictures(m_pictures);
        const QString summary = m_in.accessibilitySummary.trimmed().isEmpty() ? defaultAccessibilitySummary()
                                                                              : m_in.accessibilitySummary;
        opf = BuildContentOpf3(
            opfTemplate, meta3,
            {pictures.hasPictures, pictures.everyPictureDescribed, summary, m_in.accessibilityCertifier},
            listImageFiles(m_images), m_chapterCount);
    } else {
        opf = BuildContentOpf(opfTemplate, meta, listImageFiles(m_images), m_chapterCount, m_in.language);
    }
    if (!opf.ok) {
        failure(opf.error);
        return false;
    }
    if (!write(m_oebps + QStringLiteral("/content.opf"), opf.text))
        return false;

    QString css;
    if (!requireSetting(QStringLiteral("ePUB Style Sheet"),
                        QStringLiteral("No 'ePUB Style Sheet' Template found."), &css) ||
        !write(m_oebps + QStringLiteral("/style_sheet.css"), css + kCrLf))
        return false;

    QString tocTemplate;
    if (!requireSetting(QStringLiteral("ePUB toc"), QStringLiteral("No 'ePUB toc' Template found."),
                        &tocTemplate))
        return false;
    const EpubDocResult toc = BuildTocNcx(tocTemplate, meta, m_in.chapters);
    if (!toc.ok) {
        failure(toc.error);
        return false;
    }
    if (!write(m_oebps + QStringLiteral("/toc.ncx"),
               m_epub3 ? ncxForEpub3(toc.text, m_in.language) : toc.text))
        return false;
    return writeNavigationDocument(meta3);
}

bool EpubBuild::writeNavigationDocument(const Epub3Metadata& meta) {
    const QString path = m_content + QStringLiteral("/nav.xhtml");
    // A 2.0.1 book after an EPUB 3 one: the packer takes every file of the folder, and a document
    // the package does not list makes the book invalid.
    if (!m_epub3)
        return remove(path);
    QString navTemplate;
    if (!requireSetting(QStringLiteral("ePUB3 Navigation"),
                        QStringLiteral("No 'ePUB3 Navigation' Template found."), &navTemplate))
        return false;
    const EpubDocResult nav = BuildNavigationDocument(navTemplate, meta, m_in.chapters);
    if (!nav.ok) {
        failure(nav.error);
        return false;
    }
    return write(path, nav.text);
}

// Every document the book would carry is parsed and every file its manifest lists is looked for:
// a book that readers or stores would refuse is not made, and the earlier one stays.
bool EpubBuild::checkBook() {
    const PrepackCheck check = checkBeforePacking(m_oebps);
    if (check.ok)
        return true;
    stop(notCreatedMessage(m_in.projectName + QStringLiteral(".epub"), check.fault));
    return false;
}

// 16. Packaging: OEBPS added to the shell, written beside the book under a temporary name and
// renamed over it only when whole, so that a failure or a kill at any moment leaves the earlier
// book as it was; the book's path (and a new identifier) go into the project.
bool EpubBuild::packAndRecord() {
    const QString& name = m_in.projectName;
    m_prompter.processEvents();
    const QString folder = projectFolder(m_paths, m_type, name);
    const QString source =
        m_replacing ? m_paths.epubShell() : entryIgnoringCase(folder, name + QStringLiteral(".zip"));
    const QString book = folder + QLatin1Char('/') + name + QStringLiteral(".epub");
    QSaveFile out(book);
    if (FileExists(source) && !out.open(QIODevice::WriteOnly)) {
        failure(QStringLiteral("Unable to write '%1': %2").arg(book, out.errorString()));
        return false;
    }
    if (ZipFolderOnto(source, entryIgnoringCase(folder, QStringLiteral("OEBPS")), out, m_prompter) !=
        zipPass())
        return false;
    if (!out.commit()) {
        failure(QStringLiteral("Unable to write '%1': %2").arg(book, out.errorString()));
        return false;
    }
    // The project's copy of the shell was used up by the first book, and an earlier book spelt
    // in other letter case gives way to this one, as when the copy was renamed to the book.
    QFile::remove(entryIgnoringCase(folder, name + QStringLiteral(".zip")));
    const QString bookName = name + QStringLiteral(".epub");
    for (const QString& other : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (other != bookName && other.compare(bookName, Qt::CaseInsensitive) == 0)
            QFile::remove(QDir(folder).filePath(other));
    }
    QString error;
    ColumnValues stored{{QStringLiteral("HTML File Name"), book}};
    if (m_newUuid)
        stored.prepend({QStringLiteral("UUID"), m_bookUuid});
    if (!m_store.editProjectRow(name, stored, &error)) {
        failure((m_newUuid ? QStringLiteral("Unable to store the new UUID and the path of the book: ")
                           : QStringLiteral("Unable to store the path of the book: ")) +
                error);
        return false;
    }
    m_outcome.uuid = m_bookUuid;
    m_outcome.completed = true;
    m_outcome.epubPath = book;
    const QString leftOut = chaptersLeftOutMessage(m_in.chapters);
    const QString undescribed = picturesWithoutAltMessage(m_pictures);
    m_prompter.message(QStringLiteral("File '") + name + QStringLiteral(".epub' has been created in the '") +
                       name + QStringLiteral("' Subfolder of the ePUB Projects folder.") +
                       (leftOut.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + leftOut) +
                       (undescribed.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + undescribed));
    return true;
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

EpubBuildOutcome CommandMakeEpubFiles_Click(const QString& projectName, const Paths& paths, Store& store,
                                            Prompter& prompter, const Clock& clock) {
    if (s_running)
        return {};
    RunningGuard guard;
    // The book is made from the stored project, as the other products are: the window stores
    // what is on screen first.
    const std::optional<ProjectRecord> project = store.loadProject(projectName);
    if (!project) {
        prompter.message(QStringLiteral("There is no project named '%1' in the database.").arg(projectName));
        return {};
    }
    // A stored type that names none of the types stops here with its message, before it could
    // name a folder.
    const std::optional<ProjectType> type = storedProjectType(*project, prompter);
    if (!type)
        return {};
    return EpubBuild(*project, *type, paths, store, prompter, clock).run();
}

} // namespace qs
