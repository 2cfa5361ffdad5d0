// Splitting a manuscript into front matter, chapters and end matter, with its markup.
#include "import/segmentation.h"
#include "store/projectrecord.h"
#include "text/textcodec.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace qs;

namespace {

// Passed as the web address of every options() result, so the address at the end of each expected
// credit below matches what SegmentManuscript writes.
const QString kAddress = QStringLiteral("https://example.test/q");
// A fixed import time handed to each SegmentManuscript call, so the timestamp line that
// printCredit() expects never depends on the clock.
const QDateTime kNow(QDate(2025, 3, 4), QTime(9, 5, 41));

// Expected texts are written with "\n"; stored texts use CR LF.
QString crlf(const char* text) {
    // Only "\n" is rewritten, so an input that already held "\r\n" would come out as CR CR LF;
    // expected texts therefore use bare "\n" only.
    return QString::fromUtf8(text).replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

// The credit that Kindle end matter closes with; the rows append it after the end-matter text,
// which itself follows kBreak.
QString kindleCredit() {
    return QStringLiteral(
        "<br />\r\n<br />\r\n<p class=\"center\">Compilation created by Bramblecote Quillstead "
        "v4.0<br />https://example.test/q</p>\r\n");
}
// Expected at the close of Epub end matter and also for ProjectType::None, as the "word markers"
// row shows.
QString epubCredit() {
    return QStringLiteral(
        "\r\n<p>&nbsp;</p>\r\n<p>&nbsp;</p>\r\n\r\n<p class=\"center\">Compilation created by "
        "Bramblecote Quillstead v4.0<br />https://example.test/q</p>\r\n");
}
// Print credit is plain text with no line end after the timestamp, so end text finishes exactly at
// the minute; printCreditIsInEnglishInEveryLanguage relies on that with endsWith.
QString printCredit() {
    return QStringLiteral(
        "\r\n\r\nCompilation created by Bramblecote Quillstead v4.0\r\nhttps://example.test/q\r\n"
        "4-Mar-2025 09:05");
}
// Page-break paragraph that Kindle output puts before each chapter and before the end matter, even
// when the end matter is only the credit.
const QString kBreak = QStringLiteral("<p class=\"breakhere\"></p>\r\n");
// Page-head template for Epub pages: each chapter page starts with it, "#####" replaced by the
// escaped title; without "#####" an Epub with chapters fails (see epubWithoutTitlePositionFails).
const QString kHead = QStringLiteral("<html><head><title>#####</title></head>\r\n<body>");

// Defaults of 0 for indent and blank lines match most segment rows; webAddress is always kAddress
// so the credits above apply.
ImportOptions options(ProjectType type, bool space, int indent = 0, int blankLines = 0) {
    ImportOptions o;
    o.projectType = type;
    o.spaceChapters = space;
    o.paragraphIndent = indent;
    o.chapterBlankLines = blankLines;
    o.webAddress = kAddress;
    return o;
}

} // namespace

// Each slot with a _data partner is data-driven: QtTest runs it once per newRow, and QFETCH reads
// that row's columns.
class TestSegmentation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printCreditIsInEnglishInEveryLanguage_data();
    void printCreditIsInEnglishInEveryLanguage();
    void lineTests_data();
    void lineTests();
    void segment_data();
    void segment();
    void fileBytesInPiecesGiveTheSameTexts_data();
    void fileBytesInPiecesGiveTheSameTexts();
    void hundredthMarkerOpensTheEndMatter();
    void epubWithoutTitlePositionFails();
    void escapingMatchesTheStepByStepRules_data();
    void escapingMatchesTheStepByStepRules();
    void escapingAgreesWithReplacementsOneAfterTheOther();
    void storedColumnsAreTrimmedAndComplete();
    void everyCharacterSurvives();
    void pageHeadTemplates_data();
    void pageHeadTemplates();
    void importNumbers_data();
    void importNumbers();
};

// Columns give the expected results of isChapterMarker, isEndMarker and IsAllUpper for one line;
// "chapter 5" matching while "*c*" and "*e*" fail shows the word is case-insensitive but the star
// markers are not.
void TestSegmentation::lineTests_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("chapter");
    QTest::addColumn<bool>("end");
    QTest::addColumn<bool>("capitals");
    QTest::newRow("*C* marker") << "*C*Home" << true << false << false;
    QTest::newRow("marker after blanks") << "   *C* Prologue  " << true << false << false;
    QTest::newRow("lower-case *c*") << "*c*Title" << false << false << false;
    QTest::newRow("chapter word") << "chapter 5" << true << false << false;
    // Padded to "CHAPTER   ", still all upper: blanks do not count as lower case.
    QTest::newRow("CHAPTER alone") << "CHAPTER" << true << false << true;
    QTest::newRow("Chapter alone") << "  Chapter  " << true << false << false;
    // "Chapters" and "Chapter5" fail, so the word must stand alone or be followed by a blank.
    QTest::newRow("Chapters") << "Chapters" << false << false << false;
    QTest::newRow("Chapter5") << "Chapter5" << false << false << false;
    QTest::newRow("end marker") << "*E*Epilogue" << false << true << false;
    QTest::newRow("capital end marker") << "*E*NOTES" << false << true << true;
    QTest::newRow("lower-case *e*") << "*e*Epilogue" << false << false << false;
    // A line without letters counts as all capitals, as do digits and punctuation below.
    QTest::newRow("scene break") << "* * *" << false << false << true;
    // Only the first ten characters, "PART TWO: ", are judged, so the lower case after them is
    // ignored; "PART Two" has lower case inside the ten.
    QTest::newRow("capitals in first ten") << "PART TWO: the rest" << false << false << true;
    QTest::newRow("lower case within ten") << "PART Two" << false << false << false;
    // Accented letters are classed by their Unicode case, not treated as non-letters.
    QTest::newRow("accented lower case") << QStringLiteral("\u00C9t\u00E9") << false << false << false;
    QTest::newRow("accented capitals") << QStringLiteral("\u00C9T\u00C9") << false << false << true;
    QTest::newRow("digits and punctuation") << "1984." << false << false << true;
}

