// What the .docx reader keeps of what the author wrote besides the words: formatting, breaks,
// symbols, tracked changes accepted, text boxes, notes and level-1 headings, each as the marks of
// inlinemarks.h. Every case is read twice, by the scanner where it can and by the XML walk alone,
// and both must give the same text.
#include "import/docxreader.h"
#include "import/docxreader_p.h"
#include "import/docxscanner.h"
#include "import/inlinemarks.h"
#include "support/fixtures.h"
#include "support/makezip.h"

#include <QtTest>

using namespace qs;
using qs::test::makeZip;

namespace {

// WordprocessingML main namespace, shared by every part builder below so the w: prefix names the
// same elements in the body, notes, styles and settings parts.
const QByteArray kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

QByteArray documentPart(const QByteArray& body) {
    // Wraps body paragraphs in a complete document part. The mc, wps and v prefixes are declared
    // here so the text box and AlternateContent cases parse. mc:Ignorable lists wps. Styles,
    // settings and notes come from the other builders.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document xmlns:w=\"" +
           kWordNs +
           "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
           "xmlns:wps=\"urn:wps\" xmlns:v=\"urn:schemas-microsoft-com:vml\" mc:Ignorable=\"wps\"><w:body>" +
           body + "</w:body></w:document>";
}

QByteArray notesPart(const char* root, const QByteArray& notes) {
    // Builds a notes part whose root element is named by root; for example "footnotes" gives a
    // w:footnotes element holding the given w:footnote elements.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:" + QByteArray(root) + " xmlns:w=\"" + kWordNs +
           "\">" + notes + "</w:" + root + ">";
}

QByteArray stylesPart(const QByteArray& styles) {
    // Styles part holding the given w:style and w:docDefaults elements, used by the styles cases.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:styles xmlns:w=\"" + kWordNs + "\">" + styles +
           "</w:styles>";
}

QByteArray settingsPart(const QByteArray& settings) {
    // Settings part holding the given document-wide settings, used to test where the footnote
    // restart rule is read from.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:settings xmlns:w=\"" + kWordNs + "\">" + settings +
           "</w:settings>";
}

// A run of plain text, and one with run properties.
QByteArray r(const QByteArray& text) {
    // xml:space="preserve" keeps leading and trailing spaces in the run, which the cases about
    // spaces around spans depend on.
    return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
QByteArray rp(const QByteArray& props, const QByteArray& text) {
    // Run properties come before the text, so props can hold any mix of toggles, styles and
    // tracked formatting changes.
    return "<w:r><w:rPr>" + props + "</w:rPr><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
}
QByteArray p(const QByteArray& content) {
    // Paragraph with no properties, so it takes the default paragraph style if the styles part
    // names one.
    return "<w:p>" + content + "</w:p>";
}
QByteArray ps(const QByteArray& style, const QByteArray& content) {
    // Paragraph carrying a paragraph style id. The id need not exist in the styles part, which the
    // "unknown style" case uses.
    return "<w:p><w:pPr><w:pStyle w:val=\"" + style + "\"/></w:pPr>" + content + "</w:p>";
}
QByteArray style(const char* type, const QByteArray& id, const QByteArray& name, const QByteArray& inside) {
    // One style definition. type is "paragraph" or "character", and inside holds basedOn, pPr and
    // rPr as needed.
    return "<w:style w:type=\"" + QByteArray(type) + "\" w:styleId=\"" + id + "\"><w:name w:val=\"" + name +
           "\"/>" + inside + "</w:style>";
}

// The marks written as tags, for readable expectations.
QString readable(const QString& text) {
    // Maps each mark character from inlinemarks.h to a short tag, so expected strings can be
    // written as text. Characters that are not in the table pass through unchanged.
    static const std::pair<char16_t, const char*> names[] = {{marks::kItalicOpen, "<i>"},
                                                             {marks::kItalicClose, "</i>"},
                                                             {marks::kBoldOpen, "<b>"},
                                                             {marks::kBoldClose, "</b>"},
                                                             {marks::kUnderlineOpen, "<u>"},
                                                             {marks::kUnderlineClose, "</u>"},
                                                             {marks::kSuperscriptOpen, "<sup>"},
                                                             {marks::kSuperscriptClose, "</sup>"},
                                                             {marks::kSubscriptOpen, "<sub>"},
                                                             {marks::kSubscriptClose, "</sub>"},
                                                             {marks::kLineBreak, "<br>"},
                                                             {marks::kNoteOpen, "<n>"},
                                                             {marks::kNoteClose, "</n>"},
                                                             {marks::kNoteParagraph, "<np>"},
                                                             {marks::kHeading, "<h>"}};
    QString out;
    // Each character is checked against every table entry, so a mark missing from the table would
    // show up raw in a failed comparison.
    for (const QChar c : text) {
        bool named = false;
        for (const auto& [mark, name] : names) {
            if (c.unicode() == mark) {
                out += QLatin1String(name);
                named = true;
            }
        }
        if (!named)
            out += c;
    }
    // The readers end lines with CRLF (the broken-styles check compares against "a\r\n"), and
    // expectations are written with a bare newline, so the two are made to match.
    return out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// What the readers promise about the marks, checked line by line: spans balanced and well nested,
// none empty, none of a kind directly after one of the same kind, notes whole and never nested,
// a heading mark only first.
QString marksBroken(const QString& text) {
    // Each paragraph line is checked on its own, so spans and notes must open and close within one
    // line. The empty piece after the final CRLF passes trivially.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (const QString& line : lines) {
        // Span marks opened outside any note. A note can sit inside an open italic span without
        // its own spans touching this stack.
        QList<char16_t> open;
        bool inNote = false;
        // Span marks opened inside the current note. It is cleared at each note opening and must
        // be empty when the note closes.
        QList<char16_t> noteOpen;
        char16_t lastClosed = 0;
        // Both positions start at -2, so the i - 1 comparisons at i = 0 cannot match a position
        // that was never set.
        qsizetype closedAt = -2;
        qsizetype openedAt = -2;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const char16_t c = line[i].unicode();
            // Any ordinary character between a closing and an opening mark allows the next span of
            // that kind. Only directly adjacent close-then-open is refused.
            if (!marks::isMark(line[i])) {
                lastClosed = 0;
                continue;
            }
            // Line break marks fall into an empty branch below and are allowed anywhere, including
            // inside spans and notes.
            QList<char16_t>& stack = inNote ? noteOpen : open;
            // The heading mark may appear only as the first character of a line; for example
            // "<h>Title<n>n</n>" is accepted.
            if (c == marks::kHeading) {
                if (i != 0)
                    return QStringLiteral("heading mark inside a line: ") + readable(line);
            } else if (c == marks::kNoteOpen) {
                // Notes never nest. A reference inside a note must have been dropped by the reader
                // rather than written as a second opening mark.
                if (inNote)
                    return QStringLiteral("nested note: ") + readable(line);
                inNote = true;
                noteOpen.clear();
            } else if (c == marks::kNoteClose) {
                // A note may close only when every span opened inside it has closed, so
                // "<n><i>x</n>" is refused.
                if (!inNote || !noteOpen.isEmpty())
                    return QStringLiteral("unbalanced note: ") + readable(line);
                inNote = false;
            } else if (c == marks::kNoteParagraph) {
                // A paragraph separator inside a note must stand outside every span of that note.
                if (!inNote || !noteOpen.isEmpty())
                    return QStringLiteral("note paragraph outside a note or inside a span: ") +
                           readable(line);
            } else if (c == marks::kLineBreak) {
            } else if ((c - marks::kItalicOpen) % 2 == 0) {
                // Span openings lie at an even distance from the italic opening mark and each
                // closing is its opening plus one. A span of the same kind reopened right after it
                // closed, as in "<i>a</i><i>b</i>", is refused because the readers must merge such
                // runs.
                if (lastClosed == c + 1 && closedAt == i - 1)
                    return QStringLiteral("span closed and opened again: ") + readable(line);
                stack.append(c);
                openedAt = i;
            } else {
                // The closing mark must match the innermost open span on the stack in use, so
                // "<i><b>x</i></b>" is refused.
                if (stack.isEmpty() || stack.last() != c - 1)
                    return QStringLiteral("badly nested: ") + readable(line);
                // openedAt is the latest opening on either stack, so an opening directly followed
                // by any closing counts as an empty span.
                if (openedAt == i - 1)
                    return QStringLiteral("empty span: ") + readable(line);
                stack.removeLast();
                lastClosed = c;
                closedAt = i;
            }
        }
        // A note left open or a body span left open at the line end fails. Spans still open inside
        // a note imply inNote, so this one test covers both.
        if (!open.isEmpty() || inNote)
            return QStringLiteral("unclosed: ") + readable(line);
    }
    // An empty string means every rule held on every line.
    return {};
}

// Result of reading one archive. The fields mirror the default reader's result unless the two
// readings disagree.
struct Read {
    bool ok = false;
    QString text;
    QString error;
    bool restart = false;
};

// The archive read both ways; the test fails when they differ.
Read readBothWays(const QByteArray& archive) {
    // The default reading uses the scanner where it can. The second reading is forced through the
    // XML walk with the same part size limit.
    const docx::Utf8Text fast = docx::readDocxUtf8(archive);
    const docx::Utf8Text walked = docx::readDocxUtf8(archive, kMaxDocxPartSize, docx::Reading::WalkOnly);
    Read r;
    r.ok = fast.ok;
    r.text = QString::fromUtf8(fast.text);
    r.error = fast.error;
    r.restart = fast.notesRestartEachSection;
    // All four fields must agree. Otherwise ok is cleared and the error carries both texts, so any
    // row that reads differently fails with both versions shown.
    if (fast.ok != walked.ok || fast.text != walked.text || fast.error != walked.error ||
        fast.notesRestartEachSection != walked.notesRestartEachSection) {
        r.ok = false;
        r.error = QStringLiteral("scanner and walk differ: ") + readable(r.text) + QStringLiteral(" / ") +
                  readable(QString::fromUtf8(walked.text)) + QLatin1Char(' ') + walked.error;
    }
    return r;
}

// Direct formatting for run properties, combined by concatenation; for example kItalic + kBold
// gives a run that is both italic and bold.
const QByteArray kItalic = "<w:i/>";
const QByteArray kBold = "<w:b/>";

} // namespace

