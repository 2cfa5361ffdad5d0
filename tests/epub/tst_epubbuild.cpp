// The ePUB build: its checks and messages in order, the documents it writes, the UTF-8
// writer and the packaging into the copy of the shell.
#include "epub/epubbuild.h"
#include "epub/utf8writer.h"
#include "epub/zippackager.h"
#include "epubtestproject.h"

#include <QtTest>
#include <zip.h>

using namespace qs;
using namespace qs::test;

namespace {

// The name every test builds; kSuccess, zip() and epub() spell it out by hand, so they change
// together.
const QString kName = QStringLiteral("Garden");
// Messages from the error handler end with this sentence after a CRLF, as
// generatorFailureGoesToErrorHandler and writeFailureGoesToErrorHandler check.
const QString kCloseProgramsHint =
    QStringLiteral("You may need to close a web browser or other program that is "
                   "accessing one of the files that Quillstead is attempting to "
                   "overwrite.");
// The question before a build that would replace an earlier book; tests compare it as the whole
// message text.
const QString kOverwrite =
    QStringLiteral("This action will overwrite any existing ePUB component files for this project");
const QString kSuccess = QStringLiteral(
    "File 'Garden.epub' has been created in the 'Garden' Subfolder of the ePUB Projects folder.");

// A fresh test environment holding one ePUB project and its folders; each test makes its own, so
// books, documents and queued answers never carry over.
struct Project {
    TestEnv env;
    QString folder;
    QString oebps;
    QString content;
    QString images;

    // withCover false makes the project without its picture, as the "no cover" row of stops needs.
    explicit Project(bool withCover = true) {
        env.addProject(kName, ProjectType::Epub);
        folder = epubProjectFolder(env, kName);
        oebps = folder + QStringLiteral("/OEBPS");
        content = oebps + QStringLiteral("/content");
        images = oebps + QStringLiteral("/images");
        makeEpubProjectOnDisk(env, kName, withCover);
    }
    // The packaging works on Garden.zip, and a completed build leaves Garden.epub in its place;
    // firstBuild and secondBuildAsksFirst check that no zip remains.
    QString zip() const { return folder + QStringLiteral("/Garden.zip"); }
    QString epub() const { return folder + QStringLiteral("/Garden.epub"); }
    EpubBuildOutcome build(const EpubBook& in) { return buildBook(env, *env.store, env.prompter, in); }
    // A simpleBook of the given number of chapters, three unless told otherwise.
    EpubBuildOutcome build(int chapters = 3) { return build(simpleBook(*env.store, kName, chapters)); }
    // The column name is spliced in because it cannot be bound; the value is bound. A failing
    // QVERIFY here returns from this helper only, and the calling test goes on.
    void setSetting(const QString& column, const QString& value) {
        QVERIFY(env.store->runSql(QStringLiteral("UPDATE [Settings] SET [%1] = ?").arg(column), {value}));
    }
};

// The compression method of an archive entry, -1 when it is not there.
int compressionOf(const QString& zipPath, const QString& entry) {
    // Opens read-only and closes with zip_discard, so nothing is written back. A missing archive
    // and a missing entry both give -1, which never equals ZIP_CM_STORE or ZIP_CM_DEFLATE.
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    if (!z)
        return -1;
    zip_stat_t st;
    const int r = zip_stat(z, entry.toUtf8().constData(), 0, &st) == 0 ? st.comp_method : -1;
    zip_discard(z);
    return r;
}

// Reads one entry whole into a buffer sized from the stat's uncompressed size. A missing archive
// or entry, or one that cannot be opened, gives an empty array, the same as an empty file, so
// entry presence is checked through zipEntryNames.
QByteArray entryBytes(const QString& zipPath, const QString& entry) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    if (!z)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, entry.toUtf8().constData(), 0, &st) == 0) {
        zip_file_t* f = zip_fopen(z, entry.toUtf8().constData(), 0);
        if (f) {
            out.resize(static_cast<qsizetype>(st.size));
            zip_fread(f, out.data(), st.size);
            zip_fclose(f);
        }
    }
    zip_discard(z);
    return out;
}

// Without QDir::CaseSensitive the filter matches any letter case; "chapter1.xhtml" would match it
// too, so the count means chapters only where no such page exists.
QStringList chapterFiles(const QString& contentFolder) {
    return QDir(contentFolder).entryList({QStringLiteral("chap*.xhtml")}, QDir::Files, QDir::Name);
}

// A prompter that tries to start a second build while the first one lets events run.
class ReenteringPrompter : public ScriptedPrompter {
public:
    std::function<void()> onEvents;
    int progressCalls = 0;
    void processEvents() override {
        if (onEvents)
            onEvents();
    }
    void progress(int, int, const QString&) override { ++progressCalls; }
};

} // namespace

class TestEpubBuild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void utf8Writer();
    void zipFolderIntoKeepsShellFirst();
    void zipFolderIntoReplacesStaleEntries();
    void zipFolderIntoFailures();
    void zipFolderIntoPacksEveryFileExactly();
    void zipFolderIntoKeepsPermissions();
    void zipFolderIntoEmptyFolder();
    void firstBuild();
    void documentsAsWritten();
    void secondBuildAsksFirst();
    void cancelKeepsOldBook();
    void rebuildAfterChaptersRemoved();
    void bookDeletedByHand();
    void stops_data();
    void stops();
    void generatorFailureGoesToErrorHandler();
    void writeFailureGoesToErrorHandler();
    void emptyUuidGetsOneThatRebuildsKeep();
    void secondBuildCannotStartWhileOneRuns();
    void projectNotInTheStore();
};

