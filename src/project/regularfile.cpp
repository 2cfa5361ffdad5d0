/*
 * Opens user-named files only when they are regular files, reads them whole up to a size limit,
 * and derives the permissions of copies from the process umask. openRegular serves both public
 * readers: it checks the path with stat, opens without blocking, then checks the opened descriptor
 * again, telling a refusal for the file's kind from an ordinary error. readRegularFile adds the
 * size limit and records the source's permission bits, which copyPermissions narrows to what a new
 * file would get.
 */
#include "regularfile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qs {

namespace {

// Character and block devices share one wording; any kind not tested here is called a special
// file.
QString notRegularReason(mode_t mode) {
    QString kind;
    if (S_ISDIR(mode))
        kind = QStringLiteral("a folder");
    else if (S_ISFIFO(mode))
        kind = QStringLiteral("a FIFO (named pipe)");
    else if (S_ISCHR(mode) || S_ISBLK(mode))
        kind = QStringLiteral("a device");
    else if (S_ISSOCK(mode))
        kind = QStringLiteral("a socket");
    else
        kind = QStringLiteral("a special file");
    return QStringLiteral("it is %1, not a regular file").arg(kind);
}

struct PermissionBit {
    mode_t mode;
    QFileDevice::Permission qt;
};
constexpr PermissionBit kBits[] = {
    {S_IRUSR, QFileDevice::ReadOwner}, {S_IWUSR, QFileDevice::WriteOwner}, {S_IXUSR, QFileDevice::ExeOwner},
    {S_IRGRP, QFileDevice::ReadGroup}, {S_IWGRP, QFileDevice::WriteGroup}, {S_IXGRP, QFileDevice::ExeGroup},
    {S_IROTH, QFileDevice::ReadOther}, {S_IWOTH, QFileDevice::WriteOther}, {S_IXOTH, QFileDevice::ExeOther},
};

// Only the nine owner, group and other bits in kBits carry over; mode 0640 gives ReadOwner,
// WriteOwner and ReadGroup.
QFileDevice::Permissions fromMode(mode_t mode) {
    QFileDevice::Permissions p;
    for (const PermissionBit& b : kBits) {
        if (mode & b.mode)
            p |= b.qt;
    }
    return p;
}

// The umask as the kernel reports it; reading it with umask() would have to change it for a
// moment, which other threads creating files at that moment would feel.
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                // The value is octal after the six-character label: "Umask:\t0022" trims to
                // "0022", which reads as 022.
                const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(value);
            }
        }
    }
    // Used when the status file is absent or has no readable Umask line: setting any mask returns
    // the old one, which is put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// openRegularFile, telling a file that is no regular file from one that cannot be opened.
bool openRegular(const QString& path, QFile& file, QString* reason, bool* notRegular) {
    *notRegular = false;
    // A look before opening, so that a device is never opened at all...
    struct stat before {};
    // stat follows symbolic links, so a link to a regular file passes.
    if (::stat(QFile::encodeName(path).constData(), &before) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    if (!S_ISREG(before.st_mode)) {
        *notRegular = true;
        *reason = notRegularReason(before.st_mode);
        return false;
    }
    // ...and one after, on what was opened: without O_NONBLOCK, opening a FIFO put there in the
    // meantime would wait for a writer that never comes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        ::close(fd);
        return false;
    }
    if (!S_ISREG(opened.st_mode)) {
        *notRegular = true;
        *reason = notRegularReason(opened.st_mode);
        ::close(fd);
        return false;
    }
    // On success the QFile owns the descriptor and closes it; on failure it is closed here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        *reason = file.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

bool openRegularFile(const QString& path, QFile& file, QString* reason) {
    bool notRegular = false;
    return openRegular(path, file, reason, &notRegular);
}

RegularFileBytes readRegularFile(const QString& path, qint64 maxBytes) {
    RegularFileBytes r;
    QFile file;
    bool notRegular = false;
    if (!openRegular(path, file, &r.reason, &notRegular)) {
        r.refusal =
            notRegular ? RegularFileBytes::Refusal::NotRegular : RegularFileBytes::Refusal::Unreadable;
        return r;
    }
    const QString tooLarge =
        QStringLiteral("it is larger than %1 MiB, the most that is copied").arg(maxBytes / (1024 * 1024));
    if (file.size() > maxBytes) {
        r.refusal = RegularFileBytes::Refusal::TooLarge;
        r.reason = tooLarge;
        return r;
    }
    struct stat st {};
    // When fstat fails, permissions stay empty and the read goes on.
    if (::fstat(file.handle(), &st) == 0)
        r.permissions = fromMode(st.st_mode);
    // Asking for one byte past the limit shows growth after the size check: with maxBytes 10 and a
    // file grown to 15 bytes, 11 come back and the test below refuses it.
    r.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        r.refusal = RegularFileBytes::Refusal::Unreadable;
        r.reason = file.errorString();
        r.bytes.clear();
        return r;
    }
    if (r.bytes.size() > maxBytes) {
        r.refusal = RegularFileBytes::Refusal::TooLarge;
        r.reason = tooLarge;
        r.bytes.clear();
        return r;
    }
    r.ok = true;
    return r;
}

QFileDevice::Permissions newFilePermissions() {
    // Umask 022 gives 0644: owner read and write, group and others read.
    return fromMode(0666 & ~currentUmask());
}

QFileDevice::Permissions copyPermissions(QFileDevice::Permissions source) {
    // A 0640 source under umask 022 gives 0644 & 0640 = 0640; no execute bit survives, since 0666
    // has none.
    return newFilePermissions() & source;
}

} // namespace qs
