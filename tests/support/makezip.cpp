/*
 * Makes a zip archive in memory by letting libzip write it to a file in a temporary folder and
 * reading that file back; the folder and its file are removed when the function returns.
 */
#include "makezip.h"

#include <QFile>
#include <QTemporaryDir>
#include <zip.h>

namespace qs::test {

QByteArray makeZip(const QList<QPair<QByteArray, QByteArray>>& members, bool stored) {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("a.zip")));
    int err = 0;
    zip_t* z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z)
        return {};
    QList<QByteArray> keep; // the buffers must live until zip_close
    for (const auto& [name, data] : members) {
        keep.append(data);
        zip_source_t* s = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        // ZIP_FL_OVERWRITE lets a repeated name replace the earlier entry, so a name given twice
        // yields one member holding the later content.
        const zip_int64_t index = zip_file_add(z, name.constData(), s, ZIP_FL_OVERWRITE);
        // The method is set per member after it is added; zip_close applies it when it writes the
        // archive.
        zip_set_file_compression(z, zip_uint64_t(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    zip_close(z);
    QFile f(QFile::decodeName(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace qs::test
