#include "replacefile.h"

#include <QSaveFile>

namespace qs {

namespace {

// A device that stopped without saying why still gets a text that tells a write failed.
QString deviceError(const QIODevice& device) {
    const QString text = device.errorString();
    return text.isEmpty() || text == QLatin1String("Unknown error")
               ? QStringLiteral("the data could not be written")
               : text;
}

} // namespace

bool writeWhole(QIODevice& device, const QByteArray& bytes, QString* error) {
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            if (error)
                *error = deviceError(device);
            return false;
        }
        done += n;
    }
    return true;
}

bool replaceFileWith(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = deviceError(file);
        return false;
    }
    if (!writeWhole(file, bytes, error))
        return false; // the temporary file is dropped with `file`
    if (!file.commit()) {
        if (error)
            *error = deviceError(file);
        return false;
    }
    return true;
}

} // namespace qs