// WriteUtf8File prepends a UTF-8 byte-order mark and writes the text as given, CRLF included; "é"
// becomes the two bytes C3 A9.
void TestEpubBuild::utf8Writer() {
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/doc.xhtml");
    QString error;
    QVERIFY(WriteUtf8File(path, QStringLiteral("caf\u00e9 and more text\r\n"), &error));
    QCOMPARE(TestEnv::readAll(path), QByteArray("\xEF\xBB\xBF"
                                                "caf\xC3\xA9 and more text\r\n"));
    // A shorter text replaces the file completely.
    QVERIFY(WriteUtf8File(path, QStringLiteral("x"), &error));
    QCOMPARE(TestEnv::readAll(path), QByteArray("\xEF\xBB\xBFx"));
    // An entry that differs in letter case gives way to the name as given.
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/Chap1.XHTML"), "old"));
    QVERIFY(WriteUtf8File(dir.path() + QStringLiteral("/chap1.xhtml"), QStringLiteral("new"), &error));
    // The filter "*1*" catches either spelling, so a single "chap1.xhtml" shows the differently
    // cased file was replaced, not kept beside it.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*1*")}, QDir::Files), QStringList{"chap1.xhtml"});
    // ExactName replaces the file of that very name, and only it.
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/Chap2.xhtml"), "other spelling"));
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/chap2.xhtml"), "a much longer old text"));
    // Chap2.xhtml keeps its bytes, and the longer old text of chap2.xhtml is truncated rather than
    // partly overwritten.
    QVERIFY(WriteUtf8File(dir.path() + QStringLiteral("/chap2.xhtml"), QStringLiteral("two"), &error,
                          ReplaceName::ExactName));
    QCOMPARE(TestEnv::readAll(dir.path() + QStringLiteral("/chap2.xhtml")), QByteArray("\xEF\xBB\xBFtwo"));
    QCOMPARE(TestEnv::readAll(dir.path() + QStringLiteral("/Chap2.xhtml")), QByteArray("other spelling"));
    // ExactName also creates a file that does not exist yet.
    QVERIFY(WriteUtf8File(dir.path() + QStringLiteral("/chap3.xhtml"), QStringLiteral("3"), &error,
                          ReplaceName::ExactName));
    QCOMPARE(TestEnv::readAll(dir.path() + QStringLiteral("/chap3.xhtml")), QByteArray("\xEF\xBB\xBF"
                                                                                       "3"));
    // A folder that is missing is a failure with a description.
    QVERIFY(!WriteUtf8File(dir.path() + QStringLiteral("/none/a.xhtml"), QStringLiteral("x"), &error));
    // The error text names the path that could not be written.
    QVERIFY(error.contains(QLatin1String("none/a.xhtml")));
}

void TestEpubBuild::zipFolderIntoKeepsShellFirst() {
    QTemporaryDir dir;
    const QString zip = dir.path() + QStringLiteral("/Book.zip");
    QVERIFY(TestEnv::writeAll(zip, epubShellBytes()));
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/OEBPS/content.opf"), "<package/>"));
    // A 5000-byte run of one letter, read back below to show deflation round-trips.
    QVERIFY(
        TestEnv::writeAll(dir.path() + QStringLiteral("/OEBPS/content/chap1.xhtml"), QByteArray(5000, 'a')));
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/OEBPS/images/cover.jpg"), "jpeg"));
    const QStringList shellEntries = zipEntryNames(zip);
    QCOMPARE(shellEntries.first(), QStringLiteral("mimetype"));

    ScriptedPrompter prompter;
    QCOMPARE(ZipFolderInto(zip, dir.path() + QStringLiteral("/OEBPS"), prompter), QStringLiteral("Pass"));
    QVERIFY(prompter.messages.isEmpty());
    // The shell's entries in their own order, then the folder's own file, then its subfolders'
    // files; firstBuild and zipFolderIntoPacksEveryFileExactly show the same rule: a folder's
    // files by name before its subfolders.
    const QStringList expected = shellEntries + QStringList{QStringLiteral("OEBPS/content.opf"),
                                                            QStringLiteral("OEBPS/content/chap1.xhtml"),
                                                            QStringLiteral("OEBPS/images/cover.jpg")};
    QCOMPARE(zipEntryNames(zip), expected);
    // The mimetype stays stored, uncompressed, while the book's files are deflated.
    QCOMPARE(compressionOf(zip, QStringLiteral("mimetype")), ZIP_CM_STORE);
    QCOMPARE(entryBytes(zip, QStringLiteral("mimetype")), QByteArray("application/epub+zip"));
    QCOMPARE(compressionOf(zip, QStringLiteral("OEBPS/content/chap1.xhtml")), ZIP_CM_DEFLATE);
    QCOMPARE(entryBytes(zip, QStringLiteral("OEBPS/content/chap1.xhtml")), QByteArray(5000, 'a'));
    // The shell's own bytes come first, unchanged: the archive starts with the stored mimetype
    // entry, with no extra field, as reading systems look for it there.
    const QByteArray bytes = TestEnv::readAll(zip);
    // A ZIP local header has 30 fixed bytes, with the extra-field length as two bytes at offset 28
    // and the name from offset 30; the 8-byte name ends at 38, where the entry's 20 data bytes
    // begin. These offsets describe the archive's first entry only.
    QCOMPARE(bytes.mid(30, 8), QByteArray("mimetype"));
    QCOMPARE(bytes.mid(28, 2), QByteArray("\0\0", 2));
    QCOMPARE(bytes.mid(38, 20), QByteArray("application/epub+zip"));
}

