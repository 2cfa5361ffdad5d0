// The front matter builders: chapter titles, end matter title, the Kindle, ePUB and print
// layouts compared whole, and the button's questions.
#include "builders/frontmatter.h"
#include "support/testenv.h"

#include <QtTest>

using namespace qs;

// Tests the pure front matter functions directly with fixed inputs. It also runs createFrontMatter
// against a TestEnv whose prompter replays queued answers and records every message and prompt.
class TestFrontMatter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chapterTitles_data();
    void chapterTitles();
    void endMatterTitle_data();
    void endMatterTitle();
    void layouts_data();
    void layouts();
    void epubTemplateForms_data();
    void epubTemplateForms();
    void monthYear_data();
    void monthYear();
    void button_data();
    void button();
    void epubWithoutTemplate();
    void bareAmpersandsInEpubOnly();
};

// The table from chapter texts 1, 2, 3 ...; the rest empty.
static ChapterTitles titlesOf(const QStringList& chapters) {
    // Slot 0 is never filled: list entry i goes to chapter i+1, so {"a","b"} fills chapters 1 and
    // 2 and leaves all others empty.
    ChapterTexts texts;
    for (int i = 0; i < chapters.size(); ++i)
        texts[i + 1] = chapters[i];
    return CollectChapterTitles(texts);
}

// Reads titles from chapter 1 upward and stops at the first empty title or at kMaxChapters. Titles
// after a gap are therefore never listed, which is why "gap after 3" expects only A, B, C.
static QStringList listed(const ChapterTitles& t) {
    QStringList l;
    for (int n = 1; n <= kMaxChapters && !t[n].isEmpty(); ++n)
        l << t[n];
    return l;
}

void TestFrontMatter::chapterTitles_data() {
    QTest::addColumn<QStringList>("chapters");
    QTest::addColumn<QStringList>("expected"); // the titles up to the first empty one
    // Imported chapters begin with this page-break paragraph; the heading after it must still be
    // found.
    const QString br = QStringLiteral("<p class=\"breakhere\"></p>\r\n");
    // The title is the text between the heading tags as written, so the leading space in "
    // Prologue" is kept.
    QTest::newRow("imported h2") << QStringList{br + "<h2 id=\"chap1\">The Storm</h2>\r\n\r\nText.\r\n",
                                                br + "<h2 id=\"chap2\"> Prologue</h2>\r\n"}
                                 << QStringList{"The Storm", " Prologue"};
    // An empty chapter gets an empty title, which ends the listing. A chapter with text but no
    // heading is instead named "Chapter N".
    QTest::newRow("gap after 3") << QStringList{"<h2 id=\"chap1\">A</h2>", "<h2 id=\"chap2\">B</h2>",
                                                "<h2 id=\"chap3\">C</h2>", "", "<h2 id=\"chap5\">E</h2>"}
                                 << QStringList{"A", "B", "C"};
    // Text without a heading, and an h2 without an id, both count as no heading and give "Chapter
    // N".
    QTest::newRow("no heading") << QStringList{"<p>Just text.</p>", "<h2>no id</h2>"}
                                << QStringList{"Chapter 1", "Chapter 2"};
    // When a chapter has both, the h2 with an id wins over an h1. When there is only an h1 with an
    // id, that h1 supplies the title.
    QTest::newRow("h1 versus h2")
        << QStringList{"<h1 id=\"p1\">Part One</h1>\r\n<h2 id=\"chap1\">Arrival</h2>",
                       "<h1 id=\"chap2\">Only h1</h1>"}
        << QStringList{"Arrival", "Only h1"};
    // Inline markup and entity references inside the heading are kept, not stripped or decoded.
    QTest::newRow("markup kept") << QStringList{"<h2 id=\"chap1\"><i>Tom</i> &amp; Jerry</h2>"}
                                 << QStringList{"<i>Tom</i> &amp; Jerry"};
    // A stray closing tag before a heading does not stop that heading being read.
    QTest::newRow("closing tag before a heading")
        << QStringList{"<h2 id=\"chap1\">A</h2>", "x</h2><h2 id=\"chap2\">B</h2>", "<h2 id=\"chap3\">C</h2>"}
        << QStringList{"A", "B", "C"};
    // A broken heading costs its chapter's title, not the rest of the contents.
    QTest::newRow("broken heading named by number")
        << QStringList{"<h2 id=\"chap1\">A</h2>", "<h2 id=\"chap2\">B\r\n<p>text</p>",
                       "<h2 id=\"chap3\">C</h2>"}
        << QStringList{"A", "Chapter 2", "C"};
    // Characters outside ASCII, including one beyond the 16-bit range, survive both read paths.
    // Chapter 2 has text and an empty heading, and gets an empty title, so the list ends after
    // chapter 1.
    QTest::newRow("letters beyond ASCII")
        << QStringList{QStringLiteral("<h2 id=\"chap1\">Ch\u00e2teau \u2014 "
                                      "\u201cR\u00eave\u201d \U0001F30A</h2>"),
                       QStringLiteral("\u00e9t\u00e9 <h2 id=\"c2\"></h2>")}
        << QStringList{QStringLiteral("Ch\u00e2teau \u2014 \u201cR\u00eave\u201d "
                                      "\U0001F30A")};
    // A whole ePUB page: the title element in the head is not taken; the h2 in the body is.
    QTest::newRow("ePUB page") << QStringList{"<html><head><title>Home</title></head><body>\r\n"
                                              "<h2 id=\"chap1\">Home</h2>\r\n</body>\r\n</html>\r\n"}
                               << QStringList{"Home"};
}

