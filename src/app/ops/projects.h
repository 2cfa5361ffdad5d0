#pragma once
// Creating, duplicating and deleting projects: the logic shared by the window's
// buttons and the headless tool. The window passes callbacks for the steps that
// touch its own controls (the project list box and the selection of a project).
#include <QString>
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

// New project: asks for a name until it is acceptable or the user cancels, inserts the
// row, makes it current. `select` is run with the new name before the closing message
// (the window appends it to the list box and selects it).
ProjectOutcome newProject(Store& store, Prompter& prompter,
                          const std::function<void(const QString&)>& select = {});

} // namespace qs