// Packing into an archive that already holds an OEBPS tree leaves one entry per file now in the
// folder: entries of removed files go, and changed files replace their entries.
void TestEpubBuild::zipFolderIntoReplacesStaleEntries() {
    QTemporaryDir dir;
    const QString zip = dir.path() + QStringLiteral("/Book.zip");
    QVERIFY(TestEnv::writeAll(zip, epubShellBytes()));
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/OEBPS/content/chap1.xhtml"), "first"));
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/OEBPS/content/chap2.xhtml"), "first"));
    ScriptedPrompter prompter;
    QCOMPARE(ZipFolderInto(zip, dir.path() + QStringLiteral("/OEBPS"), prompter), QStringLiteral("Pass"));
    // The next packaging into the same archive (as after a build that ended in "Fail").
    QVERIFY(QFile::remove(dir.path() + QStringLiteral("/OEBPS/content/chap2.xhtml")));
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/OEBPS/content/chap1.xhtml"), "second"));
    QCOMPARE(ZipFolderInto(zip, dir.path() + QStringLiteral("/OEBPS"), prompter), QStringLiteral("Pass"));
    // The three shell entries plus the one file still in the folder; chap2.xhtml is gone.
    QCOMPARE(zipEntryNames(zip), (QStringList{QStringLiteral("mimetype"), QStringLiteral("META-INF/"),
                                              QStringLiteral("META-INF/container.xml"),
                                              QStringLiteral("OEBPS/content/chap1.xhtml")}));
    QCOMPARE(entryBytes(zip, QStringLiteral("OEBPS/content/chap1.xhtml")), QByteArray("second"));
}

// Each failure gives one message and "Fail": first an archive that is missing, then a file that is
// not an archive.
void TestEpubBuild::zipFolderIntoFailures() {
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/OEBPS")));
    ScriptedPrompter prompter;
    QCOMPARE(ZipFolderInto(dir.path() + QStringLiteral("/My Book.zip"), dir.path() + QStringLiteral("/OEBPS"),
                           prompter),
             QStringLiteral("Fail"));
    // The message gives the archive's file name, not its folder, and offers Ok alone.
    QCOMPARE(prompter.lastMessage(),
             QStringLiteral(
                 "This procedure requires 'My Book.zip' file in the ePUB project subfolder. Zip file must "
                 "contain ONLY the following elements: (1) 'mimetype' text file (2) META-INF folder with "
                 "(3) 'container.xml' file inside.\r\n\r\nOperation cancelled."));
    QCOMPARE(prompter.messages.last().buttons, Buttons::Ok);

    // Something that is not an archive.
    prompter.clear();
    const QString broken = dir.path() + QStringLiteral("/Broken.zip");
    QVERIFY(TestEnv::writeAll(broken, "this is not a zip archive"));
    QCOMPARE(ZipFolderInto(broken, dir.path() + QStringLiteral("/OEBPS"), prompter), QStringLiteral("Fail"));
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.last().title, QStringLiteral("Unexpected error"));
    QCOMPARE(prompter.messages.last().icon, Icon::Critical);
    QVERIFY(prompter.lastMessage().startsWith(QLatin1String("Error ")));
    // The file that failed is left byte for byte as it was.
    QCOMPARE(TestEnv::readAll(broken), QByteArray("this is not a zip archive"));
}

// The files are deflated on several threads before the archive is written: every entry, of
// whatever size and content, must read back exactly (libzip checks each entry's CRC as it reads),
// in the folder's order, and a file that cannot be read fails the packaging.
void TestEpubBuild::zipFolderIntoPacksEveryFileExactly() {
    QTemporaryDir dir;
    const QString zip = dir.path() + QStringLiteral("/Book.zip");
    QVERIFY(TestEnv::writeAll(zip, epubShellBytes()));
    QMap<QString, QByteArray> files;
    // Bytes from a fixed recurrence seeded with 12345, taking the top byte of each step, so the
    // data is the same on every run.
    QByteArray noise(300000, '\0');
    quint32 x = 12345;
    for (char& c : noise) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    // An empty file is packed as an entry like any other.
    files.insert(QStringLiteral("OEBPS/empty.txt"), QByteArray());
    files.insert(QStringLiteral("OEBPS/images/noise.jpg"), noise);
    // Numbers are padded to two digits, so name order matches number order. The unit is 22 bytes,
    // so chap01 holds 700 copies (15400 bytes) and chap30 21000 (462000 bytes); the quotation
    // marks are multi-byte UTF-8.
    for (int i = 1; i <= 30; ++i)
        files.insert(QStringLiteral("OEBPS/content/chap%1.xhtml").arg(i, 2, 10, QLatin1Char('0')),
                     QByteArray("<p>\xe2\x80\x9c"
                                "Chapter\xe2\x80\x9d</p>\r\n")
                         .repeated(i * 700));
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(TestEnv::writeAll(dir.path() + QLatin1Char('/') + it.key(), it.value()));

    ScriptedPrompter prompter;
    QCOMPARE(ZipFolderInto(zip, dir.path() + QStringLiteral("/OEBPS"), prompter), QStringLiteral("Pass"));
    QVERIFY(prompter.messages.isEmpty());
    // The top-level file comes first, then content's and images' files by name.
    QStringList expected{QStringLiteral("mimetype"), QStringLiteral("META-INF/"),
                         QStringLiteral("META-INF/container.xml"), QStringLiteral("OEBPS/empty.txt")};
    for (int i = 1; i <= 30; ++i)
        expected << QStringLiteral("OEBPS/content/chap%1.xhtml").arg(i, 2, 10, QLatin1Char('0'));
    expected << QStringLiteral("OEBPS/images/noise.jpg");
    QCOMPARE(zipEntryNames(zip), expected);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QCOMPARE(entryBytes(zip, it.key()), it.value());
        // Every entry is deflated, the empty file and the noise included.
        QCOMPARE(compressionOf(zip, it.key()), ZIP_CM_DEFLATE);
    }
    // Read to its end, each entry passes libzip's CRC check.
    int err = 0;
    // zip_fread returns 0 at the end and -1 on an error such as a CRC mismatch, so a loop ending
    // on n == 0 with a total equal to the file's size means the whole entry was read and checked.
    zip_t* z = zip_open(QFile::encodeName(zip).constData(), ZIP_RDONLY, &err);
    QVERIFY(z);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        zip_file_t* f = zip_fopen(z, it.key().toUtf8().constData(), 0);
        QVERIFY(f);
        char buffer[65536];
        zip_int64_t n = 0;
        qint64 total = 0;
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            total += n;
        QVERIFY2(n == 0,
                 qPrintable(it.key() + QStringLiteral(": ") + QString::fromUtf8(zip_file_strerror(f))));
        QCOMPARE(total, qint64(it.value().size()));
        zip_fclose(f);
    }
    zip_discard(z);

    // A link (here to nothing) is never packed: it ends the packaging with a message that names it.
    const QString dangling = dir.path() + QStringLiteral("/OEBPS/content/lost.xhtml");
    // A link to a file that does not exist: the packaging stops on it rather than skipping it.
    QVERIFY(QFile::link(dir.path() + QStringLiteral("/nowhere.xhtml"), dangling));
    // The archive's bytes before the failing run, to show that "Fail" leaves it untouched.
    const QByteArray before = TestEnv::readAll(zip);
    QCOMPARE(ZipFolderInto(zip, dir.path() + QStringLiteral("/OEBPS"), prompter), QStringLiteral("Fail"));
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.lastMessage(), linkInBookMessage(dangling));
    QCOMPARE(TestEnv::readAll(zip), before);
    // The archive is rewritten beside itself and renamed: nothing else is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Book.zip")});
}

