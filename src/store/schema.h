#pragma once
// The tables and columns of the two database files. Table and column names used
// in statements come only from here (and from literals in our own code).
#include <QList>
#include <QString>
#include <QStringList>

namespace qs::schema {

// Columns of Books in table order; the first is the row number that duplication skips.
const QStringList& booksColumns();
// Columns of Books (also in booksColumns()) that book databases made before them lack: attaching
// such a file adds them, with the definition (type and default) that gives the old rows the value
// they were built with.
struct AddedColumn {
    QString name;
    QString definition;
};
const QList<AddedColumn>& addedBooksColumns();
// The change counter of a Books row: every write of the row adds one, so that a writer can tell
// whether the row is still the one it read. Kept out of booksColumns(): no user edits it, and
// copies of a row start their own count.
QString changeCountColumn();
// The chapter column for chapter n (1..99): "Chapter" + n.
QString chapterColumn(int n);
// Whether a Books column holds text (the ID, the flags and the font sizes do not).
bool booksColumnIsText(const QString& column);
// The template columns of Settings, in the order the Settings tab shows them: the seven of the
// first release, then those added since (which a local database made before them gains when it
// is opened, see project/installation.h).
const QStringList& templateColumns();

// CREATE statements for an empty book database (table Books) and an empty local database.
QStringList booksDatabaseDdl();
QStringList localDatabaseDdl();
// The same table Books on a PostgreSQL server: texts as text, the numbers as integers, the row
// numbered by the server, and project names unique regardless of letter case as SQLite's NOCASE
// compares them (only A to Z fold), so that any set of books one engine holds fits the other.
QStringList serverBooksDdl();

// Quotes a table or column name for a statement. Brackets around the name are removed first.
// Returns the empty text for a name that cannot be quoted safely (it contains ']' or is empty).
QString quoteIdentifier(const QString& name);

} // namespace qs::schema
