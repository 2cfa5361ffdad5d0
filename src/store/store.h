#pragma once
// Access to the two databases. The local database (a SQLite file) holds the settings tables and
// the link of table Books to the book database. The book database is a SQLite file, attached to
// the local database's connection, or a PostgreSQL database on a server, reached through a
// connection of its own; the store sends each statement on Books to it, in its dialect, so that
// callers write the same statements for both.
// All values are bound; table and column names come from our own code.
#include "projectrecord.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QSqlDriver;

namespace qs {

class Prompter;

using ColumnValues = QList<QPair<QString, QVariant>>;

class Store {
public:
    explicit Store(Prompter& prompter);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens the shared connection on the local database file (which must exist) and
    // attaches the book database named by the stored link, if there is one.
    bool open(const QString& localDatabasePath, QString* error = nullptr);
    void close();
    bool isOpen() const;
    QString localDatabasePath() const { return m_localPath; }

    // Opens only a book database, file or address, with no local database: for copying books
    // between book databases. A missing file is made first when `create` is set; a server database
    // without the table Books is given one in any case.
    bool openBooksOnly(const QString& bookDatabase, bool create, QString* error = nullptr);

    // Drops the link of Books and creates it anew for the given book database file (or
    // PostgreSQL address), then reaches it. Failures are silent (false, with the reason).
    bool relinkBooks(const QString& bookDatabasePath, QString* error = nullptr);
    // The book database path (or address) of the stored link (empty when there is none).
    QString linkedBooksPath();

    // Whether the book database in use is on a PostgreSQL server.
    bool booksOnServer() const { return m_booksServer; }
    // On a server: the driver that reports every write of Books by any connection, as the
    // notification kBooksChannel (its source tells our own writes from others'); nullptr for a
    // book database file.
    QSqlDriver* booksChangeNotifier() const;
    static constexpr const char* kBooksChannel = "quillstead_books";

    // One action statement with bound values, sent to the book database when it names table
    // Books and to the local database otherwise. Failures are swallowed; the result tells
    // callers that want to know.
    bool runSql(const QString& statement, const QVariantList& values = {}, QString* error = nullptr);

    // The first column of the first row of "SELECT column FROM table [WHERE key = ?]".
    // No row: the empty text. A Null value: a null QVariant of the column's type.
    // Failure (missing table or column, unreadable file): the store's error text in a
    // message box and an invalid QVariant (reads as the empty text).
    QVariant LookupValue(const QString& column, const QString& table, const QString& keyColumn = {},
                         const QVariant& key = {});
    // The same, as text (Null and failure give the empty text).
    QString lookupText(const QString& column, const QString& table, const QString& keyColumn = {},
                       const QVariant& key = {});

    // Sets columns of the Books row of the project, in the order given, in one transaction, and
    // counts the change. False (with the store's error) when the row cannot be written or does not
    // exist.
    bool editProjectRow(const QString& projectName, const ColumnValues& values, QString* error = nullptr);

    // The same, only if the row is still the one a writer read: the row with that ID whose change
    // counter is still `expectedChangeCount`. Written: the counter is now one more. Stale: the row
    // has been written since. Failed: it is gone, or the write failed (error says which).
    enum class RowWrite { Written, Stale, Failed };
    RowWrite editProjectRowIf(qint64 id, qint64 expectedChangeCount, const ColumnValues& values,
                              QString* error = nullptr);
    // The change counter of the project's row; nothing when there is no such row.
    std::optional<qint64> changeCount(const QString& projectName);

    // ProjectList: the ProjectName of every Books row, in table order.
    QStringList projectNames();
    // The Books row of the project whose name equals `name` exactly. With FieldsOnly the long
    // texts (Front Matter, the chapters, End Matter and Buffer) are not read and stay empty.
    enum class Texts { All, FieldsOnly };
    std::optional<ProjectRecord> loadProject(const QString& name, Texts texts = Texts::All);
    // A single Books column of one project, as text (Null gives the empty text).
    QString projectText(const QString& name, const QString& column);
    // Text columns of one project as stored, UTF-8 bytes (Null gives empty bytes), in the order
    // asked; nothing when the project or a column is missing. For readers that look for a few
    // ASCII marks in long texts and would waste their time turning every text into a QString.
    std::optional<QList<QByteArray>> projectBytes(const QString& name, const QStringList& columns);
    // Number of Books rows whose column equals the text, ignoring letter case.
    int CountProjectsNamed(const QString& column, const QString& text);

