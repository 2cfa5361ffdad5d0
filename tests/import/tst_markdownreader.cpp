// Markdown manuscripts read by cmark-gfm into lines with the marks of inlinemarks.h.
#include "import/markdownreader.h"
#include "support/fixtures.h"
#include "support/markcheck.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

using namespace qs;
using qs::test::withMarks;

namespace {} // namespace

// These tests check readMarkdownUtf8: the exact marked output for each Markdown construct, and a
// randomized check that words are neither lost, duplicated nor reordered.
class TestMarkdownReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
    void everyWordOnceAndInOrder();
};

// Expected texts use brace names that read() converts with withMarks. Each paragraph, heading,
// code line, list item or table cell ends in one CR LF, with no empty lines between.
void TestMarkdownReader::read_data() {
    QTest::addColumn<QByteArray>("markdown");
    QTest::addColumn<QString>("expected"); // readable, see withMarks

    // A soft wrap inside a paragraph becomes a single space.
    QTest::newRow("plain paragraphs")
        << QByteArray("One line\nwraps here.\n\nTwo.\n") << "One line wraps here.\r\nTwo.\r\n";
    QTest::newRow("emphasis") << QByteArray("An *italic* word and _another_.")
                              << "An {i}italic{/i} word and {i}another{/i}.\r\n";
    QTest::newRow("strong") << QByteArray("**bold** and __too__") << "{b}bold{/b} and {b}too{/b}\r\n";
    // Triple emphasis nests italic inside bold, for both "*" and "_".
    QTest::newRow("both at once") << QByteArray("***both*** and ___both___")
                                  << "{b}{i}both{/i}{/b} and {b}{i}both{/i}{/b}\r\n";
    QTest::newRow("strong inside emphasis") << QByteArray("*a **b** c*") << "{i}a {b}b{/b} c{/i}\r\n";
    QTest::newRow("emphasis inside strong") << QByteArray("**a *b* c**") << "{b}a {i}b{/i} c{/b}\r\n";
    QTest::newRow("emphasis ends with strong") << QByteArray("*a **b***") << "{i}a {b}b{/b}{/i}\r\n";
    QTest::newRow("intraword") << QByteArray("un*frigging*believable") << "un{i}frigging{/i}believable\r\n";
    // Delimiters with nothing between them stay literal characters.
    QTest::newRow("empty emphasis is text") << QByteArray("** and __") << "** and __\r\n";
    // Both ATX and setext level-1 headings get the heading mark and keep their inline formatting.
    QTest::newRow("level-1 headings")
        << QByteArray("# Chapter *One*\n\nText.\n\nSetext Title\n============\n")
        << "{h}Chapter {i}One{/i}\r\nText.\r\n{h}Setext Title\r\n";
    // Deeper headings become plain lines, and the closing "#####" is removed.
    QTest::newRow("other headings are paragraphs")
        << QByteArray("## Part\n\nSub\n---\n\n###### Deep #####\n") << "Part\r\nSub\r\nDeep\r\n";
    // A heading inside a block quote gets no heading mark.
    QTest::newRow("a heading in a quote is no chapter") << QByteArray("> # Not one") << "Not one\r\n";
    // An empty heading yields no line at all.
    QTest::newRow("empty heading") << QByteArray("#\n\nText") << "Text\r\n";
    // Each thematic break, whatever its spelling, becomes a "* * *" line.
    QTest::newRow("thematic breaks") << QByteArray("One\n\n---\n\nTwo\n\n* * *\n\n___\n")
                                     << "One\r\n* * *\r\nTwo\r\n* * *\r\n* * *\r\n";
    // The definition's content is put at the reference between note marks. Its indented second
    // paragraph follows a note paragraph mark.
    QTest::newRow("footnote with formatting")
        << QByteArray("Word[^a] end.\n\n[^a]: A *note* with **bold**.\n\n    Second paragraph.\n")
        << "Word{n}A {i}note{/i} with {b}bold{/b}.{np}Second paragraph.{/n} end.\r\n";
    // Each reference gets its own copy of the note, so "b" appears twice. A definition may come
    // before its first use, and an unreferenced definition is dropped.
    QTest::newRow("footnotes in order of reference")
        << QByteArray("[^z]: last\n\nA[^b] B[^z] C[^b]\n\n[^b]: bee\n\n[^unused]: never\n")
        << "A{n}bee{/n} B{n}last{/n} C{n}bee{/n}\r\n";
    // Emphasis is closed before the note and reopened after it, so the note never sits inside the
    // italics.
    QTest::newRow("reference inside emphasis")
        << QByteArray("*it[^1] goes*\n\n[^1]: note\n") << "{i}it{/i}{n}note{/n}{i} goes{/i}\r\n";
    // A reference inside a note is removed, and the definition it named is then unused and
    // dropped.
    QTest::newRow("reference in a note is dropped")
        << QByteArray("A[^1]\n\n[^1]: one[^2] more\n[^2]: two\n") << "A{n}one more{/n}\r\n";
    // An empty definition removes both the note and the reference.
    QTest::newRow("empty note is dropped") << QByteArray("A[^1] b\n\n[^1]:\n") << "A b\r\n";
    // A reference with no definition stays literal text.
    QTest::newRow("reference without definition is text") << QByteArray("A[^none]") << "A[^none]\r\n";
    // Two trailing spaces and a backslash before the newline are hard breaks and become marks; a
    // plain newline is soft and becomes a space.
    QTest::newRow("hard and soft breaks")
        << QByteArray("one  \ntwo\\\nthree\nfour") << "one{br}two{br}three four\r\n";
    QTest::newRow("break inside emphasis") << QByteArray("*one  \ntwo*") << "{i}one{br}two{/i}\r\n";
    // Backslash escapes and HTML entities are decoded to plain characters.
    QTest::newRow("escaped characters")
        << QByteArray("\\*not italic\\* \\_ \\# \\[x\\] &amp; &copy; &#x2014;")
        << "*not italic* _ # [x] & \u00A9 \u2014\r\n";
    // Inline and indented code keep "*" literally with no marks. Each code line becomes its own
    // line.
    QTest::newRow("code keeps its text") << QByteArray("use `a*b*` here\n\n    code *line*\n    second\n")
                                         << "use a*b* here\r\ncode *line*\r\nsecond\r\n";
    // Quote lines join into one paragraph. Each list item, and each paragraph of a loose item, is
    // a separate line.
    QTest::newRow("quotes and lists")
        << QByteArray("> quoted *x*\n> still\n\n- one\n- two\n\n1. first\n\n   more\n")
        << "quoted {i}x{/i} still\r\none\r\ntwo\r\nfirst\r\nmore\r\n";
    // Block HTML, comments and span tags are dropped with their text kept. sup, u, sub and br tags
    // become the matching marks.
    QTest::newRow("html dropped but formatting tags")
        << QByteArray("<div>\nblock\n</div>\n\nA<!-- c -->B <sup>2</sup> <u>u</u> H<sub>2</sub>O x<br>y "
                      "<span>s</span>")
        << "AB {sup}2{/sup} {u}u{/u} H{sub}2{/sub}O x{br}y s\r\n";
    // HTML italics directly followed by Markdown italics merge into one italic run.
    QTest::newRow("html emphasis joins markdown emphasis") << QByteArray("<i>a</i>*b*") << "{i}ab{/i}\r\n";
    // An unclosed "<b>" is closed at the paragraph's end, and the stray "</b>" in the next
    // paragraph is dropped.
    QTest::newRow("unbalanced html closes at paragraph end")
        << QByteArray("<b>a\n\nb</b> c") << "{b}a{/b}\r\nb c\r\n";
    // Links keep their text and formatting; images disappear.
    QTest::newRow("links keep text, pictures go")
        << QByteArray("[the *link*](http://x)![alt](p.png)") << "the {i}link{/i}\r\n";
    // A paragraph holding only an image produces no line.
    QTest::newRow("picture alone is no paragraph") << QByteArray("A\n\n![alt](p.png)\n\nB") << "A\r\nB\r\n";
    // Each table cell, header cells included, becomes its own line.
    QTest::newRow("table cells") << QByteArray("| a | b |\n|---|---|\n| 1 | *2* |\n")
                                 << "a\r\nb\r\n1\r\n{i}2{/i}\r\n";
    // Strikethrough markup is removed and its words are kept.
    QTest::newRow("strikethrough keeps its text") << QByteArray("~~gone~~ kept") << "gone kept\r\n";
    // Per the row name, the bytes between the letters are marks already present in the source.
    // They are removed, so only marks the reader writes itself reach the output.
    QTest::newRow("our marks in the source are dropped") << QByteArray("a\xEF\xB7\x90"
                                                                       "b\xEF\xB7\x9E"
                                                                       "c")
                                                         << "abc\r\n";
    // The leading UTF-8 byte-order mark is skipped, and the rest is read as UTF-8.
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBF# T\xC3\xA9") << "{h}T\u00E9\r\n";
    // This input is not valid UTF-8 and is read as Windows-1252; its quote bytes come out as curly
    // quotes inside the italics.
    QTest::newRow("windows-1252") << QByteArray("caf\xE9 *\x93x\x94*")
                                  << "caf\u00E9 {i}\u201Cx\u201D{/i}\r\n";
    // test::utf16Bytes encodes the text as UTF-16, little-endian when the flag is true and
    // big-endian when false.
    QTest::newRow("utf-16 le") << test::utf16Bytes(QStringLiteral("*\u00E9*\r\n\r\n# T"), true)
                               << "{i}\u00E9{/i}\r\n{h}T\r\n";
    QTest::newRow("utf-16 be") << test::utf16Bytes(QStringLiteral("**\u2014**"), false)
                               << "{b}\u2014{/b}\r\n";
    // Empty or blank input still reads successfully and yields no text.
    QTest::newRow("nothing") << QByteArray() << "";
    QTest::newRow("blank lines only") << QByteArray("\n\n  \n") << "";
}

