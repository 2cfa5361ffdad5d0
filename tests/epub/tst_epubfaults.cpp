// The ePUB build when the disk does not hold what it should: the shell damaged, the project
// folder deleted while the build runs, a file that cannot be written (a folder in its place, as
// a read-only file would be for a user who is not root), templates without their cut marker.
// Each ends with one message that names the problem; the stored project stays as it was.
#include "epub/epubbuild.h"
#include "epub/zippackager.h"
#include "epubtestproject.h"

#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

const QString kName = QStringLiteral("Garden");
const QString kOldPath = QStringLiteral("/earlier/Garden.epub");
const QString kCloseProgramsHint = QStringLiteral(
    "You may need to close a web browser or other program that is accessing one of the files that "
    "Quillstead is attempting to overwrite.");

struct Project {
    TestEnv env;
    HookPrompter prompter;
    QString folder;

    Project() {
        env.addProject(kName, ProjectType::Epub);
        env.store->editProjectRow(kName, {{QStringLiteral("HTML File Name"), kOldPath}});
        folder = epubProjectFolder(env, kName);
        makeEpubProjectOnDisk(env, kName, true);
    }
    EpubBuildOutcome build(int chapters = 3) {
        return buildBook(env, *env.store, prompter, simpleBook(*env.store, kName, chapters));
    }
    QString storedPath() { return env.store->projectText(kName, QStringLiteral("HTML File Name")); }
};

} // namespace

class TestEpubFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void damagedShellKeepsTheEarlierBook_data();
    void damagedShellKeepsTheEarlierBook();
    void damagedProjectCopyOfTheShell();
    void projectFolderDeletedDuringTheBuild_data();
    void projectFolderDeletedDuringTheBuild();
    void fileThatCannotBeWritten_data();
    void fileThatCannotBeWritten();
    void templatesWithoutCutMarker_data();
    void templatesWithoutCutMarker();
    void coverThatIsNoPictureIsCopiedAsItIs();
};

void TestEpubFaults::damagedShellKeepsTheEarlierBook_data() {
    QTest::addColumn<QByteArray>("shell");
    QTest::newRow("text") << QByteArray("This is not a zip archive.\n");
    QTest::newRow("empty") << QByteArray();
    // The first bytes of the real shell only: the archive's directory is missing.
    QTest::newRow("cut short") << epubShellBytes().left(60);
}

void TestEpubFaults::damagedShellKeepsTheEarlierBook() {
    QFETCH(QByteArray, shell);
    Project p;
    QVERIFY(p.build().completed);
    const QByteArray book = TestEnv::readAll(p.folder + QStringLiteral("/Garden.epub"));
    QVERIFY(!book.isEmpty());
    QVERIFY(TestEnv::writeAll(p.env.paths.epubShell(), shell));
    p.prompter.clear();
    const EpubBuildOutcome r = p.build();
    QVERIFY(!r.completed);
    QCOMPARE(p.prompter.messages.size(), 1);
    const QString shown = p.prompter.lastMessage();
    QVERIFY2(shown.startsWith(QStringLiteral("The ePubShell.zip template file is damaged (")),
             qPrintable(shown));
    QVERIFY(shown.endsWith(QStringLiteral("ePubShell.zip'. Operation cancelled.")));
    // Found before the earlier book is removed: it is still there, whole, and still recorded.
    QCOMPARE(TestEnv::readAll(p.folder + QStringLiteral("/Garden.epub")), book);
    QCOMPARE(p.storedPath(), p.folder + QStringLiteral("/Garden.epub"));
}

void TestEpubFaults::damagedProjectCopyOfTheShell() {
    Project p;
    QVERIFY(TestEnv::writeAll(p.folder + QStringLiteral("/Garden.zip"), "not a zip"));
    const EpubBuildOutcome r = p.build();
    QVERIFY(!r.completed);
    QCOMPARE(p.prompter.messages.size(), 1);
    QCOMPARE(p.prompter.messages[0].title, QStringLiteral("Unexpected error"));
    QVERIFY2(p.prompter.lastMessage().startsWith(QStringLiteral("Error 19: Not a zip archive")),
             qPrintable(p.prompter.lastMessage()));
    QCOMPARE(p.storedPath(), kOldPath);
    QVERIFY(!QFileInfo::exists(p.folder + QStringLiteral("/Garden.epub")));
    QCOMPARE(TestEnv::readAll(p.folder + QStringLiteral("/Garden.zip")), QByteArray("not a zip"));
}

void TestEpubFaults::projectFolderDeletedDuringTheBuild_data() {
    QTest::addColumn<int>("at"); // the n-th time the build lets events run
    QTest::addColumn<QString>("says");
    // Three chapters give three calls while they are written, one before the packaging, then
    // the packaging's own calls.
    QTest::newRow("while chapters are written") << 1 << "chap2.xhtml";
    QTest::newRow("before the packaging") << 4 << "Garden.zip";
    QTest::newRow("while the archive is written") << 5 << "";
}

