// Project names that cannot name a folder or hold a forbidden character: New and Duplicate
// refuse them, and the type choice refuses names that cannot name a folder, with a message that
// says why, and leave no row and no folder behind. A name at the length limit
// works all the way through.
#include "support/testenv.h"

#include "project/installation.h"
#include "project/projectfolders.h"
#include "project/projects.h"
#include "store/projectrecord.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// Builds the exact refusal text expected for a character a project name may not hold. The data
// rows pass a U+ code point for control characters and the character itself for printable ones.
// The lines are joined with CRLF, and the comparison is byte for byte, so every character here
// counts.
QString characterMessage(const QString& shown) {
    return QStringLiteral("This character:   ") + shown +
           QStringLiteral(
               "\r\nis not permitted in the Project Name field.\r\n\r\nYou MAY use it in any of the "
               "remaining fields on this page.");
}

// Builds the refusal expected when a name's UTF-8 size passes the limit. The bytes argument is
// that size, not the character count, so 121 copies of U+00E9 give 242.
QString tooLongMessage(int bytes) {
    return QStringLiteral(
               "This Project Name is too long: it takes %1 bytes on disk, and a Project Name may "
               "take at most 240 (most letters take one byte, accented letters and other characters "
               "two to four).\r\n\r\nEnter a shorter Project Name.")
        .arg(bytes);
}

// Every entry below the data folder, so a test can see that nothing was made.
QStringList entriesUnder(const QString& folder) {
    QStringList out;
    // Hidden makes dot-files count and Subdirectories walks the whole tree, so any file or folder
    // made anywhere below shows up.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    // Cutting the folder prefix and then sorting make two snapshots of the same tree equal,
    // whatever order the iterator returns the entries in.
    while (it.hasNext())
        out << it.next().mid(folder.size());
    out.sort();
    return out;
}

} // namespace

// Each test slot runs once per row of the slot with the same name plus _data. The two refusal
// tests share one table, and the type choice test uses another.
class TestProjectNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unusableNames_data();
    void newRefuses();
    void refusedNames_data();
    // QtTest finds a table by name, so forwarders like this one let New and Duplicate run against
    // the same rows.
    void newRefuses_data() { refusedNames_data(); }
    void duplicateRefuses();
    void duplicateRefuses_data() { refusedNames_data(); }
    void typeChoiceRefusesStoredUnusableName();
    void typeChoiceRefusesStoredUnusableName_data() { unusableNames_data(); }
    void nameAtTheLimitWorksThroughout();
};

// Each row pairs a name with the one message expected for it. The length rows count UTF-8 bytes
// against a limit of 240: 241 plain letters is one byte over, while 121 accented letters are only
// 121 characters but 242 bytes. The rows for ".." and "a/b" expect a character refusal, not a path
// one.
void TestProjectNames::unusableNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("tab") << QStringLiteral("Tab\tName") << characterMessage("U+0009");
    QTest::newRow("line break") << QStringLiteral("Line\nBreak") << characterMessage("U+000A");
    QTest::newRow("carriage return") << QStringLiteral("Carriage\rReturn") << characterMessage("U+000D");
    QTest::newRow("escape sequence") << QStringLiteral("\x1b[31mRed") << characterMessage("U+001B");
    QTest::newRow("delete") << QStringLiteral("Del\x7f") << characterMessage("U+007F");
    QTest::newRow("C1 control") << QStringLiteral("Next\u0085Line") << characterMessage("U+0085");
    QTest::newRow("255 bytes") << QString(255, QLatin1Char('a')) << tooLongMessage(255);
    QTest::newRow("241 bytes") << QString(241, QLatin1Char('b')) << tooLongMessage(241);
    // 121 characters, but two bytes each.
    QTest::newRow("242 bytes of accented letters") << QString(121, QChar(0xe9)) << tooLongMessage(242);
    QTest::newRow("dot dot") << QStringLiteral("..") << characterMessage(".");
    QTest::newRow("path separator") << QStringLiteral("a/b") << characterMessage("/");
}

// What New and Duplicate refuse: the names no folder can have, and the characters a project name
// may not hold although a folder name could (one name prompt serves both).
void TestProjectNames::refusedNames_data() {
    unusableNames_data();
    // The order of this string decides which character is reported when a name holds several. For
    // "a|b:c" the expected message names ':' although '|' comes first in the name, because ':'
    // comes before '|' here.
    const QString forbidden = QStringLiteral("\\/:<>*?|\"");
    // Each character gets its own row, named by the character and placed inside an otherwise valid
    // name.
    for (const QChar c : forbidden)
        QTest::addRow("forbidden %s", qPrintable(QString(c)))
            << QStringLiteral("Tale") + c + QStringLiteral("Two") << characterMessage(QString(c));
    QTest::newRow("first forbidden in the list's order") << QStringLiteral("a|b:c") << characterMessage(":");
}

