#include "projectfolders.h"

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

} // namespace

bool MakeProjectFolders(const Paths& paths, Prompter& prompter, const QString& projectName,
                        ProjectType type) {
    if (type == ProjectType::None || !staysInFamilyFolder(projectName))
        return false;
    const QString family = ensureFolder(paths.dataFolder, familyName(type));
    const QString existing = entryIgnoringCase(family, projectName);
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
    const QString oebps = ensureFolder(folder, QStringLiteral("OEBPS"));
    ensureFolder(oebps, QStringLiteral("images"));
    ensureFolder(oebps, QStringLiteral("content"));
    const QString zip = entryIgnoringCase(folder, projectName + QStringLiteral(".zip"));
    if (!FileExists(zip) && QFileInfo(folder).isDir())
        QFile::copy(paths.epubShell(), zip);
    prompter.message(
        QStringLiteral("Subfolder '") + projectName +
        QStringLiteral("' and ePUB subfolder\r\nstructure now present in the 'ePUB Projects' folder. "));
    return true;
}

} // namespace qs
