#pragma once
// Adding the OEBPS folder to the copy of the ePUB shell.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

class QIODevice;

namespace qs {

// The largest file packed into a book. Every file is read whole into memory, and no reader
// would open a book holding a bigger one.
constexpr qint64 kMaxPackedFileBytes = qint64(256) * 1024 * 1024;

class Prompter;

inline QString zipPass() {
    return QStringLiteral("Pass");
}
inline QString zipFail() {
    return QStringLiteral("Fail");
}

// Adds `folderPath` to the existing archive `zipPath` as one top-level entry named after the
// folder, with its whole tree (files only, deflated, names with '/'). The archive's other
// entries stay untouched and ahead of the new ones, so the shell's stored mimetype remains
// the first entry. Entries under that folder left by an earlier packaging that failed are
// replaced. The archive is complete and closed when the function returns.
// Returns "Pass" or "Fail"; every failure has been shown through the prompter:
//  - no archive at zipPath: the message that asks for the shell copy;
//  - anything else: "Error N: description" under the caption "Unexpected error".
// While the files are deflated (on worker threads) and the archive is written, the prompter gets
// progress() and processEvents() calls.
// Only regular files are packed: a symbolic link, named pipe, device or socket anywhere in the
// folder, or a file over kMaxPackedFileBytes, stops the packaging with a message that names it
// (linkInBookMessage and the two below), before anything is written.
QString ZipFolderInto(const QString& zipPath, const QString& folderPath, Prompter& prompter);

// The same, with the new archive written onto `out` (open for writing) instead of over the
// archive: `shellZip` is only read. A write that fails shows "Error 6: Write error: " and the
// device's reason.
QString ZipFolderOnto(const QString& shellZip, const QString& folderPath, QIODevice& out, Prompter& prompter);

QString linkInBookMessage(const QString& path);
QString specialFileInBookMessage(const QString& path);
QString fileTooLargeForBookMessage(const QString& path);

// True when the file is a zip archive that libzip can read; otherwise false with libzip's reason.
bool isReadableZip(const QString& zipPath, QString* error = nullptr);

// The entry names of an archive in their order (empty when it cannot be read). For tests and
// the headless tool.
QStringList zipEntryNames(const QString& zipPath);

// The bytes of the entries of an archive named in `names` (exact names), for each one it holds
// whole; an entry of 64 MB or more is not read. Empty when the archive cannot be read.
QHash<QString, QByteArray> readZipEntries(const QString& zipPath, const QStringList& names);

} // namespace qs