// Each _data slot fills a table of rows, and Qt Test runs the slot of the same name once per row
// with its columns fetched.
class TestDocxFidelity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void body_data();
    void body();
    void styles_data();
    void styles();
    void notes_data();
    void notes();
    void notesRestart_data();
    void notesRestart();
    void notesPartErrors();
    void symbols_data();
    void symbols();
    void fixtures_data();
    void fixtures();
};

void TestDocxFidelity::body_data() {
    // Besides the expected text, each row states whether scanDocxBody accepts the document part;
    // only the attribute-reference row expects it to decline.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scanned"); // the scanner reads the document part itself

    // Formatting: runs merged, spans nested in one order, white space never the reason for a span.
    QTest::newRow("italic run") << p(r("a ") + rp(kItalic, "b") + r(" c")) << "a <i>b</i> c\n" << true;
    // w:iCs next to w:i does not split the span: both runs are italic, so "a" and "b" join into
    // one span.
    QTest::newRow("adjacent runs merge")
        << p(rp(kItalic, "a") + rp("<w:iCs/>" + kItalic, "b")) << "<i>ab</i>\n"
        << true;
    // A plain space between two italic runs is taken into the span, giving "<i>one two</i>" rather
    // than two spans around an unformatted space.
    QTest::newRow("plain space between italic runs")
        << p(rp(kItalic, "one") + r(" ") + rp(kItalic, "two")) << "<i>one two</i>\n"
        << true;
    // A trailing space of an italic run is moved after the closing mark, so spans never end in
    // white space.
    QTest::newRow("space at the end goes outside") << p(rp(kItalic, "a ") + r("b")) << "<i>a</i> b\n" << true;
    // Italic applied only to a space produces no span at all.
    QTest::newRow("italic space before plain text") << p(r("a") + rp(kItalic, " ") + r("b")) << "a b\n"
                                                    << true;
    // A leading space of an italic run goes before the opening mark.
    QTest::newRow("space before italic stays outside") << p(r("a") + rp(kItalic, " b")) << "a <i>b</i>\n"
                                                       << true;
    // Italic is always the outer span. Bold inside italic therefore nests directly, while the next
    // row shows italic inside bold splitting the bold into three spans.
    QTest::newRow("bold inside italic")
        << p(rp(kItalic, "a") + rp(kItalic + kBold, "b") + rp(kItalic, "c")) << "<i>a<b>b</b>c</i>\n"
        << true;
    // Because italic must enclose bold, the middle run closes bold, opens italic and then bold
    // again, giving three bold spans.
    QTest::newRow("italic inside bold") << p(rp(kBold, "a") + rp(kBold + kItalic, "b") + rp(kBold, "c"))
                                        << "<b>a</b><i><b>b</b></i><b>c</b>\n"
                                        << true;
    // Nesting order from outside in is italic, bold, underline, then superscript or subscript.
    // vertAlign baseline clears both, so "y" is plain.
    QTest::newRow("all five")
        << p(rp(kItalic + kBold + "<w:u w:val=\"single\"/><w:vertAlign w:val=\"superscript\"/>", "x") +
             rp("<w:vertAlign w:val=\"subscript\"/>", "2") + rp("<w:vertAlign w:val=\"baseline\"/>", "y"))
        << "<i><b><u><sup>x</sup></u></b></i><sub>2</sub>y\n"
        << true;
    // The values 0, false and off turn a toggle off, and 1 and true turn it on; only "d" and "e"
    // get spans.
    QTest::newRow("toggles turned off")
        << p(rp("<w:i w:val=\"0\"/>", "a") + rp("<w:b w:val=\"false\"/>", "b") +
             rp("<w:i w:val=\"off\"/>", "c") + rp("<w:i w:val=\"1\"/>", "d") +
             rp("<w:b w:val=\"true\"/>", "e"))
        << "abc<i>d</i><b>e</b>\n"
        << true;
    // Underline "none" is no underline, while "double" and a bare w:u both count, so "b" and "c"
    // share one span.
    QTest::newRow("underline kinds") << p(rp("<w:u w:val=\"none\"/>", "a") +
                                          rp("<w:u w:val=\"double\"/>", "b") + rp("<w:u/>", "c"))
                                     << "a<u>bc</u>\n"
                                     << true;
    // Two italic spaces between plain text give no span, and the spaces are kept as they are.
    QTest::newRow("formatting of white space only") << p(r("a") + rp(kItalic, "  ") + r("b")) << "a  b\n"
                                                    << true;
    // A formatted run with no text adds nothing and does not split the surrounding plain text.
    QTest::newRow("empty formatted run") << p(r("a") + "<w:r><w:rPr><w:i/></w:rPr></w:r>" + r("b")) << "ab\n"
                                         << true;
    // Each paragraph closes its open spans at its end and the next reopens them, keeping every
    // line balanced.
    QTest::newRow("spans end with the paragraph")
        << p(rp(kItalic, "a")) + p(rp(kItalic, "b")) << "<i>a</i>\n<i>b</i>\n"
        << true;
    // rPrChange holds the formatting before a tracked change and is ignored. "a" stays italic but
    // not bold, and "b" is plain.
    QTest::newRow("earlier formatting of a change ignored")
        << p(rp("<w:i/><w:rPrChange w:id=\"1\"><w:rPr><w:b/></w:rPr></w:rPrChange>", "a") +
             rp("<w:rPrChange w:id=\"2\"><w:rPr><w:i/></w:rPr></w:rPrChange>", "b"))
        << "<i>a</i>b\n"
        << true;
    // Run properties inside pPr format the paragraph mark only, not the runs, so "a" stays plain.
    QTest::newRow("paragraph mark formatting is not the text's")
        << p("<w:pPr><w:rPr><w:b/><w:i/></w:rPr></w:pPr>" + r("a")) << "a\n"
        << true;
    // A tab and a line break inside formatted text keep the italic span open across them, and the
    // break is written as a mark.
    QTest::newRow("formatting around a tab and a break")
        << p(rp(kItalic, "a") + "<w:r><w:tab/><w:br/></w:r>" + rp(kItalic, "b")) << "<i>a\t<br>b</i>\n"
        << true;
    // A line feed inside the text ends the line, so the span is closed before it and reopened
    // after it.
    QTest::newRow("line end in the text closes the spans")
        << p(rp(kItalic, "a&#10;b")) << "<i>a</i>\n<i>b</i>\n"
        << true;
    // Characters inside the text that collide with mark characters are dropped, even when given as
    // a numeric character reference. The last of the four passes through unchanged.
    QTest::newRow("marks' own characters in the text are dropped")
        << p(r("a\xEF\xB7\x90"
               "b&#xFDD1;c\xEF\xB7\xAF"
               "d\xEF\xB7\xB0"))
        << QString::fromUtf8("abcd\xEF\xB7\xB0\n") << true;

    // Characters of the run.
    QTest::newRow("tab is a character")
        << p("<w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>" +
             QByteArray("<w:r><w:t>Name</w:t><w:tab/><w:t>Value</w:t></w:r>"))
        << "Name\tValue\n"
        << true;
    // Plain and textWrapping breaks and w:cr give line break marks, while page and column breaks
    // give nothing, so "c", "d" and "e" run together. A w:tab inside a run is a tab character, but
    // the tab stops in the paragraph properties add none.
    QTest::newRow("breaks")
        << p("<w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:br w:type=\"textWrapping\"/><w:t>c</w:t>"
             "<w:br w:type=\"page\"/><w:t>d</w:t><w:br "
             "w:type=\"column\"/><w:t>e</w:t><w:cr/><w:t>f</w:t></w:r>")
        << "a<br>b<br>cde<br>f\n"
        << true;
    // A non-breaking hyphen stays as a character and a soft hyphen is dropped.
    QTest::newRow("hyphens")
        << p("<w:r><w:t>a</w:t><w:noBreakHyphen/><w:t>b</w:t><w:softHyphen/><w:t>c</w:t></w:r>")
        << QString::fromUtf8("a\xE2\x80\x91"
                             "bc\n")
        << true;
    // Tab and break elements standing directly in the paragraph, outside a run, are ignored.
    QTest::newRow("outside a run nothing") << p("<w:tab/><w:br/>" + r("a")) << "a\n" << true;

    // Tracked changes, accepted.
    QTest::newRow("insertions and deletions") << p(r("Kept ") + "<w:ins w:id=\"1\">" + r("new ") +
                                                   "</w:ins><w:del w:id=\"2\"><w:r><w:delText>gone "
                                                   "</w:delText></w:r></w:del>" +
                                                   r("end"))
                                              << "Kept new end\n"
                                              << true;
    // Tracked changes are read as accepted. Inserted runs stay and w:delText is dropped; likewise
    // moved-from text is dropped and moved-to text kept.
    QTest::newRow("moves") << p("<w:moveFrom w:id=\"1\">" + r("away ") + "</w:moveFrom>" + r("stay ") +
                                "<w:moveTo w:id=\"2\">" + r("here") + "</w:moveTo>")
                           << "stay here\n"
                           << true;
    // A deleted paragraph mark joins its paragraph to the next one, and the italic runs on either
    // side of the join merge into one span.
    QTest::newRow("deleted paragraph mark joins")
        << p("<w:pPr><w:rPr><w:del w:id=\"1\"/></w:rPr></w:pPr>" + rp(kItalic, "one ")) +
               p(rp(kItalic, "two")) + p(r("three"))
        << "<i>one two</i>\nthree\n"
        << true;
    // A paragraph mark marked as moved from elsewhere joins the same way as a deleted one.
    QTest::newRow("moved paragraph mark joins")
        << p("<w:pPr><w:rPr><w:moveFrom w:id=\"1\"/></w:rPr></w:pPr>" + r("a")) + p(r("b")) << "ab\n"
        << true;
    // A paragraph whose mark and content are both deleted leaves no empty line behind.
    QTest::newRow("deleted paragraph") << p("<w:pPr><w:rPr><w:del w:id=\"1\"/></w:rPr></w:pPr><w:del "
                                            "w:id=\"2\"><w:r><w:delText>x</w:delText>"
                                            "</w:r></w:del>") +
                                              p(r("b"))
                                       << "b\n"
                                       << true;
    // On the last paragraph a deleted mark has nothing to join with, so that paragraph keeps its
    // own line.
    QTest::newRow("deleted mark of the last paragraph")
        << p(r("a")) + p("<w:pPr><w:rPr><w:del w:id=\"1\"/></w:rPr></w:pPr>" + r("b")) << "a\nb\n"
        << true;
    // An inserted paragraph mark is an ordinary paragraph end.
    QTest::newRow("inserted paragraph mark")
        << p("<w:pPr><w:rPr><w:ins w:id=\"1\"/></w:rPr></w:pPr>" + r("a")) + p(r("b")) << "a\nb\n"
        << true;
    // Comment range markers and comment references add no text.
    QTest::newRow("comments")
        << p(r("a ") + "<w:commentRangeStart w:id=\"0\"/>" + r("b") +
             "<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r>")
        << "a b\n"
        << true;

    // Text boxes after the paragraph that holds them, each once.
    const QByteArray box = "<w:txbxContent>" + p(rp(kItalic, "Box")) + p(r("two")) + "</w:txbxContent>";
    // The same text box appears in both the Choice and the Fallback. The expectation shows its
    // text once, so only one branch is read.
    const QByteArray alternate =
        "<mc:AlternateContent><mc:Choice Requires=\"wps\"><w:drawing><wps:txbx>" + box +
        "</wps:txbx></w:drawing></mc:Choice><mc:Fallback><w:pict><v:shape><v:textbox>" + box +
        "</v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent>";
    // Text box paragraphs follow the paragraph that holds the box. Around the box, "Before " and
    // "after." are both italic, so their spans merge across the box.
    QTest::newRow("text box with fallback")
        << p(rp(kItalic, "Before ") + "<w:r>" + alternate + "</w:r>" + rp(kItalic, "after.")) + p(r("Next"))
        << "<i>Before after.</i>\n<i>Box</i>\ntwo\nNext\n"
        << true;
    // No namespace is declared for wpg in the document part, and the reader takes the Fallback
    // instead of the Choice.
    QTest::newRow("choice not understood: the fallback")
        << p("<w:r><mc:AlternateContent><mc:Choice Requires=\"wpg\"><w:t>choice</w:t></mc:Choice>"
             "<mc:Fallback><w:t>fallback</w:t></mc:Fallback></mc:AlternateContent></w:r>")
        << "fallback\n"
        << true;
    // When two choices can both be read, only the first is used and the Fallback is skipped.
    QTest::newRow("only the first understood choice")
        << p("<w:r><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:t>one</w:t></mc:Choice>"
             "<mc:Choice "
             "Requires=\"wps\"><w:t>two</w:t></mc:Choice><mc:Fallback><w:t>three</w:t></mc:Fallback>"
             "</mc:AlternateContent></w:r>")
        << "one\n"
        << true;
    // Each box follows the paragraph that holds it. The outer paragraph gives "ae", the outer box
    // "bd", and the inner box, held in that paragraph, comes last as "c".
    QTest::newRow("box in a box") << p(r("a") + "<w:r><w:txbxContent>" +
                                       p(r("b") + "<w:r><w:txbxContent>" + p(r("c")) +
                                         "</w:txbxContent></w:r>" + r("d")) +
                                       "</w:txbxContent></w:r>" + r("e"))
                                  << "ae\nbd\nc\n"
                                  << true;

    // Level-1 headings by the paragraph's own outline level.
    QTest::newRow("outline level 0") << p("<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr>" + r("  The ") +
                                          rp(kItalic, "Storm")) +
                                            p(r("x"))
                                     << "<h>  The <i>Storm</i>\nx\n"
                                     << true;
    // Outline level 0 marks a level-1 heading, as the preceding row shows with leading spaces
    // kept. Level 1 is a second-level heading and gets no mark.
    QTest::newRow("outline level 1") << p("<w:pPr><w:outlineLvl w:val=\"1\"/></w:pPr>" + r("Part"))
                                     << "Part\n"
                                     << true;
    // A heading of only white space gets no heading mark; its text is still kept.
    QTest::newRow("empty heading") << p("<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr>" + r(" ")) << " \n"
                                   << true;

    // Section properties: not text.
    QTest::newRow("section properties")
        << p(r("a")) + "<w:sectPr><w:footnotePr><w:numRestart w:val=\"eachSect\"/></w:footnotePr></w:sectPr>"
        << "a\n"
        << true;

    // Values the scanner leaves to the walk: the answer is the same.
    QTest::newRow("attribute value with a reference")
        << p(rp("<w:i w:val=\"&#48;\"/>", "a") + rp("<w:b w:val=\"o&#110;\"/>", "b")) << "a<b>b</b>\n"
        << false;
}

