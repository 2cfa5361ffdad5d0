#pragma once
// Creating a project's folders when its type is chosen, and the rule that keeps every
// project folder inside its family folder.
#include "project/paths.h"
#include "project/projecttype.h"

#include <QString>

namespace qs {

class Prompter;

// True when the name can stand as one folder name inside a family folder: not empty, not
// "." or "..", and free of path separators and NUL. Names that fail would name a path outside
// the family folder, so no folder operation is ever run for them.
bool staysInFamilyFolder(const QString& projectName);

// The first character that makes the name unusable as a folder name (a separator, NUL, or the
// dot of "." / ".."); a null QChar when the name is fine.
QChar pathEscapingCharacter(const QString& projectName);

// Makes <data>/<family>/<name> and, for ePUB projects, OEBPS, OEBPS/images, OEBPS/content and a
// copy of the ePUB shell, each only when missing, then tells the user what is present. Failures
// of single steps are skipped silently (the closing message is still shown), and so is a folder
// below the project folder that is a link: nothing is made through it. Returns false, and does
// nothing, for None or a name that would leave the family folder; so too, with a message, when the
// project folder is a link (see containment.h).
bool MakeProjectFolders(const Paths& paths, Prompter& prompter, const QString& projectName, ProjectType type);

} // namespace qs