// The refused name is answered first, then an empty answer ends the prompt. The test expects that
// one message, a second prompt proposing the refused name, and no new row, folder or file. The
// current project stays the sample.
void TestProjectNames::newRefuses() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestEnv env;
    const QStringList rowsBefore = env.store->projectNames();
    const QStringList filesBefore = entriesUnder(env.paths.dataFolder);
    env.prompter.inputs << name << QString(); // then Cancel
    const ProjectOutcome r = newProject(*env.store, env.prompter);
    QVERIFY(!r.completed);
    QCOMPARE(env.prompter.messageTexts(), QStringList{message});
    // Asked again with the refused answer proposed, as for any refused name.
    QCOMPARE(env.prompter.inputProposals.size(), 2);
    QCOMPARE(env.prompter.inputProposals[1], name);
    QCOMPARE(env.store->projectNames(), rowsBefore);
    QCOMPARE(env.store->currentProject(), sampleProjectName());
    QCOMPARE(entriesUnder(env.paths.dataFolder), filesBefore);
}

void TestProjectNames::duplicateRefuses() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestEnv env;
    // A real Kindle project with a folder and an HTML file is set up first, so a refusal that
    // still copied anything would leave entries behind.
    env.addProject(QStringLiteral("Tale"), ProjectType::Kindle);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Kindle));
    QVERIFY(
        TestEnv::writeAll(env.paths.dataFolder + QStringLiteral("/Kindle Projects/Tale/Tale.html"), "book"));
    // Clearing drops the message from making the folders, so only the refusal is counted below.
    env.prompter.clear();
    const QStringList rowsBefore = env.store->projectNames();
    const QStringList filesBefore = entriesUnder(env.paths.dataFolder);
    env.prompter.inputs << name << QString();
    const ProjectOutcome r =
        duplicateProject(*env.store, env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Kindle);
    QVERIFY(!r.completed);
    QCOMPARE(env.prompter.messageTexts(), QStringList{message});
    QCOMPARE(env.store->projectNames(), rowsBefore);
    QCOMPARE(entriesUnder(env.paths.dataFolder), filesBefore);
}

// The name is put straight into the store, past the New prompt, and then a type is chosen for it.
// The choice must come back Invalid and show the shared refusal text behind a line naming the
// project. It must also leave ProjectType empty and create nothing.
void TestProjectNames::typeChoiceRefusesStoredUnusableName() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestEnv env;
    // A row that holds such a name already (an older database, or one edited by hand).
    QVERIFY(env.store->insertProject(name));
    const QStringList filesBefore = entriesUnder(env.paths.dataFolder);
    const TypeChoice r = chooseProjectType(*env.store, env.paths, env.prompter, name, ProjectType::Epub);
    QCOMPARE(r, TypeChoice::Invalid);
    QCOMPARE(env.prompter.messageTexts(),
             QStringList{QStringLiteral("No project folder can be made for the project '") + name +
                         QStringLiteral("'.\r\n\r\n") + message});
    QCOMPARE(env.store->projectText(name, QStringLiteral("ProjectType")), QString());
    QCOMPARE(entriesUnder(env.paths.dataFolder), filesBefore);
}

void TestProjectNames::nameAtTheLimitWorksThroughout() {
    // 240 bytes: the longest entries made from it ("Converted-<name>-html") take 255.
    const QString name = QString(80, QLatin1Char('k')) + QString(80, QChar(0xe9)); // 80 + 160 bytes
    // The copy is built the same way with 'c', so it is also 240 bytes and Duplicate must accept a
    // second name at the limit.
    const QString copy = QString(80, QLatin1Char('c')) + QString(80, QChar(0xe9));
    QCOMPARE(name.toUtf8().size(), 240);
    TestEnv env;
    env.prompter.inputs << name;
    QVERIFY(newProject(*env.store, env.prompter).completed);
    QCOMPARE(chooseProjectType(*env.store, env.paths, env.prompter, name, ProjectType::Kindle),
             TypeChoice::Stored);
    const QString family = env.paths.dataFolder + QStringLiteral("/Kindle Projects/");
    QVERIFY(QFileInfo(family + name).isDir());
    // These three entries carry the project name, so Duplicate has to rename each of them for the
    // copy.
    QVERIFY(TestEnv::writeAll(family + name + QLatin1Char('/') + name + QStringLiteral(".html"), "book"));
    QVERIFY(TestEnv::writeAll(family + name + QLatin1Char('/') + name + QStringLiteral(".jpg"), "jpeg"));
    QVERIFY(TestEnv::writeAll(
        family + name + QStringLiteral("/Converted-") + name + QStringLiteral("-html/a.txt"), "page"));
    env.prompter.clear();
    // Only one answer is queued, so Duplicate must accept the copy's name the first time it is
    // given.
    env.prompter.inputs << copy;
    QVERIFY(duplicateProject(*env.store, env.paths, env.prompter, name, ProjectType::Kindle).completed);
    QCOMPARE(TestEnv::readAll(family + copy + QLatin1Char('/') + copy + QStringLiteral(".html")),
             QByteArray("book"));
    QCOMPARE(TestEnv::readAll(family + copy + QLatin1Char('/') + copy + QStringLiteral(".jpg")),
             QByteArray("jpeg"));
    QVERIFY(FileExists(family + copy + QStringLiteral("/Converted-") + copy + QStringLiteral("-html/a.txt")));
    // Duplicate also makes the copy the current project.
    QCOMPARE(env.store->currentProject(), copy);
}

// Runs every private test slot under a console application. The moc include supplies the Q_OBJECT
// code for the class declared in this file.
QTEST_GUILESS_MAIN(TestProjectNames)
#include "tst_projectnames.moc"