void TestSegmentation::lineTests() {
    QFETCH(QString, line);
    QFETCH(bool, chapter);
    QFETCH(bool, end);
    QFETCH(bool, capitals);
    QCOMPARE(isChapterMarker(line), chapter);
    QCOMPARE(isEndMarker(line), end);
    // Trims, pads with spaces and cuts to exactly ten characters; e.g. "   *C* Prologue  " becomes
    // "*C* Prolog", which holds lower case, hence false.
    const QString padded = (trimBlanks(line).toString() + QString(10, QLatin1Char(' '))).left(10);
    QCOMPARE(IsAllUpper(padded), capitals);
}

void TestSegmentation::segment_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<bool>("space");
    QTest::addColumn<int>("indent");
    QTest::addColumn<int>("blankLines");
    QTest::addColumn<QString>("manuscript");
    QTest::addColumn<QString>("front");
    QTest::addColumn<QStringList>("chapters");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("flagged");

    const ProjectType kindle = ProjectType::Kindle, epub = ProjectType::Epub, print = ProjectType::Print;

    // Front matter lines lose their blanks and the empty line is dropped; with spaceChapters each
    // kept line gets an empty line after it, the input's blank line adds none, "&" becomes
    // "&amp;", and the end heading's id is its title.
    QTest::newRow("kindle chapter example")
        << kindle << true << 0 << 0
        << "My Book\n\n  by Me  \n*C*One\nIntro.\n*C*Home\nFirst paragraph & more.\n\nSecond "
           "paragraph.\n*E*Epilogue\nThe end.\n"
        << crlf("My Book\nby Me\n")
        << QStringList{kBreak + crlf("<h2 id=\"chap1\">One</h2>\n\nIntro.\n\n"),
                       kBreak + crlf("<h2 id=\"chap2\">Home</h2>\n\nFirst paragraph &amp; more.\n\nSecond "
                                     "paragraph.\n\n")}
        << kBreak + crlf("<h2 id=\"Epilogue\">Epilogue</h2>\nThe end.\n\n") + kindleCredit() << QString();

    // With no marker everything is front matter, and the end matter is only kBreak and the credit,
    // with no heading.
    QTest::newRow("no chapter marker: all front matter, end matter without heading")
        << kindle << false << 0 << 0 << "Title\nSubtitle\nLast line\n"
        << crlf("Title\nSubtitle\nLast line\n") << QStringList{} << kBreak + kindleCredit() << QString();

    // A marker on the first line leaves the front matter empty, not even a line end.
    QTest::newRow("first line a marker: empty front matter")
        << kindle << false << 0 << 0 << "*C*Only\nText.\n"
        << QString() << QStringList{kBreak + crlf("<h2 id=\"chap1\">Only</h2>\nText.\n")}
        << kBreak + kindleCredit() << QString();

    // A marker on the final, unterminated line becomes the end-matter heading instead of a second
    // chapter.
    QTest::newRow("marker on the last line becomes the end-matter heading")
        << kindle << false << 0 << 0 << "*C*One\nText.\n*C*Afterword" << QString()
        << QStringList{kBreak + crlf("<h2 id=\"chap1\">One</h2>\nText.\n")}
        << kBreak + crlf("<h2 id=\"Afterword\">Afterword</h2>\n") + kindleCredit() << QString();

    // ProjectType::None gets no page breaks; a word marker keeps its whole line as title, "*C*"
    // alone gives an empty heading, the blank after "*C*" stays in the title, and "*c*" is plain
    // text.
    QTest::newRow("word markers, empty title, consecutive markers")
        << ProjectType::None << false << 0 << 0 << "chapter 5\nText.\n*C*\n*C* Prologue\n*c*not a marker\n"
        << QString()
        << QStringList{crlf("<h2 id=\"chap1\">chapter 5</h2>\nText.\n"), crlf("<h2 id=\"chap2\"></h2>\n"),
                       crlf("<h2 id=\"chap3\"> Prologue</h2>\n*c*not a marker\n")}
        << epubCredit() << QString();

    // "T" is joined to the next line, and "  A  " trims to one character and swallows the "*C*Two"
    // marker line, so only one chapter results.
    QTest::newRow("joined one-character line, also across a marker")
        << kindle << false << 0 << 0 << "*C*One\nT\nhe storm broke.\n  A  \n*C*Two\nEnd.\n"
        << QString()
        << QStringList{kBreak + crlf("<h2 id=\"chap1\">One</h2>\nThe storm broke.\nA*C*Two\nEnd.\n")}
        << kBreak + kindleCredit() << QString();

    // A one-character line with nothing after it stays on its own line.
    QTest::newRow("one-character last line stands alone")
        << kindle << false << 0 << 0 << "*C*One\nText.\nX" << QString()
        << QStringList{kBreak + crlf("<h2 id=\"chap1\">One</h2>\nText.\nX\n")} << kBreak + kindleCredit()
        << QString();

    const QString hundred(100, QLatin1Char('x'));
    // When "* * *" comes the chapter text is short, so no empty line; before "PART TWO" more than
    // 100 characters stand, so an empty line is put in.
    QTest::newRow("capitals line: empty line only after 100 characters")
        << kindle << false << 0 << 0 << QStringLiteral("*C*One\n* * *\n%1\nPART TWO\nmore.\n").arg(hundred)
        << QString()
        << QStringList{kBreak + crlf("<h2 id=\"chap1\">One</h2>\n* * *\n") + hundred +
                       crlf("\n\nPART TWO\nmore.\n")}
        << kBreak + kindleCredit() << QString();

    // The page break and the page head do not count towards the 100 characters.
    const QString sixty(60, QLatin1Char('y'));
    // Even with the heading, the text before "PART TWO" is 25 + 62 = 87 characters; adding
    // kBreak's 27 would make 114, so the missing empty line shows the break is not counted.
    QTest::newRow("capitals line: page start not counted (kindle)")
        << kindle << false << 0 << 0 << QStringLiteral("*C*One\n%1\nPART TWO\n").arg(sixty) << QString()
        << QStringList{kBreak + crlf("<h2 id=\"chap1\">One</h2>\n") + sixty + crlf("\nPART TWO\n")}
        << kBreak + kindleCredit() << QString();
    // The Epub chapter page is kHead with the title in place of "#####", then "</body>" and
    // "</html>"; the end matter gets its own "End Matter" page.
    QTest::newRow("capitals line: page start not counted (epub)")
        << epub << false << 0 << 0 << QStringLiteral("*C*One\n%1\nPART TWO\n").arg(sixty) << QString()
        << QStringList{crlf("<html><head><title>One</title></head>\n<body>\n<h2 id=\"chap1\">One</h2>\n") +
                       sixty + crlf("\nPART TWO\n\n</body>\n</html>\n")}
        << crlf("<html><head><title>End Matter</title></head>\n<body>\n\n") + epubCredit() << QString();

    // The title is escaped inside the heading, and the text's "&", "<", ">" and em dashes become
    // entities.
    QTest::newRow("kindle: title and body escaped")
        << kindle << false << 0 << 0
        << QStringLiteral("*C*Tom & Jerry\nTom & Jerry said a < b > c \u2014 yes\u2014no\u2014maybe.\n")
        << QString()
        << QStringList{kBreak + QStringLiteral(
                                    "<h2 id=\"chap1\">Tom &amp; Jerry</h2>\r\nTom &amp; Jerry said a &lt; b "
                                    "&gt; c &mdash; yes&mdash;no&mdash;maybe.\r\n")}
        << kBreak + kindleCredit() << QString();

    // Epub front matter stays unescaped; the end heading's id is the title's first word, end text
    // is escaped, "&amp;" is kept rather than doubled, and an empty line follows the end heading.
    QTest::newRow("epub: page, escaped titles, end matter page")
        << epub << false << 0 << 0
        << QStringLiteral(
               "Front & Co\n*C*Tom & Jerry\nTom & Jerry said a < b \u2014 yes.\n*E*About & More\nQ & A\n"
               "Ampersand &amp; kept\n")
        << crlf("Front & Co\n")
        << QStringList{QStringLiteral(
               "<html><head><title>Tom &amp; Jerry</title></head>\r\n<body>\r\n<h2 "
               "id=\"chap1\">Tom &amp; Jerry</h2>\r\nTom &amp; Jerry said a &lt; b &mdash; "
               "yes.\r\n\r\n</body>\r\n</html>\r\n")}
        << crlf("<html><head><title>End Matter</title></head>\n<body>\n<h2 id=\"About\">About &amp; "
                "More</h2>\n\nQ "
                "&amp; A\nAmpersand &amp; kept\n") +
               epubCredit()
        << QString();

    // A title is the manuscript's text: a ">" or a tag in it stays text, and the heading ends
    // where its closing tag stands, so the chapter's own text is escaped from there on.
    QTest::newRow("epub: angle brackets and a tag in titles")
        << epub << false << 0 << 0
        << QStringLiteral("*C*Part 1 > Arrival\na > b\n*C*The <i>Titanic</i> Sails\nx < y\n"
                          "*E*Notes <1>\nz\n")
        << QString()
        << QStringList{QStringLiteral("<html><head><title>Part 1 &gt; Arrival</title></head>\r\n<body>\r\n"
                                      "<h2 id=\"chap1\">Part 1 &gt; Arrival</h2>\r\na &gt; b\r\n\r\n"
                                      "</body>\r\n</html>\r\n"),
                       QStringLiteral("<html><head><title>The &lt;i&gt;Titanic&lt;/i&gt; Sails</title></head>"
                                      "\r\n<body>\r\n<h2 id=\"chap2\">The &lt;i&gt;Titanic&lt;/i&gt; "
                                      "Sails</h2>\r\nx &lt; y\r\n\r\n</body>\r\n</html>\r\n")}
        << crlf("<html><head><title>End Matter</title></head>\n<body>\n<h2 id=\"Notes\">Notes "
                "&lt;1&gt;</h2>\n\nz\n") +
               epubCredit()
        << QString();
    // Escaping of the title and of the following line do not interfere even when the title is this
    // short.
    QTest::newRow("kindle: a short title with a >")
        << kindle << false << 0 << 0 << QStringLiteral("*C*I>\n<b>\n") << QString()
        << QStringList{kBreak + QStringLiteral("<h2 id=\"chap1\">I&gt;</h2>\r\n&lt;b&gt;\r\n")}
        << kBreak + kindleCredit() << QString();

    // Existing references such as "&amp;", "&#38;" and "&copy;" are kept; each bare "&" is
    // escaped, also after a kept one.
    QTest::newRow("bare ampersands after an escaped one")
        << kindle << false << 0 << 0 << "*C*One\nX & Y\nA &amp; B & C &#38; &copy;\n"
        << QString()
        << QStringList{kBreak +
                       crlf("<h2 id=\"chap1\">One</h2>\nX &amp; Y\nA &amp; B &amp; C &#38; &copy;\n")}
        << kBreak + kindleCredit() << QString();

    // Print adds no escaping; each part starts with two empty lines, titles are followed by an
    // empty line, the first line is indented five spaces, and the all-capitals "SECOND" line gets
    // no indent.
    QTest::newRow("print: indent 5, blank lines 2, no escaping")
        << print << false << 5 << 2 << "Title Page\n*C*One\nFirst para & a < b.\nSECOND\n*E*Notes\nA note.\n"
        << crlf("\n\nTitle Page\n\n") << QStringList{crlf("\n\nOne\n\n     First para & a < b.\nSECOND\n")}
        << crlf("\n\nNotes\n\n     A note.\n") + printCredit() << QString();

    // Indent 0 with spaceChapters puts an empty line after each line; print front matter is a
    // single line end even when nothing precedes the first marker.
    QTest::newRow("print: indent 0 separates with empty lines")
        << print << true << 0 << 0 << "*C*One\nFirst.\nSecond.\n*E*Notes\nA note.\n"
        << crlf("\n") << QStringList{crlf("One\n\nFirst.\n\nSecond.\n\n")}
        << crlf("Notes\n\nA note.\n\n") + printCredit() << QString();

    // The identifier is the text before the first blank, so "*E* Notes" gets an empty id while the
    // title keeps its leading blank.
    QTest::newRow("end marker with a space: empty identifier")
        << kindle << false << 0 << 0 << "*C*One\nx.\n*E* Notes\n"
        << QString() << QStringList{kBreak + crlf("<h2 id=\"chap1\">One</h2>\nx.\n")}
        << kBreak + crlf("<h2 id=\"\"> Notes</h2>\n") + kindleCredit() << QString();

    // Epub replaces that empty identifier with "end_matter".
    QTest::newRow("epub: end marker without a usable word gets a valid id")
        << epub << false << 0 << 0 << "*C*One\nx.\n*E* Notes\n"
        << QString()
        << QStringList{QStringLiteral(
               "<html><head><title>One</title></head>\r\n<body>\r\n<h2 id=\"chap1\">One</h2>\r\n"
               "x.\r\n\r\n</body>\r\n</html>\r\n")}
        << crlf("<html><head><title>End Matter</title></head>\n<body>\n<h2 id=\"end_matter\"> "
                "Notes</h2>\n\n") +
               epubCredit()
        << QString();

    // After the end marker a "*C*" line is plain text, and Kindle end matter leaves "&" unescaped.
    QTest::newRow("end marker lines are plain text")
        << kindle << true << 0 << 0 << "*C*One\nx.\n*E*About the Author\n*C*Not a chapter\nA & B\n"
        << QString() << QStringList{kBreak + crlf("<h2 id=\"chap1\">One</h2>\n\nx.\n\n")}
        << kBreak + crlf("<h2 id=\"About\">About the Author</h2>\n*C*Not a chapter\n\nA & B\n\n") +
               kindleCredit()
        << QString();

    QTest::newRow("question marks flag chapters 3 and 10, not titles")
        << kindle << false << 0 << 0
        << "*C*1\naa\n*C*2??\nbb\n*C*3\nWhat??\n*C*4\ndd\n*C*5\nee\n*C*6\nff\n*C*7\ngg\n*C*8\nhh\n*C*9\nii\n*"
           "C*10\n??\n"
        << QString() << QStringList{} << QString() << QStringLiteral(" 3, 10,");

    // A lone CR ends a line like LF does; the empty line from "\r\r" is dropped.
    QTest::newRow("lone CR and lone LF end lines")
        << kindle << false << 0 << 0 << "Front\r*C*One\nline one\r\rline two\r\n"
        << crlf("Front\n") << QStringList{kBreak + crlf("<h2 id=\"chap1\">One</h2>\nline one\nline two\n")}
        << kBreak + kindleCredit() << QString();
}

