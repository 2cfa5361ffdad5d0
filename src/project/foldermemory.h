#pragma once
// Where each kind of file dialog starts: the folder a file of that kind was last picked from,
// kept in a small settings file in the config folder, or the user's documents folder before the
// first pick (or when the remembered folder is gone).
#include "store/prompter.h"

#include <QString>

namespace qs {

// The settings file that keeps the folders, in `configFolder`.
QString folderMemoryFile(const QString& configFolder);
// The name the kind is kept under.
QString fileKindKey(FileKind kind);
// The folder the dialog for `kind` starts in.
QString startFolder(const QString& configFolder, FileKind kind);
// Remembers the folder of `pickedFile` for `kind`. False when the settings file could not be written.
bool rememberPickedFile(const QString& configFolder, FileKind kind, const QString& pickedFile);

} // namespace qs
