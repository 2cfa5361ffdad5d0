// Paths that stay home: a project type or name from the command line or from a book database
// written elsewhere never leads out of the data folder, and a project folder, a folder in it or a
// file in it that is a link is never followed by a write or a delete.
#include "support/runcli.h"
#include "support/testenv.h"

#include "epub/cover.h"
#include "markup/inserttag.h"
#include "project/containment.h"
#include "project/projectfolders.h"
#include "project/projectpaths.h"
#include "project/projects.h"

#include <QDirIterator>
#include <QMap>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// Everything under a folder, links not followed: files with their bytes, folders, and links with
// their targets, so that any change anywhere below shows.
QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        const QString key = QDir(root).relativeFilePath(path);
        if (info.isSymLink())
            entries.insert(key, "link to " + QFile::encodeName(info.symLinkTarget()));
        else if (info.isDir())
            entries.insert(key, "folder");
        else
            entries.insert(key, TestEnv::readAll(path));
    }
    return entries;
}

const QString kTale = QStringLiteral("Tale");
const QString kAcme = QStringLiteral("Acme");

// A folder outside the data folder holding a file to keep and, when `epubFolders`, what Insert
// Image looks for through a link: the ePUB folders at its top and below OEBPS. Without them, a
// type choice that followed the link would make them there.
QString makeOutside(const TestEnv& env, bool epubFolders) {
    const QString outside = env.root() + QStringLiteral("/outside");
    TestEnv::writeAll(outside + QStringLiteral("/keep.txt"), "keep");
    if (epubFolders) {
        for (const char* f :
             {"images/keep.jpg", "content/keep.xhtml", "OEBPS/images/keep.jpg", "OEBPS/content/keep.xhtml"})
            TestEnv::writeAll(outside + QLatin1Char('/') + QLatin1String(f), "keep");
    }
    return outside;
}

const markup::TagTexts kImageRow{QStringLiteral("<div class=\"image\" id="), QStringLiteral("</div>")};

} // namespace

class TestPathSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void liesInside_data();
    void liesInside();
    void cliRefusesAPathAsType_data();
    void cliRefusesAPathAsType();
    void foreignPathTypeTouchesNothing_data();
    void foreignPathTypeTouchesNothing();
    void linkIsNeverFollowed_data();
    void linkIsNeverFollowed();
    void linkInPlaceOfAFileIsReplaced_data();
    void linkInPlaceOfAFileIsReplaced();
    void pictureOfAnEscapingNameGoesNowhere();
};

void TestPathSafety::liesInside_data() {
    QTest::addColumn<QString>("relative"); // below the family folder of the fixture
    QTest::addColumn<bool>("inside");
    QTest::newRow("project folder") << "Tale" << true;
    QTest::newRow("file in it") << "Tale/Tale.jpg" << true;
    QTest::newRow("not made yet") << "New/OEBPS/images" << true;
    QTest::newRow("the family folder itself") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("up and back in") << "../ePUB Projects/Tale" << true;
    QTest::newRow("up and out") << "../elsewhere" << false;
    QTest::newRow("through the project folder and up twice") << "Tale/../../x" << false;
    QTest::newRow("a link as project folder") << "Linked" << false;
    QTest::newRow("below a link") << "Linked/OEBPS" << false;
    QTest::newRow("a link to a folder inside") << "Tale/Self" << false;
    QTest::newRow("a link as file") << "Tale/cover.jpg" << false;
    QTest::newRow("a dangling link") << "Tale/gone.jpg" << false;
    QTest::newRow("below a file") << "Tale/Tale.jpg/x" << false;
}