// The closing credit's date reads the same in every book, whatever the language of the machine
// that imported it ("Dez." and "déc." came from German and French ones).
void TestSegmentation::printCreditIsInEnglishInEveryLanguage_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("French") << QLocale(QLocale::French, QLocale::France);
    QTest::newRow("Japanese") << QLocale(QLocale::Japanese, QLocale::Japan);
}

void TestSegmentation::printCreditIsInEnglishInEveryLanguage() {
    QFETCH(QLocale, locale);
    // The previous default is kept and restored before any check, so a failing check cannot leave
    // a foreign default for later tests.
    const QLocale before;
    QLocale::setDefault(locale);
    const SegmentResult r = SegmentManuscript(crlf("*C*One\nText.\n"), options(ProjectType::Print, false),
                                              kHead, QDateTime(QDate(2025, 12, 4), QTime(9, 5)));
    QLocale::setDefault(before);
    QVERIFY(r.ok);
    QVERIFY2(r.endText.endsWith(QLatin1String("\r\n4-Dec-2025 09:05")), qPrintable(r.endText));
}

void TestSegmentation::segment() {
    QFETCH(ProjectType, type);
    QFETCH(bool, space);
    QFETCH(int, indent);
    QFETCH(int, blankLines);
    QFETCH(QString, manuscript);
    QFETCH(QString, front);
    QFETCH(QStringList, chapters);
    QFETCH(QString, end);
    QFETCH(QString, flagged);

    // kHead is given for every type; the Epub rows are the ones whose expected pages show it.
    const SegmentResult r =
        SegmentManuscript(manuscript, options(type, space, indent, blankLines), kHead, kNow);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.flaggedChapters, flagged);
    // Rows with a report carry no expected texts, so comparing them would fail.
    if (!flagged.isEmpty())
        return; // that row checks the report only
    QCOMPARE(r.frontText, front);
    QCOMPARE(r.chapterCount, chapters.size());
    // Chapter slots are numbered from 1; each slot past the count, up to kMaxChapters, must stay
    // empty.
    for (int k = 1; k <= chapters.size(); ++k)
        QCOMPARE(r.chapters[k], chapters[k - 1]);
    for (int k = chapters.size() + 1; k <= kMaxChapters; ++k)
        QVERIFY(r.chapters[k].isEmpty());
    QCOMPARE(r.endText, end);
}

