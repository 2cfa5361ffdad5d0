#include "fixtures.h"

#include "testpaths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtTest>

namespace qs::test {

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
    QByteArray out = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : text) {
        const char hi = char(c.unicode() >> 8);
        const char lo = char(c.unicode() & 0xFF);
        out.append(littleEndian ? lo : hi).append(littleEndian ? hi : lo);
    }
    return out;
}

QByteArray jpegBytes(const QColor& colour, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG"))
        QTest::qFail("could not make a JPEG picture", __FILE__, __LINE__);
    return bytes;
}

} // namespace qs::test
