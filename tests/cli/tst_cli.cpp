// The headless tool as scripts see it: first-run installation, exit codes, messages on stderr.
#include "project/installation.h"
#include "support/runcli.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What `list` prints on a new data folder: the sample projects, one a line.
QByteArray samplesListed() {
    // Names come in the order qs::sampleProjects() gives them, each followed by a newline and
    // encoded as UTF-8, as the tool prints them.
    QByteArray names;
    for (const qs::SampleProject& sample : qs::sampleProjects())
        names += sample.name.toUtf8() + '\n';
    return names;
}

} // namespace

// Runs the command-line tool as a separate process. Every test function and every data row starts
// from an empty temporary folder, so the first call in each one performs a first-run installation.
class TestCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QS_REQUIRE_CLI(); }
    void init();
    void firstRunInstallsAndSecondRunChangesNothing();
    void missingBookDatabaseEndsWithMessage_data();
    void missingBookDatabaseEndsWithMessage();
    void newSetGetRoundTrip();
    void newRefusesTakenAndForbiddenNames_data();
    void newRefusesTakenAndForbiddenNames();
    void badUsage_data();
    void badUsage();
    void setChecksLanguageAndEpubVersion_data();
    void setChecksLanguageAndEpubVersion();

private:
    // Runs the tool on this test's own data and config folders.
    qs::test::ProgramRun cli(const QStringList& args);
    // These are where the tool keeps its link file and its data under the config and data roots
    // that cli sets.
    QString linkFile() const { return m_dir->path() + QStringLiteral("/config/Quillstead/LinkPath.txt"); }
    QString dataFolder() const { return m_dir->path() + QStringLiteral("/data/Quillstead"); }
    QMap<QString, QByteArray> snapshot() const;

    // init replaces this for every test function and data row, so the folder is never shared
    // between them.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCli::init() {
    // Qt calls init before each test function and before each row of its data, so no row sees
    // another row's projects or settings.
    m_dir = std::make_unique<QTemporaryDir>();
}

qs::test::ProgramRun TestCli::cli(const QStringList& args) {
    qs::test::RunOptions options;
    // Pointing both XDG roots into the temporary folder keeps the tool away from the user's own
    // data and config. It also makes linkFile and dataFolder the places the tool writes.
    options.environment = {{QStringLiteral("XDG_DATA_HOME"), m_dir->path() + QStringLiteral("/data")},
                           {QStringLiteral("XDG_CONFIG_HOME"), m_dir->path() + QStringLiteral("/config")}};
    return qs::test::runCli(args, options);
}

QMap<QString, QByteArray> TestCli::snapshot() const {
    QMap<QString, QByteArray> files;
    // Hidden files in every subfolder are included.
    QDirIterator it(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            files.insert(path, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) +
                                   QByteArray::number(QFileInfo(path).lastModified().toMSecsSinceEpoch()));
    }
    return files;
}

void TestCli::firstRunInstallsAndSecondRunChangesNothing() {
    const qs::test::ProgramRun first = cli({QStringLiteral("list")});
    QCOMPARE(first.status, 0);
    QCOMPARE(first.out, samplesListed());
    // A first run creates the database, the ePUB shell archive, the Text Files folder and the link
    // file.
    QVERIFY(QFileInfo(dataFolder() + QStringLiteral("/qsData.mdb")).isFile());
    QVERIFY(QFileInfo(dataFolder() + QStringLiteral("/ePubShell.zip")).isFile());
    QVERIFY(QFileInfo(dataFolder() + QStringLiteral("/Text Files")).isDir());
    QVERIFY(QFileInfo(linkFile()).isFile());

    const auto before = snapshot();
    QTest::qWait(20); // so that a rewritten file would show a new modification time
    const qs::test::ProgramRun second = cli({QStringLiteral("list")});
    QCOMPARE(second.status, 0);
    QCOMPARE(second.out, first.out);
    QCOMPARE(snapshot(), before);
}

void TestCli::missingBookDatabaseEndsWithMessage_data() {
    // Each row gives the link file's content and the path the message must name, which is only the
    // first line. An empty first line names '' and the later line is ignored, and a folder counts
    // as missing just like an absent file.
    QTest::addColumn<QByteArray>("linkContent");
    QTest::addColumn<QString>("named");
    QTest::newRow("missing file") << QByteArray("/nowhere/qsBooks.mdb\n") << "/nowhere/qsBooks.mdb";
    QTest::newRow("empty first line") << QByteArray("\n/also/ignored\n") << "";
    QTest::newRow("folder, not a file") << QByteArray("/tmp\n") << "/tmp";
}

void TestCli::missingBookDatabaseEndsWithMessage() {
    QFETCH(QByteArray, linkContent);
    QFETCH(QString, named);
    // Installing first means the link file exists to be overwritten, so the failure comes from its
    // content alone.
    QCOMPARE(cli({QStringLiteral("list")}).status, 0); // install first
    QFile link(linkFile());
    QVERIFY(link.open(QIODevice::WriteOnly | QIODevice::Truncate));
    link.write(linkContent);
    link.close();
    const qs::test::ProgramRun r = cli({QStringLiteral("list")});
    // The run ends with status 1, nothing on stdout, and the message on stderr.
    QCOMPARE(r.status, 1);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(("Unable to locate the link file '" + named +
                             "' specified in the LinkPath.txt file.\n\nClick 'OK' then open and edit")
                                .toUtf8()),
             r.err.constData());
}