void TestSegmentation::fileBytesInPiecesGiveTheSameTexts_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QByteArray>("bytes");
    const QString text =
        QStringLiteral("Front \u201Cquoted\u201D\r\n*C*One & \u00C9t\u00E9\r\nT\r\nhe storm \u2014 "
                       "broke.\r\n\r\n* * *\nLine\rNext ??\r\n*C*Two\r\n\u0141\u00F3d\u017A "
                       "\u2260\r\n*E*About & Co\r\nA note.\r\n");
    const QByteArray utf8 = text.toUtf8();
    QByteArray cp1252 = encodeWindows1252(text);
    QTest::newRow("utf-8") << ProjectType::Kindle << utf8;
    // The UTF-8 byte-order mark is put in front.
    QTest::newRow("utf-8 with bom, epub") << ProjectType::Epub << QByteArray("\xEF\xBB\xBF" + utf8);
    QTest::newRow("windows-1252, print") << ProjectType::Print << cp1252;
    // Edge cases follow: lone CRs, a trailing CR that could be split from an LF, no bytes at all,
    // and a byte-order mark with nothing after it.
    QTest::newRow("lone CR only") << ProjectType::Kindle
                                  << QByteArray("Front\r*C*One\rText one\rX\r*E*End\rLast");
    QTest::newRow("ends with CR") << ProjectType::Kindle << QByteArray("*C*One\r\nText\r");
    QTest::newRow("empty") << ProjectType::Kindle << QByteArray();
    QTest::newRow("bom only") << ProjectType::Kindle << QByteArray("\xEF\xBB\xBF");
    // A line that starts with U+FEFF may start a piece too: it keeps the character (found by
    // fuzz_segmentation).
    QTest::newRow("no-break space at a line start") << ProjectType::Print << QByteArray("\n\xEF\xBB\xBF");
    // Byte-order marks at the start of several lines, one of them doubled.
    QTest::newRow("no-break space opens a paragraph")
        << ProjectType::Kindle
        << QByteArray("\xEF\xBB\xBF*C*One\r\n\xEF\xBB\xBFText\r\n\xEF\xBB\xBF\xEF\xBB\xBFMore\r\n");
    // 105 chapters exceed the 99 slots, so the overflow into the end matter is also checked
    // piecewise.
    QByteArray many;
    for (int k = 1; k <= 105; ++k)
        many +=
            "*C*Chapter " + QByteArray::number(k) + "\nBody \xE2\x80\x94 " + QByteArray::number(k) + "\n\n";
    QTest::newRow("more than 99 chapters") << ProjectType::None << many;
}

