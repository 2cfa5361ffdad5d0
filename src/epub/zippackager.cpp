#include "zippackager.h"

#include "project/paths.h"
#include "project/replacefile.h"
#include "store/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>
#include <QThread>
#include <libdeflate.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qs {

namespace {

// The files are deflated by libdeflate, several at a time, before libzip writes them: libzip
// deflates one file after another through zlib, which made the packaging most of a book's
// build. Level 4 leaves the chapters barely larger than the higher levels do, in much less time.
constexpr int kDeflateLevel = 4;

struct PendingFile {
    QString path;
    QString entry;
};

// One file, deflated, with what the archive's directory says of it.
struct PackedFile {
    QByteArray deflated;
    zip_uint64_t size = 0;
    zip_uint32_t crc = 0;
    time_t mtime = 0;
    bool ok = false;
    QString error;        // why the file could not be read
    bool refused = false; // the error is a file the book must not hold (shown as it is, not as an error code)
};

} // namespace

QString linkInBookMessage(const QString& path) {
    return QStringLiteral("The file '%1' in the OEBPS folder is a symbolic link. Links are not packed "
                          "into the book: put the file itself in its place. Operation cancelled.")
        .arg(path);
}

QString specialFileInBookMessage(const QString& path) {
    return QStringLiteral("The file '%1' in the OEBPS folder is not a regular file (a named pipe, a "
                          "device or a socket) and cannot be packed into the book. Operation cancelled.")
        .arg(path);
}

QString fileTooLargeForBookMessage(const QString& path) {
    return QStringLiteral("The file '%1' in the OEBPS folder is larger than %2 MB, the most one file of "
                          "the book may hold. Operation cancelled.")
        .arg(path)
        .arg(kMaxPackedFileBytes / (1024 * 1024));
}

namespace {

// The file read and deflated, with its size, CRC and time. It is opened without following a
// link and without waiting for a writer, and read only when it is a regular file, so that a file
// swapped for a link or a pipe after the folder was listed is refused rather than packed or
// waited on.
PackedFile packFile(libdeflate_compressor* compressor, const QString& path) {
    PackedFile out;
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int cause = errno;
        out.refused = cause == ELOOP;
        out.error = out.refused ? linkInBookMessage(path)
                                : QStringLiteral("Can't open file '%1': %2")
                                      .arg(path, QString::fromLocal8Bit(strerror(cause)));
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxPackedFileBytes) {
        out.refused = true;
        out.error = S_ISREG(st.st_mode) ? fileTooLargeForBookMessage(path) : specialFileInBookMessage(path);
        ::close(fd);
        return out;
    }
    QFile f;
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        out.error = QStringLiteral("Can't open file '%1': %2").arg(path, f.errorString());
        return out;
    }
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        out.error = QStringLiteral("Read error on '%1': %2").arg(path, f.errorString());
        return out;
    }
    out.mtime = st.st_mtim.tv_sec;
    if (!compressor) {
        out.error = QStringLiteral("Out of memory.");
        return out;
    }
    out.size = zip_uint64_t(data.size());
    out.crc = zip_uint32_t(libdeflate_crc32(0, data.constData(), size_t(data.size())));
    const size_t bound = libdeflate_deflate_compress_bound(compressor, size_t(data.size()));
    out.deflated.resize(qsizetype(bound));
    const size_t n = libdeflate_deflate_compress(compressor, data.constData(), size_t(data.size()),
                                                 out.deflated.data(), bound);
    if (n == 0 && !data.isEmpty()) {
        out.error = QStringLiteral("Could not compress '%1'.").arg(path);
        return out;
    }
    out.deflated.resize(qsizetype(n));
    out.ok = true;
    return out;
}

