// Text encodings and the CR LF adapter between stored texts and Qt's text widgets.
#include "text/crlftext.h"
#include "text/textcodec.h"

#include <QtTest>

using namespace qs;

class TestTextCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windows1252RoundTripsEveryByte();
    void encodeWritesReferencesForOtherCharacters_data();
    void encodeWritesReferencesForOtherCharacters();
    void decodeTextFile_data();
    void decodeTextFile();
    void manuscriptBytes_data();
    void manuscriptBytes();
    void bareAmpersands_data();
    void bareAmpersands();
    void crlfText_data();
    void crlfText();
    void crlfPositions();
    void documentRawText();
};

// Every one of the 256 bytes decodes to exactly one character and encodes back to the same byte.
void TestTextCodec::windows1252RoundTripsEveryByte() {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = decodeWindows1252(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.at(0x93), QChar(0x201C));
    QCOMPARE(text.at(0x97), QChar(0x2014));
    QCOMPARE(text.at(0x81), QChar(0x81)); // undefined byte kept as its control character
    // The round trip includes the undefined bytes, so they also map back from their control
    // characters.
    QCOMPARE(encodeWindows1252(text), all);
}

void TestTextCodec::encodeWritesReferencesForOtherCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Characters outside Windows-1252 become hexadecimal character references with uppercase
    // digits.
    QTest::newRow("greek alpha") << QStringLiteral("a\u03B1b") << QByteArray("a&#x3B1;b");
    // ó is in Windows-1252 and stays the single byte F3; the literal is split so that 'd' is not
    // read as part of the \xF3 hex escape.
    QTest::newRow("polish") << QStringLiteral("\u0141\u00F3d\u017A")
                            << QByteArray("&#x141;\xF3"
                                          "d&#x17A;");
    // The curly quotes and the em dash have their own Windows-1252 bytes: 0x93, 0x94 and 0x97.
    QTest::newRow("curly quotes and dash")
        << QStringLiteral("\u201CHi\u201D\u2014") << QByteArray("\x93Hi\x94\x97");
    // A character beyond the BMP is written as one reference to its code point, not as two
    // references for its surrogate halves.
    QTest::newRow("outside the BMP") << QString::fromUcs4(U"\U0001F600") << QByteArray("&#x1F600;");
    // An unpaired surrogate half has no code point, so each one becomes a reference to U+FFFD.
    QTest::newRow("lone surrogate halves")
        << QString(QChar(0xD800)) + QStringLiteral("x") + QChar(0xDC00) << QByteArray("&#xFFFD;x&#xFFFD;");
    // References make the bytes outgrow the text many times over.
    QTest::newRow("many references") << QStringLiteral("\u03B1").repeated(5000) + QStringLiteral("\u00E9")
                                     << QByteArray("&#x3B1;").repeated(5000) + "\xE9";
}

void TestTextCodec::encodeWritesReferencesForOtherCharacters() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeWindows1252(text), bytes);
}

