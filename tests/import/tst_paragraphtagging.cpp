// The paragraph-tagging pass and the caret step to the next paragraph.
#include "import/paragraphtagging.h"
#include "support/testenv.h"

#include <QtTest>

using namespace qs;

namespace {
// The indent paragraph tag most tests pass to tagParagraphs; commandAsksForTheStyle also stores it
// for "CmdIndentParagraph".
const QString kIndent = QStringLiteral("<p class=\"in\">");
// The flush paragraph tag; commandAsksForTheStyle stores it for "CmdFlushParagraph", and any
// answer other than "I" ends with it.
const QString kFlush = QStringLiteral("<p class=\"fl\">");
} // namespace

class TestParagraphTagging : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pass_data();
    void pass();
    void inlineElementsAreText_data();
    void inlineElementsAreText();
    void secondPass_data();
    void secondPass();
    void textEndingWithTheTagKeepsIt_data();
    void textEndingWithTheTagKeepsIt();
    void longChapterIsTaggedWhole_data();
    void longChapterIsTaggedWhole();
    void blockLinesAreNotWrapped_data();
    void blockLinesAreNotWrapped();
    void cursorAdvance_data();
    void cursorAdvance();
    void commandAsksForTheStyle_data();
    void commandAsksForTheStyle();
};

void TestParagraphTagging::pass_data() {
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tagged");

    // The heading line is left as it is. Each text line after it is opened with the tag and closed
    // with "</p>".
    QTest::newRow("heading and two paragraphs")
        << false << "<h2 id=\"chap1\">Title</h2>\r\nFirst paragraph.\r\nSecond one.\r\n"
        << "<h2 id=\"chap1\">Title</h2>\r\n" + kIndent + "First paragraph.</p>\r\n" + kIndent +
               "Second one.</p>\r\n";
    // The text's first line gets a closing tag but never an opening tag.
    QTest::newRow("first line is never opened") << false << "First.\r\nSecond.\r\n"
                                                << "First.</p>\r\n" + kIndent + "Second.</p>\r\n";
    // A short paragraph keeps its opening tag although its closing tag comes first in the pass.
    QTest::newRow("short paragraphs get both tags")
        << false << "Para one.\r\n***\r\nNo.\r\nPara two.\r\n"
        << "Para one.</p>\r\n" + kIndent + "***</p>\r\n" + kIndent + "No.</p>\r\n" + kIndent +
               "Para two.</p>\r\n";
    // Without an InlineElements list, a line starting with "<" is taken as markup. The line before
    // it is not closed and the line itself is not opened, though the text's end still gets "</p>".
    QTest::newRow("paragraph starting with <i> is not closed before it")
        << false << "Intro.\r\n<i>Last</i>\r\n"
        << "Intro.\r\n<i>Last</i></p>\r\n";
    // The text after the last line end stays; the closing tag goes after it.
    QTest::newRow("text after the last line end is kept") << false << "Line one.\r\n<b>Hey"
                                                          << "Line one.\r\n<b>Hey</p>\r\n";
    // A text with no line end gets "</p>" and a CR LF appended.
    QTest::newRow("no line end at all") << false << "Text"
                                        << "Text</p>\r\n";
    // The "<body>", "</body>" and "</html>" lines get no tags.
    QTest::newRow("page end untouched")
        << false << "<body>\r\n<h2 id=\"chap1\">T</h2>\r\nBody.\r\n</body>\r\n</html>\r\n"
        << "<body>\r\n<h2 id=\"chap1\">T</h2>\r\n" + kIndent + "Body.</p>\r\n</body>\r\n</html>\r\n";
    // With spacing, the empty line after the heading is taken by the first opening tag. The empty
    // lines after each closing tag stay.
    QTest::newRow("spaced: empty lines kept after closing tags")
        << true << "<h2 id=\"chap1\">T</h2>\r\n\r\nFirst para.\r\n\r\nSecond para.\r\n\r\n"
        << "<h2 id=\"chap1\">T</h2>\r\n" + kIndent + "First para.</p>\r\n\r\n" + kIndent +
               "Second para.</p>\r\n\r\n";
}

// This overload is called without InlineElements.
void TestParagraphTagging::pass() {
    QFETCH(bool, spaced);
    QFETCH(QString, text);
    QFETCH(QString, tagged);
    QCOMPARE(tagParagraphs(text, spaced, kIndent), tagged);
}