void TestEpubFaults::projectFolderDeletedDuringTheBuild() {
    QFETCH(int, at);
    QFETCH(QString, says);
    Project p;
    p.prompter.at = at;
    p.prompter.action = [&] { QVERIFY(QDir(p.folder).removeRecursively()); };
    const EpubBuildOutcome r = p.build();
    QVERIFY(p.prompter.calls >= at);
    QVERIFY(!r.completed);
    QCOMPARE(p.prompter.messages.size(), 1);
    QVERIFY2(p.prompter.lastMessage().contains(says), qPrintable(p.prompter.lastMessage()));
    QCOMPARE(p.storedPath(), kOldPath);
    QVERIFY(!QFileInfo::exists(p.folder + QStringLiteral("/Garden.epub")));
    QVERIFY(!epubBuildRunning());
}

void TestEpubFaults::fileThatCannotBeWritten_data() {
    QTest::addColumn<QString>("blocked"); // relative to the project folder
    QTest::newRow("a chapter document") << "OEBPS/content/chap2.xhtml";
    QTest::newRow("the package document") << "OEBPS/content.opf";
    QTest::newRow("the navigation file") << "OEBPS/toc.ncx";
    QTest::newRow("the cover picture") << "OEBPS/images/cover.jpg";
    QTest::newRow("the book") << "Garden.epub";
}

void TestEpubFaults::fileThatCannotBeWritten() {
    QFETCH(QString, blocked);
    Project p;
    // A folder holding a file sits where the file must go: it can be neither removed as a file
    // nor replaced, whoever runs the test (permissions do not stop root).
    QVERIFY(TestEnv::writeAll(p.folder + QLatin1Char('/') + blocked + QStringLiteral("/keep.txt"), "keep"));
    const EpubBuildOutcome r = p.build();
    QVERIFY(!r.completed);
    QCOMPARE(p.prompter.messages.size(), 1);
    const QString shown = p.prompter.lastMessage();
    QVERIFY2(shown.contains(QFileInfo(blocked).fileName()), qPrintable(shown));
    QVERIFY2(shown.endsWith(QStringLiteral("\r\n") + kCloseProgramsHint), qPrintable(shown));
    QCOMPARE(p.storedPath(), kOldPath);
    QCOMPARE(TestEnv::readAll(p.folder + QLatin1Char('/') + blocked + QStringLiteral("/keep.txt")),
             QByteArray("keep"));
}

void TestEpubFaults::templatesWithoutCutMarker_data() {
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("written"); // the document of the step before, which stays
    QTest::newRow("package document") << "ePUB Content OPF"
                                      << "<?xml version=\"1.0\"?>\r\n<package>\r\n</package>\r\n"
                                      << "content/chap3.xhtml";
    QTest::newRow("navigation file") << "ePUB toc"
                                     << "<?xml version=\"1.0\"?>\r\n<ncx>\r\n</ncx>\r\n"
                                     << "style_sheet.css";
}

void TestEpubFaults::templatesWithoutCutMarker() {
    QFETCH(QString, setting);
    QFETCH(QString, templateText);
    QFETCH(QString, written);
    Project p;
    QVERIFY(
        p.env.store->runSql(QStringLiteral("UPDATE [Settings] SET [%1] = ?").arg(setting), {templateText}));
    const EpubBuildOutcome r = p.build();
    QVERIFY(!r.completed);
    QCOMPARE(p.prompter.messages.size(), 1);
    QVERIFY2(p.prompter.lastMessage().contains(QLatin1String("<!--*****")),
             qPrintable(p.prompter.lastMessage()));
    QVERIFY(p.prompter.lastMessage().endsWith(kCloseProgramsHint));
    QVERIFY(FileExists(p.folder + QStringLiteral("/OEBPS/") + written));
    QCOMPARE(p.storedPath(), kOldPath);
    QVERIFY(!QFileInfo::exists(p.folder + QStringLiteral("/Garden.epub")));
}

void TestEpubFaults::coverThatIsNoPictureIsCopiedAsItIs() {
    // The cover is taken byte for byte, whatever it holds; the build does not stop for it.
    Project p;
    const QByteArray text("Chapter notes, saved under the wrong name.\r\n");
    QVERIFY(TestEnv::writeAll(p.folder + QStringLiteral("/Garden.jpg"), text));
    const EpubBuildOutcome r = p.build();
    QVERIFY(r.completed);
    QCOMPARE(TestEnv::readAll(p.folder + QStringLiteral("/OEBPS/images/cover.jpg")), text);
    QVERIFY(zipEntryNames(r.epubPath).contains(QStringLiteral("OEBPS/images/cover.jpg")));
}

QTEST_GUILESS_MAIN(TestEpubFaults)
#include "tst_epubfaults.moc"
