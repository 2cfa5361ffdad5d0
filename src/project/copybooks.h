#pragma once
// Moving books between book databases: every project of the one in use copied into another, a
// SQLite file or a PostgreSQL database, column for column.
#include <QString>
#include <QStringList>

namespace qs {

class Prompter;
class Store;

struct CopyBooksResult {
    bool ok = true;           // the target was reached and every project there not already was copied
    QStringList copied;       // in the order of the source
    QStringList alreadyThere; // not copied: the target holds a project of that name (letter case aside)
    QString error;            // why the target could not be reached, or why a copy failed
};

// Copies every project of `source` into the book database `target` (a file path, made when
// missing, or a postgresql:// address). A project whose name the target already holds, ignoring
// the letter case of A to Z as the book databases do, is left out and named; a row that fails stops
// the copy with the reason (the rows copied before it stay).
CopyBooksResult copyBooks(Store& source, const QString& target, Prompter& prompter);

// The same, into a store already open on the target.
CopyBooksResult copyBooks(Store& source, Store& target);

} // namespace qs