// The rewritten archive replaces the old one with the old one's permissions.
void TestEpubBuild::zipFolderIntoKeepsPermissions() {
    // Owner may read and write, group may read, others nothing.
    QTemporaryDir dir;
    const QString zip = dir.path() + QStringLiteral("/Book.zip");
    QVERIFY(TestEnv::writeAll(zip, epubShellBytes()));
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/OEBPS/content/chap1.xhtml"), "one"));
    const QFileDevice::Permissions mode =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(zip, mode));
    ScriptedPrompter prompter;
    QCOMPARE(ZipFolderInto(zip, dir.path() + QStringLiteral("/OEBPS"), prompter), QStringLiteral("Pass"));
    // The User flags describe the running user's own access, so they are masked out and only the
    // owner, group and other bits are compared.
    QCOMPARE(QFileInfo(zip).permissions() &
                 ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
             mode);
    QCOMPARE(entryBytes(zip, QStringLiteral("OEBPS/content/chap1.xhtml")), QByteArray("one"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Book.zip")});
}

// A folder without files adds nothing and leaves the shell as it was.
void TestEpubBuild::zipFolderIntoEmptyFolder() {
    QTemporaryDir dir;
    const QString zip = dir.path() + QStringLiteral("/Book.zip");
    QVERIFY(TestEnv::writeAll(zip, epubShellBytes()));
    // The content subfolder exists but holds no file; empty folders get no entries.
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/OEBPS/content")));
    const QStringList shellEntries = zipEntryNames(zip);
    ScriptedPrompter prompter;
    QCOMPARE(ZipFolderInto(zip, dir.path() + QStringLiteral("/OEBPS"), prompter), QStringLiteral("Pass"));
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(zipEntryNames(zip), shellEntries);
}

// A first build on a project with a picture: one message, the book's path returned and stored, no
// zip left.
void TestEpubBuild::firstBuild() {
    Project p;
    const EpubBuildOutcome r = p.build();
    QVERIFY(r.completed);
    QCOMPARE(p.env.prompter.messageTexts(), QStringList{kSuccess});
    QCOMPARE(r.epubPath, p.epub());
    QVERIFY(FileExists(p.epub()));
    QVERIFY(!QFileInfo::exists(p.zip()));
    // The row's "HTML File Name" holds the full path of the book once it is made.
    QCOMPARE(p.env.store->projectText(kName, QStringLiteral("HTML File Name")), p.epub());
    // The project's picture became the book's cover.
    QCOMPARE(TestEnv::readAll(p.images + QStringLiteral("/cover.jpg")),
             TestEnv::readAll(p.folder + QStringLiteral("/Garden.jpg")));
    const QStringList entries = zipEntryNames(p.epub());
    QCOMPARE(entries.mid(0, 3), (QStringList{QStringLiteral("mimetype"), QStringLiteral("META-INF/"),
                                             QStringLiteral("META-INF/container.xml")}));
    // Eleven OEBPS entries: OEBPS's own files by name, then content's and images'. With the three
    // shell entries that is the 14 secondBuildAsksFirst counts.
    QStringList oebps = entries.mid(3);
    QCOMPARE(oebps, (QStringList{QStringLiteral("OEBPS/content.opf"), QStringLiteral("OEBPS/style_sheet.css"),
                                 QStringLiteral("OEBPS/toc.ncx"), QStringLiteral("OEBPS/content/chap1.xhtml"),
                                 QStringLiteral("OEBPS/content/chap2.xhtml"),
                                 QStringLiteral("OEBPS/content/chap3.xhtml"),
                                 QStringLiteral("OEBPS/content/cover_page.xhtml"),
                                 QStringLiteral("OEBPS/content/end_matter.xhtml"),
                                 QStringLiteral("OEBPS/content/front_matter.xhtml"),
                                 QStringLiteral("OEBPS/content/title_page.xhtml"),
                                 QStringLiteral("OEBPS/images/cover.jpg")}));
}

void TestEpubBuild::documentsAsWritten() {
    Project p;
    // The preview page is not part of the book.
    QVERIFY(TestEnv::writeAll(p.content + QStringLiteral("/EPubPagePreview.html"), "preview"));
    // The accented letter and dash in the header check the UTF-8 output byte for byte.
    EpubBook in = simpleBook(*p.env.store, kName, 2);
    in.header += QStringLiteral("<!-- \u00e9 \u2014 -->");
    QVERIFY(p.build(in).completed);
    // Each document is the mark followed by its text unchanged: the build adds nothing to title
    // page, front matter or chapters.
    const QByteArray bom("\xEF\xBB\xBF");
    QVERIFY(!QFileInfo::exists(p.content + QStringLiteral("/EPubPagePreview.html")));
    QCOMPARE(TestEnv::readAll(p.content + QStringLiteral("/title_page.xhtml")), bom + in.header.toUtf8());
    QCOMPARE(TestEnv::readAll(p.content + QStringLiteral("/front_matter.xhtml")),
             bom + in.frontMatter.toUtf8());
    QCOMPARE(TestEnv::readAll(p.content + QStringLiteral("/chap2.xhtml")), bom + in.chapters[2].toUtf8());
    const QString coverTemplate =
        p.env.store->lookupText(QStringLiteral("ePUB Cover Page"), QStringLiteral("Settings"));
    QCOMPARE(TestEnv::readAll(p.content + QStringLiteral("/cover_page.xhtml")), bom + coverTemplate.toUtf8());
    const QString css =
        p.env.store->lookupText(QStringLiteral("ePUB Style Sheet"), QStringLiteral("Settings"));
    // Unlike the other documents, the style sheet gets a CRLF after the stored text.
    QCOMPARE(TestEnv::readAll(p.oebps + QStringLiteral("/style_sheet.css")), bom + css.toUtf8() + "\r\n");
    // The end matter is closed with the build's date paragraph (the test clock: 14 March 2026, 09:26;
    // the month as the locale abbreviates it, "Mar" in English).
    const QByteArray endMatter = TestEnv::readAll(p.content + QStringLiteral("/end_matter.xhtml"));
    // The month comes from the system locale, so the expected bytes follow whatever locale the
    // test runs under.
    const QString month = QLocale::system().monthName(3, QLocale::ShortFormat);
    QCOMPARE(endMatter, bom + in.endMatter.toUtf8() + "\r\n<p class=\"center\">14-" + month.toUtf8() +
                            "-2026 09:26</p>\r\n\r\n</body>\r\n</html>\r\n");
    // The day is not padded but hour and minute are: day 4, hour 9 and minute 5 give "4-" and
    // "09:05".
    QCOMPARE(epubBuildStamp(QDateTime(QDate(2025, 3, 4), QTime(9, 5))),
             QStringLiteral("4-") + month + QStringLiteral("-2025 09:05"));
    // The package document lists the two chapters, with today's date from the clock.
    const QByteArray opf = TestEnv::readAll(p.oebps + QStringLiteral("/content.opf"));
    QVERIFY(opf.startsWith(bom + "<?xml"));
    QVERIFY(opf.contains("<dc:date>2026-03-14</dc:date>"));
    // With two chapters, chap2's itemref is followed directly by the end matter's, and chap3
    // appears nowhere.
    QVERIFY(opf.contains("<itemref idref=\"chap2\"/>\r\n      <itemref idref=\"end_matter\"/>"));
    QVERIFY(!opf.contains("chap3"));
    // The end matter's navPoint is numbered 5 with two chapters, so the play order follows the
    // chapter count.
    QVERIFY(TestEnv::readAll(p.oebps + QStringLiteral("/toc.ncx"))
                .contains("playOrder=\"5\">\r\n      <navLabel>\r\n"
                          "         <text>End Matter</text>"));
}

// A second build on the same project: the overwrite question comes first, with Ok and Cancel, then
// the success message.
void TestEpubBuild::secondBuildAsksFirst() {
    Project p;
    QVERIFY(p.build().completed);
    p.env.prompter.clear();
    QVERIFY(p.build().completed);
    QCOMPARE(p.env.prompter.messageTexts(), (QStringList{kOverwrite, kSuccess}));
    QCOMPARE(p.env.prompter.messages.first().buttons, Buttons::OkCancel);
    // Built on a fresh copy of the shell: one OEBPS tree, no duplicate entries.
    const QStringList entries = zipEntryNames(p.epub());
    // Fourteen entries are the three shell entries and the eleven firstBuild lists, so nothing was
    // added twice.
    QCOMPARE(entries.count(QStringLiteral("OEBPS/content.opf")), 1);
    QCOMPARE(entries.size(), 14);
    QVERIFY(!QFileInfo::exists(p.zip()));
}

// Cancel at the overwrite question keeps the old book and its documents as they were.
void TestEpubBuild::cancelKeepsOldBook() {
    Project p;
    QVERIFY(p.build().completed);
    const QByteArray book = TestEnv::readAll(p.epub());
    // The cover copy comes before the question and happens anyway.
    QVERIFY(writeJpeg(p.folder + QStringLiteral("/Garden.jpg"), Qt::red));
    p.env.prompter.clear();
    p.env.prompter.answers.enqueue(Answer::Cancel);
    QVERIFY(!p.build(1).completed);
    QCOMPARE(p.env.prompter.messageTexts(), QStringList{kOverwrite});
    QCOMPARE(TestEnv::readAll(p.epub()), book);
    // Still three chapter documents though one was asked for: nothing was written after the
    // question.
    QCOMPARE(chapterFiles(p.content).size(), 3);
    QCOMPARE(TestEnv::readAll(p.images + QStringLiteral("/cover.jpg")),
             TestEnv::readAll(p.folder + QStringLiteral("/Garden.jpg")));
}

// Five chapters rebuilt with chapter 3 empty: the book ends at chapter 2, the chapter documents
// after it are deleted, and the archive holds only the first two.
void TestEpubBuild::rebuildAfterChaptersRemoved() {
    Project p;
    QVERIFY(p.build(5).completed);
    QCOMPARE(chapterFiles(p.content).size(), 5);
    EpubBook in = simpleBook(*p.env.store, kName, 5);
    in.chapters[3].clear(); // chapters 4 and 5 are no longer part of the book
    QVERIFY(p.build(in).completed);
    // ... and the completion message says so.
    QVERIFY2(p.env.prompter.lastMessage().endsWith(QStringLiteral(
                 "\r\n\r\nChapter 3 is empty, so the book ends before it: chapters 4, 5 are not in it.")),
             qPrintable(p.env.prompter.lastMessage()));
    QCOMPARE(chapterFiles(p.content),
             (QStringList{QStringLiteral("chap1.xhtml"), QStringLiteral("chap2.xhtml")}));
    const QStringList entries = zipEntryNames(p.epub());
    QVERIFY(entries.contains(QStringLiteral("OEBPS/content/chap2.xhtml")));
    QVERIFY(!entries.contains(QStringLiteral("OEBPS/content/chap3.xhtml")));
    QVERIFY(!entries.contains(QStringLiteral("OEBPS/content/chap4.xhtml")));

    // Chapter documents in other spellings (left by hand or by another system) go too, every
    // spelling of a name, so the book holds each chapter once.
    QVERIFY(TestEnv::writeAll(p.content + QStringLiteral("/Chap1.xhtml"), "old"));
    QVERIFY(TestEnv::writeAll(p.content + QStringLiteral("/CHAP2.XHTML"), "old"));
    QVERIFY(TestEnv::writeAll(p.content + QStringLiteral("/chap7.XHTML"), "old"));
    // A page of the author's own, packed and checked with the others.
    QVERIFY(TestEnv::writeAll(p.content + QStringLiteral("/chapter1.xhtml"),
                              "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Notes</title></head>"
                              "<body><p>not a chapter document</p></body></html>"));
    QVERIFY(p.build(in).completed);
    QStringList left = QDir(p.content).entryList(QDir::Files);
    left.sort(Qt::CaseSensitive);
    // Chap1 and CHAP2 give way to the build's own chap1 and chap2, chap7.XHTML goes though no
    // chapter 7 exists, and chapter1.xhtml stays; the list is sorted case-sensitively so the file
    // system's order plays no part.
    QCOMPARE(left, (QStringList{QStringLiteral("chap1.xhtml"), QStringLiteral("chap2.xhtml"),
                                QStringLiteral("chapter1.xhtml"), QStringLiteral("cover_page.xhtml"),
                                QStringLiteral("end_matter.xhtml"), QStringLiteral("front_matter.xhtml"),
                                QStringLiteral("title_page.xhtml")}));
    const QStringList rebuilt = zipEntryNames(p.epub());
    QVERIFY(!rebuilt.contains(QStringLiteral("OEBPS/content/Chap1.xhtml")));
    QVERIFY(!rebuilt.contains(QStringLiteral("OEBPS/content/chap7.XHTML")));
}

void TestEpubBuild::bookDeletedByHand() {
    Project p;
    QVERIFY(p.build().completed);
    QVERIFY(QFile::remove(p.epub()));
    p.env.prompter.clear();
    QVERIFY(!p.build().completed);
    QCOMPARE(p.env.prompter.messages.size(), 1);
    QVERIFY(
        p.env.prompter.lastMessage().startsWith(QLatin1String("This procedure requires 'Garden.zip' file")));
    QVERIFY(!QFileInfo::exists(p.epub()));
    // The documents are in place for the next try.
    QVERIFY(FileExists(p.oebps + QStringLiteral("/toc.ncx")));
}

// Rows follow the order of the build's checks; writtenBefore lists documents written by earlier
// steps that must remain after the stop, e.g. the empty front matter row finds title_page.xhtml.
void TestEpubBuild::stops_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("writtenBefore"); // documents that the stop leaves in place
    QTest::newRow("no shell") << "shell"
                              << "Unable to find the ePubShell.zip template file." << QStringList{};
    const QString folders =
        QStringLiteral("Necessary ePUB subfolder structure not present.\r\nSelect 'Make Project "
                       "Folder' from the 'Project Info' tab.");
    QTest::newRow("no OEBPS folder") << "oebps" << folders << QStringList{};
    // A project of another type gets the same message as a missing OEBPS folder.
    QTest::newRow("other project type") << "type" << folders << QStringList{};
    QTest::newRow("no cover")
        << "cover"
        << "No 'cover.jpg' image found in the 'images' subfolder of the 'OEBPS' folder for this "
           "project. Operation cancelled."
        << QStringList{};
    QTest::newRow("no cover page template") << "ePUB Cover Page"
                                            << "No ePUB Cover Page Template found. It is needed for the "
                                               "cover_page.xhtml file. Operation cancelled."
                                            << QStringList{};
    QTest::newRow("empty header")
        << "header"
        << "Header Tab is incomplete. It is needed for the title_page.xhtml file. Operation "
           "cancelled."
        << QStringList{"content/cover_page.xhtml"};
    QTest::newRow("empty front matter")
        << "front"
        << "Front Matter Tab is incomplete. Operation cancelled." << QStringList{"content/title_page.xhtml"};
    QTest::newRow("empty end matter")
        << "end"
        << "End Matter Tab is incomplete. Operation cancelled." << QStringList{"content/front_matter.xhtml"};
    QTest::newRow("no package template") << "ePUB Content OPF"
                                         << "No 'ePUB Content OPF' Template found."
                                         << QStringList{"content/end_matter.xhtml", "content/chap3.xhtml"};
    QTest::newRow("no style sheet") << "ePUB Style Sheet"
                                    << "No 'ePUB Style Sheet' Template found." << QStringList{"content.opf"};
    QTest::newRow("no navigation template")
        << "ePUB toc"
        << "No 'ePUB toc' Template found." << QStringList{"content.opf", "style_sheet.css"};
}

