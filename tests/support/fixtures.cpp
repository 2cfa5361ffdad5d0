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