// Deflates every file, on as many threads as the machine has cores (at most four). The calling
// thread keeps the prompter's progress and events going meanwhile.
std::vector<PackedFile> packFiles(const QList<PendingFile>& files, Prompter& prompter) {
    std::vector<PackedFile> packed(size_t(files.size()));
    if (files.isEmpty())
        return packed;
    std::atomic<qsizetype> next{0};
    std::mutex mutex;
    std::condition_variable changed;
    qsizetype done = 0;
    const int workers =
        int(std::clamp<qsizetype>(QThread::idealThreadCount(), 1, std::min<qsizetype>(4, files.size())));
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            libdeflate_compressor* compressor = libdeflate_alloc_compressor(kDeflateLevel);
            for (qsizetype i = next++; i < files.size(); i = next++) {
                packed[size_t(i)] = packFile(compressor, files[i].path);
                std::lock_guard lock(mutex);
                ++done;
                changed.notify_one();
            }
            libdeflate_free_compressor(compressor);
        });
    }
    for (;;) {
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::milliseconds(50), [&] { return done == files.size(); });
        const qsizetype finished = done;
        lock.unlock();
        prompter.progress(int(finished), int(files.size()), QStringLiteral("Compressing..."));
        prompter.processEvents();
        if (finished == files.size())
            break;
    }
    for (std::thread& t : threads)
        t.join();
    return packed;
}

// A libzip source that hands over a file already deflated: libzip copies the bytes into the
// archive as they are, with the size, CRC and time given here.
struct DeflatedReader {
    PackedFile file;
    zip_uint64_t offset = 0;
    zip_error_t error;
};

