#pragma once
// Start-up shared by the window and the headless tool: install the data on first
// run, read the link file, open the local database and re-create the link of Books.
#include "project/paths.h"

#include <QString>

namespace qs {

class Prompter;
class Store;

// The first line of the link file as it stands (line end removed, nothing trimmed);
// the empty text when the file is missing or unreadable. A link file that is no regular file (a
// FIFO, which would hold start-up forever, or a device) reads as empty too, and *refused then
// holds the message saying so.
QString readLinkLine(const QString& linkFile, QString* refused = nullptr);

// The message for a link file that is no regular file.
QString linkFileNotRegularMessage(const QString& linkFile, const QString& reason);

// The message shown when the link file names no existing book database.
QString missingLinkMessage(const QString& line);

// The message shown when the link file names a PostgreSQL database that cannot be reached (or an
// address that cannot be used), with the reason; a password is never shown.
QString unreachableServerMessage(const QString& line, const QString& reason);

// What start-up does when the linked book database cannot be read (not a database, damaged,
// unreadable, locked too long): the window goes on with an empty project list, as it always
// has; the headless tool stops with the store's error, since an empty list or "no project
// named ..." would be a lie to the script that asked.
enum class UnreadableBooks { ShowNoProjects, Stop };

// Runs the start-up steps. False when the program must end; the reason has then been
// shown through the prompter.
bool startSession(const Paths& paths, Store& store, Prompter& prompter,
                  UnreadableBooks unreadable = UnreadableBooks::ShowNoProjects);

} // namespace qs