// The body case runs the scanner alone first to confirm the expected accept or decline. The
// attribute-reference row expects a decline, and readBothWays then checks that the walk still
// gives the same text.
void TestDocxFidelity::body() {
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(bool, scanned);
    const QByteArray xml = documentPart(body);
    ScannedText fast;
    // scanDocxBody returns whether it handled the part. Its output is not compared here, because
    // readBothWays already compares the scanner's reading with the walk.
    QCOMPARE(scanDocxBody(xml, &fast), scanned);
    const Read read = readBothWays(makeZip({{"word/document.xml", xml}}));
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(readable(read.text), text);
    QVERIFY2(marksBroken(read.text).isEmpty(), qPrintable(marksBroken(read.text)));
}

void TestDocxFidelity::styles_data() {
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");

    // The style sheet gives every case the same styles. It includes inheritance through basedOn, a
    // character style turning off what its base sets, headings by outline level or name, a basedOn
    // cycle, and a style holding only tracked formatting.
    const QByteArray sheet =
        style("paragraph", "Normal", "Normal", "") +
        style("paragraph", "Quote", "Quote", "<w:basedOn w:val=\"Normal\"/><w:rPr><w:i/></w:rPr>") +
        style("paragraph", "QuoteChild", "Quote child", "<w:basedOn w:val=\"Quote\"/>") +
        style("character", "Emphasis", "Emphasis", "<w:rPr><w:i/></w:rPr>") +
        style("character", "Strong", "Strong", "<w:rPr><w:b/></w:rPr>") +
        style("character", "StrongEmphasis", "Strong emphasis",
              "<w:basedOn w:val=\"Strong\"/><w:rPr><w:i/></w:rPr>") +
        style("character", "Upright", "Upright",
              "<w:basedOn w:val=\"Emphasis\"/><w:rPr><w:i w:val=\"0\"/></w:rPr>") +
        style("character", "Sup", "Sup", "<w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>") +
        style("paragraph", "Heading1", "heading 1",
              "<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:i/></w:rPr>") +
        style("paragraph", "Ueberschrift1", "Heading 1", "") + style("paragraph", "Titre", "TITLE", "") +
        style("paragraph", "Kapitel", "Chapter", "<w:basedOn w:val=\"Heading1\"/>") +
        style("paragraph", "Heading2", "heading 2",
              "<w:basedOn w:val=\"Heading1\"/><w:pPr><w:outlineLvl "
              "w:val=\"1\"/></w:pPr>") +
        style("paragraph", "TitleBody", "Title body",
              "<w:basedOn w:val=\"Titre\"/><w:pPr><w:outlineLvl "
              "w:val=\"9\"/></w:pPr>") +
        style("paragraph", "Cycle1", "Cycle one", "<w:basedOn w:val=\"Cycle2\"/><w:rPr><w:b/></w:rPr>") +
        style("paragraph", "Cycle2", "Cycle two", "<w:basedOn w:val=\"Cycle1\"/>") +
        style("paragraph", "Changed", "Changed",
              "<w:rPr><w:rPrChange w:id=\"1\"><w:rPr><w:i/></w:rPr></w:rPrChange></w:rPr>");
    // Document defaults make every run italic unless something turns italic off.
    const QByteArray defaults =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:i/></w:rPr></w:rPrDefault></w:docDefaults>";
    // A paragraph style flagged as default, applied to paragraphs that name no style.
    const QByteArray italicNormal =
        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Body\"><w:name w:val=\"Body\"/>"
        "<w:rPr><w:i/></w:rPr></w:style>";

    // A character style's italic applies like direct formatting.
    QTest::newRow("character style") << sheet << p(r("a ") + rp("<w:rStyle w:val=\"Emphasis\"/>", "b"))
                                     << "a <i>b</i>\n";
    // StrongEmphasis adds italic to the bold it takes from Strong, and italic nests outside bold.
    QTest::newRow("character style based on another")
        << sheet << p(rp("<w:rStyle w:val=\"StrongEmphasis\"/>", "a")) << "<i><b>a</b></i>\n";
    // Upright inherits italic from Emphasis and turns it off itself, so the run is plain.
    QTest::newRow("character style turning off what its base sets")
        << sheet << p(rp("<w:rStyle w:val=\"Upright\"/>", "a")) << "a\n";
    // The paragraph style's italic covers both runs and they merge into one span.
    QTest::newRow("paragraph style") << sheet << ps("Quote", r("a ") + r("b")) << "<i>a b</i>\n";
    // QuoteChild has no formatting of its own and takes italic from Quote through basedOn.
    QTest::newRow("paragraph style through its base") << sheet << ps("QuoteChild", r("a")) << "<i>a</i>\n";
    // A direct val 0 turns off the italic that comes from the paragraph style.
    QTest::newRow("run turns the paragraph style off")
        << sheet << ps("Quote", r("a ") + rp("<w:i w:val=\"0\"/>", "b")) << "<i>a</i> b\n";
    // Italic from the character style toggles italic from the paragraph style off rather than
    // adding to it, so "b" is plain.
    QTest::newRow("character style toggles the paragraph style")
        << sheet << ps("Quote", r("a ") + rp("<w:rStyle w:val=\"Emphasis\"/>", "b")) << "<i>a</i> b\n";
    // Direct formatting sets italic outright, whatever the style toggles gave.
    QTest::newRow("direct formatting over the toggle")
        << sheet << ps("Quote", rp("<w:rStyle w:val=\"Emphasis\"/><w:i/>", "b")) << "<i>b</i>\n";
    // Bold from a character style does not cancel italic from the paragraph style, so bold nests
    // inside the italic span.
    QTest::newRow("bold style in an italic paragraph")
        << sheet << ps("Quote", r("a ") + rp("<w:rStyle w:val=\"Strong\"/>", "b")) << "<i>a <b>b</b></i>\n";
    // A direct baseline overrides superscript from the run's style, so only "1" is raised.
    QTest::newRow("superscript style, baseline direct")
        << sheet
        << p(rp("<w:rStyle w:val=\"Sup\"/>", "1") +
             rp("<w:rStyle w:val=\"Sup\"/><w:vertAlign w:val=\"baseline\"/>", "2"))
        << "<sup>1</sup>2\n";
    // Unknown paragraph and character style ids are ignored and the text stays plain.
    QTest::newRow("unknown style") << sheet << ps("Nothing", rp("<w:rStyle w:val=\"Nothing\"/>", "a"))
                                   << "a\n";
    // Cycle1 and Cycle2 name each other as base. Reading still finishes, and Cycle1's own bold
    // applies.
    QTest::newRow("styles based on each other") << sheet << ps("Cycle1", r("a")) << "<b>a</b>\n";
    // Formatting found only inside rPrChange in a style is ignored, as in runs.
    QTest::newRow("earlier style formatting ignored") << sheet << ps("Changed", r("a")) << "a\n";
    // Default italic applies to both paragraphs. Quote's own italic does not cancel it, so "b"
    // stays italic.
    QTest::newRow("document defaults")
        << defaults + sheet << p(r("a")) + ps("Quote", r("b")) << "<i>a</i>\n<i>b</i>\n";
    // The default paragraph style makes the unstyled paragraph italic, while a paragraph naming
    // Normal has no italic.
    QTest::newRow("default paragraph style")
        << italicNormal + sheet << p(r("a")) + ps("Normal", r("b")) << "<i>a</i>\nb\n";

    // In a level-1 heading the style's bold and italic are left out. The character style and
    // direct bold still show.
    QTest::newRow("a heading's style formatting left out")
        << sheet << ps("Heading1", r("The ") + rp("<w:rStyle w:val=\"Emphasis\"/>", "Storm") + rp(kBold, "!"))
        << "<h>The <i>Storm</i><b>!</b>\n";
    // Heading1 is a heading through its outline level 0, and the heading mark comes first in the
    // line.
    QTest::newRow("heading 1 by outline level")
        << sheet << ps("Heading1", r("The Storm")) << "<h>The Storm\n";
    // "Heading 1" is accepted as a heading name whatever its case, while a style named TITLE is
    // not a heading.
    QTest::newRow("heading 1 by name in any case; a title is no chapter")
        << sheet << ps("Ueberschrift1", r("A")) + ps("Titre", r("B")) << "<h>A\nB\n";
    // Kapitel inherits outline level 0 from Heading1 and so is a heading.
    QTest::newRow("based on heading 1") << sheet << ps("Kapitel", r("One")) << "<h>One\n";
    // Heading2 sets outline level 1 over its base, so it is no level-1 heading. The bold and
    // italic inherited from Heading1 therefore appear.
    QTest::newRow("heading 2 based on heading 1")
        << sheet << ps("Heading2", r("Two")) << "<i><b>Two</b></i>\n";
    // TitleBody sets outline level 9 over its base Titre, and the paragraph gets no heading mark.
    QTest::newRow("outline level over the name") << sheet << ps("TitleBody", r("x")) << "x\n";
    // The paragraph's own outline level 2 wins over the style's level 0, so no heading mark
    // appears and the style formatting shows.
    QTest::newRow("own outline level over the style")
        << sheet << p("<w:pPr><w:pStyle w:val=\"Heading1\"/><w:outlineLvl w:val=\"2\"/></w:pPr>" + r("x"))
        << "<i><b>x</b></i>\n";
    // An empty heading paragraph gives an empty line without a heading mark, and the next heading
    // still gets its mark.
    QTest::newRow("empty heading") << sheet << ps("Heading1", "") + ps("Heading1", r("A")) << "\n<h>A\n";
    // A heading holding only a tab gets no mark and keeps the tab.
    QTest::newRow("heading of white space only") << sheet << ps("Heading1", "<w:r><w:tab/></w:r>") << "\t\n";
}

