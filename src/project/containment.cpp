/*
 * Decides whether a path stays within a folder. It first compares the cleaned absolute paths, then
 * walks each existing entry on the way to look for links, and finally checks the deepest existing
 * entry against the folder through canonical paths.
 */
#include "containment.h"

#include <QDir>
#include <QFileInfo>

namespace qs {

namespace {

QString cleanAbsolute(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isBelow(const QString& path, const QString& folder) {
    // The slash must follow the folder name, so "/a/bc" is not below "/a/b", and at least one
    // character must follow the slash.
    return path.startsWith(folder + QLatin1Char('/')) && path.size() > folder.size() + 1;
}

} // namespace

bool liesInside(const QString& folder, const QString& path) {
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    // A folder that does not exist has an empty canonical path and is refused here.
    if (canonicalFolder.isEmpty() || !QFileInfo(canonicalFolder).isDir())
        return false;
    const QString base = cleanAbsolute(folder);
    const QString target = cleanAbsolute(path);
    if (!isBelow(target, base))
        return false;
    QString current = base;
    QString deepestExisting = base;
    const QStringList parts = target.mid(base.size() + 1).split(QLatin1Char('/'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        current += QLatin1Char('/') + parts.at(i);
        const QFileInfo entry(current);
        if (entry.isSymLink())
            return false;
        // Once an entry is missing, nothing after it can exist, so the walk stops there.
        if (!entry.exists())
            break;
        // An existing entry that is not a folder is refused when more parts follow it.
        if (i + 1 < parts.size() && !entry.isDir())
            return false;
        deepestExisting = current;
    }
    if (deepestExisting == base)
        return true;
    // The deepest existing entry is resolved the same way as the folder, so both sides compare
    // alike even when the folder is reached through links.
    return isBelow(QFileInfo(deepestExisting).canonicalFilePath(), canonicalFolder);
}

QString leadsOutMessage(const QString& path) {
    return QStringLiteral("The folder or file '%1' is a link or leads out of its project's folder; nothing "
                          "is written to it or deleted from it.\r\n\r\nReplace the link with a real folder "
                          "or file and try again.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace qs