void TestTextCodec::decodeTextFile_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9 \xE2\x80\x94") << QStringLiteral("caf\u00E9 \u2014");
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBFok") << QStringLiteral("ok");
    // Only the first mark is the file's; the next is a zero-width no-break space of the text.
    QTest::newRow("utf-8 with two boms")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFok") << QStringLiteral("\uFEFFok");
    // A file made of two marks keeps the second one as text, giving a single U+FEFF.
    QTest::newRow("utf-8 starting with a no-break space")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") << QStringLiteral("\uFEFF");
    // Bytes that are not valid UTF-8 are read as Windows-1252.
    QTest::newRow("windows-1252") << QByteArray("\x93quoted\x94 caf\xE9")
                                  << QStringLiteral("\u201Cquoted\u201D caf\u00E9");
    // A sequence cut off at the end makes the whole file Windows-1252, so C3 reads as Ã.
    QTest::newRow("truncated utf-8 is 1252") << QByteArray("ab\xC3") << QStringLiteral("ab\u00C3");
    // An overlong two-byte form is rejected as UTF-8.
    QTest::newRow("overlong utf-8 is 1252") << QByteArray("\xC0\xAF") << QStringLiteral("\u00C0\u00AF");
    // ED A0 80 would encode a surrogate, so UTF-8 is rejected and 0x80 reads as the euro sign
    // U+20AC.
    QTest::newRow("surrogate in utf-8 is 1252")
        << QByteArray("\xED\xA0\x80") << QStringLiteral("\u00ED\u00A0\u20AC");
    QTest::newRow("utf-8 outside the BMP") << QByteArray("smile \xF0\x9F\x98\x80")
                                           << QStringLiteral("smile ") + QString::fromUcs4(U"\U0001F600");
    // F4 90 would go past U+10FFFF, so UTF-8 is rejected and the undefined 0x90 stays as U+0090.
    QTest::newRow("beyond U+10FFFF is 1252")
        << QByteArray("\xF4\x90\x80\x80") << QStringLiteral("\u00F4\u0090\u20AC\u20AC");
    // A check may pass over plain ASCII a block at a time: a byte just past such a run counts.
    QTest::newRow("1252 byte after long ascii")
        << QByteArray("0123456789abcdefg\x93x") << QStringLiteral("0123456789abcdefg\u201Cx");
    // Eight ASCII bytes put the high byte first in the second block of eight.
    QTest::newRow("1252 byte at the end of a run")
        << QByteArray("01234567\x94") << QStringLiteral("01234567\u201D");
    // Sixteen ASCII bytes put the UTF-8 sequence at the start of the third block.
    QTest::newRow("utf-8 after long ascii")
        << QByteArray("0123456789abcdef\xE2\x80\x94") << QStringLiteral("0123456789abcdef\u2014");
    // A byte of 0x80 or more counts wherever it lies in a block of eight.
    for (int at = 0; at < 8; ++at) {
        // The head is 11 bytes plus at x's, so the high byte lands at offsets 11 to 18, one for
        // each of the eight positions in a block.
        const QByteArray head = QByteArray("ascii run, ") + QByteArray(at, 'x');
        const QString headText = QString::fromLatin1(head);
        QTest::addRow("utf-8 at %d in a word", at)
            << QByteArray(head + "\xE2\x80\x9Cq\xE2\x80\x9D tail of ascii")
            << headText + QStringLiteral("\u201Cq\u201D tail of ascii");
        QTest::addRow("1252 at %d in a word", at) << QByteArray(head + "\x93q\x94 tail of ascii")
                                                  << headText + QStringLiteral("\u201Cq\u201D tail of ascii");
        // E2 80 followed by q is incomplete UTF-8, so the file reads as Windows-1252: â, then €.
        QTest::addRow("broken utf-8 at %d in a word", at)
            << QByteArray(head + "\xE2\x80q tail of ascii")
            << headText + QStringLiteral("\u00E2\u20ACq tail of ascii");
    }
}

void TestTextCodec::decodeTextFile() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(qs::decodeTextFile(bytes), text);
}

void TestTextCodec::manuscriptBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf16");
    // The sample holds a character beyond the BMP, so its UTF-16 form carries a surrogate pair,
    // along with a CR LF.
    const QString sample =
        QStringLiteral("caf\u00E9 \u2014 ") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("\r\nline");
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // Each UTF-16 code unit is written as two bytes after the mark: low then high for le, high
    // then low for be.
    for (const QChar c : sample) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf-16 le") << le << sample << true;
    QTest::newRow("utf-16 be") << be << sample << true;
    QTest::newRow("utf-16 mark alone") << QByteArray("\xFF\xFE") << QString() << true;
    // Only the first mark is the file's.
    QTest::newRow("utf-16 le, two marks")
        << QByteArray("\xFF\xFE\xFF\xFEo\0k\0", 8) << QStringLiteral("\uFEFFok") << true;
    // A single byte left after the last full unit becomes U+FFFD.
    QTest::newRow("utf-16 odd last byte")
        << QByteArray("\xFF\xFEo\0k", 5) << QStringLiteral("o\uFFFD") << true;
    // D83D is a high surrogate followed by x rather than a low surrogate, so it becomes U+FFFD.
    QTest::newRow("utf-16 lone surrogate")
        << QByteArray("\xFE\xFF\xD8\x3D\0x", 6) << QStringLiteral("\uFFFDx") << true;
    // Without the mark, UTF-16 is not guessed: the bytes stay as they are.
    QTest::newRow("utf-16 without mark") << QByteArray("o\0k\0", 4) << QStringLiteral("o\0k\0") << false;
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF"
                                                  "caf\xC3\xA9")
                                    << QStringLiteral("caf\u00E9") << false;
    QTest::newRow("windows-1252") << QByteArray("\x93q\x94") << QStringLiteral("\u201Cq\u201D") << false;
}

