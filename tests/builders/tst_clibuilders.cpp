// The headless builder commands, run as a user's script runs them.
#include "import/paragraphtagging.h"
#include "support/runcli.h"
#include "support/testenv.h"

#include <QDir>
#include <QtTest>

using namespace qs;

class TestCliBuilders : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // initTestCase runs once before any test function in QtTest, so this check gates every test in
    // the class.
    void initTestCase() { QS_REQUIRE_CLI(); }
    void kindleBook();
    void declinedAndBadUsage_data();
    void declinedAndBadUsage();
    void printFrontMatter();
    void makeAsksAboutUntaggedParagraphs_data();
    void makeAsksAboutUntaggedParagraphs();
};

// Shared project name; the built-file paths spelled out below ("/Kindle Projects/Tide/Tide.html")
// depend on this exact value.
static const QString kName = QStringLiteral("Tide");

// Creates a Kindle project and its folder under "Kindle Projects", then stores a title and author
// with non-ASCII characters, two chapters and end matter. Their heading ids (chap1, chap2, Notes)
// later become the contents links that kindleBook checks.
static void kindleProject(test::TestEnv& env) {
    env.addProject(kName, ProjectType::Kindle);
    // The project folder must exist before make writes Tide.html into it.
    QDir().mkpath(env.paths.dataFolder + QStringLiteral("/Kindle Projects/") + kName);
    QVERIFY(env.store->editProjectRow(
        kName, {{QStringLiteral("Title"), QStringLiteral("Tide — “Turn”")},
                {QStringLiteral("Author"), QStringLiteral("Ann Łęcka")},
                {QStringLiteral("Chapter1"),
                 QStringLiteral("<p class=\"breakhere\"></p>\r\n<h2 id=\"chap1\">One</h2>\r\n")},
                {QStringLiteral("Chapter2"),
                 QStringLiteral("<p class=\"breakhere\"></p>\r\n<h2 id=\"chap2\">Two</h2>\r\n")},
                {QStringLiteral("End Matter"), QStringLiteral("<h2 id=\"Notes\">Notes</h2>\r\n")}}));
    // The CLI runs as a separate process, so the store is closed here to release it; each test
    // reopens it with env.open() before reading results.
    env.store->close();
}

