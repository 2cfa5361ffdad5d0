/*
 * Writes a document as UTF-8 after a byte-order mark, first deleting whatever file already sits at
 * the path, either at the exact path or under any spelling that differs only in letter case, and
 * then creating the file anew. removeFileIgnoringCase resolves the existing spelling through
 * entryIgnoringCase and deletes it, while removeFilesIgnoringCase clears several names from one
 * folder in a single listing. WriteUtf8File adds the mark and hands the bytes to WriteFileBytes,
 * and each failure is described through the optional error string.
 */
#include "utf8writer.h"

#include "project/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace qs {

QByteArray utf8WithBom(const QString& text) {
    QByteArray bytes("\xEF\xBB\xBF", 3);
    bytes += text.toUtf8();
    return bytes;
}

bool removeFileIgnoringCase(const QString& path, QString* error) {
    const QFileInfo given(path);
    // The path that entryIgnoringCase yields for the folder and file name is the one checked and
    // deleted, not the given path.
    const QString existing = entryIgnoringCase(given.absolutePath(), given.fileName());
    const QFileInfo info(existing);
    // QFileInfo reports a dangling symbolic link as not existing, so isSymLink is tested too; such
    // a link left in place would make the NewOnly open below fail.
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile f(existing);
    if (!f.remove()) {
        if (error)
            *error = QStringLiteral("Unable to delete '%1': %2").arg(existing, f.errorString());
        return false;
    }
    return true;
}

bool removeFilesIgnoringCase(const QString& folder, const QStringList& names, QString* error) {
    QSet<QString> wanted;
    // Names are case-folded once into a set, so each folder entry needs one lookup and duplicate
    // names collapse.
    for (const QString& n : names)
        wanted.insert(n.toCaseFolded());
    const QDir dir(folder);
    // Hidden and system entries are listed as well, so those spellings are deleted too; folders
    // are not listed and are left alone.
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& e : entries) {
        if (!wanted.contains(e.toCaseFolded()))
            continue;
        QFile f(dir.filePath(e));
        // Stops at the first entry that cannot be deleted; entries deleted before it stay deleted.
        if (!f.remove()) {
            if (error)
                *error = QStringLiteral("Unable to delete '%1': %2").arg(f.fileName(), f.errorString());
            return false;
        }
    }
    return true;
}

bool WriteUtf8File(const QString& path, const QString& text, QString* error, ReplaceName replace) {
    return WriteFileBytes(path, utf8WithBom(text), error, replace);
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString* error, ReplaceName replace) {
    if (replace == ReplaceName::IgnoringCase) {
        if (!removeFileIgnoringCase(path, error))
            return false;
    } else {
        QFile old(path);
        // The same dangling-link test as in removeFileIgnoringCase.
        if ((old.exists() || QFileInfo(path).isSymLink()) && !old.remove()) {
            if (error)
                *error = QStringLiteral("Unable to delete '%1': %2").arg(path, old.errorString());
            return false;
        }
    }
    QFile f(path);
    // NewOnly makes the open fail if anything has reappeared at the path since the deletion,
    // instead of writing through it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        if (error)
            *error = QStringLiteral("Unable to write '%1': %2").arg(path, f.errorString());
        return false;
    }
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("Unable to write '%1': %2").arg(path, f.errorString());
        f.close();
        return false;
    }
    f.close();
    // Closing flushes again and may still fail, so the error state is read after close.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Unable to write '%1': %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace qs