void TestTextCodec::manuscriptBytes() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, utf16);
    QCOMPARE(decodeManuscriptBytes(bytes), text);
    // The flag starts opposite to the expected answer, so the compare proves that the call sets
    // it.
    bool wasUtf16 = !utf16;
    const QByteArray utf8 = utf16ToUtf8IfMarked(bytes, &wasUtf16);
    QCOMPARE(wasUtf16, utf16);
    // Marked UTF-16 comes back as UTF-8; anything else comes back as the same bytes.
    QCOMPARE(utf8, utf16 ? text.toUtf8() : bytes);
}

void TestTextCodec::bareAmpersands_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    // An ampersand is escaped unless it starts a complete named or numeric reference ending in
    // ';'.
    QTest::newRow("bare") << "Smith & Sons"
                          << "Smith &amp; Sons";
    QTest::newRow("entity kept") << "A&amp;B &mdash; &copy;"
                                 << "A&amp;B &mdash; &copy;";
    QTest::newRow("numeric kept") << "&#169; &#x3B1;"
                                  << "&#169; &#x3B1;";
    QTest::newRow("unterminated") << "&mdash and &#12"
                                  << "&amp;mdash and &amp;#12";
    // A reference needs at least one character of name or digits.
    QTest::newRow("empty reference") << "&; &#; &#x;"
                                     << "&amp;; &amp;#; &amp;#x;";
    QTest::newRow("at end") << "R&"
                            << "R&amp;";
    QTest::newRow("bare after an escaped one") << "Q&amp;A, then R&D"
                                               << "Q&amp;A, then R&amp;D";
    // Each ampersand of && is escaped on its own.
    QTest::newRow("bare between references") << "&#38; & &copy; && &#x26;"
                                             << "&#38; &amp; &copy; &amp;&amp; &#x26;";
    // Escaping leaves &amp; as it is, so applying it to its own output changes nothing.
    QTest::newRow("twice is once") << "&amp;amp; &amp;"
                                   << "&amp;amp; &amp;";
}

void TestTextCodec::bareAmpersands() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(escapeBareAmpersands(in), out);
}

void TestTextCodec::crlfText_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("widget");
    QTest::newRow("plain") << "abc"
                           << "abc";
    // toWidget turns each CR LF into LF and toStored turns each LF back, so every row must match
    // in both directions.
    QTest::newRow("lines") << "a\r\nb\r\n"
                           << "a\nb\n";
    QTest::newRow("empty lines") << "\r\n\r\nx"
                                 << "\n\nx";
}

void TestTextCodec::crlfText() {
    QFETCH(QString, stored);
    QFETCH(QString, widget);
    QCOMPARE(crlf::toWidget(stored), widget);
    QCOMPARE(crlf::toStored(widget), stored);
}

void TestTextCodec::crlfPositions() {
    const QString stored = QStringLiteral("ab\r\ncd\r\n\r\ne");
    const QString widget = crlf::toWidget(stored);
    QCOMPARE(widget, QStringLiteral("ab\ncd\n\ne"));
    // Every widget position maps to a stored position and back.
    for (int w = 0; w <= widget.size(); ++w)
        QCOMPARE(crlf::toWidgetPos(stored, crlf::toStoredPos(widget, w)), w);
    // Widget offset 3 is the c after one line end; the stored text has one extra CR before it, so
    // the stored offset is 4.
    QCOMPARE(crlf::toStoredPos(widget, 3), 4);  // start of "cd"
    // Three CR LF pairs come before e, so its stored offset is three more than widget offset 7.
    QCOMPARE(crlf::toStoredPos(widget, 7), 10); // "e"
    QCOMPARE(crlf::toWidgetPos(stored, 3), 2);  // between CR and LF: the line end
    // The stored text is 11 characters long, so its end maps to the widget end, 8.
    QCOMPARE(crlf::toWidgetPos(stored, 11), 8); // end of text
    QCOMPARE(crlf::toWidgetPos(stored, 99), 8); // clamped
}

void TestTextCodec::documentRawText() {
    // A text box's raw text separates paragraphs with U+2029 and soft lines with U+2028; both
    // become "\n", while a no-break space (which toPlainText() would turn into a blank) stays.
    const QString raw = QStringLiteral("One\u00a0two\u2029three\u2028four\u2029");
    QCOMPARE(crlf::fromRawText(raw), QStringLiteral("One\u00a0two\nthree\nfour\n"));
    // Converting on to stored text gives CR LF line ends and leaves the no-break space alone.
    QCOMPARE(crlf::toStored(crlf::fromRawText(raw)), QStringLiteral("One\u00a0two\r\nthree\r\nfour\r\n"));
}

QTEST_GUILESS_MAIN(TestTextCodec)
#include "tst_textcodec.moc"
