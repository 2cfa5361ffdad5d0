// The author's formatting and footnotes in a print project's texts: how a paragraph is read,
// what the RTF writer makes of it, and how the print book lays it out.
#include "print/printbook.h"
#include "print/printmarkup.h"
#include "print/rtfwriter.h"

#include <QtTest>

using namespace qs;
using namespace qs::print;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The note paragraph of a document whose notes keep the writer's default format.
const QByteArray kNote =
    "{\\super\\chftn}{\\footnote\\pard\\plain\\s15\\qj\\sa0\\f0\\fs20\\cf0 {\\super\\chftn} ";

// The whole RTF of a document of one paragraph read from `line`, as the print book reads it.
QByteArray documentRtf(const QString& line) {
    DocumentBuilder b;
    b.addParagraph(line, ParagraphFormat{}).inlines = parseInlineMarkup(line);
    return writeRtf(b.finish());
}

// What the paragraph holds between its formatting and its \par.
QByteArray paragraphRtf(const QByteArray& rtf) {
    const QByteArray start = "\n\\pard\\plain\\ql\\f0\\fs24\\cf0 ";
    const qsizetype from = rtf.lastIndexOf(start);
    if (from < 0)
        return "(no paragraph)";
    const qsizetype begin = from + start.size();
    const qsizetype end = rtf.indexOf("\\par\n", begin);
    return rtf.mid(begin, end - begin);
}

// True when every group of the file closes after it opens and only the last brace ends the
// file's group, as a reader walks it.
bool wellFormed(const QByteArray& rtf) {
    int depth = 0;
    const QByteArray body = rtf.trimmed();
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '\\')
            ++i;
        else if (c == '{')
            ++depth;
        else if (c == '}' && (--depth < 0 || (depth == 0 && i != body.size() - 1)))
            return false;
    }
    return depth == 0;
}

// The text of the pieces, notes in place, as one string.
QString shownText(const QList<Inline>& pieces) {
    QString out;
    for (const Inline& piece : pieces)
        out += piece.kind == Inline::Note ? shownText(piece.note) : piece.text;
    return out;
}

Inline text(const QString& t, unsigned style = Plain) {
    return Inline{Inline::Text, t, style, {}};
}
Inline note(const QList<Inline>& pieces) {
    return Inline{Inline::Note, QString(), Plain, pieces};
}

QString chapter(const QString& title, const QStringList& body) {
    return kCrLf + kCrLf + title + kCrLf + kCrLf + body.join(kCrLf) + kCrLf;
}

ProjectRecord project() {
    ProjectRecord p;
    p.projectName = QStringLiteral("Storms");
    p.projectType = QStringLiteral("Print Book");
    p.title = QStringLiteral("Storms");
    p.author = QStringLiteral("Ann Northway");
    p.fontName = QStringLiteral("Liberation Serif");
    p.fontSize = 11;
    p.titleFontSize = 24;
    p.authorFontSize = 18;
    p.chapterTitleFontSize = 16;
    p.chapterTitleAlign = QStringLiteral("Center");
    p.showContents = true;
    p.frontMatter = kCrLf + QStringLiteral("For <i>Ann</i>") + kCrLf;
    p.chapters[1] = chapter(QStringLiteral("The <i>Gale</i><footnote>A title note.</footnote>"),
                            {QStringLiteral("     It <b>blew</b><footnote>Hard.</footnote>."),
                             QStringLiteral("     Plain \"line\".")});
    p.chapters[2] =
        chapter(QStringLiteral("Calm"), {QStringLiteral("     Still<footnote>Quiet.</footnote>.")});
    p.endMatter = QStringLiteral("About") + kCrLf + kCrLf +
                  QStringLiteral("     H<sub>2</sub>O<footnote>Water.</footnote>");
    return p;
}

} // namespace