void TestCliBuilders::kindleBook() {
    test::TestEnv env;
    kindleProject(env);

    // The three commands run in this order, header, then front matter, then make, and each must
    // exit with 0.
    test::ProgramRun r = test::runCli({QStringLiteral("build-header"), kName});
    QCOMPARE(r.status, 0);
    // --toc-align supplies the contents alignment on the command line. Every contents line in the
    // stored front matter must then carry class "left".
    r = test::runCli(
        {QStringLiteral("build-front-matter"), kName, QStringLiteral("--toc-align"), QStringLiteral("left")});
    QCOMPARE(r.status, 0);
    r = test::runCli({QStringLiteral("make"), kName});
    QCOMPARE(r.status, 0);
    const QString path = env.paths.dataFolder + QStringLiteral("/Kindle Projects/Tide/Tide.html");
    // make prints only the built file's full path, plus a newline, on stdout; progress messages
    // such as the ready notice go to stderr.
    QCOMPARE(r.outText(), path + QLatin1Char('\n'));
    QVERIFY(r.errText().contains(QLatin1String("Kindle HTML File Ready to Preview")));

    QVERIFY(env.open());
    const std::optional<ProjectRecord> p = env.store->loadProject(kName);
    QVERIFY(p);
    // The header is stored with the project's title exactly as typed, non-ASCII punctuation
    // included, inside a doctype-led head.
    QVERIFY(p->header.startsWith(
        QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n\r\n<title>Tide — “Turn”</title>")));
    QVERIFY(p->header.endsWith(QLatin1String("</head>")));
    // The contents list has one line per chapter heading, in chapter order, followed by the end
    // matter heading. Each line links to the heading's id.
    QVERIFY(p->frontMatter.endsWith(QStringLiteral("<p class=\"left\">CONTENTS</p>\r\n"
                                                   "<p class=\"left\"><a href='#chap1'>One</a></p>\r\n"
                                                   "<p class=\"left\"><a href='#chap2'>Two</a></p>\r\n"
                                                   "<p class=\"left\"><a href='#Notes'>Notes</a></p>\r\n")));
    // make also records the built file's path in the project record.
    QCOMPARE(p->htmlFileName, path);
    const QByteArray bytes = test::TestEnv::readAll(path);
    QVERIFY(bytes.contains("<title>Tide \x97 \x93Turn\x94</title>"));
    // The author's non-ASCII letters are written into the built file as hexadecimal character
    // references.
    QVERIFY(bytes.contains("<p class=\"small\">Ann &#x141;&#x119;cka</p>"));
    QVERIFY(bytes.endsWith("</body>\r\n</html>\r\n\r\n"));

    // A second make asks before overwriting; --no keeps the file.
    QVERIFY(test::TestEnv::writeAll(path, "kept"));
    // The store is closed again so the second make can open it.
    env.store->close();
    // Global flags such as --no come before the command word. Declining the overwrite exits with 1
    // and leaves the existing file's bytes untouched.
    r = test::runCli({QStringLiteral("--no"), QStringLiteral("make"), kName});
    QCOMPARE(r.status, 1);
    QVERIFY(r.errText().contains(
        QLatin1String("This action will overwrite the existing 'Tide.html' project file.")));
    QCOMPARE(test::TestEnv::readAll(path), QByteArray("kept"));
}

// `make` of an e-book whose chapter 2 holds untagged paragraphs asks first: the command line's
// Yes tags them (indented, the style the question proposes) and stores them before the build;
// --no builds the book as it is stored.
void TestCliBuilders::makeAsksAboutUntaggedParagraphs_data() {
    // A false "no" runs make with no answer flag, which takes the command line's Yes.
    QTest::addColumn<bool>("no");
    QTest::newRow("Yes") << false;
    QTest::newRow("--no") << true;
}

void TestCliBuilders::makeAsksAboutUntaggedParagraphs() {
    QFETCH(bool, no);
    test::TestEnv env;
    env.addProject(kName, ProjectType::Kindle);
    QDir().mkpath(env.paths.dataFolder + QStringLiteral("/Kindle Projects/") + kName);
    // Chapter 2 has a heading followed by two bare lines with no paragraph tags. Chapter 1 is
    // already tagged, so only chapter 2 should trigger the question.
    const QString untagged = QStringLiteral("<h2 id=\"chap2\">Two</h2>\r\nFirst line.\r\nSecond line.\r\n");
    QVERIFY(env.store->editProjectRow(
        kName,
        {{QStringLiteral("Header"), QStringLiteral("<html><head></head>")},
         {QStringLiteral("Chapter1"), QStringLiteral("<h2 id=\"chap1\">One</h2>\r\n<p>Tagged.</p>\r\n")},
         {QStringLiteral("Chapter2"), untagged},
         {QStringLiteral("SpaceChapters"), false}}));
    // The opening tag the indent command uses, read from the HTML Tags table. It is used both to
    // build the expected text and to probe the built file.
    const QString indent =
        env.store->lookupText(QStringLiteral("[Tag]"), QStringLiteral("HTML Tags"),
                              QStringLiteral("Control Name"), QStringLiteral("CmdIndentParagraph"));
    // The expected chapter comes from the same tagParagraphs call the Yes path uses, so the test
    // follows whatever tagging produces rather than a fixed string.
    const QString expected = tagParagraphs(untagged, false, indent, readInlineElements(*env.store));
    env.store->close();

    QStringList args{QStringLiteral("make"), kName};
    if (no)
        args.prepend(QStringLiteral("--no"));
    const test::ProgramRun r = test::runCli(args);
    // Both rows exit with 0. Declining the tagging does not stop the build, unlike declining an
    // overwrite.
    QCOMPARE(r.status, 0);
    // On failure, QVERIFY2 prints the captured stderr so the actual question text can be seen.
    QVERIFY2(r.errText().contains(QLatin1String("Chapter 2 holds paragraphs without tags")),
             r.err.constData());
    const QString path = env.paths.dataFolder + QStringLiteral("/Kindle Projects/Tide/Tide.html");
    QCOMPARE(r.outText(), path + QLatin1Char('\n'));
    QVERIFY(env.open());
    // Yes writes the tagged text back into Chapter2; --no leaves the stored chapter exactly as it
    // was.
    QCOMPARE(env.store->projectText(kName, QStringLiteral("Chapter2")), no ? untagged : expected);
    const QByteArray built = test::TestEnv::readAll(path);
    // Each row checks both forms, so exactly one of them is in the file. Yes gives indented
    // paragraphs ending in </p>; --no gives the bare line between CRLFs.
    QCOMPARE(built.contains((indent + QStringLiteral("First line.</p>")).toUtf8()), !no);
    QCOMPARE(built.contains("\r\nFirst line.\r\n"), no);

    // Nothing left to tag: the next make asks nothing about it.
    if (!no) {
        // The second make reuses the same arguments. Because chapter 2 is now tagged, no question
        // about untagged paragraphs may appear.
        env.store->close();
        const test::ProgramRun again = test::runCli(args);
        QCOMPARE(again.status, 0);
        QVERIFY(!again.errText().contains(QLatin1String("without tags")));
    }
}

// Every row must leave the stored header and front matter unchanged. A declined confirmation or an
// unknown project exits with 1, while a bad or missing --toc-align value exits with 2. The value
// is checked as typed, so "Center" is refused.
void TestCliBuilders::declinedAndBadUsage_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::newRow("declined header") << QStringList{"--no", "build-header", "Tide"} << 1;
    QTest::newRow("declined front matter") << QStringList{"--no", "build-front-matter", "Tide"} << 1;
    QTest::newRow("bad alignment") << QStringList{"build-front-matter", "Tide", "--toc-align", "Center"} << 2;
    QTest::newRow("alignment without value") << QStringList{"build-front-matter", "Tide", "--toc-align"} << 2;
    QTest::newRow("unknown project") << QStringList{"build-header", "Nobody"} << 1;
}

void TestCliBuilders::declinedAndBadUsage() {
    QFETCH(QStringList, args);
    QFETCH(int, status);
    test::TestEnv env;
    env.addProject(kName, ProjectType::Kindle);
    // Known old values are seeded so that any write by a failing command shows up in the
    // comparisons below.
    QVERIFY(
        env.store->editProjectRow(kName, {{QStringLiteral("Header"), QStringLiteral("old header")},
                                          {QStringLiteral("Front Matter"), QStringLiteral("old front")}}));
    env.store->close();
    // Only the exit status is compared; the output texts are not checked here.
    QCOMPARE(test::runCli(args).status, status);
    QVERIFY(env.open());
    QCOMPARE(env.store->projectText(kName, QStringLiteral("Header")), QStringLiteral("old header"));
    QCOMPARE(env.store->projectText(kName, QStringLiteral("Front Matter")), QStringLiteral("old front"));
}

// A Print project needs no contents alignment, so even without --toc-align, stderr must hold
// neither the alignment title nor its "Specify" prompt.
void TestCliBuilders::printFrontMatter() {
    test::TestEnv env;
    env.addProject(kName, ProjectType::Print);
    QVERIFY(env.store->editProjectRow(kName, {{QStringLiteral("Author"), QStringLiteral("Ann Lee")},
                                              {QStringLiteral("ISBN13"), QStringLiteral("978-0123456786")}}));
    env.store->close();
    const test::ProgramRun r = test::runCli({QStringLiteral("build-front-matter"), kName});
    QCOMPARE(r.status, 0);
    QVERIFY(!r.errText().contains(QLatin1String("TOC Text Alignment")));
    QVERIFY(!r.errText().contains(QLatin1String("Specify")));
    QVERIFY(env.open());
    // The print front matter is plain text: three leading blank lines, the title, the author, a
    // blank line, then the ISBN13 line.
    QCOMPARE(env.store->projectText(kName, QStringLiteral("Front Matter")),
             QStringLiteral("\r\n\r\n\r\nTide\r\nAnn Lee\r\n\r\nISBN13: 978-0123456786\r\n"));
}

// Builds a main that runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestCliBuilders)
#include "tst_clibuilders.moc"
