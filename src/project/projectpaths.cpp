#include "projectpaths.h"

namespace qs {

QString familyName(const QString& projectType) {
    if (projectType.isEmpty())
        return {};
    const qsizetype blank = projectType.indexOf(QLatin1Char(' '));
    return (blank < 0 ? projectType : projectType.left(blank)) + QStringLiteral(" Projects");
}

QString familyFolder(const Paths& paths, const QString& projectType) {
    const QString family = familyName(projectType);
    return family.isEmpty() ? QString() : entryIgnoringCase(paths.dataFolder, family);
}

QString projectFolder(const Paths& paths, const QString& projectType, const QString& projectName) {
    const QString family = familyFolder(paths, projectType);
    return family.isEmpty() ? QString() : entryIgnoringCase(family, projectName);
}

QString projectFile(const Paths& paths, const QString& projectType, const QString& projectName,
                    const QString& relative) {
    const QString folder = projectFolder(paths, projectType, projectName);
    return folder.isEmpty() ? QString() : resolveIgnoringCase(folder, relative);
}

} // namespace qs