void TestEpubBuild::stops() {
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QFETCH(QStringList, writtenBefore);
    Project p(setup != QLatin1String("cover"));
    // Each setup word changes one thing; any starting with "ePUB" names a Settings column, which
    // is emptied.
    EpubBook in = simpleBook(*p.env.store, kName);
    if (setup == QLatin1String("shell"))
        QVERIFY(QFile::remove(p.env.paths.epubShell()));
    else if (setup == QLatin1String("oebps"))
        QVERIFY(QDir(p.oebps).removeRecursively());
    else if (setup == QLatin1String("type"))
        in.projectType = ProjectType::Kindle;
    else if (setup == QLatin1String("header"))
        in.header.clear();
    else if (setup == QLatin1String("front"))
        in.frontMatter.clear();
    else if (setup == QLatin1String("end"))
        in.endMatter.clear();
    else if (setup.startsWith(QLatin1String("ePUB")))
        p.setSetting(setup, QString());
    const EpubBuildOutcome r = p.build(in);
    QVERIFY(!r.completed);
    // Exactly one message, with Ok alone and the application's title; no book is made and no book
    // path stored.
    QCOMPARE(p.env.prompter.messageTexts(), QStringList{message});
    QCOMPARE(p.env.prompter.messages.first().buttons, Buttons::Ok);
    QCOMPARE(p.env.prompter.messages.first().title, appTitle());
    for (const QString& f : writtenBefore)
        QVERIFY2(FileExists(p.oebps + QLatin1Char('/') + f), qPrintable(f));
    QVERIFY(!QFileInfo::exists(p.epub()));
    QCOMPARE(p.env.store->projectText(kName, QStringLiteral("HTML File Name")), QString());
}

