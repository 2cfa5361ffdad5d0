// The project type as text: which texts name a type, what each type names on disk, and that a
// stored type naming none of them stops every operation that would turn it into a folder.
#include "support/runcli.h"
#include "support/testenv.h"

#include "epub/epubbuild.h"
#include "print/printbook.h"
#include "project/projectfolders.h"
#include "project/projectpaths.h"
#include "project/projecttype.h"

#include <QDirIterator>
#include <QtTest>
#include <algorithm>

using namespace qs;
using namespace qs::test;

namespace {

// Every folder under the test's root, so that a folder made or removed anywhere shows.
QStringList foldersUnder(const QString& root) {
    QStringList folders;
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    folders.sort();
    return folders;
}

} // namespace

class TestProjectType : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void traits_data();
    void traits();
    void storedTypeOfARow_data();
    void storedTypeOfARow();
    void unknownStoredTypeTouchesNoFolder_data();
    void unknownStoredTypeTouchesNoFolder();
};

void TestProjectType::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("known");
    QTest::addColumn<ProjectType>("type");
    QTest::newRow("ePUB Book") << "ePUB Book" << true << ProjectType::Epub;
    QTest::newRow("Kindle eBook") << "Kindle eBook" << true << ProjectType::Kindle;
    QTest::newRow("Print Book") << "Print Book" << true << ProjectType::Print;
    QTest::newRow("empty is no type") << "" << true << ProjectType::None;
    // The letter case is part of the text: a stored "epub book" names no type.
    QTest::newRow("lower case") << "epub book" << false << ProjectType::None;
    QTest::newRow("upper case") << "KINDLE EBOOK" << false << ProjectType::None;
    QTest::newRow("one letter") << "Print book" << false << ProjectType::None;
    QTest::newRow("leading blank") << " ePUB Book" << false << ProjectType::None;
    QTest::newRow("trailing blank") << "Print Book " << false << ProjectType::None;
    QTest::newRow("unknown") << "Comic Book" << false << ProjectType::None;
    QTest::newRow("family folder name") << "ePUB Projects" << false << ProjectType::None;
    QTest::newRow("path up") << "../../x Book" << false << ProjectType::None;
    QTest::newRow("path below a type") << "ePUB Book/../x" << false << ProjectType::None;
    QTest::newRow("absolute path") << "/tmp" << false << ProjectType::None;
    QTest::newRow("blank only") << " " << false << ProjectType::None;
}

void TestProjectType::parse() {
    QFETCH(QString, text);
    QFETCH(bool, known);
    QFETCH(ProjectType, type);
    const std::optional<ProjectType> parsed = parseProjectType(text);
    QCOMPARE(parsed.has_value(), known);
    if (known) {
        QCOMPARE(*parsed, type);
        QCOMPARE(projectTypeText(*parsed), text);
    }
}

void TestProjectType::traits_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("convertedPages");
    QTest::newRow("none") << ProjectType::None << ""
                          << ""
                          << "" << false;
    QTest::newRow("epub") << ProjectType::Epub << "ePUB Book"
                          << "ePUB Projects"
                          << ".epub" << false;
    QTest::newRow("kindle") << ProjectType::Kindle << "Kindle eBook"
                            << "Kindle Projects"
                            << ".html" << true;
    QTest::newRow("print") << ProjectType::Print << "Print Book"
                           << "Print Projects"
                           << ".doc" << false;
}

void TestProjectType::traits() {
    QFETCH(ProjectType, type);
    QFETCH(QString, text);
    QFETCH(QString, family);
    QFETCH(QString, extension);
    QFETCH(bool, convertedPages);
    const ProjectTypeTraits& t = projectTypeTraits(type);
    QCOMPARE(t.type, type);
    QCOMPARE(QString(t.text), text);
    QCOMPARE(projectTypeText(type), text);
    QCOMPARE(familyName(type), family);
    QCOMPARE(QString(t.productExtension), extension);
    QCOMPARE(t.convertedPages, convertedPages);
    QCOMPARE(parseProjectType(text), std::optional<ProjectType>(type));
    // The product file is <project name><extension> in the project folder; no type, no path.
    Paths paths;
    paths.dataFolder = QStringLiteral("/data");
    QCOMPARE(familyFolder(paths, type), family.isEmpty() ? QString() : QStringLiteral("/data/") + family);
    QCOMPARE(projectFolder(paths, type, QStringLiteral("Tale")),
             family.isEmpty() ? QString() : QStringLiteral("/data/") + family + QStringLiteral("/Tale"));
    // None is never offered in the Project Type list; every other type is, once.
    QCOMPARE(std::count(chosenProjectTypes().begin(), chosenProjectTypes().end(), type),
             type == ProjectType::None ? 0 : 1);
}

void TestProjectType::storedTypeOfARow_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("known");
    QTest::newRow("known") << "Kindle eBook" << true;
    QTest::newRow("none") << "" << true;
    QTest::newRow("other case") << "kindle ebook" << false;
    QTest::newRow("path-like") << "../../x Book" << false;
}

