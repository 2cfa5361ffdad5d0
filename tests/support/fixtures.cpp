/*
 * Reads the files kept under the test data folder and makes test inputs on the spot: UTF-16 text
 * with its byte-order mark, and one-colour pictures encoded by Qt's image writers. A failure is
 * recorded against the running test, but the function still returns, with empty bytes, so a caller
 * should check the test's failed state before using the result.
 */
#include "fixtures.h"

#include "testpaths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace qs::test {

// QS_TEST_DATA_DIR is a string literal joined to "/" at compile time, so the folder is fixed when
// the tests are built; `relative` is appended as given.
QString fixturePath(const QString& relative) {
    return QStringLiteral(QS_TEST_DATA_DIR "/") + relative;
}

QByteArray readFixture(const QString& relative) {
    QFile f(fixturePath(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        QTest::qFail(
            qPrintable(QStringLiteral("cannot read fixture %1: %2").arg(f.fileName(), f.errorString())),
            __FILE__, __LINE__);
        return {};
    }
    return f.readAll();
}

QByteArray utf16Bytes(const QString& text, bool littleEndian) {
    // The mark comes first and sets the order: FF FE for little-endian, FE FF for big-endian.
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    // Each UTF-16 code unit is split into its high and low byte; a character beyond the BMP is
    // already two units in the QString and gives four bytes. For example, 'A' (0x0041)
    // little-endian gives 41 00.
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

QByteArray imageBytes(const QColor& colour, const QSize& size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A format Qt has no writer for makes save fail.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format))
        QTest::qFail(qPrintable(QStringLiteral("could not make a %1 picture").arg(QLatin1String(format))),
                     __FILE__, __LINE__);
    return bytes;
}

QByteArray jpegBytes(const QColor& colour, const QSize& size) {
    return imageBytes(colour, size, "JPG");
}

} // namespace qs::test
