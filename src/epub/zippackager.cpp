#include "zippackager.h"

#include "store/paths.h"
#include "store/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zip.h>

namespace qs {

namespace {

// Deflate's level. At 9 (and even at zlib's default, 6) the search for repeats grows with the
// length of a chapter while the chapter is shorter than deflate's 32 KB window, and text with
// many repeats makes it search long: a book eight times larger took 12 to 28 times longer to
// pack. Level 5 keeps packing proportional to the book's size, and the book a few percent
// larger than level 9 gives for prose.
constexpr zip_uint32_t kDeflateLevel = 5;

struct PendingFile {
    QString path;
    QString entry;
};

// Files before sub-folders, each group by name, so that two packagings of the same folder
// give the same archive.
void collectFiles(const QString& dirPath, const QString& entryPrefix, QList<PendingFile>& out) {
    const QDir dir(dirPath);
    const QDir::Filters common = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files | common, QDir::Name))
        out.append({f.absoluteFilePath(), entryPrefix + f.fileName()});
    for (const QFileInfo& d : dir.entryInfoList(QDir::Dirs | common, QDir::Name))
        collectFiles(d.absoluteFilePath(), entryPrefix + d.fileName() + QLatin1Char('/'), out);
}

struct ProgressState {
    Prompter* prompter;
    int lastPercent;
};

void onProgress(zip_t*, double fraction, void* ud) {
    auto* state = static_cast<ProgressState*>(ud);
    const int percent = static_cast<int>(fraction * 100.0);
    if (percent == state->lastPercent)
        return;
    state->lastPercent = percent;
    state->prompter->progress(percent, 100, QStringLiteral("Compressing..."));
    state->prompter->processEvents();
}

void showUnexpected(Prompter& prompter, int code, const QString& description) {
    prompter.message(QStringLiteral("Error %1: %2").arg(code).arg(description), Buttons::Ok, Icon::Critical,
                     QStringLiteral("Unexpected error"));
}

void showZipError(Prompter& prompter, zip_error_t* error) {
    showUnexpected(prompter, zip_error_code_zip(error), QString::fromLocal8Bit(zip_error_strerror(error)));
}

} // namespace

QString ZipFolderInto(const QString& zipPath, const QString& folderPath, Prompter& prompter) {
    if (!FileExists(zipPath)) {
        prompter.message(
            QStringLiteral("This procedure requires '") + FileNameOf(zipPath) +
            QStringLiteral("' file in the ePUB project subfolder. Zip file must contain ONLY the "
                           "following elements: (1) 'mimetype' text file (2) META-INF folder with "
                           "(3) 'container.xml' file inside.") +
            QStringLiteral("\r\n\r\nOperation cancelled."));
        return zipFail();
    }
    const QFileInfo folder(folderPath);
    if (!folder.isDir()) {
        showUnexpected(prompter, ZIP_ER_NOENT,
                       QStringLiteral("The folder '%1' does not exist.").arg(folderPath));
        return zipFail();
    }

    int openError = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), 0, &openError);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, openError);
        showZipError(prompter, &ze);
        zip_error_fini(&ze);
        return zipFail();
    }

    // Entries of an earlier packaging that ended in "Fail" give way to the folder as it is now.
    const QByteArray prefix = (folder.fileName() + QLatin1Char('/')).toUtf8();
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name && QByteArray(name).startsWith(prefix))
            zip_delete(z, static_cast<zip_uint64_t>(i));
    }

    QList<PendingFile> files;
    collectFiles(folder.absoluteFilePath(), folder.fileName() + QLatin1Char('/'), files);
    for (const PendingFile& f : files) {
        zip_source_t* src = zip_source_file(z, QFile::encodeName(f.path).constData(), 0, -1);
        zip_int64_t index = -1;
        if (src) {
            index = zip_file_add(z, f.entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(src);
        }
        if (index < 0 ||
            zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, kDeflateLevel) < 0) {
            showZipError(prompter, zip_get_error(z));
            zip_discard(z);
            return zipFail();
        }
        prompter.processEvents();
    }

    ProgressState state{&prompter, -1};
    zip_register_progress_callback_with_state(z, 0.01, onProgress, nullptr, &state);
    if (zip_close(z) != 0) {
        showZipError(prompter, zip_get_error(z));
        zip_discard(z);
        return zipFail();
    }
    prompter.progress(100, 100, QStringLiteral("Compressing..."));
    return zipPass();
}

bool isReadableZip(const QString& zipPath, QString* error) {
    int code = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (z) {
        zip_discard(z);
        return true;
    }
    if (error) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        *error = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
    }
    return false;
}

QStringList zipEntryNames(const QString& zipPath) {
    QStringList names;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    if (!z)
        return names;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        names << QString::fromUtf8(name ? name : "");
    }
    zip_discard(z);
    return names;
}

} // namespace qs
