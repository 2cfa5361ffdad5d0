#pragma once
// Reading files the user names (a cover, a picture, the link file) as regular files only, and the
// permissions of the copies the program makes of them.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace qs {

// The most bytes of a cover or a picture that is copied into a project.
inline constexpr qint64 kMaxPictureBytes = qint64(50) * 1024 * 1024;

// Opens `path` for reading when it is a regular file (a link to one is followed). A FIFO, a
// device, a socket or a folder is refused without waiting on it: the file is opened without
// blocking and checked again once open, so a file swapped for a FIFO in between is refused too.
// False with the reason (a sentence without the path, e.g. "it is a FIFO, not a regular file").
bool openRegularFile(const QString& path, QFile& file, QString* reason);

struct RegularFileBytes {
    // Why nothing was read: the file could not be opened or read like any file (missing, no
    // permission), it is no regular file, or it is larger than allowed.
    enum class Refusal { None, Unreadable, NotRegular, TooLarge };
    bool ok = false;
    Refusal refusal = Refusal::None;
    QByteArray bytes;
    QFileDevice::Permissions permissions; // the source's own
    QString reason;                       // why it was refused; as openRegularFile gives it
};

// The whole of a regular file of at most maxBytes bytes (a file that grows past it while being
// read is refused as well).
RegularFileBytes readRegularFile(const QString& path, qint64 maxBytes);

// The permissions a new file gets in this process (the umask applied to read and write for all).
QFileDevice::Permissions newFilePermissions();
// The permissions of a copy of a file with `source` permissions: those of a new file, narrowed to
// the source's. A copy never lets anyone read what the source did not let them read (a 0640
// picture stays 0640 under umask 022), and never gains an execute bit or a write bit for others.
QFileDevice::Permissions copyPermissions(QFileDevice::Permissions source);

} // namespace qs
