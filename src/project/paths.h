#pragma once
// Where the program keeps its files.
//  - the data folder ($XDG_DATA_HOME/Quillstead): local database, ePUB shell, Text Files, project folders;
//  - the config folder ($XDG_CONFIG_HOME/Quillstead): LinkPath.txt, the file the user edits;
//  - the program's read-only files (Help/, icons/), found relative to the executable.
#include <QString>
#include <QStringList>

namespace qs {

struct Paths {
    QString dataFolder;
    QString configFolder;
    QString programFolder;

    // Reads XDG_DATA_HOME / XDG_CONFIG_HOME (with their usual defaults) and the executable's location.
    static Paths fromEnvironment();

    QString localDatabase() const;   // <data>/qsData.mdb, whatever its letter case on disk
    QString linkFile() const;        // <config>/LinkPath.txt
    QString helpPage() const;        // <program>/Help/Help.htm
    QString textFilesFolder() const; // <data>/Text Files
    QString epubShell() const;       // <data>/ePubShell.zip
};

// Finds `name` inside `dir` ignoring letter case. Returns the path of the existing entry
// (with its on-disk spelling) or, when there is none, dir + "/" + name as given.
QString entryIgnoringCase(const QString& dir, const QString& name);

// Resolves a relative path below `base` one component at a time, ignoring letter case
// for every component that exists. Components may be separated by '/'.
QString resolveIgnoringCase(const QString& base, const QString& relative);

// True when the path names an existing regular file (not a folder); false for an empty path.
bool FileExists(const QString& path);

// The text after the last ':' , '\\' or '/' of a path; the whole text when it holds none.
QString FileNameOf(const QString& path);

// Waits the given seconds on a steady clock while letting pending events run.
void Pause(double seconds);

} // namespace qs
