// The headless commands that run the main window's project operations.
#include "support/runcli.h"
#include "support/testenv.h"

#include "project/installation.h"
#include "project/projectpaths.h"
#include "store/projectrecord.h"

#include <QtTest>

using namespace qs;
using namespace qs::test;

// Runs the command-line tool as its own program and judges it by exit status, error-stream text,
// the project folders on disk and what the book database holds afterwards.
class TestWindowCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QS_REQUIRE_CLI(); }
    void typeDuplicateCoverDelete();
    void refusals();
};

// The steps build on each other in order: the cover set here is the one the duplicate must carry,
// and the duplicate is what keeps the later delete from being refused as the last project.
void TestWindowCli::typeDuplicateCoverDelete() {
    TestEnv env;
    const QString name = env.useOlderSample();
    ProgramRun r = runCli({QStringLiteral("set-type"), name, QStringLiteral("ePUB Book")});
    QCOMPARE(r.status, 0);
    QVERIFY(r.errText().contains(QStringLiteral("structure now present in the 'ePUB Projects' folder.")));
    const QString folder = projectFolder(env.paths, ProjectType::Epub, name);
    QVERIFY(QFileInfo(folder + QStringLiteral("/OEBPS/images")).isDir());

    // Replacing the type asks; --no declines it.
    r = runCli({QStringLiteral("--no"), QStringLiteral("set-type"), name, QStringLiteral("Kindle eBook")});
    // Status 1 with the stored type unchanged shows that the declined question stopped the change.
    QCOMPARE(r.status, 1);
    QCOMPARE(env.store->projectText(name, QStringLiteral("ProjectType")), QStringLiteral("ePUB Book"));

    const QString picture = env.root() + QStringLiteral("/cover.jpg");
    QVERIFY(TestEnv::writeAll(picture, "jpeg bytes"));
    r = runCli({QStringLiteral("set-cover"), name, picture});
    QCOMPARE(r.status, 0);
    // The cover is copied into the project folder under the project's own name with a .jpg ending,
    // whatever the source file was called.
    QCOMPARE(TestEnv::readAll(folder + QLatin1Char('/') + name + QStringLiteral(".jpg")),
             QByteArray("jpeg bytes"));
    // A relative path names a file in the shell's working folder.
    QVERIFY(TestEnv::writeAll(env.root() + QStringLiteral("/other.jpg"), "other jpeg"));
    // Only this run's working folder is set, so the bare name "other.jpg" can resolve only against
    // the test root.
    RunOptions inRoot;
    inRoot.workingDirectory = env.root();
    QCOMPARE(runCli({QStringLiteral("set-cover"), name, QStringLiteral("other.jpg")}, inRoot).status, 0);
    QCOMPARE(TestEnv::readAll(folder + QLatin1Char('/') + name + QStringLiteral(".jpg")),
             QByteArray("other jpeg"));
    // The first picture's bytes go back in as the cover, so the duplicate's copy can be checked
    // against known content.
    QVERIFY(TestEnv::writeAll(picture, "jpeg bytes"));
    QCOMPARE(runCli({QStringLiteral("set-cover"), name, picture}).status, 0);

    r = runCli({QStringLiteral("duplicate"), name, QStringLiteral("Second")});
    QCOMPARE(r.status, 0);
    // The copied cover is renamed after the new project: Second.jpg in Second's folder.
    QCOMPARE(TestEnv::readAll(projectFolder(env.paths, ProjectType::Epub, QStringLiteral("Second")) +
                              QStringLiteral("/Second.jpg")),
             QByteArray("jpeg bytes"));
    QCOMPARE(env.store->projectNames(), (QStringList{name, QStringLiteral("Second")}));

    r = runCli({QStringLiteral("delete"), name});
    QCOMPARE(r.status, 0);
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(env.store->projectNames(), QStringList{QStringLiteral("Second")});
    // With the current project deleted, the one that remains becomes current.
    QCOMPARE(env.store->currentProject(), QStringLiteral("Second"));
}

// Each refusal leaves the sample as the only project. Status 2 comes for a type name the tool does
// not accept; status 1 comes for an unknown project, deleting the last project, an unusable name
// or a missing cover file.
void TestWindowCli::refusals() {
    TestEnv env;
    const QString name = env.useOlderSample();
    QCOMPARE(runCli({QStringLiteral("set-type"), name, QStringLiteral("Comic Book")}).status, 2);
    QCOMPARE(
        runCli({QStringLiteral("set-type"), QStringLiteral("Nobody"), QStringLiteral("ePUB Book")}).status,
        1);
    QCOMPARE(runCli({QStringLiteral("delete"), name}).status, 1); // the last project
    QCOMPARE(runCli({QStringLiteral("set-type"), name, QStringLiteral("Print Book")}).status, 0);
    const ProgramRun r = runCli({QStringLiteral("duplicate"), name, QStringLiteral("..")});
    QCOMPARE(r.status, 1);
    // The error names the character that makes the name unusable.
    QVERIFY(r.errText().contains(QStringLiteral("This character:   .")));
    QCOMPARE(env.store->projectNames(), QStringList{name});
    QCOMPARE(runCli({QStringLiteral("set-cover"), name, env.root() + QStringLiteral("/missing.jpg")}).status,
             1);
}

QTEST_GUILESS_MAIN(TestWindowCli)
#include "tst_windowcli.moc"