void TestSegmentation::fileBytesInPiecesGiveTheSameTexts() {
    QFETCH(ProjectType, type);
    QFETCH(QByteArray, bytes);
    const ImportOptions o = options(type, true, 2, 1);
    // Reference result: the whole file decoded, then segmented in one call.
    const SegmentResult whole = SegmentManuscript(decodeTextFile(bytes), o, kHead, kNow);
    // Bytes vouched for as UTF-8 (a conversion's text) read as the check would have read them.
    const bool utf8 = isValidUtf8(bytes);
    // From one byte, which splits multi-byte characters and CR LF pairs, up to 64 KiB, which takes
    // these files in one piece.
    for (const qsizetype chunk : {1, 2, 3, 5, 8, 13, 64, 64 * 1024}) {
        const SegmentResult pieces =
            SegmentManuscriptFile(bytes, o, kHead, kNow, chunk, utf8 && chunk % 2 == 0);
        QCOMPARE(pieces.ok, whole.ok);
        QCOMPARE(pieces.frontText, whole.frontText);
        QCOMPARE(pieces.endText, whole.endText);
        QCOMPARE(pieces.chapterCount, whole.chapterCount);
        QCOMPARE(pieces.flaggedChapters, whole.flaggedChapters);
        // Every slot is compared, so a piecewise run cannot add text to a slot the whole run left
        // empty.
        for (int k = 1; k <= kMaxChapters; ++k)
            QCOMPARE(pieces.chapters[k], whole.chapters[k]);
    }
}