// Read by name and from a loaded row, the stored type gives the same answer, and an unknown
// one is shown with the project's name and the text as stored.
void TestProjectType::storedTypeOfARow() {
    QFETCH(QString, stored);
    QFETCH(bool, known);
    TestEnv env;
    env.addProject(QStringLiteral("Odd"), stored);
    const QStringList expected =
        known ? QStringList{}
              : QStringList{QStringLiteral("The project 'Odd' has an unknown type '%1'.").arg(stored)};

    const std::optional<ProjectType> byName =
        storedProjectType(*env.store, env.prompter, QStringLiteral("Odd"));
    QCOMPARE(byName.has_value(), known);
    QCOMPARE(env.prompter.messageTexts(), expected);
    env.prompter.clear();

    const std::optional<ProjectRecord> row = env.store->loadProject(QStringLiteral("Odd"));
    QVERIFY(row);
    const std::optional<ProjectType> fromRow = storedProjectType(*row, env.prompter);
    QCOMPARE(fromRow, byName);
    QCOMPARE(env.prompter.messageTexts(), expected);
    if (known)
        QCOMPARE(*fromRow, *parseProjectType(stored));
}

void TestProjectType::unknownStoredTypeTouchesNoFolder_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("cli");   // the headless command, after the project's name
    QTest::addColumn<QString>("inProcess"); // or the build run in this process
    const QString pathLike = QStringLiteral("../../x Book");
    const QString otherCase = QStringLiteral("epub book");
    for (const QString& stored : {pathLike, otherCase}) {
        const QByteArray tag = stored == pathLike ? "path-like" : "other case";
        QTest::newRow(QByteArray("duplicate, " + tag).constData())
            << stored << QStringList{QStringLiteral("duplicate"), QStringLiteral("Copy")} << QString();
        QTest::newRow(QByteArray("delete, " + tag).constData())
            << stored << QStringList{QStringLiteral("delete")} << QString();
        QTest::newRow(QByteArray("make, " + tag).constData())
            << stored << QStringList{QStringLiteral("make")} << QString();
        QTest::newRow(QByteArray("epub build, " + tag).constData())
            << stored << QStringList{} << QStringLiteral("epub");
        QTest::newRow(QByteArray("print book, " + tag).constData())
            << stored << QStringList{} << QStringLiteral("print");
    }
}

// A stored type that names no type stops Duplicate, Delete and make with the message, and no
// folder is made or removed anywhere (a path-like text would otherwise lead outside the data
// folder). The project's row stays.
void TestProjectType::unknownStoredTypeTouchesNoFolder() {
    QFETCH(QString, stored);
    QFETCH(QStringList, cli);
    QFETCH(QString, inProcess);
    TestEnv env;
    env.addProject(QStringLiteral("Keep"), ProjectType::Epub);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, QStringLiteral("Keep"), ProjectType::Epub));
    env.addProject(QStringLiteral("Odd"), stored);
    // Folders the unknown type could be mistaken for: a family folder of that name and a project
    // folder of Odd under every family.
    const QString outside = QDir::cleanPath(env.paths.dataFolder + QStringLiteral("/../../x Book/Odd"));
    QVERIFY2(outside.startsWith(env.root() + QLatin1Char('/')), qPrintable(outside));
    QVERIFY(QDir().mkpath(outside));
    for (ProjectType type : chosenProjectTypes())
        QVERIFY(QDir().mkpath(env.paths.dataFolder + QLatin1Char('/') + familyName(type) +
                              QStringLiteral("/Odd")));
    const QStringList before = foldersUnder(env.root());
    const QStringList names = env.store->projectNames();
    const QString message = QStringLiteral("The project 'Odd' has an unknown type '%1'.").arg(stored);

    if (inProcess.isEmpty()) {
        QS_REQUIRE_CLI();
        const ProgramRun r = runCli(QStringList{cli.first(), QStringLiteral("Odd")} + cli.mid(1));
        QCOMPARE(r.status, 1);
        QVERIFY2(r.errText().contains(message), qPrintable(r.errText()));
    } else {
        env.prompter.clear();
        if (inProcess == QLatin1String("epub"))
            QVERIFY(!CommandMakeEpubFiles_Click(QStringLiteral("Odd"), env.paths, *env.store, env.prompter,
                                                env.clock)
                         .completed);
        else
            QVERIFY(!print::CreateBook(*env.store, env.paths, env.prompter, QStringLiteral("Odd")).saved);
        QCOMPARE(env.prompter.messageTexts(), QStringList{message});
    }
    QCOMPARE(foldersUnder(env.root()), before);
    QCOMPARE(env.store->projectNames(), names);
    QCOMPARE(env.store->projectText(QStringLiteral("Odd"), QStringLiteral("ProjectType")), stored);
}

QTEST_GUILESS_MAIN(TestProjectType)
#include "tst_projecttype.moc"
