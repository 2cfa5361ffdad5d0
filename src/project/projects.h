#pragma once
// Creating, duplicating and deleting projects: the logic shared by the window's
// buttons and the headless tool. The window passes callbacks for the steps that
// touch its own controls (the project list box and the selection of a project).
#include "project/paths.h"
#include "project/projecttype.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qs {

class Prompter;
class Store;

struct ProjectOutcome {
    bool completed = false; // the operation ran to its end
    QString name;           // the project made or chosen
};

// Characters a project name may not contain, in the order they are checked.
QString forbiddenNameCharacters();

// The language a new project is written in: the system locale's BCP 47 tag ("en-GB", "de"), or
// "en" when the locale names none.
QString defaultBookLanguage();
// The ePUB version of a new project, and of a stored project whose row names none.
inline constexpr const char* kNewProjectEpubVersion = "3";
inline constexpr const char* kStoredProjectEpubVersion = "2.0.1";
// The accessibility summary of a new project, for the author to change; also what an EPUB 3 book
// says when the field is empty.
QString defaultAccessibilitySummary();

// New project: asks for a name until it is acceptable or the user cancels, inserts the
// row (language, ePUB version and accessibility summary set to the defaults above), makes it
// current. `select` is run with the new name before the closing message
// (the window appends it to the list box and selects it).
ProjectOutcome newProject(Store& store, Prompter& prompter,
                          const std::function<void(const QString&)>& select = {});

// The first character that makes a typed name unacceptable for a new or duplicated project: one of the
// forbidden characters, or the one that makes the name leave its family folder ("." of "." and
// "..", NUL). A null QChar when the name is acceptable.
QChar refusedNameCharacter(const QString& name);
// The message for a refused character (a control character is named by its code, "U+0009").
QString forbiddenCharacterMessage(QChar c);

// The most bytes a project name may take on disk: the longest entry made from it,
// "Converted-<name>-html", must fit the 255 bytes of a folder entry.
inline constexpr int kMaxProjectNameBytes = 240;

// Why a name cannot be the name of a project folder: a character that leaves the family folder
// or is a control character (tab, line break, ...), or a name too long for the entries made from
// it. The message to show; empty when the name is usable.
QString unusableFolderNameMessage(const QString& name);

// Duplicate project: asks for a unique name, copies the project folder of `type` to the folder
// of the new name in the same family (the product, converted-html folder and cover take the new
// name), copies the row and makes it current. `added` runs after the row exists and before the
// closing message (the window appends the name to its list); `select` runs last.
ProjectOutcome duplicateProject(Store& store, const Paths& paths, Prompter& prompter, const QString& name,
                                ProjectType type, const std::function<void(const QString&)>& added = {},
                                const std::function<void(const QString&)>& select = {});

// Delete project: refuses the last project, asks, removes the project's folder of `type` and its
// known sub-folders (never following links and never leaving that folder), deletes the row.
// `select` runs with the first remaining project name. completed: the row was deleted.
ProjectOutcome deleteProject(Store& store, const Paths& paths, Prompter& prompter, const QString& name,
                             ProjectType type, const std::function<void(const QString&)>& select = {});

enum class TypeChoice { Stored, Cancelled, Invalid };
// The Project Type list's choice: asks before replacing an earlier type, stores the type and
// makes the project folders. `confirmed` runs when the user agreed to replace a type. A stored type
// that names none of the types is replaced like any earlier one (nothing is made from it). Invalid:
// None (nothing shown), or a name that can hold no folder (the reason is shown).
TypeChoice chooseProjectType(Store& store, const Paths& paths, Prompter& prompter, const QString& name,
                             ProjectType type, const std::function<void()>& confirmed = {});

} // namespace qs