// Only the document and styles parts are written, so defaults and the default paragraph style come
// from the styles part alone.
void TestDocxFidelity::styles() {
    QFETCH(QByteArray, styles);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    const Read read = readBothWays(
        makeZip({{"word/document.xml", documentPart(body)}, {"word/styles.xml", stylesPart(styles)}}));
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(readable(read.text), text);
    QVERIFY2(marksBroken(read.text).isEmpty(), qPrintable(marksBroken(read.text)));
}

void TestDocxFidelity::notes_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("footnotes");
    QTest::addColumn<QByteArray>("endnotes");
    QTest::addColumn<QString>("text");

    // Separator and continuation separator entries with ids -1 and 0; the "separators are not
    // notes" case refers to these ids.
    const QByteArray separators =
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r>"
        "</w:p></w:footnote>";
    // Builds one footnote entry with the given id and paragraphs.
    auto note = [](const QByteArray& id, const QByteArray& paragraphs) {
        return "<w:footnote w:id=\"" + id + "\">" + paragraphs + "</w:footnote>";
    };
    // The footnoteRef run that numbers a note inside its own text; the expectations show it
    // dropped.
    const QByteArray number =
        "<w:r><w:rPr><w:rStyle w:val=\"FootnoteReference\"/></w:rPr><w:footnoteRef/></w:r>";
    // A reference run formatted as superscript. The expectations show no superscript span, so the
    // reference's own formatting adds no mark.
    auto ref = [](const QByteArray& id) {
        return "<w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr><w:footnoteReference w:id=\"" + id +
               "\"/></w:r>";
    };

    // The note is placed where it is referenced, between note marks. The space after the number at
    // its start is dropped, leaving "A".
    QTest::newRow("footnote") << p(r("Word") + ref("1") + r(" more."))
                              << separators + note("1", p(number + r(" A ") + rp(kItalic, "note") + r(".")))
                              << QByteArray() << "Word<n>A <i>note</i>.</n> more.\n";
    // Note paragraphs are separated by a note paragraph mark, and the empty middle paragraph adds
    // none.
    QTest::newRow("note of two paragraphs")
        << p(r("a") + ref("2")) << note("2", p(number + r(" One.")) + p(r("")) + p(rp(kBold, "Two")))
        << QByteArray() << "a<n>One.<np><b>Two</b></n>\n";
    // The body's italic span stays open around the note, and the note text inside takes no italic
    // from it.
    QTest::newRow("note inside italic text") << p(rp(kItalic, "a") + ref("1") + rp(kItalic, "b"))
                                             << note("1", p(r("n"))) << QByteArray() << "<i>a<n>n</n>b</i>\n";
    // References to the separator ids give nothing.
    QTest::newRow("separators are not notes")
        << p(r("a") + ref("0") + ref("-1")) << separators << QByteArray() << "a\n";
    // A reference to an id with no note gives nothing.
    QTest::newRow("unknown note") << p(r("a") + ref("9")) << note("1", p(r("n"))) << QByteArray() << "a\n";
    // Only the first reference to a note brings in its text; the second adds nothing.
    QTest::newRow("note referenced twice")
        << p(r("a") + ref("1") + r("b") + ref("1")) << note("1", p(r("n"))) << QByteArray() << "a<n>n</n>b\n";
    // A note with only its number and a space gives no note marks at all.
    QTest::newRow("empty note") << p(r("a") + ref("1")) << note("1", p(number + r(" "))) << QByteArray()
                                << "a\n";
    // A reference inside a note is dropped, so notes never nest; the inner note's text does not
    // appear.
    QTest::newRow("reference inside a note dropped")
        << p(r("a") + ref("1")) << note("1", p(r("x") + ref("2") + r("y"))) + note("2", p(r("inner")))
        << QByteArray() << "a<n>xy</n>\n";
    // Inside a note a line break stays a mark, but a line feed becomes a space, because a note
    // must stay on one line.
    QTest::newRow("breaks and line ends in a note")
        << p(r("a") + ref("1")) << note("1", p("<w:r><w:t>x</w:t><w:br/><w:t>y&#10;z</w:t><w:tab/></w:r>"))
        << QByteArray() << "a<n>x<br>y z\t</n>\n";
    // A deleted paragraph mark in a note joins "x " and "y" without a note paragraph mark, and
    // deleted text is dropped as in the body.
    QTest::newRow("tracked changes in a note")
        << p(r("a") + ref("1"))
        << note("1", p("<w:pPr><w:rPr><w:del w:id=\"3\"/></w:rPr></w:pPr>" + r("x ") +
                       "<w:del w:id=\"4\"><w:r><w:delText>gone</w:delText></w:r></w:del>") +
                         p(r("y")))
        << QByteArray() << "a<n>x y</n>\n";
    // An endnote reference takes its text from the endnotes part. The footnote with the same id is
    // not used.
    QTest::newRow("endnote") << p(r("a") + "<w:r><w:endnoteReference w:id=\"1\"/></w:r>")
                             << note("1", p(r("foot")))
                             << "<w:endnote w:id=\"1\">" + p("<w:r><w:endnoteRef/></w:r>" + r(" end")) +
                                    "</w:endnote>"
                             << "a<n>end</n>\n";
    // A note inside a heading stays on the heading's line after the heading mark.
    QTest::newRow("note in a heading")
        << p("<w:pPr><w:outlineLvl w:val=\"0\"/></w:pPr>" + r("Title") + ref("1")) << note("1", p(r("n")))
        << QByteArray() << "<h>Title<n>n</n>\n";
}