void TestCli::newSetGetRoundTrip() {
    const QString name = QStringLiteral("O'Hara's \"Tale\"");
    // A double quote is forbidden; the apostrophe is not.
    QCOMPARE(cli({QStringLiteral("new"), name}).status, 1);
    const QString ok = QStringLiteral("O'Hara's Tale");
    // Leading and trailing blanks are trimmed from the new name. get finds the book under the
    // trimmed name and prints it as the title with no trailing newline.
    QCOMPARE(cli({QStringLiteral("new"), QStringLiteral("  ") + ok + QStringLiteral(" ")}).status, 0);
    QCOMPARE(cli({QStringLiteral("get"), ok, QStringLiteral("title")}).out, ok.toUtf8());
    // The column name is matched regardless of case, and a newline in the stored value comes back
    // as CRLF.
    QCOMPARE(
        cli({QStringLiteral("set"), ok, QStringLiteral("publisher note"), QStringLiteral("Line 1\nLine 2")})
            .status,
        0);
    QCOMPARE(cli({QStringLiteral("get"), ok, QStringLiteral("Publisher Note")}).out,
             QByteArray("Line 1\r\nLine 2"));
    // The new book is listed after the sample projects.
    QCOMPARE(cli({QStringLiteral("list")}).out, samplesListed() + (ok + "\n").toUtf8());
    // get matches book names case-sensitively, so the lower-case name finds nothing and ends with
    // status 1. By contrast, new refuses a taken name in any case.
    QCOMPARE(cli({QStringLiteral("get"), QStringLiteral("o'hara's tale"), QStringLiteral("Title")}).status,
             1);
}

void TestCli::newRefusesTakenAndForbiddenNames_data() {
    // The "a*b:c" row expects the colon message even though the star comes first, so the colon is
    // checked first. The blank-name row has an empty message, so only its status 1 and the
    // unchanged list are checked.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("taken, other case") << "SAMPLE EPUB BOOK"
                                       << "There is already Book or Project Named 'SAMPLE EPUB BOOK'";
    QTest::newRow("slash") << "a/b"
                           << "This character:   /\nis not permitted";
    QTest::newRow("star after colon check") << "a*b:c"
                                            << "This character:   :\nis not permitted";
    QTest::newRow("only blanks") << "   "
                                 << "";
}

void TestCli::newRefusesTakenAndForbiddenNames() {
    QFETCH(QString, name);
    QFETCH(QString, message);
    const qs::test::ProgramRun r = cli({QStringLiteral("new"), name});
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
    // A refused name leaves the project list exactly as installed.
    QCOMPARE(cli({QStringLiteral("list")}).out, samplesListed());
}

void TestCli::badUsage_data() {
    // Usage errors, an unknown column among them, end with status 2, unlike the status 1 of
    // refusals.
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"frobnicate"};
    QTest::newRow("missing argument") << QStringList{"get", "Sample ePUB Book"};
    QTest::newRow("unknown column") << QStringList{"get", "Sample ePUB Book", "NoSuchColumn"};
}

void TestCli::badUsage() {
    QFETCH(QStringList, args);
    QCOMPARE(cli(args).status, 2);
}

void TestCli::setChecksLanguageAndEpubVersion_data() {
    // Valid tags such as pt-BR and zh-Hans, an empty language, and the ePUB versions 3 and 2.0.1
    // are stored. A language name, a tag with an underscore, 3.3 and an empty version are refused
    // with status 2.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message"); // empty: the value is stored
    QTest::newRow("region tag") << "Language"
                                << "pt-BR" << 0 << "";
    QTest::newRow("column named in other case") << "language"
                                                << "zh-Hans" << 0 << "";
    QTest::newRow("empty language means en") << "Language"
                                             << "" << 0 << "";
    QTest::newRow("language name, not a tag") << "Language"
                                              << "British English" << 2
                                              << "'British English' is not a language tag. Type the "
                                                 "language as a tag such as en, en-GB";
    QTest::newRow("underscore") << "Language"
                                << "en_GB" << 2 << "'en_GB' is not a language tag.";
    QTest::newRow("version 2.0.1") << "ePUB Version"
                                   << "2.0.1" << 0 << "";
    QTest::newRow("version 3") << "epub version"
                               << "3" << 0 << "";
    QTest::newRow("version 3.3") << "ePUB Version"
                                 << "3.3" << 2 << "'3.3' is not an ePUB version: choose 3 or 2.0.1.";
    QTest::newRow("version empty") << "ePUB Version"
                                   << "" << 2 << "'' is not an ePUB version: choose 3 or 2.0.1.";
}

void TestCli::setChecksLanguageAndEpubVersion() {
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(int, status);
    QFETCH(QString, message);
    const QString book = QStringLiteral("Sample ePUB Book");
    // A stored value that a refusal must leave as it is.
    QCOMPARE(cli({QStringLiteral("set"), book, QStringLiteral("Language"), QStringLiteral("de")}).status, 0);
    QCOMPARE(cli({QStringLiteral("set"), book, QStringLiteral("ePUB Version"), QStringLiteral("3")}).status,
             0);
    // The value is read through the row's own column name, whatever its case, so it can be
    // compared after a refusal.
    const QByteArray before = cli({QStringLiteral("get"), book, column}).out;

    const qs::test::ProgramRun r = cli({QStringLiteral("set"), book, column, value});
    QCOMPARE(r.status, status);
    const QByteArray after = cli({QStringLiteral("get"), book, column}).out;
    if (message.isEmpty()) {
        QVERIFY2(r.err.isEmpty(), r.err.constData());
        // A stored value comes back exactly as set, the empty language included, and stderr stays
        // empty.
        QCOMPARE(after, value.toUtf8());
    } else {
        QVERIFY2(r.err.contains(message.toUtf8()), r.err.constData());
        // A refusal leaves the earlier de or 3 in place.
        QCOMPARE(after, before);
    }
}

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