void TestSegmentation::hundredthMarkerOpensTheEndMatter() {
    QString text = QStringLiteral("Front\n");
    // Word markers "Chapter 1" to "Chapter 101": only 99 fit as chapters.
    for (int k = 1; k <= 101; ++k)
        text += QStringLiteral("Chapter %1\nbody %1\n").arg(k);
    text += QStringLiteral("*E*End\nlast\n");
    const SegmentResult r = SegmentManuscript(text, options(ProjectType::Kindle, false), kHead, kNow);
    QVERIFY(r.ok);
    QCOMPARE(r.chapterCount, 99);
    QCOMPARE(r.chapters[99], kBreak + crlf("<h2 id=\"chap99\">Chapter 99</h2>\nbody 99\n"));
    // The 100th marker keeps its whole title; everything after it is end-matter text.
    QCOMPARE(r.endText, kBreak +
                            crlf("<h2 id=\"Chapter\">Chapter 100</h2>\nbody 100\nChapter 101\nbody 101\n"
                                 "*E*End\nlast\n") +
                            kindleCredit());
}

// An Epub with chapters fails both with an empty page head and with one lacking "#####".
void TestSegmentation::epubWithoutTitlePositionFails() {
    const QString withChapter = QStringLiteral("*C*One\nText.\n");
    QVERIFY(!SegmentManuscript(withChapter, options(ProjectType::Epub, false), QString(), kNow).ok);
    QVERIFY(!SegmentManuscript(withChapter, options(ProjectType::Epub, false), QStringLiteral("<html><body>"),
                               kNow)
                 .ok);
    // Without chapters there is no chapter page to make; other types never need the head.
    QVERIFY(
        SegmentManuscript(QStringLiteral("Only front.\n"), options(ProjectType::Epub, false), QString(), kNow)
            .ok);
    QVERIFY(SegmentManuscript(withChapter, options(ProjectType::Kindle, false), QString(), kNow).ok);
    // A negative print indent cannot be laid out.
    QVERIFY(!SegmentManuscript(withChapter, options(ProjectType::Print, false, -1), QString(), kNow).ok);
}

// Each row's expected text is also what escapeStepByStep yields; h's "</h2>" ends at index 20, so
// index 21 is skipped and escaping starts at 22.
void TestSegmentation::escapingMatchesTheStepByStepRules_data() {
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("escaped");
    const QString h = QStringLiteral("<h2 id=\"chap1\">T</h2>");
    // The character right after the heading is never looked at.
    QTest::newRow("skips one character after the heading") << h + "&x&" << h + "&x&amp;";
    // The "<" pass stops at "</body", so later "<" stay; the "&" pass covers the whole rest, so
    // the last "&" is still escaped.
    QTest::newRow("stops at closing body")
        << h + "\r\na<b</body>\r\n</html>\r\n&" << h + "\r\na&lt;b</body>\r\n</html>\r\n&amp;";
    QTest::newRow("bare after an escaped one")
        << h + "\r\nQ&amp;A R&D &#38;&x" << h + "\r\nQ&amp;A R&amp;D &#38;&amp;x";
    // "<&amp;" is escaped since the four characters after "<+1" read "amp;", not "body"; in the
    // next row the bare "&" is escaped first, giving the same look-ahead.
    QTest::newRow("look-ahead sees a reference kept")
        << h + "\r\n&amp; <&amp;body>" << h + "\r\n&amp; &lt;&amp;body>";
    QTest::newRow("look-ahead sees escaped ampersand") << h + "\r\n<&body>" << h + "\r\n&lt;&amp;body>";
    // The ">" after "x" is escaped; the one preceded by "html" stops the pass, so "y>" stays.
    QTest::newRow("html closing stops >") << h + "\r\nx>html>y>" << h + "\r\nx&gt;html>y>";
    QTest::newRow("tag-like body text") << h + "\r\n<i>it</i>" << h + "\r\n&lt;i&gt;it&lt;/i&gt;";
    // Passes that replace nothing hand their text on unchanged.
    QTest::newRow("nothing to escape") << h + "\r\nplain text" << h + "\r\nplain text";
    // The first ">" is preceded by "body", so the ">" pass stops at once and "x>" is kept.
    QTest::newRow("first < and > are the closing body")
        << h + "\r\nab</body>x>&" << h + "\r\nab</body>x>&amp;";
    QTest::newRow("> right after the heading") << h + "\r\n>a>" << h + "\r\n&gt;a&gt;";
    // The heading ends at "</h2>", so the ">" in the title lies before the escaping start.
    QTest::newRow("a > in the title does not end the heading")
        << QStringLiteral("<h2 id=\"chap1\">I > II</h2>\r\na>b")
        << QStringLiteral("<h2 id=\"chap1\">I > II</h2>\r\na&gt;b");
    // Em dashes are replaced only from the heading's closing ">" on.
    QTest::newRow("em dash in title kept") << QStringLiteral("<h2 id=\"chap1\">A\u2014B</h2>\r\nc\u2014d")
                                           << QStringLiteral("<h2 id=\"chap1\">A\u2014B</h2>\r\nc&mdash;d");
}