void TestPathSafety::liesInside() {
    QFETCH(QString, relative);
    QFETCH(bool, inside);
    QTemporaryDir dir;
    // The family folder is reached through a link of its own, as when it was moved to another disk.
    const QString real = dir.path() + QStringLiteral("/disk/ePUB Projects");
    QVERIFY(TestEnv::writeAll(real + QStringLiteral("/Tale/Tale.jpg"), "jpg"));
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/secret.jpg"), "secret"));
    QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/data")));
    const QString family = dir.path() + QStringLiteral("/data/ePUB Projects");
    QVERIFY(QFile::link(real, family));
    QVERIFY(QFile::link(dir.path(), real + QStringLiteral("/Linked")));
    QVERIFY(QFile::link(real + QStringLiteral("/Tale"), real + QStringLiteral("/Tale/Self")));
    QVERIFY(
        QFile::link(dir.path() + QStringLiteral("/secret.jpg"), real + QStringLiteral("/Tale/cover.jpg")));
    QVERIFY(QFile::link(dir.path() + QStringLiteral("/none.jpg"), real + QStringLiteral("/Tale/gone.jpg")));

    const QString path = relative.isEmpty() ? family : family + QLatin1Char('/') + relative;
    QCOMPARE(qs::liesInside(family, path), inside);
    // The same seen from the real family folder.
    const QString viaReal = relative.isEmpty() ? real : real + QLatin1Char('/') + relative;
    QCOMPARE(qs::liesInside(real, viaReal), inside);
    // A folder that does not exist holds nothing.
    QVERIFY(!qs::liesInside(dir.path() + QStringLiteral("/none"), dir.path() + QStringLiteral("/none/x")));
}

void TestPathSafety::cliRefusesAPathAsType_data() {
    QTest::addColumn<QStringList>("args");
    const QString type = QStringLiteral("../../../victim/Client");
    QTest::newRow("set") << QStringList{QStringLiteral("set"), kAcme, QStringLiteral("ProjectType"), type};
    QTest::newRow("set, column in other case")
        << QStringList{QStringLiteral("set"), kAcme, QStringLiteral("projecttype"), type};
    QTest::newRow("set-type") << QStringList{QStringLiteral("set-type"), kAcme, type};
}

// The reproduction: a type that is a path is refused where it enters, and nothing is stored.
void TestPathSafety::cliRefusesAPathAsType() {
    QFETCH(QStringList, args);
    QS_REQUIRE_CLI();
    TestEnv env;
    env.addProject(kAcme, ProjectType::Epub);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, kAcme, ProjectType::Epub));
    const QMap<QString, QByteArray> before = snapshot(env.root() + QStringLiteral("/data"));
    const ProgramRun r = runCli(args);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.errText().contains(QStringLiteral("The Project Type must be one of")),
             qPrintable(r.errText()));
    QCOMPARE(env.store->projectText(kAcme, QStringLiteral("ProjectType")), QStringLiteral("ePUB Book"));
    QCOMPARE(snapshot(env.root() + QStringLiteral("/data")), before);
}

void TestPathSafety::foreignPathTypeTouchesNothing_data() {
    QTest::addColumn<QStringList>("args"); // after the project's name
    QTest::newRow("delete") << QStringList{QStringLiteral("delete")};
    QTest::newRow("set-cover") << QStringList{QStringLiteral("set-cover"), QStringLiteral("PICTURE")};
    QTest::newRow("duplicate") << QStringList{QStringLiteral("duplicate"), QStringLiteral("Copy")};
}

// A book database written elsewhere carries a type that is a path (climbing out of the data
// folder into the test's own "victim" folder, where a project of that name lies): delete,
// set-cover and duplicate stop with the message and nothing anywhere changes.
void TestPathSafety::foreignPathTypeTouchesNothing() {
    QFETCH(QStringList, args);
    QS_REQUIRE_CLI();
    TestEnv env;
    const QString type = QStringLiteral("../../victim/Client");
    env.addProject(kAcme, type);
    const QString victim =
        QDir::cleanPath(env.paths.dataFolder + QLatin1Char('/') + type + QStringLiteral(" Projects/Acme"));
    QVERIFY2(victim.startsWith(env.root() + QStringLiteral("/victim/")), qPrintable(victim));
    for (const char* f : {"Acme.jpg", "Acme.epub", "OEBPS/content/chap1.xhtml", "OEBPS/images/cover.jpg"})
        QVERIFY(TestEnv::writeAll(victim + QLatin1Char('/') + QLatin1String(f), "victim"));
    const QString picture = env.root() + QStringLiteral("/picture.jpg");
    QVERIFY(TestEnv::writeAll(picture, "new cover"));
    args.replaceInStrings(QStringLiteral("PICTURE"), picture);
    const QMap<QString, QByteArray> before = snapshot(env.root() + QStringLiteral("/victim"));
    const QMap<QString, QByteArray> data = snapshot(env.paths.dataFolder);

    const ProgramRun r = runCli(QStringList{args.first(), kAcme} + args.mid(1));
    QCOMPARE(r.status, 1);
    QVERIFY2(r.errText().contains(QStringLiteral("The project 'Acme' has an unknown type '%1'.").arg(type)),
             qPrintable(r.errText()));
    QCOMPARE(snapshot(env.root() + QStringLiteral("/victim")), before);
    QCOMPARE(snapshot(env.paths.dataFolder).keys(), data.keys());
    QVERIFY(env.store->projectNames().contains(kAcme));
}