// Errors raised while making documents reach the error handler, whose message names what failed
// and ends with the close-programs hint.
void TestEpubBuild::generatorFailureGoesToErrorHandler() {
    Project p;
    // A navigation template without its cut marker.
    p.setSetting(QStringLiteral("ePUB toc"), QStringLiteral("<?xml version=\"1.0\"?>\r\n<ncx>\r\n"));
    QVERIFY(!p.build().completed);
    QCOMPARE(p.env.prompter.messages.size(), 1);
    const QString shown = p.env.prompter.lastMessage();
    QVERIFY2(shown.endsWith(QStringLiteral("\r\n") + kCloseProgramsHint), qPrintable(shown));
    QVERIFY(shown.contains(QLatin1String("<!--*****")));
    // The package document and style sheet of this run stay; no navigation file was written.
    QVERIFY(FileExists(p.oebps + QStringLiteral("/content.opf")));
    QVERIFY(FileExists(p.oebps + QStringLiteral("/style_sheet.css")));
    QVERIFY(!QFileInfo::exists(p.oebps + QStringLiteral("/toc.ncx")));

    // A chapter heading that is never closed costs its chapter's navigation label, and the
    // chapter document is ill-formed: no book is made, and the message names the chapter.
    p.setSetting(QStringLiteral("ePUB toc"), seedText(QStringLiteral("templates/ePUB toc.txt"))
                                                 .replace(QLatin1String("\n"), QLatin1String("\r\n")));
    p.env.prompter.clear();
    EpubBook in = simpleBook(*p.env.store, kName);
    // The h2 opened in chapter 2 is closed as h3, so it never ends.
    in.chapters[2].replace(QLatin1String("Chapter 2</h2>"), QLatin1String("Rain</h3>"));
    QVERIFY(!p.build(in).completed);
    QCOMPARE(p.env.prompter.messages.size(), 1);
    QVERIFY2(p.env.prompter.lastMessage().startsWith(QStringLiteral(
                 "File 'Garden.epub' was not created.\r\nChapter 2 (content/chap2.xhtml), line ")),
             qPrintable(p.env.prompter.lastMessage()));
    QVERIFY(!QFileInfo::exists(p.epub()));
    // The NCX was still written, labelling chapter 2 "Chapter 2" instead of the unclosed heading's
    // text.
    const QByteArray toc = TestEnv::readAll(p.oebps + QStringLiteral("/toc.ncx"));
    QVERIFY(toc.contains("<text>Chapter 2</text>"));
    QVERIFY(!toc.contains("Rain"));
}

