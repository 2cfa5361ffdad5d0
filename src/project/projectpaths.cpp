/*
 * Builds a project's paths one step at a time: the family name from the type's traits, the family
 * folder below the data folder, the project folder below that, then a file below the project
 * folder. Each step returns the empty text when the step before it did, so None gives empty paths
 * all the way down.
 */
#include "projectpaths.h"

namespace qs {

QString familyName(ProjectType type) {
    return projectTypeTraits(type).family.toString();
}

QString familyFolder(const Paths& paths, ProjectType type) {
    const QString family = familyName(type);
    return family.isEmpty() ? QString() : entryIgnoringCase(paths.dataFolder, family);
}

QString projectFolder(const Paths& paths, ProjectType type, const QString& projectName) {
    const QString family = familyFolder(paths, type);
    return family.isEmpty() ? QString() : entryIgnoringCase(family, projectName);
}

QString projectFile(const Paths& paths, ProjectType type, const QString& projectName,
                    const QString& relative) {
    const QString folder = projectFolder(paths, type, projectName);
    return folder.isEmpty() ? QString() : resolveIgnoringCase(folder, relative);
}

} // namespace qs
