#pragma once
// The files of tests/data, and pictures and encodings made on the spot.
#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

namespace qs::test {

// The path of a file under tests/data, e.g. "import/manuscript.docx".
QString fixturePath(const QString& relative);
// Its bytes; a fixture that cannot be read fails the running test.
QByteArray readFixture(const QString& relative);

// The text in UTF-16 with its byte-order mark, as a word processor saves "Unicode text".
QByteArray utf16Bytes(const QString& text, bool littleEndian);

// A picture of one colour in the given format ("JPG", "PNG"); set-up fails the test when Qt cannot
// write it.
QByteArray imageBytes(const QColor& colour, const QSize& size, const char* format);
// A JPEG picture of one colour.
QByteArray jpegBytes(const QColor& colour, const QSize& size = QSize(12, 18));

} // namespace qs::test