void TestFrontMatter::chapterTitles() {
    QFETCH(QStringList, chapters);
    QFETCH(QStringList, expected);
    // Every row is checked twice, once through the QString table and once through the UTF-8 byte
    // route the button uses; both must give the same list.
    const ChapterTitles t = titlesOf(chapters);
    QCOMPARE(listed(t), expected);
    QVERIFY(t[0].isEmpty());
    // Read straight from the chapters' stored bytes, as the button does.
    QList<QByteArray> bytes;
    for (const QString& c : chapters)
        bytes << c.toUtf8();
    QCOMPARE(listed(collectChapterTitlesUtf8(bytes)), expected);
}

// EndMatterTitle reads only an h2's text: an h1, plain paragraphs or empty input all give an empty
// title.
void TestFrontMatter::endMatterTitle_data() {
    QTest::addColumn<QString>("endMatter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("kindle") << "<p class=\"breakhere\"></p>\r\n<h2 id=\"About\">About the Author</h2>\r\nText"
                            << "About the Author";
    QTest::newRow("none") << "<p>Thanks.</p>"
                          << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("h1 only") << "<h1 id=\"x\">Notes</h1>"
                             << "";
}

void TestFrontMatter::endMatterTitle() {
    QFETCH(QString, endMatter);
    QFETCH(QString, expected);
    QCOMPARE(EndMatterTitle(endMatter), expected);
}

// Every field is set. The bare "&" in the title shows how each layout treats ampersands, and the
// ISO date feeds the print edition line.
static FrontMatterFields fullFields() {
    FrontMatterFields f;
    f.title = QStringLiteral("Tide & Time");
    f.subtitle = QStringLiteral("A Novel");
    f.author = QStringLiteral("Ann Lee");
    f.publisher = QStringLiteral("Larkmoor Press");
    f.copyright = QStringLiteral("2025 Ann Lee");
    f.publisherNote = QStringLiteral("First published 2025.");
    f.authorNote = QStringLiteral("For Mia.");
    f.edition = QStringLiteral("First Edition");
    f.publicationDate = QStringLiteral("2025-03-05");
    f.isbn10 = QStringLiteral("0123456789");
    f.isbn13 = QStringLiteral("978-0123456786");
    return f;
}

// Only the title is set, so the author and every optional field are empty.
static FrontMatterFields minimalFields() {
    FrontMatterFields f;
    f.title = QStringLiteral("Tide");
    return f;
}

// ePUB content page template. The first ##### becomes the page title "Front Matter", and the
// generated body replaces @@@@@. As the ePUB rows show, the output ends with </body> followed by
// </html>.
static const QString kTemplate =
    QStringLiteral("<html>\r\n<head><title>#####</title></head>\r\n<body>\r\n@@@@@\r\n</body>");

void TestFrontMatter::layouts_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<FrontMatterFields>("fields");
    QTest::addColumn<QString>("align");
    QTest::addColumn<QStringList>("chapters");
    QTest::addColumn<QString>("endTitle");
    QTest::addColumn<QString>("expected");

    // Chapter 3 has text but no heading and is listed as "Chapter 3". Chapter 4 is empty, so it
    // ends the contents, and chapter 5's "Lost" never appears.
    const QStringList chapters = {"<h2 id=\"chap1\">Arrival</h2>", "<h2 id=\"chap2\">The Storm</h2>",
                                  "<p>untitled</p>", "", "<h2 id=\"chap5\">Lost</h2>"};
    // kindleOpen and kindleBreak are the fixed text around the title page and at the start of the
    // contents page in every Kindle row.
    const QString kindleOpen = QStringLiteral(
        "<body>\r\n\r\n<!--title page with centered text, uses large, medium and small text tags-->\r\n\r\n");
    const QString kindleBreak = QStringLiteral(
        "<p class=\"breakhere\"></p>   <!--page break recognized by eReaders but not web browsers-->\r\n\r\n"
        "\r\n\r\n<!--contents page-->\r\n");

    // The Kindle layout leaves out the edition, date and ISBNs and keeps the bare "&" in the
    // title. Contents lines take the alignment as their class. The end matter link's anchor is
    // only "About", the first word of the title, while the whole title is the link text.
    QTest::newRow("kindle, every field, center")
        << ProjectType::Kindle << fullFields() << "center" << chapters << "About the Author"
        << kindleOpen +
               "<p class=\"large\" id=\"start\">Tide & Time</p>\r\n"
               "<p class=\"medium\">A Novel</p>\r\n"
               "<p class=\"small\">Ann Lee</p>\r\n\r\n\r\n"
               "<p class=\"center\">Copyright&copy; 2025 Ann Lee</p>\r\n\r\n"
               "<p class=\"center\">First published 2025.</p>\r\n\r\n"
               "<p class=\"center\">Larkmoor Press</p>\r\n\r\n"
               "<p class=\"center\">For Mia.</p>\r\n\r\n" +
               kindleBreak +
               "<p class=\"center\">CONTENTS</p>\r\n"
               "<p class=\"center\"><a href='#chap1'>Arrival</a></p>\r\n"
               "<p class=\"center\"><a href='#chap2'>The Storm</a></p>\r\n"
               "<p class=\"center\"><a href='#chap3'>Chapter 3</a></p>\r\n"
               "<p class=\"center\"><a href='#About'>About the Author</a></p>\r\n";

    FrontMatterFields noAuthor = minimalFields();
    QTest::newRow("kindle, no optional fields, empty author, left")
        << ProjectType::Kindle << noAuthor << "left" << QStringList{"<h2 id=\"chap1\">Arrival</h2>"} << ""
        << kindleOpen +
               "<p class=\"large\" id=\"start\">Tide</p>\r\n"
               "<p class=\"small\"></p>\r\n\r\n\r\n" +
               kindleBreak +
               "<p class=\"left\">CONTENTS</p>\r\n"
               "<p class=\"left\"><a href='#chap1'>Arrival</a></p>\r\n";

    // With no chapters, the contents holds only the end matter entry. A one-word title such as
    // "Epilogue" is both the anchor and the link text.
    QTest::newRow("kindle, end matter title without blank")
        << ProjectType::Kindle << minimalFields() << "center" << QStringList{} << "Epilogue"
        << kindleOpen + "<p class=\"large\" id=\"start\">Tide</p>\r\n<p class=\"small\"></p>\r\n\r\n\r\n" +
               kindleBreak +
               "<p class=\"center\">CONTENTS</p>\r\n"
               "<p class=\"center\"><a href='#Epilogue'>Epilogue</a></p>\r\n";

    QTest::newRow("epub, every field, left")
        << ProjectType::Epub << fullFields() << "left" << chapters << "ignored"
        << QStringLiteral("<html>\r\n<head><title>Front Matter</title></head>\r\n<body>\r\n\r\n"
                          "<p class=\"center\">Copyright&copy; 2025 Ann Lee</p>\r\n\r\n"
                          "<p class=\"center\">First published 2025.</p>\r\n\r\n"
                          "<p class=\"center\">For Mia.</p>\r\n\r\n"
                          "<p class=\"breakhere\"></p>\r\n\r\n"
                          "\r\n\r\n\r\n   <!--contents page-->\r\n\r\n"
                          "   <p class=\"left\">CONTENTS</p>\r\n"
                          "   <p class=\"left\"><a href=\"chap1.xhtml\">Arrival</a></p>\r\n"
                          "   <p class=\"left\"><a href=\"chap2.xhtml\">The Storm</a></p>\r\n"
                          "   <p class=\"left\"><a href=\"chap3.xhtml\">Chapter 3</a></p>\r\n"
                          "   <p class=\"left\"><a href=\"end_matter.xhtml\">End Matter</a></p>\r\n\r\n"
                          "</body>\r\n</html>");

    // The End Matter link is written even with no chapters and an empty end title.
    QTest::newRow("epub, no optional fields, center")
        << ProjectType::Epub << minimalFields() << "center" << QStringList{} << ""
        << QStringLiteral("<html>\r\n<head><title>Front Matter</title></head>\r\n<body>\r\n\r\n"
                          "<p class=\"breakhere\"></p>\r\n\r\n"
                          "\r\n\r\n\r\n   <!--contents page-->\r\n\r\n"
                          "   <p class=\"center\">CONTENTS</p>\r\n"
                          "   <p class=\"center\"><a href=\"end_matter.xhtml\">End Matter</a></p>\r\n\r\n"
                          "</body>\r\n</html>");

    QTest::newRow("print, every field")
        << ProjectType::Print << fullFields() << "" << chapters << "About"
        << QStringLiteral("\r\n\r\n\r\nTide & Time\r\nA Novel\r\nAnn Lee\r\n\r\n"
                          "First Edition (March 2025)\r\n\r\n"
                          "Larkmoor Press\r\n\r\n"
                          "Copyright \u00A9 2025 Ann Lee\r\n\r\n"
                          "First published 2025.\r\n\r\n"
                          "For Mia.\r\n\r\n"
                          "ISBN10: 0123456789\r\n"
                          "ISBN13: 978-0123456786\r\n");

    FrontMatterFields editionOnly = minimalFields();
    editionOnly.author = QStringLiteral("Ann Lee");
    editionOnly.edition = QStringLiteral("Second Edition");
    editionOnly.isbn13 = QStringLiteral("978-0123456786");
    // An edition without a date is printed alone, with no parentheses.
    QTest::newRow("print, edition without date")
        << ProjectType::Print << editionOnly << "" << QStringList{} << ""
        << QStringLiteral(
               "\r\n\r\n\r\nTide\r\nAnn Lee\r\n\r\nSecond Edition\r\n\r\nISBN13: 978-0123456786\r\n");

    FrontMatterFields dateOnly = minimalFields();
    dateOnly.publicationDate = QStringLiteral("2025-03-05");
    // A date without an edition is dropped entirely. The empty author leaves an empty line after
    // the title.
    QTest::newRow("print, date without edition, empty author")
        << ProjectType::Print << dateOnly << "" << QStringList{} << ""
        << QStringLiteral("\r\n\r\n\r\nTide\r\n\r\n\r\n");

    // ProjectType::None produces an empty result.
    QTest::newRow("no type") << ProjectType::None << fullFields() << "center" << chapters << ""
                             << "";
}