// An imported manuscript's italics and note references at a paragraph's start or end do not
// make it look tagged: it is opened and closed like any other, and the notes after the rule,
// already paragraphs, are left as they are.
void TestParagraphTagging::inlineElementsAreText_data() {
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tagged");
    // The note reference and the notes block match what renderMarks produces for note 1 of section
    // "1".
    const QString ref =
        QStringLiteral("<a class=\"noteref\" id=\"fnref1-1\" href=\"#fn1-1\"><sup>1</sup></a>");
    const QString notes = QStringLiteral(
        "<hr class=\"notes\" />\r\n<p class=\"note\" id=\"fn1-1\"><a href=\"#fnref1-1\">1.</a> N.</p>\r\n");
    QTest::newRow("italic start and end")
        << false << "<h2 id=\"chap1\">T</h2>\r\n<i>Once</i> upon.\r\nA <i>time</i>\r\nEnd.\r\n"
        << "<h2 id=\"chap1\">T</h2>\r\n" + kIndent + "<i>Once</i> upon.</p>\r\n" + kIndent +
               "A <i>time</i></p>\r\n" + kIndent + "End.</p>\r\n";
    QTest::newRow("project's underline and a note reference at the end, then the notes")
        << false
        << "<h2 id=\"chap1\">T</h2>\r\n<span class=\"underline\">U</span> text.\r\nSaid." + ref + "\r\n" +
               notes
        << "<h2 id=\"chap1\">T</h2>\r\n" + kIndent + "<span class=\"underline\">U</span> text.</p>\r\n" +
               kIndent + "Said." + ref + "</p>\r\n" + notes;
    QTest::newRow("spaced, bold start")
        << true << "<h2 id=\"chap1\">T</h2>\r\n\r\n<b>Bold</b> first.\r\n\r\nSecond.\r\n\r\n"
        << "<h2 id=\"chap1\">T</h2>\r\n" + kIndent + "<b>Bold</b> first.</p>\r\n\r\n" + kIndent +
               "Second.</p>\r\n\r\n";
}

void TestParagraphTagging::inlineElementsAreText() {
    QFETCH(bool, spaced);
    QFETCH(QString, text);
    QFETCH(QString, tagged);
    // The openings and closings listed here make a line starting or ending with these elements
    // count as text rather than as a markup line.
    InlineElements elements;
    elements.openings = QStringList{QStringLiteral("<i>"), QStringLiteral("<b>"),
                                    QStringLiteral("<span class=\"underline\">"), QStringLiteral("<sup>"),
                                    QStringLiteral("<a class=\"noteref\"")};
    elements.closings = QStringList{QStringLiteral("</i>"), QStringLiteral("</b>"), QStringLiteral("</span>"),
                                    QStringLiteral("</sup>"), QStringLiteral("</a>")};
    QCOMPARE(tagParagraphs(text, spaced, kIndent, elements), tagged);
}

void TestParagraphTagging::secondPass_data() {
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("twice");
    // Tagged paragraphs with single line ends pass through a second run unchanged.
    QTest::newRow("single line ends: nothing changes")
        << false << "<h2 id=\"chap1\">T</h2>\r\nOne.\r\nTwo.\r\n"
        << "<h2 id=\"chap1\">T</h2>\r\n" + kIndent + "One.</p>\r\n" + kIndent + "Two.</p>\r\n";
    // The last paragraph's empty line is taken by the opening tag that the pass then drops from the end of
    // the text.
    QTest::newRow("empty-line separation: one more empty line")
        << true << "<h2 id=\"chap1\">T</h2>\r\n\r\nOne.\r\n\r\nTwo.\r\n\r\n"
        << "<h2 id=\"chap1\">T</h2>\r\n" + kIndent + "One.</p>\r\n\r\n\r\n" + kIndent + "Two.</p>\r\n\r\n";
}

void TestParagraphTagging::secondPass() {
    QFETCH(bool, spaced);
    QFETCH(QString, text);
    QFETCH(QString, twice);
    // The pass is applied to its own output.
    QCOMPARE(tagParagraphs(tagParagraphs(text, spaced, kIndent), spaced, kIndent), twice);
}