void TestDocxFidelity::notes() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, footnotes);
    QFETCH(QByteArray, endnotes);
    QFETCH(QString, text);
    // Notes parts are added only when their column is not empty, so the rows with an empty
    // endnotes column read an archive without that part.
    QList<QPair<QByteArray, QByteArray>> parts{{"word/document.xml", documentPart(body)}};
    if (!footnotes.isEmpty())
        parts.append({"word/footnotes.xml", notesPart("footnotes", footnotes)});
    if (!endnotes.isEmpty())
        parts.append({"word/endnotes.xml", notesPart("endnotes", endnotes)});
    const Read read = readBothWays(makeZip(parts));
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(readable(read.text), text);
    QVERIFY2(marksBroken(read.text).isEmpty(), qPrintable(marksBroken(read.text)));
}

void TestDocxFidelity::notesRestart_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("restart");
    // A section properties element carrying only a footnote restart value.
    auto sect = [](const char* restart) {
        return "<w:sectPr><w:footnotePr><w:numRestart w:val=\"" + QByteArray(restart) +
               "\"/></w:footnotePr></w:sectPr>";
    };
    // Every row ends with this paragraph. The first row of the earlier-section case is an empty
    // paragraph, hence the endsWith check in notesRestart.
    const QByteArray text = p(r("a"));
    // With no setting anywhere, notes do not restart.
    QTest::newRow("nothing said") << QByteArray() << text << false;
    // The settings part's footnote restart rule applies when no section states one.
    QTest::newRow("settings: each section")
        << QByteArray("<w:footnotePr><w:numRestart w:val=\"eachSect\"/></w:footnotePr>") << text << true;
    QTest::newRow("settings: continuous")
        << QByteArray("<w:footnotePr><w:numRestart w:val=\"continuous\"/></w:footnotePr>") << text << false;
    // A restart rule for endnotes does not count for footnotes.
    QTest::newRow("settings: endnotes only")
        << QByteArray("<w:endnotePr><w:numRestart w:val=\"eachSect\"/></w:endnotePr>") << text << false;
    // In the final section properties, any value other than continuous, here eachPage, gives true.
    QTest::newRow("last section: each page") << QByteArray() << text + sect("eachPage") << true;
    // Only the final section counts. An eachSect in a paragraph's section properties is overruled
    // by a final continuous.
    QTest::newRow("an earlier section only")
        << QByteArray() << p("<w:pPr>" + sect("eachSect") + "</w:pPr>") + text + sect("continuous") << false;
    // A final eachSect gives true even though an earlier section says continuous.
    QTest::newRow("the last section")
        << QByteArray() << p("<w:pPr>" + sect("continuous") + "</w:pPr>" + r("a")) + sect("eachSect") << true;
}

