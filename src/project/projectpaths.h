#pragma once
// Where a project's files live: <data folder>/<family folder of the type>/<name>.
// Every name below the data folder is found ignoring letter case.
#include "project/paths.h"
#include "project/projecttype.h"

#include <QString>

namespace qs {

// "ePUB Projects", "Kindle Projects", "Print Projects"; the empty text for None.
QString familyName(ProjectType type);
// <data>/<family>, with the on-disk spelling where it exists. Empty for None.
QString familyFolder(const Paths& paths, ProjectType type);
// <data>/<family>/<project name>. Empty for None.
QString projectFolder(const Paths& paths, ProjectType type, const QString& projectName);
// A file or folder inside the project folder (relative path with '/'), found ignoring case.
QString projectFile(const Paths& paths, ProjectType type, const QString& projectName,
                    const QString& relative);

} // namespace qs