void TestPathSafety::linkIsNeverFollowed_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("link"); // below the project folder; empty: the project folder itself
    for (const char* op : {"type", "cover", "picture", "duplicate", "delete"}) {
        for (const char* link : {"", "OEBPS", "OEBPS/images"}) {
            // The cover lies in the project folder itself: only a link there matters to it. The type
            // choice makes nothing below OEBPS/images.
            if ((qstrcmp(op, "cover") == 0 && *link) ||
                (qstrcmp(op, "type") == 0 && qstrcmp(link, "OEBPS/images") == 0))
                continue;
            const QByteArray tag = QByteArray(op) + ", " + (*link ? link : "project folder");
            QTest::newRow(tag.constData()) << QString::fromLatin1(op) << QString::fromLatin1(link);
        }
    }
}

// A project folder, OEBPS or its images folder that is a link to a folder elsewhere: choosing the
// type again, setting the cover, inserting a picture, duplicating a project onto it and deleting
// the project leave that folder exactly as it was.
void TestPathSafety::linkIsNeverFollowed() {
    QFETCH(QString, operation);
    QFETCH(QString, link);
    TestEnv env;
    const QString outside = makeOutside(env, operation == QLatin1String("picture"));
    env.addProject(kTale, ProjectType::Epub);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, kTale, ProjectType::Epub));
    const QString family = familyFolder(env.paths, ProjectType::Epub);
    QVERIFY(TestEnv::writeAll(family + QStringLiteral("/Tale/OEBPS/content/chap1.xhtml"), "chapter"));
    // Duplicate copies Tale onto Acme's folder, so Acme has no row then; every other operation is on Acme.
    if (operation != QLatin1String("duplicate"))
        env.addProject(kAcme, ProjectType::Epub);
    const QString acme = family + QLatin1Char('/') + kAcme;
    if (link.isEmpty()) {
        QVERIFY(QFile::link(outside, acme));
    } else {
        QVERIFY(QDir().mkpath(QFileInfo(acme + QLatin1Char('/') + link).absolutePath()));
        QVERIFY(QFile::link(outside, acme + QLatin1Char('/') + link));
    }
    const QString picture = env.root() + QStringLiteral("/pictures/front.jpg");
    QVERIFY(TestEnv::writeAll(picture, "picture"));
    const QMap<QString, QByteArray> before = snapshot(outside);
    env.prompter.clear();

    if (operation == QLatin1String("type")) {
        QCOMPARE(chooseProjectType(*env.store, env.paths, env.prompter, kAcme, ProjectType::Epub),
                 TypeChoice::Stored);
    } else if (operation == QLatin1String("cover")) {
        const CoverResult r = copyCover(env.paths, ProjectType::Epub, kAcme, picture);
        QVERIFY(!r.ok);
        QCOMPARE(r.error, leadsOutMessage(acme));
    } else if (operation == QLatin1String("picture")) {
        env.prompter.files << picture;
        env.prompter.inputs << QStringLiteral("Alt");
        const markup::MarkupContext context{kAcme, ProjectType::Epub, QStringLiteral("1"), 0, {}};
        const markup::TagTexts texts =
            markup::insertImageTexts(kImageRow, context, env.paths, *env.store, env.prompter);
        QVERIFY(texts.isEmpty());
        QCOMPARE(env.prompter.messages.size(), 1);
    } else if (operation == QLatin1String("duplicate")) {
        env.prompter.inputs << kAcme;
        QVERIFY(!duplicateProject(*env.store, env.paths, env.prompter, kTale, ProjectType::Epub).completed);
        QCOMPARE(env.prompter.messageTexts(),
                 QStringList{leadsOutMessage(link.isEmpty() ? acme : acme + QLatin1Char('/') + link)});
        QVERIFY(!env.store->projectNames().contains(kAcme));
    } else {
        QVERIFY(deleteProject(*env.store, env.paths, env.prompter, kAcme, ProjectType::Epub).completed);
        QVERIFY(!QFileInfo(acme).isSymLink());
    }
    QCOMPARE(snapshot(outside), before);
    // The other project is whole.
    QCOMPARE(TestEnv::readAll(family + QStringLiteral("/Tale/OEBPS/content/chap1.xhtml")),
             QByteArray("chapter"));
}