void TestEpubBuild::writeFailureGoesToErrorHandler() {
    Project p;
    // Without the content folder no document can be written.
    QVERIFY(QDir(p.content).removeRecursively());
    QVERIFY(!p.build().completed);
    QCOMPARE(p.env.prompter.messages.size(), 1);
    QVERIFY(p.env.prompter.lastMessage().contains(QLatin1String("cover_page.xhtml")));
    QVERIFY(p.env.prompter.lastMessage().endsWith(QStringLiteral("\r\n") + kCloseProgramsHint));
}

// A build given no identifier generates one; the row keeps it only once a book is made.
void TestEpubBuild::emptyUuidGetsOneThatRebuildsKeep() {
    Project p;
    EpubBook in = simpleBook(*p.env.store, kName);
    in.uuid.clear();
    // A build that stops after the package document has made no book: the identifier it wrote
    // there is not kept.
    const QString css =
        p.env.store->lookupText(QStringLiteral("ePUB Style Sheet"), QStringLiteral("Settings"));
    // An empty style sheet template stops the build just after content.opf is written.
    QVERIFY(p.env.store->runSql(QStringLiteral("UPDATE [Settings] SET [ePUB Style Sheet] = ''")));
    const EpubBuildOutcome stopped = p.build(in);
    QVERIFY(!stopped.completed);
    QVERIFY(stopped.uuid.isEmpty());
    // The stopped run's package already holds a generated urn:uuid identifier, yet neither the row
    // nor the outcome keeps it.
    QVERIFY(TestEnv::readAll(p.oebps + QStringLiteral("/content.opf")).contains("urn:uuid:"));
    QCOMPARE(p.env.store->projectText(kName, QStringLiteral("UUID")), QString());
    QVERIFY(p.env.store->runSql(QStringLiteral("UPDATE [Settings] SET [ePUB Style Sheet] = ?"), {css}));

    const EpubBuildOutcome first = p.build(in);
    QVERIFY(first.completed);
    // The form of a random, version 4 UUID: "4" starts the third group and 8, 9, a or b the
    // fourth, all lower case.
    QVERIFY(
        QRegularExpression(QStringLiteral("^urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-"
                                          "[0-9a-f]{12}$"))
            .match(first.uuid)
            .hasMatch());
    QCOMPARE(p.env.store->projectText(kName, QStringLiteral("UUID")), first.uuid);
    const QByteArray opf = TestEnv::readAll(p.oebps + QStringLiteral("/content.opf"));
    // The same identifier is the package's dc:identifier and a content attribute in the NCX.
    QVERIFY(opf.contains(">" + first.uuid.toUtf8() + "</dc:identifier>"));
    QVERIFY(TestEnv::readAll(p.oebps + QStringLiteral("/toc.ncx"))
                .contains("content=\"" + first.uuid.toUtf8() + "\""));

    // The next build reads the stored UUID and keeps it.
    in.uuid = p.env.store->projectText(kName, QStringLiteral("UUID"));
    const EpubBuildOutcome second = p.build(in);
    QVERIFY(second.completed);
    QCOMPARE(second.uuid, first.uuid);
    QCOMPARE(p.env.store->projectText(kName, QStringLiteral("UUID")), first.uuid);
}