    // A new row named `name` (its title too), with the further columns of `more`.
    bool insertProject(const QString& name, const ColumnValues& more = {}, QString* error = nullptr);
    bool deleteProject(const QString& name, QString* error = nullptr);
    // Copies every column but the first from `from` into a new row named `to`, with empty file names.
    bool duplicateProjectRow(const QString& from, const QString& to, QString* error = nullptr);
    // Every column of the project's row but the ID, as stored (Null stays Null), for copying a
    // book into another book database; nothing when there is no such project.
    std::optional<ColumnValues> projectRow(const QString& name, QString* error = nullptr);
    // A new row with these columns (ProjectName among them), counted from nought.
    bool insertProjectRow(const ColumnValues& row, QString* error = nullptr);

    QString currentProject();
    bool setCurrentProject(const QString& name);

    // Rows of a whole table in table order, each column by name (for lists and table windows).
    QList<QVariantMap> tableRows(const QString& table);

    // The local database's connection (which also reaches a book database file).
    QSqlDatabase database() const;
    QString connectionName() const { return m_connection; }
    // The connection that statements on Books go to, and such a statement written with [brackets]
    // as it is sent there.
    QSqlDatabase booksDatabase() const;
    QString booksSql(const QString& statement) const;

private:
    bool attachBooks(QSqlDatabase& db, const QString& bookPath, QString* error);
    bool connectServer(const QString& address, QString* error);
    void disconnectServer();
    // Gives an empty server database its table Books, and an older one the columns added since.
    bool prepareServerTable(QSqlDatabase& db, QString* error);
    // Tells the other connections of a server that Books was written.
    void announce();
    // A value as bound for a Books column: texts as UTF-8 bytes for a file (see textBinding), and
    // on a server numbers for the number columns (where SQLite takes any text, PostgreSQL takes
    // only a number). Invalid (error set) for what a server column cannot hold.
    std::optional<QVariant> booksBinding(const QString& column, const QVariant& value, QString* error) const;
    // Prepares a statement on Books (written for SQLite) for the book database.
    // On a server whose connection was lost, a new connection is made and the statement prepared
    // again on it.
    bool prepareBooks(QSqlQuery& q, const QString& statement, QString* error);
    // Reads the columns `select` (quoted, as selected) of the project's row into q, positioned on
    // the row: false when the statement fails or there is no such project (error says which).
    bool readProjectRow(QSqlQuery& q, const QStringList& select, const QString& name, QString* error);
    // A new connection to the server when the one there is no longer answers; false when it
    // still answers or no new one can be made.
    bool reconnectServer();
    // Gives a book database made before rows were counted its counter column.
    bool ensureAddedColumns(QSqlDatabase& db, QString* error);
    // The SET list of an edit (with the counting), or the empty text for a name that cannot be
    // quoted (error set).
    QString setList(const ColumnValues& values, QString* error) const;
    // "UPDATE [Books] SET <values, counted> WHERE <where>" with the values bound, then whereValues:
    // the number of rows written, or -1 when the statement failed (error set).
    int updateBooksRow(const ColumnValues& values, const QString& where, const QVariantList& whereValues,
                       QString* error);

    // Long texts cross to and from SQLite as UTF-8 bytes (see store.cpp); only when the
    // connection's text encoding is UTF-8, as in every database this program creates.
    QString textSelect(const QString& quotedColumn) const;
    bool bindsAsBytes(const QVariant& value) const;
    QString textPlaceholder(const QVariant& value) const;
    QVariant textBinding(const QVariant& value) const;

    Prompter& m_prompter;
    QString m_connection;
    QString m_localPath;
    bool m_utf8Text = false;
    QString m_attachedBooks; // the book database attached to the shared connection, or reached
    bool m_counted = false;  // its Books table has the change counter
    bool m_booksServer = false;
    QString m_serverConnection; // the connection to the server, while there is one
    // The last server that could not be reached, and why: start-up asks for the linked one right
    // after opening has tried it, and an unreachable host is not waited for twice.
    QString m_failedServer, m_failedServerError;
};

// Null, invalid or missing: the empty text; otherwise the value's text.
QString NullToEmpty(const QVariant& value);

// Creates an empty book database (table Books) at the given path.
bool createBooksDatabase(const QString& path, QString* error = nullptr);
// Creates an empty local database (settings tables and the link table) at the given path.
bool createLocalDatabase(const QString& path, QString* error = nullptr);

} // namespace qs