void TestPathSafety::linkInPlaceOfAFileIsReplaced_data() {
    QTest::addColumn<QString>("operation");
    QTest::newRow("cover") << "cover";
    QTest::newRow("picture") << "picture";
}

// The cover or a picture of the same name is a link to a private file elsewhere: the new picture
// replaces the link, and the private file keeps its bytes.
void TestPathSafety::linkInPlaceOfAFileIsReplaced() {
    QFETCH(QString, operation);
    TestEnv env;
    env.addProject(kAcme, ProjectType::Epub);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, kAcme, ProjectType::Epub));
    const QString folder = projectFolder(env.paths, ProjectType::Epub, kAcme);
    const QString privateFile = env.root() + QStringLiteral("/private/diary.txt");
    QVERIFY(TestEnv::writeAll(privateFile, "private"));
    const QString picture = env.root() + QStringLiteral("/pictures/front.jpg");
    QVERIFY(TestEnv::writeAll(picture, "picture"));
    const QString target = operation == QLatin1String("cover")
                               ? folder + QStringLiteral("/Acme.jpg")
                               : folder + QStringLiteral("/OEBPS/images/front.jpg");
    QVERIFY(QFile::link(privateFile, target));
    env.prompter.clear();

    if (operation == QLatin1String("cover")) {
        const CoverResult r = copyCover(env.paths, ProjectType::Epub, kAcme, picture);
        QVERIFY2(r.ok, qPrintable(r.error));
    } else {
        env.prompter.files << picture;
        env.prompter.inputs << QStringLiteral("Alt");
        const markup::MarkupContext context{kAcme, ProjectType::Epub, QStringLiteral("1"), 0, {}};
        QVERIFY(!markup::insertImageTexts(kImageRow, context, env.paths, *env.store, env.prompter).isEmpty());
        QCOMPARE(env.prompter.messages.size(), 0);
    }
    QCOMPARE(TestEnv::readAll(privateFile), QByteArray("private"));
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(TestEnv::readAll(target), QByteArray("picture"));
}

// A Kindle project named ".." in a book database from elsewhere: its folder would be the data
// folder itself. No picture is copied anywhere.
void TestPathSafety::pictureOfAnEscapingNameGoesNowhere() {
    TestEnv env;
    env.addProject(QStringLiteral(".."), ProjectType::Kindle);
    QVERIFY(QDir().mkpath(familyFolder(env.paths, ProjectType::Kindle)));
    const QString picture = env.root() + QStringLiteral("/pictures/front.jpg");
    QVERIFY(TestEnv::writeAll(picture, "picture"));
    const QMap<QString, QByteArray> before = snapshot(env.paths.dataFolder);
    env.prompter.files << picture;
    env.prompter.inputs << QStringLiteral("Alt");
    const markup::MarkupContext context{
        QStringLiteral(".."), ProjectType::Kindle, QStringLiteral("1"), 0, {}};
    QVERIFY(markup::insertImageTexts(kImageRow, context, env.paths, *env.store, env.prompter).isEmpty());
    QCOMPARE(
        env.prompter.messageTexts(),
        QStringList{QStringLiteral("Necessary Kindle eBook subfolder structure not present.\r\nReselect "
                                   "desired 'Project Type' from the 'Project Info' tab and try again.")});
    QCOMPARE(snapshot(env.paths.dataFolder).keys(), before.keys());
}

QTEST_GUILESS_MAIN(TestPathSafety)
#include "tst_pathsafety.moc"