// Only an opening tag that the pass itself put after the final line end is taken away again;
// the author's own text is never cut, even where it ends with the tag.
void TestParagraphTagging::textEndingWithTheTagKeepsIt_data() {
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tagged");
    // The pass itself puts an opening tag after the final line end and removes it again.
    QTest::newRow("inserted after the last line end: dropped") << false << kIndent << "Intro.\r\nEnd.\r\n"
                                                               << "Intro.</p>\r\n" + kIndent + "End.</p>\r\n";
    // The author's trailing tag is kept and given its own "</p>" and line end.
    QTest::newRow("typed by the author: kept")
        << false << kIndent << "Intro.\r\n" + kIndent << "Intro.</p>\r\n" + kIndent + "</p>\r\n";
    // With spacing, one more empty line appears before the kept tag.
    QTest::newRow("typed by the author, spaced: kept")
        << true << kIndent << "A.\r\n\r\n" + kIndent << "A.</p>\r\n\r\n\r\n" + kIndent + "</p>\r\n";
    // Found by fuzz_paragraphtagging: a one-letter tag that is also the whole text.
    QTest::newRow("fuzz: text equal to the tag") << false << "r"
                                                 << "r"
                                                 << "r</p>\r\n";
}

void TestParagraphTagging::textEndingWithTheTagKeepsIt() {
    QFETCH(bool, spaced);
    QFETCH(QString, tag);
    QFETCH(QString, text);
    QFETCH(QString, tagged);
    QCOMPARE(tagParagraphs(text, spaced, tag), tagged);
}

void TestParagraphTagging::longChapterIsTaggedWhole_data() {
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<int>("paragraphs");
    // The 600-line rows cover both separators; the 501-line row puts the last paragraph end just
    // past the 500th.
    QTest::newRow("600 lines") << false << 600;
    QTest::newRow("600 lines, spaced") << true << 600;
    QTest::newRow("501 lines: the end after the 500th") << false << 501;
}

// Every paragraph of a long chapter gets both its tags, the last ones as much as the first.
void TestParagraphTagging::longChapterIsTaggedWhole() {
    QFETCH(bool, spaced);
    QFETCH(int, paragraphs);
    // With spacing, an empty line separates paragraphs; without it, one line end does.
    const QString separator = spaced ? QStringLiteral("\r\n\r\n") : QStringLiteral("\r\n");
    QString text, tagged;
    for (int k = 1; k <= paragraphs; ++k) {
        const QString line = QStringLiteral("Line %1.").arg(k);
        text += line + separator;
        // The expected text opens each line except the first and closes every one of them.
        tagged += (k == 1 ? QString() : kIndent) + line + QStringLiteral("</p>") + separator;
    }
    // paragraphEnds finds exactly one end per paragraph under either separator.
    QCOMPARE(paragraphEnds(text, spaced).size(), paragraphs);
    QCOMPARE(tagParagraphs(text, spaced, kIndent), tagged);
}

void TestParagraphTagging::blockLinesAreNotWrapped_data() {
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tagged");
    // An ePUB end matter as the import stores it for a manuscript without an end marker: the page
    // start, two empty lines and the closing block.
    const QString closing = QStringLiteral("<p>&nbsp;</p>\r\n<p>&nbsp;</p>\r\n\r\n"
                                           "<p class=\"center\">Made with it<br />example.org</p>\r\n");
    const QString endMatter =
        QStringLiteral("<html><head><title>End Matter</title></head>\r\n<body>\r\n\r\n\r\n") + closing;
    // The end matter comes out unchanged: its lines are blocks or empty, and none of them gets a
    // tag.
    QTest::newRow("end matter without an end marker") << false << endMatter << endMatter;
    // "Para one." is closed, and with spacing the empty lines before the block grow from four line
    // ends to five.
    QTest::newRow("spaced: a block after more empty lines")
        << true << "Para one.\r\n\r\n\r\n\r\n<div class=\"c\">Note.</div>\r\n"
        << "Para one.</p>\r\n\r\n\r\n\r\n\r\n<div class=\"c\">Note.</div>\r\n";
    // Lines inside the div are still wrapped ("End."), while the div lines themselves are not.
    // "Para two." is closed before the empty lines.
    QTest::newRow("text, then a block after empty lines")
        << false << "Para one.\r\nPara two.\r\n\r\n\r\n<div class=\"c\">\r\nEnd.\r\n</div>\r\n"
        << "Para one.</p>\r\n" + kIndent + "Para two.</p>\r\n\r\n\r\n<div class=\"c\">\r\n" + kIndent +
               "End.</p>\r\n</div>\r\n";
    // Leading spaces do not stop a block line from being recognized.
    QTest::newRow("indented block line") << false << "Para one.\r\n    <blockquote>Quote.</blockquote>\r\n"
                                         << "Para one.</p>\r\n    <blockquote>Quote.</blockquote>\r\n";
    // An upper-case H3 and an "<hr />" are left unwrapped, like lower-case block lines.
    QTest::newRow("heading and rule after an empty line")
        << false << "Text.\r\n\r\n<H3>Part</H3>\r\nMore.\r\n\r\n<hr />\r\n"
        << "Text.</p>\r\n\r\n<H3>Part</H3>\r\n" + kIndent + "More.</p>\r\n\r\n<hr />\r\n";
}

