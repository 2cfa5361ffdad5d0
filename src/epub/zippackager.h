#pragma once
// Adding the OEBPS folder to the copy of the ePUB shell.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace qs {

class Prompter;

// Deflates the files a build writes while it goes on writing others, on a thread of its own,
// so that ZipFolderInto finds them compressed. Each file is handed over with the bytes just
// written to it; ZipFolderInto takes the compressed form only while the file on disk is still
// the one written (same inode, size and times), and reads and compresses it anew otherwise.
class DeflateAhead {
public:
    DeflateAhead();
    ~DeflateAhead(); // stops the thread; work not yet taken is dropped
    DeflateAhead(const DeflateAhead&) = delete;
    DeflateAhead& operator=(const DeflateAhead&) = delete;

    // `bytes` are what has just been written to the file at `path`.
    void add(const QString& path, const QByteArray& bytes);

    struct State;

private:
    friend QString ZipFolderInto(const QString&, const QString&, Prompter&, DeflateAhead*);
    std::unique_ptr<State> d;
};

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
// While the archive is written the prompter gets progress() and processEvents() calls.
// `ahead`, when given, holds files of the folder already compressed (see DeflateAhead).
QString ZipFolderInto(const QString& zipPath, const QString& folderPath, Prompter& prompter,
                      DeflateAhead* ahead = nullptr);

// True when the file is a zip archive that libzip can read; otherwise false with libzip's reason.
bool isReadableZip(const QString& zipPath, QString* error = nullptr);

// The entry names of an archive in their order (empty when it cannot be read). For tests and
// the headless tool.
QStringList zipEntryNames(const QString& zipPath);

} // namespace qs