void TestSegmentation::escapingMatchesTheStepByStepRules() {
    QFETCH(QString, chapter);
    QFETCH(QString, escaped);
    QString flagged;
    QCOMPARE(EscapeChapterText(chapter, 1, &flagged), escaped);
    QVERIFY(flagged.isEmpty());
}

// The escaping rules written as what they are: replacements made one after the other over the
// whole text, each seeing what the ones before it left.
QString escapeStepByStep(QString t, bool* doubleQuestionMark) {
    // The heading ends with the first "</h2>" after the first "<h2 id="; without one, at the first
    // ">" from fifteen characters past the first "id=".
    const qsizetype open = t.indexOf(QLatin1String("<h2 id="));
    // "</h2>" is searched only from the first "<h2 id=", and only when one exists.
    const qsizetype close = open < 0 ? -1 : t.indexOf(QLatin1String("</h2>"), open);
    const qsizetype id = t.indexOf(QLatin1String("id="));
    // Without "</h2>" the heading's end is the first ">" from fifteen past "id="; e.g. for "<h2
    // id=\"c\">", id=4, the search starts at 19, past that heading's own ">" at 10.
    const qsizetype gt = close >= 0 ? close + 4 : t.indexOf(QLatin1Char('>'), (id < 0 ? 0 : id + 1) + 14);
    // e is one past the heading's end, or 0 when no ">" is found.
    const qsizetype e = gt < 0 ? 0 : gt + 1;
    // One character after the heading is skipped, capped at the text's end.
    const qsizetype from = qMin<qsizetype>(e + 1, t.size());
    // Checks and em dashes start at the heading's closing ">" itself.
    const qsizetype checkFrom = e > 0 ? e - 1 : 0;
    // Ampersands go first, so the entities added later are not re-escaped, and the look-aheads
    // below see "&amp;".
    t = t.left(from) + escapeBareAmpersands(t.mid(from));
    // i += 4 steps past the "&lt" just written; any character followed by "body" or "html" ends
    // the whole pass, e.g. "</body".
    for (qsizetype i = from; (i = t.indexOf(QLatin1Char('<'), i)) >= 0; i += 4) {
        const QString ahead = t.mid(i + 2, 4);
        if (ahead == QLatin1String("body") || ahead == QLatin1String("html"))
            break;
        t.replace(i, 1, QStringLiteral("&lt;"));
    }
    // ">" preceded by "body" or "html" ends the pass; the entities inserted earlier contain no
    // ">".
    for (qsizetype i = from; (i = t.indexOf(QLatin1Char('>'), i)) >= 0; i += 4) {
        const QString before = i >= 4 ? t.mid(i - 4, 4) : QString();
        if (before == QLatin1String("body") || before == QLatin1String("html"))
            break;
        t.replace(i, 1, QStringLiteral("&gt;"));
    }
    *doubleQuestionMark = t.indexOf(QLatin1String("??"), checkFrom) >= 0;
    // Steps by 7, the length of "&mdash;".
    for (qsizetype i = checkFrom; (i = t.indexOf(QChar(0x2014), i)) >= 0; i += 7)
        t.replace(i, 1, QStringLiteral("&mdash;"));
    return t;
}