void TestFrontMatter::layouts() {
    QFETCH(ProjectType, type);
    QFETCH(FrontMatterFields, fields);
    QFETCH(QString, align);
    QFETCH(QStringList, chapters);
    QFETCH(QString, endTitle);
    QFETCH(QString, expected);
    // The locale is passed explicitly so month names do not depend on the machine running the
    // test.
    const QString got = BuildFrontMatter(type, fields, align, titlesOf(chapters), endTitle, kTemplate,
                                         QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(got, expected);
}

void TestFrontMatter::epubTemplateForms_data() {
    QTest::addColumn<QString>("templ");
    // The text before @@@@@ becomes the head, or the whole template when there is no @@@@@. Only
    // the first ##### is replaced, and a CRLF follows the head only when a ##### was found.
    QTest::addColumn<QString>("head"); // what stands before the copyright block
    QTest::newRow("no @@@@@: used whole") << "<t>#####</t>\r\n<body>"
                                          << "<t>Front Matter</t>\r\n<body>\r\n";
    QTest::newRow("no #####: unchanged, no line end") << "<body>@@@@@</body>"
                                                      << "<body>";
    QTest::newRow("only the first #####") << "<t>#####</t>#####@@@@@"
                                          << "<t>Front Matter</t>#####\r\n";
}

void TestFrontMatter::epubTemplateForms() {
    QFETCH(QString, templ);
    QFETCH(QString, head);
    const QString got = BuildFrontMatter(ProjectType::Epub, minimalFields(), QStringLiteral("center"),
                                         titlesOf({}), {}, templ);
    const QString expected = head + QStringLiteral("<p class=\"breakhere\"></p>\r\n");
    QCOMPARE(got.left(expected.size()), expected);
}

// Dates in several written forms become the full month name and year in the given locale. The
// Polish row shows the month in its standalone form, and English text is re-rendered in German.
// Anything not read as a full date is returned as typed: a year alone, non-date text, or an
// impossible day.
void TestFrontMatter::monthYear_data() {
    QTest::addColumn<QString>("date");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    const QLocale pl(QLocale::Polish, QLocale::Poland);
    QTest::newRow("ISO, English") << "2025-03-05" << us << "March 2025";
    QTest::newRow("US short form") << "3/5/2025" << us << "March 2025";
    QTest::newRow("written out") << "March 5, 2025" << us << "March 2025";
    QTest::newRow("month and year") << "November 2024" << us << "November 2024";
    QTest::newRow("German locale") << "05.03.2025" << de << "M\u00E4rz 2025";
    QTest::newRow("Polish locale, nominative") << "2025-03-05" << pl << "marzec 2025";
    QTest::newRow("English text, German locale") << "March 2025" << de << "M\u00E4rz 2025";
    QTest::newRow("not a date") << "Spring 2025" << us << "Spring 2025";
    QTest::newRow("year alone stays as typed") << "2025" << us << "2025";
    QTest::newRow("impossible day") << "2025-02-30" << us << "2025-02-30";
}

void TestFrontMatter::monthYear() {
    QFETCH(QString, date);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(publicationMonthYear(date, locale), expected);
}

void TestFrontMatter::button_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("prompts");   // alignment prompts shown
    // Each queued input answers one alignment prompt in turn. The prompts column is how many
    // alignment prompts must have been shown.
    QTest::addColumn<QString>("probe"); // a piece the result must hold
    QTest::newRow("kindle, center") << ProjectType::Kindle << QStringList{"center"} << true << 1
                                    << "<p class=\"center\"><a href='#chap2'>The Storm</a></p>\r\n"
                                       "<p class=\"center\"><a href='#About'>About the Author</a></p>\r\n";
    // "Center" and "LEFT" are not accepted, so the prompt repeats until "left" arrives, three
    // prompts in all. The command line refuses "Center" with status 2 instead.
    QTest::newRow("kindle, Center asked again, then left")
        << ProjectType::Kindle << QStringList{"Center", "LEFT", "left"} << true << 3
        << "<p class=\"left\">CONTENTS</p>\r\n<p class=\"left\"><a href='#chap1'>Arrival</a></p>\r\n"
           "<p class=\"left\"><a href='#chap2'>The Storm</a></p>\r\n"
           "<p class=\"left\"><a href='#About'>About the Author</a></p>\r\n";
    // An empty queue leaves the single prompt unanswered: nothing changes and the text is empty.
    QTest::newRow("kindle, cancel") << ProjectType::Kindle << QStringList{} << false << 1 << "";
    QTest::newRow("epub") << ProjectType::Epub << QStringList{"left"} << true << 1
                          << "   <p class=\"left\"><a href=\"chap2.xhtml\">The Storm</a></p>\r\n"
                             "   <p class=\"left\"><a href=\"end_matter.xhtml\">End Matter</a></p>\r\n";
    // Print asks no alignment question at all.
    QTest::newRow("print: no prompt")
        << ProjectType::Print << QStringList{} << true << 0 << "\r\n\r\n\r\nTide\r\nAnn Lee\r\n\r\n";
    // For no project type, the prompt is still shown and answered, but the outcome reports no
    // change.
    QTest::newRow("no type: ends after the prompts")
        << ProjectType::None << QStringList{"center"} << false << 1 << "";
}

