#pragma once
// Text encodings the program reads and writes: Windows-1252 (manuscripts from older
// word processors, the Kindle upload file and the preview pages) and UTF-8.
#include <QByteArray>
#include <QString>

namespace qs {

// Windows-1252 bytes -> text. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the control characters of the same code, so nothing is lost.
QString decodeWindows1252(const QByteArray& bytes);

// Text -> Windows-1252 bytes. A character the code page cannot hold is written as an HTML
// numeric character reference ("&#x3B1;"), so that no text is lost.
QByteArray encodeWindows1252(const QString& text);

// The Windows-1252 byte of a character, or -1 when the code page cannot hold it.
int windows1252Byte(char32_t c);

// True when the bytes are valid UTF-8 (a byte-order mark may lead).
bool isValidUtf8(const QByteArray& bytes);

// A text file's bytes -> text: valid UTF-8 (with or without a byte-order mark, which is
// dropped) is read as UTF-8, anything else as Windows-1252.
QString decodeTextFile(const QByteArray& bytes);

// UTF-16 text that says so with a byte-order mark (FF FE little-endian, FE FF big-endian) -> the
// same text as UTF-8, without the mark; any other bytes come back as they are. An odd last byte
// or a lone surrogate becomes U+FFFD. `wasUtf16`, when given, tells which of the two happened.
QByteArray utf16ToUtf8IfMarked(const QByteArray& bytes, bool* wasUtf16 = nullptr);

// A manuscript's bytes -> text: UTF-16 with a byte-order mark, else as decodeTextFile (UTF-8 with
// or without its mark, else Windows-1252).
QString decodeManuscriptBytes(const QByteArray& bytes);

// The length of the character or entity reference ("&name;", "&#123;", "&#x1F;") that begins at
// text[i], or 0 when no reference begins there.
qsizetype referenceLength(QStringView text, qsizetype i);

// Writes "&amp;" for every "&" that does not begin a character or entity reference
// ("&name;", "&#123;", "&#x1F;"); everything else stays as it is.
QString escapeBareAmpersands(const QString& text);

// Text made safe to stand as text in a markup document: escapeBareAmpersands, then "<" becomes
// "&lt;" and ">" "&gt;". A title typed as "Part 1 > Arrival" reads as typed instead of ending
// its heading early.
QString escapeMarkupText(const QString& text);

// Leading and trailing blanks (U+0020) removed, and nothing else: tabs and line ends stay.
QStringView trimBlanks(QStringView text);

} // namespace qs
