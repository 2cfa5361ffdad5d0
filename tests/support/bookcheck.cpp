#include "bookcheck.h"

#include "requiretool.h"

#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace qs::test {

bool zipIsWhole(const QString& path, QStringList* entries, QString* why) {
    auto fail = [&](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString reason = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return fail(QStringLiteral("not a whole archive: ") + reason);
    }
    const zip_int64_t count = zip_get_num_entries(z, 0);
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (entries)
            entries->append(QString::fromUtf8(name ? name : ""));
        // Reading an entry to its end makes libzip compare its CRC.
        zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
        zip_int64_t n = f ? 1 : -1;
        while (n > 0)
            n = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()));
        const QString reason = QString::fromLocal8Bit(f ? zip_file_strerror(f) : zip_strerror(z));
        if (f)
            zip_fclose(f);
        if (n < 0) {
            zip_discard(z);
            return fail(QStringLiteral("entry '%1' cannot be read: %2")
                            .arg(QString::fromUtf8(name ? name : ""), reason));
        }
    }
    zip_discard(z);
    return true;
}

QStringList epubCheckCommand() {
    auto startsWithZip = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) && f.read(2) == "PK";
    };
    const QString java = findProgram(QStringLiteral("java"));
    const QString jar = QStringLiteral("/usr/bin/epubcheck");
    if (!java.isEmpty() && QFileInfo(jar).isFile() && startsWithZip(jar))
        return {java, QStringLiteral("-jar"), jar};
    const QString launcher = findProgram(QStringLiteral("epubcheck"));
    if (!launcher.isEmpty() && !startsWithZip(launcher))
        return {launcher};
    return {};
}

} // namespace qs::test
