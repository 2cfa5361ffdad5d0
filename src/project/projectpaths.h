#pragma once
// Where a project's files live: <data folder>/<first word of the type> Projects/<name>.
// Every name below the data folder is found ignoring letter case.
#include "project/paths.h"

#include <QString>

namespace qs {

// "ePUB Book" -> "ePUB Projects": the type's text before its first blank + " Projects".
// The empty text for an empty type.
QString familyName(const QString& projectType);
// <data>/<family>, with the on-disk spelling where it exists. Empty for an empty type.
QString familyFolder(const Paths& paths, const QString& projectType);
// <data>/<family>/<project name>. Empty for an empty type.
QString projectFolder(const Paths& paths, const QString& projectType, const QString& projectName);
// A file or folder inside the project folder (relative path with '/'), found ignoring case.
QString projectFile(const Paths& paths, const QString& projectType, const QString& projectName,
                    const QString& relative);

} // namespace qs