void TestFrontMatter::button() {
    QFETCH(ProjectType, type);
    QFETCH(QStringList, inputs);
    QFETCH(bool, changed);
    QFETCH(int, prompts);
    QFETCH(QString, probe);
    test::TestEnv env;
    // The ePUB row takes its template from the Settings table's ePUB Content Pages column.
    QVERIFY(env.store->runSql(QStringLiteral("UPDATE [Settings] SET [ePUB Content Pages] = ?"), {kTemplate}));
    env.addProject(QStringLiteral("Tide"), type);
    // Chapter 3 stays empty, so chapter 4's "Lost" must not reach the result, which the last check
    // verifies.
    QVERIFY(env.store->editProjectRow(
        QStringLiteral("Tide"),
        {{QStringLiteral("Chapter1"), QStringLiteral("<h2 id=\"chap1\">Arrival</h2>")},
         {QStringLiteral("Chapter2"), QStringLiteral("<h2 id=\"chap2\">The Storm</h2>")},
         {QStringLiteral("Chapter4"), QStringLiteral("<h2 id=\"chap4\">Lost</h2>")}}));
    for (const QString& i : inputs)
        env.prompter.inputs.enqueue(i);
    FrontMatterInputs in;
    in.projectName = QStringLiteral("Tide");
    in.projectType = type;
    in.fields.title = QStringLiteral("Tide");
    in.fields.author = QStringLiteral("Ann Lee");
    in.endMatter = QStringLiteral("<h2 id=\"About\">About the Author</h2>");
    const BuildOutcome r = createFrontMatter(*env.store, env.prompter, in);

    // The print question does not mention chapter titles, since the print layout has no contents
    // list.
    const QString question =
        type == ProjectType::Print
            ? QStringLiteral("This action will replace the currently displayed Front Matter using "
                             "information from the Project Info Tab.\r\n\r\nContinue?")
            : QStringLiteral("This action will replace the currently displayed Front Matter using "
                             "information from the Project Info Tab and Chapter Titles from the "
                             "Chapters Tab.\r\n\r\nContinue?");
    // The confirmation is the only message in every row, shown with Yes/No buttons and the
    // question icon.
    QCOMPARE(env.prompter.messageTexts(), QStringList{question});
    QCOMPARE(env.prompter.messages.first().buttons, Buttons::YesNo);
    QCOMPARE(env.prompter.messages.first().icon, Icon::Question);
    QCOMPARE(env.prompter.inputPrompts.size(), prompts);
    // Every alignment prompt shows the same text and title, with "center" proposed.
    for (int i = 0; i < prompts; ++i) {
        QCOMPARE(env.prompter.inputPrompts[i],
                 QStringLiteral("Specify 'center' or 'left' text alignment for Table of Contents"));
        QCOMPARE(env.prompter.inputTitles[i], QStringLiteral("TOC Text Alignment"));
        QCOMPARE(env.prompter.inputProposals[i], QStringLiteral("center"));
    }
    QCOMPARE(r.changed, changed);
    if (changed)
        QVERIFY2(r.text.contains(probe), qPrintable(r.text));
    else
        QVERIFY(r.text.isEmpty());
    QVERIFY(!r.text.contains(QLatin1String("Lost")));
}

