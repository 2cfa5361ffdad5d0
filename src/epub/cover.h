#pragma once
// The project's cover picture: <project folder>/<project name>.jpg, kept on disk only.
#include "project/paths.h"
#include "project/projecttype.h"

#include <QString>

namespace qs {

class Prompter;

// The cover file of the project when it exists (found ignoring letter case); empty otherwise,
// and always empty for a project without a type.
QString coverFile(const Paths& paths, ProjectType type, const QString& projectName);

struct CoverResult {
    bool cancelled = false; // the user chose no file; nothing changed
    bool ok = false;        // false: `error` says why, and has been shown
    QString error;
    QString shown; // the cover file to show now; empty: clear the box
};

// Copies `chosenFile` to the project's cover, unless the file lies directly in the project
// folder, in which case nothing is copied. An existing cover is replaced only by a complete copy.
CoverResult copyCover(const Paths& paths, ProjectType type, const QString& projectName,
                      const QString& chosenFile);

// The cover box's double-click: the folder changes to the data folder, the user picks a JPEG,
// and copyCover runs. A failure is shown through the prompter.
CoverResult Cover_DblClick(const Paths& paths, Prompter& prompter, ProjectType type,
                           const QString& projectName);

} // namespace qs