void TestDocxFidelity::notesRestart() {
    QFETCH(QByteArray, settings);
    QFETCH(QByteArray, body);
    QFETCH(bool, restart);
    QList<QPair<QByteArray, QByteArray>> parts{{"word/document.xml", documentPart(body)}};
    if (!settings.isEmpty())
        parts.append({"word/settings.xml", settingsPart(settings)});
    // The flag is checked through readBothWays, where the scanner and the walk must agree on it.
    const Read read = readBothWays(makeZip(parts));
    QVERIFY2(read.ok, qPrintable(read.error));
    // endsWith allows for the empty line that the paragraph with only section properties leaves in
    // one row.
    QVERIFY(readable(read.text).endsWith(QStringLiteral("a\n")));
    QCOMPARE(read.restart, restart);
    // readDocxText reports the same flag, so the two entry points agree on it.
    const DocumentText text = readDocxText(makeZip(parts));
    QCOMPARE(text.notesRestartEachSection, restart);
}

void TestDocxFidelity::notesPartErrors() {
    // Body shared by the error cases, holding one plain paragraph.
    const QByteArray body = documentPart(p(r("a")));
    // Notes that cannot be read are an error; styles and settings that cannot be read are left out.
    const Read brokenNotes = readBothWays(
        makeZip({{"word/document.xml", body}, {"word/footnotes.xml", "<w:footnotes><w:footnote>"}}));
    // An unterminated footnotes part makes the whole reading fail, both ways.
    QVERIFY(!brokenNotes.ok);
    // The error names the document text even though the notes part is the one that failed.
    QVERIFY2(brokenNotes.error.startsWith(QLatin1String("The document text is not well-formed XML")),
             qPrintable(brokenNotes.error));
    // An unterminated styles part and a settings part with a DOCTYPE are both left out, and
    // reading goes on.
    const Read brokenStyles = readBothWays(makeZip({{"word/document.xml", body},
                                                    {"word/styles.xml", "<w:styles>"},
                                                    {"word/settings.xml", "<!DOCTYPE x><x/>"}}));
    QVERIFY2(brokenStyles.ok, qPrintable(brokenStyles.error));
    // The raw text ends its line with CRLF.
    QCOMPARE(brokenStyles.text, QStringLiteral("a\r\n"));
    // The body's own error comes first.
    const Read both = readBothWays(
        makeZip({{"word/document.xml", "<w:document>"}, {"word/footnotes.xml", "<!DOCTYPE x><x/>"}}));
    // With both the body and the notes broken, the body's error is the one reported.
    QVERIFY(!both.ok);
    QVERIFY2(both.error.startsWith(QLatin1String("The document text is not well-formed XML")),
             qPrintable(both.error));
    // Notes found through the document's relationships, under another name.
    const QByteArray rels =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"r1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes\" "
        "Target=\"notes/foot.xml\"/></Relationships>";
    // The relationship target is relative to word/, so notes/foot.xml names word/notes/foot.xml. A
    // default-named part with other text is also present to show which one is used.
    const Read related = readBothWays(makeZip(
        {{"word/document.xml", documentPart(p(r("a") + "<w:r><w:footnoteReference w:id=\"1\"/></w:r>"))},
         {"word/_rels/document.xml.rels", rels},
         {"word/notes/foot.xml",
          notesPart("footnotes", "<w:footnote w:id=\"1\">" + p(r("n")) + "</w:footnote>")},
         {"word/footnotes.xml",
          notesPart("footnotes", "<w:footnote w:id=\"1\">" + p(r("wrong")) + "</w:footnote>")}}));
    QVERIFY2(related.ok, qPrintable(related.error));
    // The note comes from the relationship's target, not from word/footnotes.xml.
    QCOMPARE(readable(related.text), QStringLiteral("a<n>n</n>\n"));
}