zip_int64_t deflatedSource(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* r = static_cast<DeflatedReader*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        r->offset = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        const zip_uint64_t left = zip_uint64_t(r->file.deflated.size()) - r->offset;
        const zip_uint64_t n = std::min(left, length);
        memcpy(data, r->file.deflated.constData() + r->offset, size_t(n));
        r->offset += n;
        return zip_int64_t(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC |
                    ZIP_STAT_MTIME | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = r->file.size;
        st->comp_size = zip_uint64_t(r->file.deflated.size());
        st->comp_method = ZIP_CM_DEFLATE;
        st->crc = r->file.crc;
        st->mtime = r->file.mtime;
        st->encryption_method = ZIP_EM_NONE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&r->error, data, length);
    case ZIP_SOURCE_FREE:
        zip_error_fini(&r->error);
        delete r;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE; // open, read, close, stat, error, free
    default:
        zip_error_set(&r->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

zip_source_t* newDeflatedSource(zip_t* z, PackedFile&& file) {
    auto* r = new DeflatedReader{std::move(file), 0, {}};
    zip_error_init(&r->error);
    zip_source_t* src = zip_source_function(z, deflatedSource, r);
    if (!src) {
        zip_error_fini(&r->error);
        delete r;
    }
    return src;
}

// Files before sub-folders, each group by name, so that two packagings of the same folder
// give the same archive. Only regular files and folders go into a book: a link could bring in a
// file from anywhere on the disk, and a pipe or device has no end to read to. The first other
// entry ends the listing with the message that names it.
QString collectFiles(const QString& dirPath, const QString& entryPrefix, QList<PendingFile>& out) {
    const QDir dir(dirPath);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QFileInfoList folders;
    for (const QFileInfo& f : entries) {
        if (f.isSymLink())
            return linkInBookMessage(f.absoluteFilePath());
        if (f.isDir())
            folders << f;
        else if (!f.isFile())
            return specialFileInBookMessage(f.absoluteFilePath());
        else if (f.size() > kMaxPackedFileBytes)
            return fileTooLargeForBookMessage(f.absoluteFilePath());
        else
            out.append({f.absoluteFilePath(), entryPrefix + f.fileName()});
    }
    for (const QFileInfo& d : folders) {
        const QString refused =
            collectFiles(d.absoluteFilePath(), entryPrefix + d.fileName() + QLatin1Char('/'), out);
        if (!refused.isEmpty())
            return refused;
    }
    return {};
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

// The new archive's bytes, read back from the buffer source libzip wrote it into.
bool readArchiveBytes(zip_source_t* archive, QByteArray* bytes, Prompter& prompter) {
    zip_stat_t st;
    zip_stat_init(&st);
    bool read = zip_source_open(archive) == 0;
    if (read) {
        if (zip_source_stat(archive, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
            st.size <= zip_uint64_t(INT_MAX)) {
            bytes->resize(qsizetype(st.size));
            read = zip_source_read(archive, bytes->data(), st.size) == zip_int64_t(st.size);
        } else {
            read = false;
        }
        zip_source_close(archive);
    }
    if (!read)
        showUnexpected(prompter, ZIP_ER_READ,
                       QStringLiteral("Read error: the new archive could not be read back"));
    return read;
}

// libzip rewrites an archive on disk through a temporary file whose name it draws from OpenSSL's
// random generator, whose start-up outweighs the writing of a book's archive. So the archive is rewritten in
// memory (a buffer source) and written here: into a temporary file beside the old archive, with its
// permissions, then renamed over it, so that a failure at any point leaves the old archive as it was. An
// archive left without entries is removed, as libzip does.
bool writeArchiveBytes(const QByteArray& bytes, const QString& zipPath, Prompter& prompter) {
    if (bytes.isEmpty()) {
        if (!QFile::remove(zipPath)) {
            showUnexpected(prompter, ZIP_ER_REMOVE, QStringLiteral("Can't remove file: ") + zipPath);
            return false;
        }
        return true;
    }
    const QFileInfo target(zipPath);
    QTemporaryFile out(target.absolutePath() + QLatin1Char('/') + target.fileName() +
                       QStringLiteral(".XXXXXX"));
    if (!out.open()) {
        showUnexpected(prompter, ZIP_ER_TMPOPEN,
                       QStringLiteral("Failure to create temporary file: ") + out.errorString());
        return false;
    }
    QString error;
    if (!writeWhole(out, bytes, &error) || !out.flush()) {
        showUnexpected(prompter, ZIP_ER_WRITE,
                       QStringLiteral("Write error: ") + (error.isEmpty() ? out.errorString() : error));
        return false;
    }
    out.setPermissions(target.permissions());
    if (::rename(QFile::encodeName(out.fileName()).constData(), QFile::encodeName(zipPath).constData()) !=
        0) {
        showUnexpected(prompter, ZIP_ER_RENAME,
                       QStringLiteral("Renaming temporary file failed: ") +
                           QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    out.setAutoRemove(false); // it is the archive now
    return true;
}

// The archive at zipPath with the folder added (see ZipFolderInto), made in memory; false with
// the failure shown. The file at zipPath is only read.
bool buildArchive(const QString& zipPath, const QString& folderPath, Prompter& prompter, QByteArray* result) {
    if (!FileExists(zipPath)) {
        prompter.message(
            QStringLiteral("This procedure requires '") + FileNameOf(zipPath) +
            QStringLiteral("' file in the ePUB project subfolder. Zip file must contain ONLY the "
                           "following elements: (1) 'mimetype' text file (2) META-INF folder with "
                           "(3) 'container.xml' file inside.") +
            QStringLiteral("\r\n\r\nOperation cancelled."));
        return false;
    }
    const QFileInfo folder(folderPath);
    if (!folder.isDir()) {
        showUnexpected(prompter, ZIP_ER_NOENT,
                       QStringLiteral("The folder '%1' does not exist.").arg(folderPath));
        return false;
    }

    // The archive is read into memory and rewritten there (see writeArchiveBytes).
    QFile original(zipPath);
    if (!original.open(QIODevice::ReadOnly)) {
        showUnexpected(prompter, ZIP_ER_OPEN, QStringLiteral("Can't open file: ") + original.errorString());
        return false;
    }
    // Read into a buffer libzip owns and frees: one it does not own is not safe once the archive
    // has been rewritten into it and discarded.
    const qint64 size = original.size();
    void* bytes = std::malloc(size_t(qMax<qint64>(1, size)));
    if (!bytes || original.read(static_cast<char*>(bytes), size) != size) {
        std::free(bytes);
        showUnexpected(prompter, ZIP_ER_READ, QStringLiteral("Read error: ") + original.errorString());
        return false;
    }
    original.close();
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t* archive = zip_source_buffer_create(bytes, zip_uint64_t(size), 1, &openError);
    if (!archive)
        std::free(bytes);
    zip_t* z = archive ? zip_open_from_source(archive, 0, &openError) : nullptr;
    if (!z) {
        if (archive)
            zip_source_free(archive);
        showZipError(prompter, &openError);
        zip_error_fini(&openError);
        return false;
    }
    zip_error_fini(&openError);
    zip_source_keep(archive); // kept past zip_close, which writes the new archive into it
    const auto dropArchive = qScopeGuard([archive] { zip_source_free(archive); });

    // Entries of an earlier packaging that ended in "Fail" give way to the folder as it is now.
    const QByteArray prefix = (folder.fileName() + QLatin1Char('/')).toUtf8();
    const zip_int64_t count = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name && QByteArray(name).startsWith(prefix))
            zip_delete(z, static_cast<zip_uint64_t>(i));
    }

    QList<PendingFile> files;
    if (const QString refused =
            collectFiles(folder.absoluteFilePath(), folder.fileName() + QLatin1Char('/'), files);
        !refused.isEmpty()) {
        prompter.message(refused);
        zip_discard(z);
        return false;
    }
    std::vector<PackedFile> packed = packFiles(files, prompter);
    for (qsizetype i = 0; i < files.size(); ++i) {
        PackedFile& p = packed[size_t(i)];
        if (!p.ok) {
            if (p.refused)
                prompter.message(p.error);
            else
                showUnexpected(prompter, ZIP_ER_READ, p.error);
            zip_discard(z);
            return false;
        }
        zip_source_t* src = newDeflatedSource(z, std::move(p));
        zip_int64_t index = -1;
        if (src) {
            index = zip_file_add(z, files[i].entry.toUtf8().constData(), src,
                                 ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(src);
        }
        if (index < 0) {
            showZipError(prompter, zip_get_error(z));
            zip_discard(z);
            return false;
        }
    }

    ProgressState state{&prompter, -1};
    zip_register_progress_callback_with_state(z, 0.01, onProgress, nullptr, &state);
    if (zip_close(z) != 0) {
        showZipError(prompter, zip_get_error(z));
        zip_discard(z);
        return false;
    }
    return readArchiveBytes(archive, result, prompter);
}

} // namespace

QString ZipFolderInto(const QString& zipPath, const QString& folderPath, Prompter& prompter) {
    QByteArray bytes;
    if (!buildArchive(zipPath, folderPath, prompter, &bytes) || !writeArchiveBytes(bytes, zipPath, prompter))
        return zipFail();
    prompter.progress(100, 100, QStringLiteral("Compressing..."));
    return zipPass();
}

QString ZipFolderOnto(const QString& shellZip, const QString& folderPath, QIODevice& out,
                      Prompter& prompter) {
    QByteArray bytes;
    if (!buildArchive(shellZip, folderPath, prompter, &bytes))
        return zipFail();
    QString error;
    if (bytes.isEmpty())
        error = QStringLiteral("the new archive holds no entries");
    if (!error.isEmpty() || !writeWhole(out, bytes, &error)) {
        showUnexpected(prompter, ZIP_ER_WRITE, QStringLiteral("Write error: ") + error);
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

QHash<QString, QByteArray> readZipEntries(const QString& zipPath, const QStringList& names) {
    QHash<QString, QByteArray> entries;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &err);
    if (!z)
        return entries;
    for (const QString& name : names) {
        const QByteArray entry = name.toUtf8();
        zip_stat_t st;
        if (zip_stat(z, entry.constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
            st.size >= (64u << 20))
            continue;
        zip_file_t* f = zip_fopen(z, entry.constData(), 0);
        if (!f)
            continue;
        QByteArray bytes(qsizetype(st.size), Qt::Uninitialized);
        if (zip_fread(f, bytes.data(), st.size) == zip_int64_t(st.size))
            entries.insert(name, bytes);
        zip_fclose(f);
    }
    zip_discard(z);
    return entries;
}

} // namespace qs