void TestParagraphTagging::blockLinesAreNotWrapped() {
    QFETCH(bool, spaced);
    QFETCH(QString, text);
    QFETCH(QString, tagged);
    QCOMPARE(tagParagraphs(text, spaced, kIndent), tagged);
}

void TestParagraphTagging::cursorAdvance_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("next");
    const QString t = QStringLiteral("Line one\r\n\r\nLine two\r\n\r\nLast");
    QTest::newRow("from the start to the second line") << t << 0 << 10;
    QTest::newRow("inside the first paragraph") << t << 3 << 12;
    QTest::newRow("second paragraph to the last") << t << 12 << 24;
    // From the last paragraph the caret goes back to 0.
    QTest::newRow("last paragraph wraps") << t << 24 << 0;
    // With no line end, the caret moves from 0 to 1; in empty text it stays at 0.
    QTest::newRow("no line end, from the start") << QStringLiteral("abc") << 0 << 1;
    QTest::newRow("empty text") << QString() << 0 << 0;
}

void TestParagraphTagging::cursorAdvance() {
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, next);
    // nextParagraphCaret returns a qsizetype, so the expected int is cast to match.
    QCOMPARE(nextParagraphCaret(text, caret), qsizetype(next));
}

void TestParagraphTagging::commandAsksForTheStyle_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("tag");
    // Only an exact "I" selects the indent tag. "B", a lower-case "i" and any other answer give
    // the flush tag.
    QTest::newRow("I") << "I" << true << kIndent;
    QTest::newRow("B") << "B" << true << kFlush;
    QTest::newRow("lower-case i is flush") << "i" << true << kFlush;
    // No answer is queued for this row, and the command reports no change.
    QTest::newRow("cancelled") << QString() << false << QString();
}

void TestParagraphTagging::commandAsksForTheStyle() {
    QFETCH(QString, answer);
    QFETCH(bool, changed);
    QFETCH(QString, tag);

    // The store is set up so the command reads both tags from [HTML Tags] and the spacing setting
    // from [Books].
    test::TestEnv env;
    env.addProject(QStringLiteral("Book"), ProjectType::Kindle);
    QVERIFY(env.store->runSql(QStringLiteral("UPDATE [HTML Tags] SET [Tag] = ? WHERE [Control Name] = ?"),
                              {kIndent, QStringLiteral("CmdIndentParagraph")}));
    QVERIFY(env.store->runSql(QStringLiteral("UPDATE [HTML Tags] SET [Tag] = ? WHERE [Control Name] = ?"),
                              {kFlush, QStringLiteral("CmdFlushParagraph")}));
    QVERIFY(
        env.store->runSql(QStringLiteral("UPDATE [Books] SET [SpaceChapters] = ? WHERE [ProjectName] = ?"),
                          {true, QStringLiteral("Book")}));
    // An empty answer queues nothing, which leaves the prompt unanswered.
    if (!answer.isEmpty())
        env.prompter.inputs.enqueue(answer);

    const QString text = QStringLiteral("A.\r\n\r\nSecond.\r\n\r\n");
    const TagParagraphsOutcome r =
        CommandTagParagraphs(*env.store, env.prompter, QStringLiteral("Book"), text);
    // Whatever the answer, the prompt is shown exactly once, proposing "I" with a fixed title.
    QCOMPARE(env.prompter.inputPrompts, QStringList{paragraphStylePrompt()});
    QCOMPARE(env.prompter.inputTitles, QStringList{QStringLiteral("Select Final Paragraph Style . . .")});
    QCOMPARE(env.prompter.inputProposals, QStringList{QStringLiteral("I")});
    QCOMPARE(r.changed, changed);
    // The stored SpaceChapters makes the empty line the separator.
    QCOMPARE(r.text, changed ? "A.</p>\r\n\r\n" + tag + "Second.</p>\r\n\r\n" : text);
    // No message is shown, whether the text changed or not.
    QVERIFY(env.prompter.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestParagraphTagging)
#include "tst_paragraphtagging.moc"