void TestDocxFidelity::symbols_data() {
    // Each row gives a w:sym font name, its w:char hex code and the expected character, or an
    // empty string where the symbol gives nothing.
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<QString>("text");
    // A Symbol code in the F0 range is mapped to the matching Unicode character.
    QTest::newRow("Symbol alpha") << QByteArray("Symbol") << QByteArray("F061") << QStringLiteral("\u03B1");
    // A Symbol code without the F0 prefix gives the character expected here as well.
    QTest::newRow("Symbol low code") << QByteArray("Symbol") << QByteArray("0044")
                                     << QStringLiteral("\u0394");
    // Font name and hex digits are matched whatever their case.
    QTest::newRow("Symbol bullet") << QByteArray("symbol") << QByteArray("f0b7") << QStringLiteral("\u2022");
    QTest::newRow("Symbol arrow") << QByteArray("Symbol") << QByteArray("F0AE") << QStringLiteral("\u2192");
    // A Symbol code with no mapped character gives nothing.
    QTest::newRow("Symbol unused slot") << QByteArray("Symbol") << QByteArray("F080") << QString();
    QTest::newRow("Wingdings smile") << QByteArray("Wingdings") << QByteArray("F04A")
                                     << QStringLiteral("\u263A");
    QTest::newRow("Wingdings check") << QByteArray("Wingdings") << QByteArray("F0FC")
                                     << QStringLiteral("\u2713");
    // A Wingdings code with no mapped character falls back to its low byte as a Latin-1 character.
    QTest::newRow("Wingdings unmapped")
        << QByteArray("Wingdings") << QByteArray("F0D0") << QStringLiteral("\u00D0");
    // For fonts with no table, F0xx codes give the character of the low byte, so F041 gives "A".
    QTest::newRow("other font, private code")
        << QByteArray("Webdings") << QByteArray("F041") << QStringLiteral("A");
    // A low byte that is a control character gives nothing.
    QTest::newRow("other font, control code") << QByteArray("Webdings") << QByteArray("F009") << QString();
    // A code outside the F0 range is taken as the character itself.
    QTest::newRow("ordinary character")
        << QByteArray("Times New Roman") << QByteArray("00E9") << QStringLiteral("\u00E9");
    // Codes that collide with mark characters are dropped, as they are in text.
    QTest::newRow("a mark's character") << QByteArray("Arial") << QByteArray("FDD0") << QString();
    // Private use codes outside the F0 range give nothing.
    QTest::newRow("other private use") << QByteArray("Arial") << QByteArray("E001") << QString();
    // An invalid hex digit makes the whole code give nothing.
    QTest::newRow("not hexadecimal") << QByteArray("Symbol") << QByteArray("F0G1") << QString();
    // A missing code gives nothing and does not fail the reading.
    QTest::newRow("no code") << QByteArray("Symbol") << QByteArray() << QString();
}