// The reader must succeed; its error is printed otherwise. Beyond the exact text, markProblems
// must find nothing wrong with how the marks are arranged.
void TestMarkdownReader::read() {
    QFETCH(QByteArray, markdown);
    QFETCH(QString, expected);
    const MarkdownText r = readMarkdownUtf8(markdown);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(QString::fromUtf8(r.text), QString::fromUtf8(withMarks(expected)));
    QCOMPARE(test::markProblems(r.text), QStringList());
}

void TestMarkdownReader::everyWordOnceAndInOrder() {
    // Random manuscripts of numbered words, formatted, broken and annotated in every way the
    // reader knows: every word comes out once, in the order it was written (a note's words at its
    // reference), and the marks keep their promises.
    QRandomGenerator random(20240601);
    // Each of the 300 rounds builds a fresh manuscript from the fixed-seed generator, so a failing
    // round repeats on every run.
    for (int round = 0; round < 300; ++round) {
        int next = 0;
        QStringList expected;
        QByteArray body;
        QByteArray notes;
        int noteCount = 0;
        // Each call makes the next numbered word and appends it to expected at that moment. Note
        // words are created right after the word that references them, which is where the reader
        // puts them.
        auto word = [&] {
            const QByteArray w = "w" + QByteArray::number(next++);
            expected << QString::fromLatin1(w);
            return w;
        };
        // Five of the eight cases add a format; the remaining three leave the word plain.
        auto styled = [&](const QByteArray& w) -> QByteArray {
            switch (random.bounded(8)) {
            case 0:
                return "*" + w + "*";
            case 1:
                return "**" + w + "**";
            case 2:
                return "***" + w + "***";
            case 3:
                return "`" + w + "`";
            case 4:
                return "<sup>" + w + "</sup>";
            default:
                return w;
            }
        };
        const int paragraphs = 1 + random.bounded(5);
        for (int p = 0; p < paragraphs; ++p) {
            // The two empty starts make plain paragraphs more likely than headings, quotes or list
            // items.
            static const char* const kStarts[] = {"", "", "# ", "## ", "> ", "- ", "1. "};
            body += kStarts[random.bounded(int(std::size(kStarts)))];
            const int words = 1 + random.bounded(8);
            QByteArray span; // a run of words inside one emphasis
            for (int i = 0; i < words; ++i) {
                QByteArray piece = styled(word());
                // One word in six gets a note. Its definition, with a styled first word and a
                // plain second, is collected in notes and appended after the whole body.
                if (random.bounded(6) == 0) {
                    const QByteArray label = QByteArray::number(++noteCount);
                    piece += "[^" + label + "]";
                    const QByteArray first = styled(word());
                    const QByteArray second = word();
                    notes += "[^" + label + "]: " + first + " " + second + "\n\n";
                }
                const bool last = i == words - 1;
                // One piece in four is held back to share a single "_" emphasis with the pieces
                // after it. The last word is never held, so the span is flushed before the
                // paragraph ends.
                if (random.bounded(4) == 0 && !last) {
                    span += piece + " ";
                    continue;
                }
                if (!span.isEmpty()) {
                    body += "_" + span + piece + "_";
                    span.clear();
                } else {
                    body += piece;
                }
                // Between words, one gap in five is a hard break; the rest are spaces.
                if (!last)
                    body += random.bounded(5) == 0 ? "  \n" : " ";
            }
            body += "\n\n";
            // One paragraph in five is followed by a thematic break.
            if (random.bounded(5) == 0)
                body += "---\n\n";
        }
        const MarkdownText r = readMarkdownUtf8(body + notes);
        QVERIFY2(r.ok, qPrintable(r.error));
        const QStringList problems = test::markProblems(r.text);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n')) + QLatin1Char('\n') + body));
        QString text = QString::fromUtf8(r.text);
        // Marks are replaced by spaces so that words joined by a mark still split apart. "* * *"
        // lines come from thematic breaks and are removed before splitting on whitespace.
        for (QChar& c : text)
            if (marks::isMark(c))
                c = QLatin1Char(' ');
        text.remove(QStringLiteral("* * *"));
        const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // On a mismatch, the generated source and the reader's raw output are logged before the
        // comparison fails.
        if (words != expected)
            qWarning().noquote() << body + notes << "\n--\n" << QString::fromUtf8(r.text);
        QCOMPARE(words, expected);
    }
}

QTEST_GUILESS_MAIN(TestMarkdownReader)
#include "tst_markdownreader.moc"
