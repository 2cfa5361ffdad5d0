// The RTF writer and its escaping.
#include "print/printdocument.h"
#include "print/rtfwriter.h"

#include <QtTest>

using namespace qs::print;

namespace {

// Walks an RTF file as a reader does and reports the brace depth and the text of the body
// (outside destinations), so that a test can see what a reader would show.
struct RtfScan {
    // Lowest brace depth seen after the first byte and before the last non-blank byte. It starts
    // far above any real depth so that the first depth seen replaces it. A value below 1 means the
    // outer group closed, or depth went negative, inside the file.
    int minDepthBeforeEnd = 1000;
    // Depth after the last byte. 0 means every group that was opened was closed.
    int finalDepth = 0;
    bool endedEarly = false; // depth reached 0 before the last byte
};

// Counts braces and steps over the byte after each backslash, so escaped braces and doubled
// backslashes do not move the depth. In "\\\\}", the first backslash swallows the second, so the
// brace counts. In "\\}", it does not.
RtfScan scan(const QByteArray& rtf) {
    RtfScan s;
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\') {
            ++i; // the escaped character or the first letter of a control word
            continue;
        }
        if (c == '{')
            ++depth;
        else if (c == '}') {
            --depth;
            // The depth reaching 0 counts as early only if non-blank bytes follow, so a line end
            // after the final closing brace is allowed.
            if (depth == 0 && rtf.mid(i + 1).trimmed().size() > 0)
                s.endedEarly = true;
        }
        // The bound on i leaves out the last non-blank byte, the final closing brace, where depth
        // rightly falls to 0. For "{\\rtf1 x}" the minimum therefore stays 1.
        if (i > 0 && depth < s.minDepthBeforeEnd && i < rtf.trimmed().size() - 1)
            s.minDepthBeforeEnd = depth;
    }
    s.finalDepth = depth;
    return s;
}

} // namespace

class TestRtfWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void escape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("plain ASCII") << QStringLiteral("The Storm, part 2.")
                                     << QByteArray("The Storm, part 2.");
        QTest::newRow("backslash") << QStringLiteral("C:\\par") << QByteArray("C:\\\\par");
        QTest::newRow("braces") << QStringLiteral("{x}") << QByteArray("\\{x\\}");
        QTest::newRow("group breaker") << QStringLiteral("}\\b{") << QByteArray("\\}\\\\b\\{");
        // é is U+00E9, which is 233. Its fallback is '?'.
        QTest::newRow("Latin-1 letter") << QStringLiteral("caf\u00E9") << QByteArray("caf\\u233?");
        QTest::newRow("curly quotes fall back to straight")
            << QStringLiteral("\u201CHi\u201D \u2018x\u2019")
            << QByteArray("\\u8220\"Hi\\u8221\" \\u8216'x\\u8217'");
        QTest::newRow("dashes fall back to a hyphen")
            << QStringLiteral("a\u2014b\u2013c") << QByteArray("a\\u8212-b\\u8211-c");
        // U+FF01 is 65281, and 65281 - 65536 = -255.
        QTest::newRow("above 32767 is negative") << QStringLiteral("\uFF01") << QByteArray("\\u-255?");
        // U+1F600 is the pair D83D DE00. 55357 - 65536 = -10179 and 56832 - 65536 = -8704, each
        // with its own fallback.
        QTest::newRow("beyond the BMP as a surrogate pair")
            << QString::fromUcs4(U"\U0001F600") << QByteArray("\\u-10179?\\u-8704?");
        // A lone surrogate comes out as U+FFFD: 65533 - 65536 = -3.
        QTest::newRow("unpaired surrogate") << QString(QChar(0xD800)) << QByteArray("\\u-3?");
        // The space after \tab ends the control word, so the b that follows is not read as part of
        // it.
        QTest::newRow("tab") << QStringLiteral("a\tb") << QByteArray("a\\tab b");
        QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << QByteArray("a\\~b");
        // Bytes 0x01 and 0x1F are removed outright, with no fallback.
        QTest::newRow("control characters dropped") << QStringLiteral("a\x01\x1F"
                                                                      "b")
                                                    << QByteArray("ab");
        // Null text gives empty bytes.
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void escape() {
        QFETCH(QString, text);
        QFETCH(QByteArray, rtf);
        QCOMPARE(rtfEscape(text), rtf);
    }

    // CR LF, a lone CR and a lone LF each end a line. A final line end adds no empty line, while
    // empty lines before or between are kept.
    void splitLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("no final line end") << QStringLiteral("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("empty lines kept")
            << QStringLiteral("\r\na\r\n\r\nb\r\n") << QStringList{"", "a", "", "b"};
        QTest::newRow("lone CR and LF") << QStringLiteral("a\rb\nc") << QStringList{"a", "b", "c"};
        QTest::newRow("leading blanks kept") << QStringLiteral("     x\r\n") << QStringList{"     x"};
        // Empty text gives no lines, not one empty line.
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void splitLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(qs::print::splitLines(text), lines);
    }

    // One inch is 1440 twips and one point is 20. For example, 6 × 1440 = 8640, 0.45 × 1440 = 648
    // and 432 × 20 = 8640.
    void twips() {
        QCOMPARE(inchesToTwips(6.0), 8640);
        QCOMPARE(inchesToTwips(9.0), 12960);
        QCOMPARE(inchesToTwips(0.45), 648);
        QCOMPARE(pointsToTwips(432), 8640);
        // 0.8f is slightly above 0.8, so the product is about 1152.0002 twips before rounding to
        // 1152.
        QCOMPARE(pointsToTwips(0.8f * 72.0), 1152); // single precision rounds to the twip
        QCOMPARE(pointsToTwips(1), 20);
    }

    // The page setup of a 6 x 9 inch book: every length in twips, the gutter on the inside
    // margin, mirrored margins, odd and even headers, no different first page.
    void pageSetup() {
        Document doc;
        // Lengths are given in points. Each expected twip value is inches × 1440.
        doc.page.width = 6 * 72;
        doc.page.height = 9 * 72;
        doc.page.top = 0.8 * 72;
        doc.page.bottom = 0.75 * 72;
        doc.page.left = 0.7 * 72;
        doc.page.right = 0.55 * 72;
        doc.page.gutter = 0.2 * 72;
        doc.page.headerDistance = 0.45 * 72;
        doc.page.footerDistance = 0.4 * 72;
        // The section-level words \pgwsxn, \pghsxn and \marglsxn are expected to repeat the page
        // values within this one section.
        doc.sections = {Section{}};
        const QByteArray rtf = writeRtf(doc);
        // The gutter is folded into the inside margin, (0.7 + 0.2) × 1440 = 1296, and \gutter
        // itself is written as 0. \margr792 is 0.55 × 1440, \headery648 is 0.45 × 1440 and
        // \footery576 is 0.4 × 1440.
        for (const char* word :
             {"\\paperw8640", "\\paperh12960", "\\margl1296", "\\margr792", "\\margt1152", "\\margb1080",
              "\\gutter0", "\\margmirror", "\\facingp", "\\pgwsxn8640", "\\pghsxn12960", "\\marglsxn1296",
              "\\headery648", "\\footery576", "\\vertalt"})
            QVERIFY2(rtf.contains(word), word);
        // \titlepg would mark a different first page, which this setup does not ask for.
        QVERIFY(!rtf.contains("\\titlepg"));
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
        // Every group opened in the output must be closed by its end.
        QCOMPARE(scan(rtf).finalDepth, 0);
    }

    // Two sections: the second starts on an odd page, numbers its pages from 1 in centred
    // footers and carries the running heads; the first has empty headers and footers.
    void sections() {
        DocumentBuilder b;
        ParagraphFormat body;
        body.font = QStringLiteral("Liberation Serif");
        body.size = 11;
        body.align = Align::Justify;
        body.spaceAfter = 0;
        b.addParagraph(QStringLiteral("Front"), body);
        b.pageBreak();
        // The page break is still pending when the odd-page section break comes, so it stays in
        // the first section as an empty paragraph.
        b.sectionBreakOddPage();
        b.addParagraph(QStringLiteral("Chapter"), body);
        b.section().restartNumbering = true;
        b.section().pageNumbers = true;
        b.section().oddHeader = QStringLiteral("TITLE");
        b.section().evenHeader = QStringLiteral("AUTHOR");
        b.section().headerFormat.size = 9;
        b.section().headerFormat.align = Align::Center;
        b.section().footerFormat.align = Align::Center;
        const Document doc = b.finish();
        QCOMPARE(doc.sections.size(), 2);
        // The pending page break at the end of the first section leaves an empty page.
        QCOMPARE(doc.sections[0].paragraphs.size(), 2);
        QVERIFY(doc.sections[0].paragraphs[1].pageBreakBefore);
        QVERIFY(doc.sections[0].paragraphs[1].text.isEmpty());

        const QByteArray rtf = writeRtf(doc);
        // Everything before the first section end, including the font table, belongs to the first
        // part.
        const qsizetype split = rtf.indexOf("\\sect\n");
        QVERIFY(split > 0);
        const QByteArray first = rtf.left(split), second = rtf.mid(split);
        QVERIFY(second.contains("\\sectd\\sbkodd"));
        QVERIFY(second.contains("\\pgnrestart\\pgnstarts1"));
        // \headerr is the odd (right) page header and \headerl the even (left) one. \fs counts
        // half-points, so size 9 gives \fs18. No header font was set, so \f0 is used.
        QVERIFY(second.contains("{\\headerr \\pard\\plain\\qc\\f0\\fs18\\cf1 TITLE\\par}"));
        QVERIFY(second.contains("{\\headerl \\pard\\plain\\qc\\f0\\fs18\\cf1 AUTHOR\\par}"));
        QVERIFY(second.contains("{\\footerr \\pard\\plain\\qc"));
        QVERIFY(second.contains("{\\footerl \\pard\\plain\\qc"));
        // The second section has exactly two PAGE fields, one in each of its two footers.
        QCOMPARE(second.count("{\\field{\\*\\fldinst PAGE }"), 2);
        QVERIFY(!first.contains("PAGE"));
        QVERIFY(!first.contains("\\pgnrestart"));
        // \qj is justify, \sa0 is the zero space after, \f1 is Liberation Serif in the font table
        // and \fs22 is 11 pt.
        QVERIFY(first.contains("\\pard\\plain\\qj\\sa0\\f1\\fs22\\cf0 Front\\par"));
        // Entry \f0 holds the document's default font and the paragraph font follows as \f1.
        QVERIFY(first.contains(
            "{\\fonttbl{\\f0\\fnil\\fcharset0 Times New Roman;}{\\f1\\fnil\\fcharset0 Liberation Serif;}}"));
    }

    // No text, however hostile, can close a group early or leave one open.
    void hostileTextStaysText_data() {
        // Each row tries to close groups, inject control words, end on a lone backslash or break
        // out of a font table entry.
        QTest::addColumn<QString>("text");
        QTest::newRow("closing braces") << QStringLiteral("}}}} ha");
        QTest::newRow("control words") << QStringLiteral("\\par\\sect\\page{\\*\\fldinst PAGE}");
        QTest::newRow("trailing backslash") << QStringLiteral("ends with \\");
        QTest::newRow("font name breaker") << QStringLiteral("Evil;}{\\f9 x");
    }
    // The same text is used as body text, paragraph font, both headers and default font, so it
    // reaches the font table and the header groups as well as the body.
    void hostileTextStaysText() {
        QFETCH(QString, text);
        DocumentBuilder b;
        ParagraphFormat f;
        f.font = text;
        b.addParagraph(text, f);
        b.section().oddHeader = text;
        b.section().evenHeader = text;
        Document doc = b.finish();
        doc.defaultFont = text;
        const QByteArray rtf = writeRtf(doc);
        const RtfScan s = scan(rtf);
        QCOMPARE(s.finalDepth, 0);
        QVERIFY(!s.endedEarly);
        // A minimum below 1 would mean the outer group closed before the end of the file.
        QVERIFY(s.minDepthBeforeEnd >= 1);
        // Escaping doubles each backslash, so the text's run appears with a second backslash
        // before sect and never matches.
        QVERIFY(!rtf.contains("\\par\\sect"));
    }
};

QTEST_GUILESS_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