void TestDocxFidelity::symbols() {
    QFETCH(QByteArray, font);
    QFETCH(QByteArray, code);
    QFETCH(QString, text);
    // The symbol sits in an italic run after italic "a", so any character it gives joins the same
    // span. When it gives nothing, the span holds only "a".
    const QByteArray body = p(rp(kItalic, "a") + "<w:r><w:rPr><w:i/></w:rPr><w:sym w:font=\"" + font +
                              "\" w:char=\"" + code + "\"/></w:r>");
    const Read read = readBothWays(makeZip({{"word/document.xml", documentPart(body)}}));
    QVERIFY2(read.ok, qPrintable(read.error));
    // No marksBroken check here, because each expectation is a single italic span.
    QCOMPARE(readable(read.text), QStringLiteral("<i>a") + text + QStringLiteral("</i>\n"));
}

void TestDocxFidelity::fixtures_data() {
    // Written by tests/data/import/docx/make_fixtures.sh: pandoc from notes.md, LibreOffice from
    // changes.fodt.
    QTest::addColumn<QString>("name");
    // The expected text covers headings, nested spans, notes with two paragraphs, sub- and
    // superscript and a hard break as written by two word processors.
    QTest::addColumn<QString>("text");
    // Neither fixture sets a footnote restart rule.
    QTest::addColumn<bool>("restart");
    QTest::newRow("pandoc")
        << QStringLiteral("notes.docx")
        << QStringLiteral("<h>The Storm\n"
                          "It came <i>first</i> at night, <b>loud</b> and <i>then <b>louder</b></i>."
                          "<n>A note with <i>emphasis</i>.<np>And a second paragraph.</n> The keeper "
                          "wrote H<sub>2</sub>O and x<sup>2</sup> in his log.<n>Short note.</n>\n"
                          "Second paragraph with a hard<br>break and an end.\n"
                          "<h>Calm\n"
                          "The sea lay still.\n")
        << false;
    QTest::newRow("LibreOffice") << QStringLiteral("changes.docx")
                                 << QStringLiteral(
                                        "<h>Chapter One\n"
                                        "She <i>walked</i> to the <b>old</b> <i><b>harbour</b></i> and "
                                        "<u>waited</u>.<n>The harbour was <i>closed</i>.</n>\n"
                                        "Kept new words and old ones.\n")
                                 << false;
}

void TestDocxFidelity::fixtures() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, restart);
    // Fixtures are whole archives read from the test data directory rather than built with
    // makeZip.
    const QByteArray archive = test::readFixture(QStringLiteral("import/docx/") + name);
    const Read read = readBothWays(archive);
    QVERIFY2(read.ok, qPrintable(read.error));
    QCOMPARE(readable(read.text), text);
    QCOMPARE(read.restart, restart);
    QVERIFY2(marksBroken(read.text).isEmpty(), qPrintable(marksBroken(read.text)));
    // What these word processors write is read by the scanner, body and notes.
    const docx::ArchivePart body = docx::readArchivePart(archive, "word/document.xml", kMaxDocxPartSize);
    // The body part is read out of the archive directly, with the same size limit the reader uses.
    QVERIFY(body.ok);
    ScannedText scanned;
    // The scanner must accept the body part of both fixtures, not just the walk.
    QVERIFY(scanDocxBody(body.bytes, &scanned));
    const docx::ArchivePart notes = docx::readArchivePart(archive, "word/footnotes.xml", kMaxDocxPartSize);
    QVERIFY(notes.ok);
    // referenceNotes reads the footnotes part on its own. The test expects it both to succeed and
    // to report that the scanner handled the part.
    const docx::NotesRead fast = docx::referenceNotes(notes.bytes, true);
    QVERIFY(fast.ok && fast.scanned);
    // Each fixture has at least one footnote, so an empty result would mean notes were lost.
    QVERIFY(!fast.notes.footnotes.empty());
}

// Runs the test without a GUI application object. The moc include below is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDocxFidelity)
#include "tst_docxfidelity.moc"
