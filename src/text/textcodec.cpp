/*
 * Converts between bytes and text for the program's two encodings and escapes text for markup.
 * Decoding picks the encoding from the bytes: a UTF-16 mark first, then valid UTF-8, else
 * Windows-1252, which gives every byte a character and so never fails. Encoding to Windows-1252
 * goes through toWindows1252 and writes any other character as a hexadecimal numeric reference,
 * the form referenceLength recognizes, so escapeBareAmpersands leaves such output unchanged.
 */
#include "textcodec.h"

#include <QStringDecoder>
#include <array>

namespace qs {

namespace {

// 0x80..0x9F of Windows-1252; the undefined bytes map to themselves.
constexpr std::array<char16_t, 32> kHigh = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes below 0x80 and from 0xA0 up have the same code as their character; the rest are found by
// searching the 32-entry table, where the character at index i is byte 0x80 + i. Anything found in
// neither way gives -1.
int toWindows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c)
            return 0x80 + i;
    }
    return -1;
}

// The same name characters as the tag scanner's, used here for the rest of an entity name after
// its first character.
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c == QLatin1Char(':');
}

} // namespace

// Only ASCII digits count and at least one is needed: "&#x3B1;" gives 7, "&#;" gives 0. A named
// reference must start with a letter, '_' or ':' and end in ';': "&amp;" gives 5, "& " or "&amp"
// at the text's end give 0. Names are checked against no list, so "&foo;" counts.
qsizetype referenceLength(QStringView text, qsizetype i) {
    if (i < 0 || i >= text.size() || text.at(i) != QLatin1Char('&'))
        return 0;
    const qsizetype n = text.size();
    qsizetype j = i + 1;
    if (j < n && text.at(j) == QLatin1Char('#')) {
        ++j;
        bool hex = false;
        if (j < n && (text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X'))) {
            hex = true;
            ++j;
        }
        const qsizetype digits = j;
        while (j < n && (hex ? isxdigit(text.at(j).unicode()) && text.at(j).unicode() < 128
                             : text.at(j).isDigit() && text.at(j).unicode() < 128))
            ++j;
        if (j == digits || j >= n || text.at(j) != QLatin1Char(';'))
            return 0;
        return j - i + 1;
    }
    if (j >= n ||
        !(text.at(j).isLetter() || text.at(j) == QLatin1Char('_') || text.at(j) == QLatin1Char(':')))
        return 0;
    while (j < n && isNameChar(text.at(j)))
        ++j;
    if (j >= n || text.at(j) != QLatin1Char(';'))
        return 0;
    return j - i + 1;
}

int windows1252Byte(char32_t c) {
    return toWindows1252(c);
}

QString decodeWindows1252(const QByteArray& bytes) {
    QString out;
    // One character per byte: the output is sized to the byte count and filled in place.
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes.at(i));
        // Only 0x80..0x9F go through the table; every other byte becomes the character of the same
        // code.
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return out;
}

QByteArray encodeWindows1252(const QString& text) {
    // Written straight into the buffer: a book runs to millions of characters.
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    qsizetype used = 0;
    // Grows by at least doubling, so a text full of references still costs few reallocations; d is
    // reloaded because resizing may move the buffer.
    const auto room = [&](qsizetype n) {
        if (used + n > out.size()) {
            out.resize(qMax(out.size() * 2, used + n));
            d = out.data();
        }
    };
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        // A surrogate pair becomes one code point, so a character beyond U+FFFF is written as a
        // single reference.
        if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(char16_t(c), s[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter; // a lone half of a pair
        }
        // U+FFFD from a lone half is not in the code page either, so it is written as "&#xFFFD;".
        const int b = toWindows1252(c);
        if (b >= 0) {
            room(1);
            d[used++] = char(b);
        } else {
            // "&#x" and the code point in upper-case hexadecimal digits, then ";".
            char digits[8];
            int k = 0;
            // Hex digits are collected lowest first and written back in reverse, and the loop runs
            // at least once. Example: U+03B1 collects "1", "B", "3" and writes "&#x3B1;"; a code
            // point has at most six digits, so eight places suffice.
            for (quint32 v = quint32(c); v != 0 || k == 0; v >>= 4)
                digits[k++] = "0123456789ABCDEF"[v & 0xF];
            // Four bytes for "&#x" and ";" besides the digits.
            room(4 + k);
            d[used++] = '&';
            d[used++] = '#';
            d[used++] = 'x';
            while (k > 0)
                d[used++] = digits[--k];
            d[used++] = ';';
        }
    }
    // The buffer was sized or grown ahead of each write; only the bytes written are kept.
    out.truncate(used);
    return out;
}