// Texts made of the pieces the rules look at, in every order: the one-pass escaping gives what
// the replacements one after the other give, and flags the same chapters.
void TestSegmentation::escapingAgreesWithReplacementsOneAfterTheOther() {
    // Fragments such as "bod"+"y" or "htm"+"l" can join into the words that stop the passes, and
    // "&gt;" tests kept references.
    const QStringList pieces{"&",    "&amp;", "<",   ">", "?",       QStringLiteral("\u2014"),
                             "body", "html",  "bod", "y", "htm",     "l",
                             "b",    "a",     "m",   "p", ";",       "/",
                             "\r\n", "x",     "id=", " ", "</body>", "<html>",
                             "&gt;", "</h2>"};
    // Heads cover none, a closed heading, an unclosed one, a ">" in a title, and "id=" without
    // "<h2" for the fallback search.
    const QStringList heads{"", "<h2 id=\"chap1\">Title</h2>", "<h2 id=\"c\">",
                            "<h2 id=\"chap1\">I > II</h2>", "id=\"a very long identifier\">"};
    // A fixed seed makes a failing text reproducible from its printed form.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 20000; ++round) {
        QString chapter = heads[random.bounded(int(heads.size()))];
        const int count = random.bounded(30);
        for (int k = 0; k < count; ++k)
            chapter += pieces[random.bounded(int(pieces.size()))];
        bool doubleQuestionMark = false;
        const QString expected = escapeStepByStep(chapter, &doubleQuestionMark);
        QString flagged;
        const QString escaped = EscapeChapterText(chapter, 7, &flagged);
        if (escaped != expected || flagged.isEmpty() == doubleQuestionMark)
            QFAIL(qPrintable(QStringLiteral("text: %1\ngot:  %2\nwant: %3\nflagged: '%4'")
                                 .arg(chapter, escaped, expected, flagged)));
    }
}

void TestSegmentation::storedColumnsAreTrimmedAndComplete() {
    const SegmentResult r = SegmentManuscript(QStringLiteral("*C*  Spaced  \nxy\n*E*Notes\n  indented  \n"),
                                              options(ProjectType::Print, false, 3, 0), QString(), kNow);
    QVERIFY(r.ok);
    // A title keeps its leading blanks in the chapter text but loses trailing ones; "xy" gets the
    // indent of 3.
    QCOMPARE(r.chapters[1], crlf("  Spaced\n\n   xy\n"));
    // Front, end, then Chapter1 to Chapter99, giving 2 + kMaxChapters columns even when chapters
    // are empty.
    const ColumnValues v = r.storedColumns();
    QCOMPARE(v.size(), 2 + kMaxChapters);
    QCOMPARE(v[0].first, QStringLiteral("Front Matter"));
    QCOMPARE(v[1].first, QStringLiteral("End Matter"));
    QCOMPARE(v[2].first, QStringLiteral("Chapter1"));
    QCOMPARE(v.last().first, QStringLiteral("Chapter99"));
    // Only blanks are trimmed; the line ends stay.
    QCOMPARE(v[0].second.toString(), crlf("\n"));
    // "  indented  " is trimmed before the three-space indent is added.
    QCOMPARE(v[1].second.toString(), crlf("Notes\n\n   indented\n") + printCredit());
    QCOMPARE(v[2].second.toString(), crlf("Spaced\n\n   xy\n"));
    QCOMPARE(v[3].second.toString(), QString());
    QCOMPARE(v.last().second.toString(), QString());
}

void TestSegmentation::everyCharacterSurvives() {
    const QString text = QStringLiteral(
        "*C*\u201CQuoted\u201D\n\u2018Single\u2019 caf\u00E9 \u2014 \u20AC5 \u0141\u00F3d\u017A\n");
    const SegmentResult r = SegmentManuscript(text, options(ProjectType::Kindle, false), QString(), kNow);
    // Non-ASCII characters pass through unchanged; only the em dash becomes an entity.
    QCOMPARE(r.chapters[1],
             kBreak + QStringLiteral("<h2 id=\"chap1\">\u201CQuoted\u201D</h2>\r\n\u2018Single\u2019 "
                                     "caf\u00E9 &mdash; \u20AC5 \u0141\u00F3d\u017A\r\n"));
}

void TestSegmentation::pageHeadTemplates_data() {
    QTest::addColumn<QString>("tmpl");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("head");
    QTest::newRow("empty") << QString() << true << QString();
    // The head is cut before the first "@@@@@" marker; a template without one fails.
    QTest::newRow("cut at first marker")
        << "<t>#####</t><body>@@@@@</body>@@@@@" << true << "<t>#####</t><body>";
    QTest::newRow("no marker") << "<t>#####</t>" << false << QString();
}

void TestSegmentation::pageHeadTemplates() {
    QFETCH(QString, tmpl);
    QFETCH(bool, ok);
    QFETCH(QString, head);
    QString got = QStringLiteral("unchanged");
    QCOMPARE(pageHeadFromTemplate(tmpl, &got), ok);
    if (ok)
        QCOMPARE(got, head);
    QString page;
    // Only the first "#####" is replaced.
    QVERIFY(pageHeadFor(QStringLiteral("a#####b#####"), QStringLiteral("X"), &page));
    QCOMPARE(page, QStringLiteral("aXb#####"));
}

void TestSegmentation::importNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "6" << true << 6;
    QTest::newRow("blanks") << " 4 " << true << 4;
    // Halves round to the even neighbour.
    QTest::newRow("half to even down") << "2.5" << true << 2;
    QTest::newRow("half to even up") << "3.5" << true << 4;
    // Negative numbers parse here; SegmentManuscript is what rejects a negative print indent.
    QTest::newRow("negative") << "-2" << true << -2;
    QTest::newRow("word") << "six" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("huge") << "1e9" << false << 0;
}

void TestSegmentation::importNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    int got = 0;
    QCOMPARE(parseImportNumber(text, &got), ok);
    if (ok)
        QCOMPARE(got, value);
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSegmentation)
#include "tst_segmentation.moc"