// With an empty template, the alignment is still asked first. A second message, with only an Ok
// button, then reports the missing template, and nothing changes.
void TestFrontMatter::epubWithoutTemplate() {
    test::TestEnv env;
    QVERIFY(env.store->runSql(QStringLiteral("UPDATE [Settings] SET [ePUB Content Pages] = ''")));
    env.addProject(QStringLiteral("Tide"), ProjectType::Epub);
    env.prompter.inputs.enqueue(QStringLiteral("center"));
    FrontMatterInputs in;
    in.projectName = QStringLiteral("Tide");
    in.projectType = ProjectType::Epub;
    const BuildOutcome r = createFrontMatter(*env.store, env.prompter, in);
    QVERIFY(!r.changed);
    QCOMPARE(env.prompter.inputPrompts.size(), 1);
    QCOMPARE(env.prompter.messages.size(), 2);
    QCOMPARE(env.prompter.messages[1].text, QStringLiteral("No ePUB Content Page Template found"));
    QCOMPARE(env.prompter.messages[1].buttons, Buttons::Ok);
}

// ePUB escapes a bare "&" typed in a field, but leaves existing entity references and tags
// untouched. The Kindle layout keeps the bare "&" as typed.
void TestFrontMatter::bareAmpersandsInEpubOnly() {
    FrontMatterFields f = fullFields();
    f.copyright = QStringLiteral("2025 Smith & Sons");
    f.publisherNote = QStringLiteral("Printed by A&amp;B &copy; <i>Press</i>");
    const QLocale en(QLocale::English, QLocale::UnitedStates);
    const QString epub = BuildFrontMatter(ProjectType::Epub, f, QStringLiteral("center"), titlesOf({}),
                                          QString(), kTemplate, en);
    QVERIFY2(epub.contains(QStringLiteral("2025 Smith &amp; Sons")), qPrintable(epub));
    QVERIFY(!epub.contains(QStringLiteral("Smith & Sons")));
    QVERIFY(epub.contains(QStringLiteral("Printed by A&amp;B &copy; <i>Press</i>")));
    // HTML allows a bare "&": the Kindle layout keeps what was typed.
    const QString kindle = BuildFrontMatter(ProjectType::Kindle, f, QStringLiteral("center"), titlesOf({}),
                                            QString(), kTemplate, en);
    QVERIFY(kindle.contains(QStringLiteral("2025 Smith & Sons")));
}

QTEST_GUILESS_MAIN(TestFrontMatter)
#include "tst_frontmatter.moc"