bool isValidUtf8(const QByteArray& bytes) {
    return bytes.isValidUtf8();
}

QString decodeTextFile(const QByteArray& bytes) {
    // UTF-8 is tried first; the fallback cannot fail, since every byte has a Windows-1252
    // character.
    if (isValidUtf8(bytes)) {
        // One byte-order mark at the start is the file's; QString::fromUtf8 would drop a second
        // one too, which is text (a zero-width no-break space).
        const QByteArrayView utf8 =
            bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : QByteArrayView(bytes);
        return QStringDecoder(QStringDecoder::Utf8,
                              QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)
            .decode(utf8);
    }
    return decodeWindows1252(bytes);
}

namespace {

// The text after a UTF-16 byte-order mark. Only the first mark is the file's; a second one is
// text (a zero-width no-break space).
QString decodeUtf16AfterMark(const QByteArray& bytes, bool littleEndian) {
    QStringDecoder decoder(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The mark's two bytes are sliced off; with ConvertInitialBom a mark right after them is
    // decoded as U+FEFF text.
    QString text = decoder.decode(QByteArrayView(bytes).sliced(2));
    // The decoder passes a lone surrogate through; nothing after us could write it out.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A well-formed pair is stepped over whole; any surrogate standing alone is replaced by
        // U+FFFD.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace

QByteArray utf16ToUtf8IfMarked(const QByteArray& bytes, bool* wasUtf16) {
    // At most one holds, as the two marks differ in their first byte.
    const bool little = bytes.startsWith("\xFF\xFE");
    const bool big = bytes.startsWith("\xFE\xFF");
    if (wasUtf16)
        *wasUtf16 = little || big;
    if (!little && !big)
        return bytes;
    // The text is decoded and re-encoded; wasUtf16 was already set, so the caller learns the
    // outcome on both paths.
    return decodeUtf16AfterMark(bytes, little).toUtf8();
}

QString decodeManuscriptBytes(const QByteArray& bytes) {
    // Checked before UTF-8, since a UTF-16 mark is never valid UTF-8 and the bytes would otherwise
    // be read as Windows-1252.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return decodeUtf16AfterMark(bytes, bytes.startsWith("\xFF\xFE"));
    return decodeTextFile(bytes);
}

QString escapeBareAmpersands(const QString& text) {
    // Without any "&" the text is returned as given.
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Each "&" is tested where it stands: "A & B &amp; C" becomes "A &amp; B &amp; C".
        if (c == QLatin1Char('&') && referenceLength(text, i) == 0)
            out.append(QLatin1String("&amp;"));
        else
            out.append(c);
    }
    return out;
}

QString escapeMarkupText(const QString& text) {
    // A reference already in the text stays one: "x &lt; y" keeps its "&lt;", while "Tom & Jerry
    // <3" becomes "Tom &amp; Jerry &lt;3".
    QString out = escapeBareAmpersands(text);
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QStringView trimBlanks(QStringView text) {
    qsizetype b = 0, e = text.size();
    // Only U+0020 is trimmed, and an all-blank text gives an empty view. The result views the
    // argument's characters, so that text must outlive it.
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

} // namespace qs
