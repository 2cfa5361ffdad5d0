#include "projectfolders.h"

#include "containment.h"
#include "projectpaths.h"
#include "store/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qs {

QChar pathEscapingCharacter(const QString& projectName) {
    if (projectName == QLatin1String(".") || projectName == QLatin1String(".."))
        return QLatin1Char('.');
    for (const QChar c : projectName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QChar(0))
            return c;
    }
    return QChar();
}

bool staysInFamilyFolder(const QString& projectName) {
    return !projectName.isEmpty() && pathEscapingCharacter(projectName).isNull();
}

namespace {

// Creates dir/name unless an entry of that name exists in any letter case; returns the folder's path.
QString ensureFolder(const QString& dir, const QString& name) {
    const QString path = entryIgnoringCase(dir, name);
    if (!QFileInfo(path).isDir())
        QDir(dir).mkdir(name);
    return path;
}

// The same below the project folder, where an entry that is a link (or leads out) is left alone
// and nothing is made through it; the empty text then.
QString ensureFolderInside(const QString& projectFolder, const QString& dir, const QString& name) {
    if (dir.isEmpty() || !liesInside(projectFolder, entryIgnoringCase(dir, name)))
        return {};
    return ensureFolder(dir, name);
}

} // namespace

bool MakeProjectFolders(const Paths& paths, Prompter& prompter, const QString& projectName,
                        ProjectType type) {
    if (type == ProjectType::None || !staysInFamilyFolder(projectName))
        return false;
    const QString family = ensureFolder(paths.dataFolder, familyName(type));
    const QString existing = entryIgnoringCase(family, projectName);
    // A project folder that is a link would have the ePUB folders and the shell made wherever
    // it points.
    if (QFileInfo(family).isDir() && !liesInside(family, existing)) {
        prompter.message(leadsOutMessage(existing));
        return false;
    }
    const bool existed = QFileInfo(existing).isDir();
    const QString folder = ensureFolder(family, projectName);
    if (existed && type == ProjectType::Kindle)
        return true;
    if (type != ProjectType::Epub) {
        prompter.message(QStringLiteral("Subfolder '") + projectName +
                         QStringLiteral("' now present in the '") + familyName(type) +
                         QStringLiteral("' folder."));
        return true;
    }
    const QString oebps = ensureFolderInside(folder, folder, QStringLiteral("OEBPS"));
    ensureFolderInside(folder, oebps, QStringLiteral("images"));
    ensureFolderInside(folder, oebps, QStringLiteral("content"));
    const QString zip = entryIgnoringCase(folder, projectName + QStringLiteral(".zip"));
    if (!FileExists(zip) && QFileInfo(folder).isDir() && liesInside(folder, zip))
        QFile::copy(paths.epubShell(), zip);
    prompter.message(
        QStringLiteral("Subfolder '") + projectName +
        QStringLiteral("' and ePUB subfolder\r\nstructure now present in the 'ePUB Projects' folder. "));
    return true;
}

} // namespace qs