// A second build started from the first one's event processing must refuse at once.
void TestEpubBuild::secondBuildCannotStartWhileOneRuns() {
    Project p;
    ReenteringPrompter prompter;
    int innerCalls = 0;
    // Starts as a completed outcome with a path, so the checks below show the inner call replaced
    // it.
    EpubBuildOutcome inner{true, QStringLiteral("x"), {}};
    // The command builds from the stored row, so the book is stored first (projectNotInTheStore
    // shows what happens without a row).
    QVERIFY(storeBook(*p.env.store, simpleBook(*p.env.store, kName, 3)));
    prompter.onEvents = [&] {
        QVERIFY(epubBuildRunning());
        ++innerCalls;
        // Each inner call finds the running flag set and comes back with no book and no message of
        // its own.
        inner = CommandMakeEpubFiles_Click(kName, p.env.paths, *p.env.store, prompter, p.env.clock);
    };
    const EpubBuildOutcome outer =
        CommandMakeEpubFiles_Click(kName, p.env.paths, *p.env.store, prompter, p.env.clock);
    QVERIFY(outer.completed);
    QVERIFY(innerCalls > 0);
    QVERIFY(!inner.completed);
    QVERIFY(inner.epubPath.isEmpty());
    QCOMPARE(prompter.messageTexts(), QStringList{kSuccess});
    QVERIFY(prompter.progressCalls > 0);
    QVERIFY(!epubBuildRunning());
    // One toc.ncx entry: the inner calls packed nothing into the book.
    QCOMPARE(zipEntryNames(p.epub()).count(QStringLiteral("OEBPS/toc.ncx")), 1);
}

// The book is built from the stored row: a name with no row makes nothing.
void TestEpubBuild::projectNotInTheStore() {
    Project p;
    // "Orchard" has no row: one message, the running flag cleared on this early return, and no
    // document written.
    const EpubBuildOutcome r = CommandMakeEpubFiles_Click(QStringLiteral("Orchard"), p.env.paths,
                                                          *p.env.store, p.env.prompter, p.env.clock);
    QVERIFY(!r.completed);
    QCOMPARE(p.env.prompter.messageTexts(),
             QStringList{QStringLiteral("There is no project named 'Orchard' in the database.")});
    QVERIFY(!epubBuildRunning());
    QVERIFY(!QFileInfo::exists(p.oebps + QStringLiteral("/content/cover_page.xhtml")));
}

QTEST_GUILESS_MAIN(TestEpubBuild)
#include "tst_epubbuild.moc"