class TestPrintMarkup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row: a stored paragraph, the RTF it prints as, and whether it stays a plain paragraph
    // (no element pairs up, so it is written exactly as before any formatting was read).
    void paragraph_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<bool>("plain");

        QTest::newRow("italic") << "a <i>b c</i> d" << QByteArray("a {\\i b c} d") << false;
        QTest::newRow("bold") << "<b>x</b>" << QByteArray("{\\b x}") << false;
        QTest::newRow("underline") << "u <u>y</u>" << QByteArray("u {\\ul y}") << false;
        QTest::newRow("superscript") << "1<sup>st</sup>" << QByteArray("1{\\super st}") << false;
        QTest::newRow("subscript") << "H<sub>2</sub>O" << QByteArray("H{\\sub 2}O") << false;
        QTest::newRow("line break") << "one<br />two" << QByteArray("one\\line two") << false;
        QTest::newRow("line break before a blank")
            << "one<br /> two" << QByteArray("one\\line  two") << false;
        QTest::newRow("nested") << "<i>a <b>b</b> c</i>" << QByteArray("{\\i a }{\\i\\b b}{\\i  c}") << false;
        QTest::newRow("three deep") << "<b><i><u>x</u></i></b>" << QByteArray("{\\i\\b\\ul x}") << false;
        QTest::newRow("subscript inside superscript")
            << "<sup>a<sub>b</sub>c</sup>" << QByteArray("{\\super a}{\\sub b}{\\super c}") << false;
        QTest::newRow("line break inside italic")
            << "<i>a<br />b</i>" << QByteArray("{\\i a}\\line {\\i b}") << false;
        QTest::newRow("footnote") << "Word<footnote>Note.</footnote> more"
                                  << QByteArray("Word" + kNote + "Note.} more") << false;
        QTest::newRow("footnote with formatting and two paragraphs")
            << "x<footnote>See <i>Ibid.</i>, p<sup>2</sup><br />Second.</footnote>"
            << QByteArray("x" + kNote + "See {\\i Ibid.}, p{\\super 2}\\par Second.}") << false;
        QTest::newRow("two footnotes") << "a<footnote>1</footnote>b<footnote>2</footnote>"
                                       << QByteArray("a" + kNote + "1}b" + kNote + "2}") << false;
        QTest::newRow("footnote inside italic")
            << "<i>a<footnote>n</footnote>b</i>" << QByteArray("{\\i a}" + kNote + "n}{\\i b}") << false;
        QTest::newRow("empty footnote") << "a<footnote></footnote>" << QByteArray("a" + kNote + "}") << false;
        QTest::newRow("empty element prints nothing") << "a<i></i>b" << QByteArray("ab") << false;
        QTest::newRow("special characters in a run")
            << QStringLiteral("<i>{x}\\ caf\u00E9\tz</i>")
            << QByteArray("{\\i \\{x\\}\\\\ caf\\u233?\\tab z}") << false;
        QTest::newRow("control words in a note")
            << "n<footnote>}{\\par\\sect</footnote>" << QByteArray("n" + kNote + "\\}\\{\\\\par\\\\sect}")
            << false;

        // Malformed: whatever does not pair up prints as typed.
        QTest::newRow("unclosed italic") << "a <i>b" << QByteArray("a <i>b") << true;
        QTest::newRow("stray closing tag") << "a</b> b" << QByteArray("a</b> b") << true;
        QTest::newRow("closed before opened") << "</i>x<i>" << QByteArray("</i>x<i>") << true;
        QTest::newRow("crossing elements") << "<i>a<b>b</i>c</b>" << QByteArray("{\\i a<b>b}c</b>") << false;
        QTest::newRow("footnote without its end")
            << "a<footnote>b <i>c</i>" << QByteArray("a<footnote>b {\\i c}") << false;
        QTest::newRow("footnote end without a start")
            << "a</footnote>b" << QByteArray("a</footnote>b") << true;
        QTest::newRow("formatting across a note's end")
            << "<i>a<footnote>b</i></footnote>" << QByteArray("<i>a" + kNote + "b</i>}") << false;
        QTest::newRow("note inside a note") << "<footnote>a<footnote>b</footnote>c</footnote>"
                                            << QByteArray(kNote + "a<footnote>b}c</footnote>") << false;
        QTest::newRow("unclosed inside a note")
            << "x<footnote>a <b>b</footnote>" << QByteArray("x" + kNote + "a <b>b}") << false;
        QTest::newRow("other tags as typed")
            << "<em>x</em> <br> <br/> <I>y</I> <i >z</i > <p>"
            << QByteArray("<em>x</em> <br> <br/> <I>y</I> <i >z</i > <p>") << true;
        QTest::newRow("braces in an unclosed tag's text") << "<b>{\\b0" << QByteArray("<b>\\{\\\\b0") << true;
    }
    void paragraph() {
        QFETCH(QString, line);
        QFETCH(QByteArray, rtf);
        QFETCH(bool, plain);
        QCOMPARE(parseInlineMarkup(line).isEmpty(), plain);
        const QByteArray doc = documentRtf(line);
        QCOMPARE(paragraphRtf(doc), rtf);
        QVERIFY(wellFormed(doc));
        // A plain paragraph is written as it always was.
        if (plain) {
            DocumentBuilder b;
            b.addParagraph(line, ParagraphFormat{});
            QCOMPARE(doc, writeRtf(b.finish()));
        }
    }

    // Any mix of tags, braces and backslashes gives a file whose groups close where they should,
    // and loses no character that is no part of a tag ("a", braces and backslashes are in none).
    void randomMixesStayWellFormed() {
        const QStringList parts{"<i>",    "</i>",  "<b>",    "</b>",   "<u>",        "</u>",        "<sup>",
                                "</sup>", "<sub>", "</sub>", "<br />", "<footnote>", "</footnote>", "{",
                                "}",      "\\",    "a",      " ",      "<"};
        QRandomGenerator random(20261215);
        for (int n = 0; n < 3000; ++n) {
            QString line;
            for (int k = random.bounded(1, 14); k > 0; --k)
                line += parts[random.bounded(int(parts.size()))];
            const QByteArray rtf = documentRtf(line);
            QVERIFY2(wellFormed(rtf), qPrintable(line));
            const QList<Inline> pieces = parseInlineMarkup(line);
            const QString shown = pieces.isEmpty() ? line : shownText(pieces);
            for (const QChar c : {QChar('a'), QChar('{'), QChar('}'), QChar('\\')})
                QVERIFY2(shown.count(c) == line.count(c), qPrintable(line));
        }
    }

    // The pieces themselves, where the RTF alone would not show them apart.
    void pieces() {
        // A contents entry: the note left out, the line break as a blank.
        QCOMPARE(contentsEntry(parseInlineMarkup(QStringLiteral("a<br />b<footnote>n</footnote><i>c</i>"))),
                 (QList<Inline>{text("a b"), text("c", Italic)}));
        QCOMPARE(
            parseInlineMarkup(QStringLiteral("a<i>b</i><br />c<footnote><b>n</b><br />m</footnote>")),
            (QList<Inline>{text("a"), text("b", Italic), Inline{Inline::LineBreak, {}, Plain, {}}, text("c"),
                           note({text("n", Bold), Inline{Inline::LineBreak, {}, Plain, {}}, text("m")})}));
        QCOMPARE(parseInlineMarkup(QStringLiteral("<sub><sup>x</sup></sub>")),
                 (QList<Inline>{text("x", Superscript)}));
    }

    // The typographic quotes read the runs as one text; each note is a text of its own.
    void quotes_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("opening inside italic")
            << "<i>\"Hi,\"</i> she said" << QByteArray("{\\i \\u8220\"Hi,\\u8221\"} she said");
        QTest::newRow("closing after italic") << "\"<i>Hi</i>\"" << QByteArray("\\u8220\"{\\i Hi}\\u8221\"");
        QTest::newRow("after a line break") << "a<br />\"b\"" << QByteArray("a\\line \\u8220\"b\\u8221\"");
        QTest::newRow("a note starts its own text")
            << "x<footnote>\"Q\"</footnote>\" y"
            << QByteArray("x" + kNote + "\\u8220\"Q\\u8221\"}\\u8221\" y");
        QTest::newRow("apostrophe after italic")
            << "<i>Jones</i>' house" << QByteArray("{\\i Jones}\\u8217' house");
        QTest::newRow("elision before italic") << "'<i>Tis</i> so" << QByteArray("\\u8217'{\\i Tis} so");
        QTest::newRow("single quotes around italic")
            << "'<i>Hi</i>'" << QByteArray("\\u8216'{\\i Hi}\\u8217'");
        QTest::newRow("apostrophe before a line break")
            << "dogs'<br />'Yes'" << QByteArray("dogs\\u8217'\\line \\u8216'Yes\\u8217'");
    }
    void quotes() {
        QFETCH(QString, line);
        QFETCH(QByteArray, rtf);
        DocumentBuilder b;
        QList<Inline>& pieces = b.addParagraph(line, ParagraphFormat{}).inlines;
        pieces = parseInlineMarkup(line);
        typographicQuotes(pieces);
        QCOMPARE(paragraphRtf(writeRtf(b.finish())), rtf);
    }

    // The document's note settings are written only when it has notes.
    void noteSettings_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QByteArray>("settings");
        QTest::newRow("no notes") << "<i>x</i>" << false
                                  << QByteArray("\\widowctrl\\ftnbj\\aenddoc\\formshade\n");
        QTest::newRow("no notes, restart asked")
            << "<i>x</i>" << true << QByteArray("\\widowctrl\\ftnbj\\aenddoc\\formshade\n");
        QTest::newRow("continuous")
            << "x<footnote>n</footnote>" << false
            << QByteArray("\\widowctrl\\ftnbj\\ftnnar\\ftnrstcont\\aenddoc\\fet0\\formshade\n");
        QTest::newRow("restart each section")
            << "x<footnote>n</footnote>" << true
            << QByteArray("\\widowctrl\\ftnbj\\ftnnar\\ftnrestart\\aenddoc\\fet0\\formshade\n");
    }
    void noteSettings() {
        QFETCH(QString, line);
        QFETCH(bool, restart);
        QFETCH(QByteArray, settings);
        DocumentBuilder b;
        b.addParagraph(line, ParagraphFormat{}).inlines = parseInlineMarkup(line);
        Document doc = b.finish();
        doc.notesRestartEachSection = restart;
        doc.noteFormat.font = QStringLiteral("Notes Serif");
        const QByteArray rtf = writeRtf(doc);
        QVERIFY2(rtf.contains("\\margmirror\\facingp" + settings), rtf.constData());
        // The notes' font and their paragraph style are there only when there are notes.
        QCOMPARE(rtf.contains("Notes Serif;"), hasNotes(doc));
        QCOMPARE(
            rtf.contains("{\\colortbl;\\red0\\green0\\blue0;}\n{\\stylesheet{\\s15\\qj\\sa0\\f1\\fs20\\cf0 "
                         "footnote text;}}\n\\paperw"),
            hasNotes(doc));
        if (hasNotes(doc))
            QVERIFY(
                rtf.contains("{\\footnote\\pard\\plain\\s15\\qj\\sa0\\f1\\fs20\\cf0 {\\super\\chftn} n}"));
    }

    // The print book reads the author's formatting in the front matter, the chapter titles and
    // bodies and the end matter; the contents show a title's formatting without its note.
    void printBook() {
        const Document doc = buildPrintDocument(project(), PrintLayout{});
        QCOMPARE(doc.noteFormat.size, 9.0);
        QCOMPARE(doc.noteFormat.font, QStringLiteral("Liberation Serif"));
        QVERIFY(!doc.notesRestartEachSection);
        QCOMPARE(doc.sections.size(), 4); // front, chapter 1, chapter 2, end matter
        const QByteArray rtf = writeRtf(doc);
        QVERIFY(wellFormed(rtf));
        const QByteArray note =
            "{\\super\\chftn}{\\footnote\\pard\\plain\\s15\\qj\\sa0\\f0\\fs18\\cf0 {\\super\\chftn} ";
        // Five blanks of an 11-point font whose blank is a quarter of an em: 13.75 points.
        const QByteArray indent = "\\fi275";
        // The contents line: the title, a dotted leader to the right edge of the text (the
        // writer's US Letter page less two inches) and the page its chapter starts on.
        const QByteArray leader = "\\tqr\\tldot\\tx9360";
        for (const QByteArray& paragraph :
             {QByteArray("\\pard\\plain\\ql\\sa0\\f0\\fs24\\cf0 For {\\i Ann}\\par\n"),
              QByteArray("\\pard\\plain\\ql\\sa20" + leader +
                         "\\f0\\fs22\\cf0      The {\\i Gale}\\tab{\\field{\\*"
                         "\\fldinst PAGEREF qschapter1 \\\\h }{\\fldrslt 0}}\\par\n"),
              QByteArray("\\pard\\plain\\qc\\sa0\\f0\\fs32\\cf0 {\\*\\bkmkstart qschapter1}The "
                         "{\\i Gale}" +
                         note + "A title note.}{\\*\\bkmkend qschapter1}\\par\n"),
              QByteArray("\\pard\\plain\\qj\\sa0" + indent + "\\f0\\fs22\\cf0 It {\\b blew}" + note +
                         "Hard.}.\\par\n"),
              QByteArray("\\pard\\plain\\qj\\sa0" + indent +
                         "\\f0\\fs22\\cf0 Plain \\u8220\"line\\u8221\".\\par\n"),
              QByteArray("\\pard\\plain\\qj\\sa0" + indent + "\\f0\\fs22\\cf0 Still" + note +
                         "Quiet.}.\\par\n"),
              QByteArray("\\pard\\plain\\ql\\sa0" + indent + "\\f0\\fs22\\cf0 H{\\sub 2}O" + note +
                         "Water.}\\par\n")})
            QVERIFY2(rtf.contains(paragraph), paragraph.constData());
        QCOMPARE(rtf.count("{\\footnote"), 4);
        QVERIFY(rtf.contains("\\ftnnar\\ftnrstcont"));
        // The plain contents entry of a plain title.
        QVERIFY(rtf.contains("\\pard\\plain\\ql\\sa20" + leader +
                             "\\f0\\fs22\\cf0      Calm\\tab{\\field{\\*\\fldinst PAGEREF qschapter2 \\\\h }"
                             "{\\fldrslt 0}}\\par\n"));
    }

    // Each chapter and the end matter are sections of their own, on a new page whose head and
    // number are left off, with the running heads and the page numbering going on. Notes
    // numbered in each chapter restart in each section.
    void chapterSections_data() {
        QTest::addColumn<bool>("restart");
        QTest::newRow("notes through the book") << false;
        QTest::newRow("notes numbered in each chapter") << true;
    }
    void chapterSections() {
        QFETCH(bool, restart);
        PrintLayout layout;
        layout.notesRestartEachChapter = restart;
        const Document doc = buildPrintDocument(project(), layout);
        QCOMPARE(doc.notesRestartEachSection, restart);
        QCOMPARE(doc.sections.size(), 4); // front, chapter 1, chapter 2, end matter
        QVERIFY(!doc.sections[0].plainFirstPage);
        const Section& first = doc.sections[1];
        QVERIFY(!first.startOnOddPage && first.restartNumbering && first.plainFirstPage);
        for (int i = 2; i < 4; ++i) {
            const Section& s = doc.sections[i];
            QVERIFY(!s.startOnOddPage);
            QVERIFY(!s.restartNumbering);
            QVERIFY(s.pageNumbers);
            QVERIFY(s.plainFirstPage);
            QCOMPARE(s.oddHeader, first.oddHeader);
            QCOMPARE(s.evenHeader, first.evenHeader);
            QCOMPARE(s.headerFormat.size, first.headerFormat.size);
            // The section starts the page: no page break ahead of its first paragraph, and no
            // empty page at the end of the section before it.
            QVERIFY(!s.paragraphs.first().pageBreakBefore);
            QVERIFY(!doc.sections[i - 1].paragraphs.last().text.isEmpty());
        }
        QCOMPARE(doc.sections[2].paragraphs[1].text, QStringLiteral("Calm"));
        QCOMPARE(doc.sections[3].paragraphs.first().text, QStringLiteral("About"));

        const QByteArray rtf = writeRtf(doc);
        QVERIFY(wellFormed(rtf));
        QVERIFY(rtf.contains(restart ? "\\ftnnar\\ftnrestart" : "\\ftnnar\\ftnrstcont"));
        QCOMPARE(rtf.count("\\sect\n\\sectd\\sbkpage"), 3);
        QCOMPARE(rtf.count("\\pgnrestart"), 1);
        // Every section of chapters and end matter leaves head and number off its first page.
        QCOMPARE(rtf.count("\\titlepg"), 3);
        QCOMPARE(rtf.count("{\\headerf \\pard\\plain\\qc\\f0\\fs18\\cf1 \\par}"), 3);
        QVERIFY(!rtf.mid(rtf.indexOf("\\sect\n")).contains("\\pagebb"));
    }
};

QTEST_GUILESS_MAIN(TestPrintMarkup)
#include "tst_printmarkup.moc"
