#include "store.h"

#include "booksaddress.h"
#include "prompter.h"
#include "schema.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <algorithm>

namespace qs {

namespace {

bool fileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isFile();
}

constexpr auto kBooksSchema = "qsbooks";

// The book database holds one row per book, the whole book in it, and every save rewrites that
// row. With SQLite's largest page the row spans sixteen times fewer pages than with the default
// 4 KB, and a save reads, writes and frees that many fewer. Files made with other page sizes are
// read as they are.
constexpr int kBooksPageSize = 65536;

QString newConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("qs-store-%1").arg(counter.fetchAndAddRelaxed(1));
}

// A book's row runs to thousands of pages; SQLite's default cache of 2 MB held a small book's
// row but not a large one, whose pages were read from the file again for every column read or
// rewritten. The cache grows only as far as it is used.
// The rollback journal stays: with the write-ahead log SQLite no longer notices a book database
// that was deleted or moved while it is open, and saves would go silently to the lost file.
//
// Every save rewrites the whole row. SQLite as Debian builds it zeroes every page a save frees,
// which puts each of those pages, the previous version of the book, into the rollback journal
// and writes it back as zeros: a save wrote the book several times over.
// FAST still clears what is freed inside the pages that stay in use, but leaves whole freed
// pages as they are; the next save takes them first. Deleting a project rebuilds the file
// (Store::deleteProject).
void tuneBooks(QSqlDatabase& db, const QString& schema) {
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA %1.cache_size = -32768").arg(schema));
    q.exec(QStringLiteral("PRAGMA %1.secure_delete = FAST").arg(schema));
}

// Opens a SQLite file without creating it when it is missing.
bool openSqlite(QSqlDatabase& db, const QString& path, QString* error) {
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!fileExists(path)) {
        if (error)
            *error = QStringLiteral("Could not find file '%1'.").arg(path);
        return false;
    }
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // A file that is not a database opens fine and fails on the first read: find out now.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        if (error)
            *error = probe.lastError().text();
        db.close();
        return false;
    }
    probe.finish();
    QSqlQuery(db).exec(QStringLiteral("PRAGMA main.cache_size = -32768"));
    return true;
}

// Texts read as UTF-8 bytes (a QByteArray from CAST(... AS BLOB)) are decoded here; any other
// value reads as before.
QString decodedText(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return NullToEmpty(value);
}

// Every database attached to a connection shares the text encoding of its main database.
bool encodesUtf8(QSqlDatabase& db) {
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA encoding")) && q.next() &&
           q.value(0).toString() == QLatin1String("UTF-8");
}

QString errorText(const QSqlError& e) {
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.text();
    return t;
}

bool execAll(QSqlDatabase& db, const QStringList& statements, QString* error) {
    for (const QString& s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s)) {
            if (error)
                *error = errorText(q.lastError());
            return false;
        }
    }
    return true;
}

// A server not answering is given this long (seconds) unless the address says otherwise: the
// window waits for it at start.
constexpr int kServerConnectTimeout = 10;

// Whether an action statement of ours is about table Books (and so goes to the book database).
bool namesBooks(const QString& statement) {
    static const QRegularExpression books(
        QStringLiteral(R"((?:FROM|INTO|UPDATE|TABLE|JOIN)\s+(?:\[Books\]|"Books"|Books)(?:\s|\(|$))"),
        QRegularExpression::CaseInsensitiveOption);
    return books.match(statement).hasMatch();
}

bool isBooksTable(const QString& table) {
    return table.compare(QLatin1String("Books"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("[Books]"), Qt::CaseInsensitive) == 0;
}

QString bareName(const QString& column) {
    return column.startsWith(QLatin1Char('[')) && column.endsWith(QLatin1Char(']')) && column.size() >= 2
               ? column.mid(1, column.size() - 2)
               : column;
}

bool createDatabase(const QString& path, const QStringList& ddl, QString* error) {
    const QString name = newConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            ok = execAll(db, ddl, error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

QString NullToEmpty(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    return value.toString();
}

bool createBooksDatabase(const QString& path, QString* error) {
    // Large pages for a file of book-sized rows (see kBooksPageSize); set before the first table.
    return createDatabase(path,
                          QStringList{QStringLiteral("PRAGMA page_size = %1").arg(kBooksPageSize)} +
                              schema::booksDatabaseDdl(),
                          error);
}

bool createLocalDatabase(const QString& path, QString* error) {
    return createDatabase(path, schema::localDatabaseDdl(), error);
}

Store::Store(Prompter& prompter) : m_prompter(prompter), m_connection(newConnectionName()) {}

Store::~Store() {
    close();
}

bool Store::open(const QString& localDatabasePath, QString* error) {
    close();
    m_localPath = localDatabasePath;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!openSqlite(db, localDatabasePath, error)) {
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return false;
    }
    m_utf8Text = encodesUtf8(db);
    const QString books = linkedBooksPath();
    if (!books.isEmpty())
        attachBooks(db, books, nullptr);
    return true;
}

bool Store::openBooksOnly(const QString& bookDatabase, bool create, QString* error) {
    close();
    m_localPath.clear();
    if (create && !isPostgresAddress(bookDatabase) && !QFileInfo::exists(bookDatabase) &&
        !createBooksDatabase(bookDatabase, error))
        return false;
    // A book database file is attached to a connection, as it is beside a local database; this
    // one has nothing else in it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(QStringLiteral(":memory:"));
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return false;
    }
    m_utf8Text = encodesUtf8(db);
    return attachBooks(db, bookDatabase, error);
}

// A book's texts run to megabytes. The SQLite driver exchanges text with SQLite as UTF-16, which
// SQLite converts to and from the UTF-8 of the file one character at a time, for the whole book
// at every read and save. Long texts therefore cross as their UTF-8 bytes: read through
// CAST(column AS BLOB) and decoded by QString::fromUtf8, written as bytes through CAST(? AS TEXT).
// The file holds exactly the same text values either way.
QString Store::textSelect(const QString& quotedColumn) const {
    return m_utf8Text && !m_booksServer ? QStringLiteral("CAST(%1 AS BLOB)").arg(quotedColumn) : quotedColumn;
}

bool Store::bindsAsBytes(const QVariant& value) const {
    return m_utf8Text && !m_booksServer && value.typeId() == QMetaType::QString &&
           !value.toString().isEmpty();
}

QString Store::textPlaceholder(const QVariant& value) const {
    return bindsAsBytes(value) ? QStringLiteral("CAST(? AS TEXT)") : QStringLiteral("?");
}

QVariant Store::textBinding(const QVariant& value) const {
    return bindsAsBytes(value) ? QVariant(value.toString().toUtf8()) : value;
}

void Store::close() {
    disconnectServer();
    m_attachedBooks.clear();
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool Store::isOpen() const {
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

QSqlDatabase Store::database() const {
    return QSqlDatabase::database(m_connection, false);
}

bool Store::attachBooks(QSqlDatabase& db, const QString& bookPath, QString* error) {
    disconnectServer();
    m_attachedBooks.clear();
    m_counted = false;
    {
        QSqlQuery detach(db);
        detach.exec(QStringLiteral("DETACH DATABASE %1").arg(QLatin1String(kBooksSchema)));
    }
    if (isPostgresAddress(bookPath))
        return connectServer(bookPath, error);
    if (!fileExists(bookPath)) {
        if (error)
            *error = QStringLiteral("Could not find file '%1'.").arg(bookPath);
        return false;
    }
    // mode=rw: never create an empty book database in place of a missing one.
    QUrl url = QUrl::fromLocalFile(QFileInfo(bookPath).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    QSqlQuery q(db);
    q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(kBooksSchema)));
    q.addBindValue(QString::fromUtf8(url.toEncoded()));
    if (!q.exec()) {
        // Without URI support in the driver, fall back to the plain path (the file exists).
        QSqlQuery plain(db);
        plain.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(QLatin1String(kBooksSchema)));
        plain.addBindValue(bookPath);
        if (!plain.exec()) {
            if (error)
                *error = errorText(plain.lastError());
            return false;
        }
    }
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("SELECT count(*) FROM %1.[Books]").arg(QLatin1String(kBooksSchema)))) {
        if (error)
            *error = errorText(check.lastError());
        return false;
    }
    check.finish();
    tuneBooks(db, QLatin1String(kBooksSchema));
    m_attachedBooks = bookPath;
    // A file that cannot take the column (read-only, locked for long) is still read; its rows
    // are then written without counting.
    ensureAddedColumns(db, nullptr);
    return true;
}

bool Store::connectServer(const QString& address, QString* error) {
    QString reason;
    m_serverConnection = m_connection + QStringLiteral("-books");
    const bool reached = [&] {
        const std::optional<PostgresAddress> a = parsePostgresAddress(address, &reason);
        if (!a)
            return false;
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
            reason =
                QStringLiteral("Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql).");
            return false;
        }
        QSqlDatabase server = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_serverConnection);
        server.setHostName(a->host);
        if (a->port > 0)
            server.setPort(a->port);
        server.setUserName(a->user);
        server.setDatabaseName(a->database);
        PostgresAddress withTimeout = *a;
        const bool timed = std::any_of(a->options.cbegin(), a->options.cend(), [](const auto& o) {
            return o.first == QLatin1String("connect_timeout");
        });
        if (!timed)
            withTimeout.options.append(
                {QStringLiteral("connect_timeout"), QString::number(kServerConnectTimeout)});
        server.setConnectOptions(connectOptions(withTimeout));
        if (!server.open()) {
            reason = errorText(server.lastError()).trimmed();
            return false;
        }
        if (!prepareServerTable(server, &reason)) {
            server.close();
            return false;
        }
        // Every program on the book database hears of every stored project.
        server.driver()->subscribeToNotification(QLatin1String(kBooksChannel));
        return true;
    }();
    if (!reached) {
        disconnectServer();
        m_failedServer = address;
        m_failedServerError = reason;
        if (error)
            *error = reason;
        return false;
    }
    m_booksServer = true;
    m_attachedBooks = address;
    m_failedServer.clear();
    m_failedServerError.clear();
    return true;
}

void Store::disconnectServer() {
    m_booksServer = false;
    if (m_serverConnection.isEmpty())
        return;
    if (QSqlDatabase::contains(m_serverConnection)) {
        {
            QSqlDatabase server = QSqlDatabase::database(m_serverConnection, false);
            server.close();
        }
        QSqlDatabase::removeDatabase(m_serverConnection);
    }
    m_serverConnection.clear();
}

bool Store::prepareServerTable(QSqlDatabase& db, QString* error) {
    m_counted = false;
    // Two programs starting on a new database at once: one makes the table, the other waits.
    if (!db.transaction()) {
        if (error)
            *error = errorText(db.lastError());
        return false;
    }
    const auto fail = [&](const QSqlQuery& q) {
        if (error)
            *error = errorText(q.lastError());
        db.rollback();
        return false;
    };
    QSqlQuery lock(db);
    if (!lock.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('quillstead books table'))")))
        return fail(lock);
    QSqlQuery info(db);
    if (!info.exec(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                  "current_schema() AND table_name = 'Books'")))
        return fail(info);
    QStringList present;
    while (info.next())
        present << info.value(0).toString().toLower();
    info.finish();
    if (present.isEmpty()) {
        for (const QString& statement : schema::serverBooksDdl()) {
            QSqlQuery make(db);
            if (!make.exec(statement))
                return fail(make);
        }
    } else {
        QList<schema::AddedColumn> added = schema::addedBooksColumns();
        added.append({schema::changeCountColumn(), QStringLiteral("BIGINT NOT NULL DEFAULT 0")});
        for (const schema::AddedColumn& column : added) {
            if (present.contains(column.name.toLower()))
                continue;
            QSqlQuery alter(db);
            if (!alter.exec(QStringLiteral("ALTER TABLE \"Books\" ADD COLUMN \"%1\" %2")
                                .arg(column.name, column.definition)))
                return fail(alter);
        }
    }
    if (!db.commit()) {
        if (error)
            *error = errorText(db.lastError());
        db.rollback();
        return false;
    }
    m_counted = true;
    return true;
}

QSqlDriver* Store::booksChangeNotifier() const {
    return m_booksServer ? booksDatabase().driver() : nullptr;
}

void Store::announce() {
    if (!m_booksServer)
        return;
    QSqlQuery(booksDatabase()).exec(QStringLiteral("NOTIFY %1").arg(QLatin1String(kBooksChannel)));
}

QSqlDatabase Store::booksDatabase() const {
    return m_booksServer ? QSqlDatabase::database(m_serverConnection, false) : database();
}

// Our statements on Books are written for SQLite. PostgreSQL quotes names with double quotes,
// compares texts exactly without being told, and numbers its rows in the column ID.
QString Store::booksSql(const QString& statement) const {
    if (!m_booksServer)
        return statement;
    static const QRegularExpression bracketed(QStringLiteral(R"(\[([^\[\]"]*)\])"));
    QString sql = statement;
    sql.replace(bracketed, QStringLiteral("\"\\1\""));
    sql.replace(QLatin1String(" COLLATE BINARY"), QString());
    sql.replace(QLatin1String("ORDER BY rowid"), QLatin1String("ORDER BY \"ID\""));
    return sql;
}

std::optional<QVariant> Store::booksBinding(const QString& column, const QVariant& value,
                                            QString* error) const {
    if (!m_booksServer)
        return textBinding(value);
    const QString name = bareName(column);
    const bool isNull = !value.isValid() || value.isNull();
    if (schema::booksColumnIsText(name)) {
        if (isNull)
            return QVariant(QMetaType::fromType<QString>());
        const QString text = value.toString();
        if (text.contains(QChar(0))) {
            if (error)
                *error =
                    QStringLiteral("The text of '%1' holds a NUL character, which the server cannot store.")
                        .arg(name);
            return std::nullopt;
        }
        return text;
    }
    // A number column: SQLite keeps the text of a number as the number, and an empty text as it
    // is; the server stores the number, and Null for the empty text (both read back as empty).
    if (isNull)
        return QVariant(QMetaType::fromType<qlonglong>());
    if (value.typeId() == QMetaType::Bool)
        return qlonglong(value.toBool() ? 1 : 0);
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return QVariant(QMetaType::fromType<qlonglong>());
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok) {
        if (error)
            *error =
                QStringLiteral("'%1' is not a whole number, which '%2' needs.").arg(value.toString(), name);
        return std::nullopt;
    }
    return number;
}

bool Store::prepareBooks(QSqlQuery& q, const QString& statement, QString* error) {
    const QString sql = booksSql(statement);
    if (q.prepare(sql))
        return true;
    // A server restarted, or a connection cut by the network or an administrator: the statement
    // goes again on a new connection.
    if (reconnectServer()) {
        const bool forwardOnly = q.isForwardOnly();
        q = QSqlQuery(booksDatabase());
        q.setForwardOnly(forwardOnly);
        if (q.prepare(sql))
            return true;
    }
    if (error)
        *error = errorText(q.lastError());
    return false;
}

bool Store::readProjectRow(QSqlQuery& q, const QStringList& select, const QString& name, QString* error) {
    q.setForwardOnly(true);
    if (!prepareBooks(q,
                      QStringLiteral("SELECT %1 FROM [Books] WHERE [ProjectName] = ? COLLATE BINARY")
                          .arg(select.join(QStringLiteral(", "))),
                      error))
        return false;
    q.addBindValue(name);
    if (!q.exec()) {
        if (error)
            *error = errorText(q.lastError());
        return false;
    }
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("The project '%1' is not in the database.").arg(name);
        return false;
    }
    return true;
}

bool Store::reconnectServer() {
    if (!m_booksServer)
        return false;
    QSqlDatabase server = booksDatabase();
    // (the driver closes a connection it finds gone while it listens)
    if (server.isOpen()) {
        QSqlQuery probe(server);
        if (probe.exec(QStringLiteral("SELECT 1")))
            return false; // the connection is fine: the statement itself failed
    }
    server.close();
    if (!server.open())
        return false;
    // The driver, and with it the window's connection to its notifications, stays the same.
    server.driver()->subscribeToNotification(QLatin1String(kBooksChannel));
    return true;
}

bool Store::ensureAddedColumns(QSqlDatabase& db, QString* error) {
    m_counted = false;
    QSqlQuery info(db);
    if (!info.exec(QStringLiteral("PRAGMA %1.table_info([Books])").arg(QLatin1String(kBooksSchema)))) {
        if (error)
            *error = errorText(info.lastError());
        return false;
    }
    QStringList present;
    while (info.next())
        present << info.value(1).toString().toLower();
    info.finish();
    // Columns added since the file was made; a file that cannot take them is still read, the
    // missing ones reading as empty.
    bool ok = true;
    const auto add = [&](const QString& column, const QString& definition) {
        if (present.contains(column.toLower()))
            return true;
        QSqlQuery alter(db);
        if (alter.exec(QStringLiteral("ALTER TABLE %1.[Books] ADD COLUMN %2 %3")
                           .arg(QLatin1String(kBooksSchema), schema::quoteIdentifier(column), definition)))
            return true;
        if (error && ok)
            *error = errorText(alter.lastError());
        ok = false;
        return false;
    };
    for (const schema::AddedColumn& column : schema::addedBooksColumns())
        add(column.name, column.definition);
    m_counted = add(schema::changeCountColumn(), QStringLiteral("INTEGER NOT NULL DEFAULT 0"));
    return ok;
}

bool Store::relinkBooks(const QString& bookDatabasePath, QString* error) {
    QSqlDatabase db = database();
    if (!db.isOpen())
        return false;
    // Writing the same link again would change the file for nothing; the result is the same.
    const QString connect = QStringLiteral(";DATABASE=") + bookDatabasePath;
    const QString linked = linkedBooksPath();
    if (linked == bookDatabasePath && !linked.isEmpty()) {
        // Start-up relinks the book database that opening the store has just reached (or found
        // unreachable).
        if (m_attachedBooks == bookDatabasePath && (m_booksServer || fileExists(bookDatabasePath)))
            return true;
        if (!m_failedServer.isEmpty() && m_failedServer == bookDatabasePath) {
            if (error)
                *error = m_failedServerError;
            m_failedServer.clear();
            return false;
        }
        return attachBooks(db, bookDatabasePath, error);
    }
    runSql(QStringLiteral("DELETE FROM [Links] WHERE [Name] = ?"), {QStringLiteral("Books")});
    if (!runSql(QStringLiteral("INSERT INTO [Links] ([Name], [SourceTable], [Connect]) VALUES (?, ?, ?)"),
                {QStringLiteral("Books"), QStringLiteral("Books"), connect})) {
        if (error)
            *error = QStringLiteral("The link to the book database could not be stored.");
        return false;
    }
    return attachBooks(db, bookDatabasePath, error);
}

QString Store::linkedBooksPath() {
    QSqlDatabase db = database();
    if (!db.isOpen())
        return {};
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT [Connect] FROM [Links] WHERE [Name] = ?"));
    q.addBindValue(QStringLiteral("Books"));
    if (!q.exec() || !q.next())
        return {};
    const QString connect = q.value(0).toString();
    const QString prefix = QStringLiteral(";DATABASE=");
    return connect.startsWith(prefix) ? connect.mid(prefix.size()) : QString();
}

bool Store::runSql(const QString& statement, const QVariantList& values, QString* error) {
    const bool books = namesBooks(statement);
    QSqlDatabase db = books ? booksDatabase() : database();
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("The database is not open.");
        return false;
    }
    QSqlQuery q(db);
    if (books ? !prepareBooks(q, statement, error) : !q.prepare(statement)) {
        if (error && !books)
            *error = errorText(q.lastError());
        return false;
    }
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = errorText(q.lastError());
        return false;
    }
    if (books)
        announce();
    return true;
}

QVariant Store::LookupValue(const QString& column, const QString& table, const QString& keyColumn,
                            const QVariant& key) {
    // The shared connection sees every change written through it, so it serves lookups too.
    const bool books = isBooksTable(table);
    QSqlDatabase db = books ? booksDatabase() : database();
    const QString col = schema::quoteIdentifier(column);
    const QString tab = schema::quoteIdentifier(table);
    const QString keyCol = keyColumn.isEmpty() ? QString() : schema::quoteIdentifier(keyColumn);
    QString failure;
    if (!db.isOpen()) {
        failure = QStringLiteral("Could not find file '%1'.").arg(m_localPath);
    } else if (col.isEmpty() || tab.isEmpty() || (!keyColumn.isEmpty() && keyCol.isEmpty())) {
        failure = QStringLiteral("Invalid name: '%1'.")
                      .arg(col.isEmpty()   ? column
                           : tab.isEmpty() ? table
                                           : keyColumn);
    } else {
        QString sql = QStringLiteral("SELECT %1 FROM %2").arg(col, tab);
        if (!keyCol.isEmpty()) {
            // Books rows are matched exactly; other keys the way the table's column compares.
            sql += QStringLiteral(" WHERE %1 = ?").arg(keyCol);
            if (books)
                sql += QStringLiteral(" COLLATE BINARY");
        }
        sql += QStringLiteral(" LIMIT 1");
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (books ? prepareBooks(q, sql, nullptr) : q.prepare(sql)) {
            if (!keyCol.isEmpty())
                q.addBindValue(key);
            if (q.exec()) {
                if (!q.next())
                    return QString();
                return q.value(0);
            }
        }
        failure = errorText(q.lastError());
    }
    m_prompter.message(failure, Buttons::Ok, Icon::None, appTitle());
    return QVariant();
}

QString Store::lookupText(const QString& column, const QString& table, const QString& keyColumn,
                          const QVariant& key) {
    return NullToEmpty(LookupValue(column, table, keyColumn, key));
}

QString Store::setList(const ColumnValues& values, QString* error) const {
    QStringList sets;
    for (const auto& [column, value] : values) {
        const QString c = schema::quoteIdentifier(column);
        if (c.isEmpty()) {
            if (error)
                *error = QStringLiteral("Invalid column name: '%1'.").arg(column);
            return {};
        }
        sets << c + QStringLiteral(" = ") + textPlaceholder(value);
    }
    if (m_counted) {
        const QString counter = schema::quoteIdentifier(schema::changeCountColumn());
        sets << counter + QStringLiteral(" = ") + counter + QStringLiteral(" + 1");
    }
    return sets.join(QStringLiteral(", "));
}

int Store::updateBooksRow(const ColumnValues& values, const QString& where, const QVariantList& whereValues,
                          QString* error) {
    QSqlDatabase db = booksDatabase();
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("The database is not open.");
        return -1;
    }
    const QString sets = setList(values, error);
    if (sets.isEmpty())
        return -1;
    QSqlQuery q(db);
    if (!prepareBooks(q, QStringLiteral("UPDATE [Books] SET %1 WHERE %2").arg(sets, where), error))
        return -1;
    for (const auto& [column, value] : values) {
        const std::optional<QVariant> bound = booksBinding(column, value, error);
        if (!bound)
            return -1;
        q.addBindValue(*bound);
    }
    for (const QVariant& v : whereValues)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = errorText(q.lastError());
        return -1;
    }
    const int rows = q.numRowsAffected();
    if (rows > 0)
        announce();
    return rows;
}

bool Store::editProjectRow(const QString& projectName, const ColumnValues& values, QString* error) {
    if (values.isEmpty() && isOpen())
        return true;
    const int rows =
        updateBooksRow(values, QStringLiteral("[ProjectName] = ? COLLATE BINARY"), {projectName}, error);
    if (rows < 0)
        return false;
    if (rows < 1) {
        if (error)
            *error = QStringLiteral("The project '%1' is not in the database.").arg(projectName);
        return false;
    }
    return true;
}

Store::RowWrite Store::editProjectRowIf(qint64 id, qint64 expectedChangeCount, const ColumnValues& values,
                                        QString* error) {
    if (values.isEmpty() && isOpen())
        return RowWrite::Written;
    // One statement tests and writes, so no other writer can come between the two.
    QString where = QStringLiteral("[ID] = ?");
    QVariantList whereValues{id};
    if (m_counted) {
        where += QStringLiteral(" AND %1 = ?").arg(schema::quoteIdentifier(schema::changeCountColumn()));
        whereValues << expectedChangeCount;
    }
    const int rows = updateBooksRow(values, where, whereValues, error);
    if (rows < 0)
        return RowWrite::Failed;
    if (rows >= 1)
        return RowWrite::Written;
    QSqlQuery exists(booksDatabase());
    exists.prepare(booksSql(QStringLiteral("SELECT 1 FROM [Books] WHERE [ID] = ?")));
    exists.addBindValue(id);
    if (exists.exec() && !exists.next()) {
        if (error)
            *error = QStringLiteral("The project is no longer in the database.");
        return RowWrite::Failed;
    }
    if (error)
        *error = QStringLiteral("The project was changed by another program since it was read.");
    return RowWrite::Stale;
}

std::optional<qint64> Store::changeCount(const QString& projectName) {
    QSqlQuery q(booksDatabase());
    const QString counter =
        m_counted ? schema::quoteIdentifier(schema::changeCountColumn()) : QStringLiteral("0");
    if (!readProjectRow(q, {counter}, projectName, nullptr))
        return std::nullopt;
    return q.value(0).toLongLong();
}

QStringList Store::projectNames() {
    QStringList names;
    QSqlQuery q(booksDatabase());
    q.setForwardOnly(true);
    if (prepareBooks(q, QStringLiteral("SELECT [ProjectName] FROM [Books] ORDER BY rowid"), nullptr) &&
        q.exec()) {
        while (q.next())
            names << q.value(0).toString();
    }
    return names;
}

std::optional<ProjectRecord> Store::loadProject(const QString& name, Texts texts) {
    // The columns by name, texts as UTF-8 bytes. A book database that lacks a column (made by
    // another program) is read with SELECT *, the missing column reading as empty.
    const QStringList& all = schema::booksColumns();
    QStringList select;
    select.reserve(all.size());
    const auto isLong = [](const QString& c) {
        bool number = false;
        const bool chapter =
            c.startsWith(QLatin1String("Chapter")) && c.sliced(7).toInt(&number) > 0 && number;
        return chapter || c == QLatin1String("Front Matter") || c == QLatin1String("End Matter") ||
               c == QLatin1String("Buffer");
    };
    for (const QString& c : all) {
        const QString quoted = schema::quoteIdentifier(c);
        if (texts == Texts::FieldsOnly && isLong(c))
            select << QStringLiteral("NULL");
        else
            select << (schema::booksColumnIsText(c) ? textSelect(quoted) : quoted);
    }
    select << (m_counted ? schema::quoteIdentifier(schema::changeCountColumn()) : QStringLiteral("0"));
    QSqlQuery q(booksDatabase());
    q.setForwardOnly(true);
    bool named = prepareBooks(q,
                              QStringLiteral("SELECT %1 FROM [Books] WHERE [ProjectName] = ? COLLATE BINARY")
                                  .arg(select.join(QStringLiteral(", "))),
                              nullptr);
    if (!named)
        prepareBooks(q, QStringLiteral("SELECT * FROM [Books] WHERE [ProjectName] = ? COLLATE BINARY"),
                     nullptr);
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return std::nullopt;
    const QSqlRecord r = q.record();
    auto value = [&](const QString& c) { return named ? q.value(int(all.indexOf(c))) : r.value(c); };
    auto text = [&](const char* c) { return decodedText(value(QLatin1String(c))); };
    auto flag = [&](const char* c) { return value(QLatin1String(c)).toInt() != 0; };
    ProjectRecord p;
    p.id = q.value(0).toLongLong();
    p.changeCount =
        named ? q.value(int(all.size())).toLongLong() : r.value(schema::changeCountColumn()).toLongLong();
    p.projectName = text("ProjectName");
    p.title = text("Title");
    p.subtitle = text("Subtitle");
    p.author = text("Author");
    p.edition = text("Edition");
    p.publicationDate = text("Publication Date");
    p.isbn10 = text("ISBN10");
    p.isbn13 = text("ISBN13");
    p.uuid = text("UUID");
    p.copyright = text("Copyright");
    p.publisher = text("Publisher");
    p.publisherNote = text("Publisher Note");
    p.authorNote = text("Author Note");
    p.projectType = text("ProjectType");
    p.header = text("Header");
    p.frontMatter = text("Front Matter");
    for (int n = 1; n <= kMaxChapters; ++n)
        p.chapters[n] = decodedText(value(schema::chapterColumn(n)));
    p.endMatter = text("End Matter");
    p.htmlFileName = text("HTML File Name");
    p.pdfFileName = text("PDF File Name");
    p.blankPageBeforeChap1 = flag("BlankPageBeforeChap1");
    p.showContents = flag("ShowContents");
    p.showHeaderText = flag("ShowHeaderText");
    p.frontMatterTextAlign = text("FrontMatterTextAlign");
    p.endMatterTextAlign = text("EndMatterTextAlign");
    p.chapterTitleAlign = text("ChapterTitleAlign");
    p.trimSize = text("TrimSize");
    p.fontName = text("FontName");
    p.titleFontSize = value(QStringLiteral("Title FontSize"));
    p.authorFontSize = value(QStringLiteral("Author FontSize"));
    p.chapterTitleFontSize = value(QStringLiteral("Chapter Title FontSize"));
    p.fontSize = value(QStringLiteral("FontSize"));
    p.chapterBlankLines = value(QStringLiteral("ChapterBlankLines"));
    p.spaceChapters = flag("SpaceChapters");
    p.buffer = text("Buffer");
    p.language = text("Language");
    p.epubVersion = text("ePUB Version");
    p.accessibilitySummary = text("Accessibility Summary");
    p.accessibilityCertifier = text("Accessibility Certifier");
    if (texts == Texts::FieldsOnly && !named) {
        // The SELECT * of an older book database read them all.
        p.frontMatter.clear();
        p.endMatter.clear();
        p.buffer.clear();
        for (QString& chapter : p.chapters)
            chapter.clear();
    }
    return p;
}

std::optional<QList<QByteArray>> Store::projectBytes(const QString& name, const QStringList& columns) {
    QStringList select;
    for (const QString& column : columns) {
        const QString c = schema::quoteIdentifier(column);
        if (c.isEmpty())
            return std::nullopt;
        select << textSelect(c);
    }
    if (select.isEmpty())
        return QList<QByteArray>();
    QSqlQuery q(booksDatabase());
    if (!readProjectRow(q, select, name, nullptr))
        return std::nullopt;
    QList<QByteArray> values;
    values.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = q.value(i);
        values << (v.typeId() == QMetaType::QByteArray ? v.toByteArray() : NullToEmpty(v).toUtf8());
    }
    return values;
}

QString Store::projectText(const QString& name, const QString& column) {
    const QString c = schema::quoteIdentifier(column);
    if (c.isEmpty())
        return {};
    QSqlQuery q(booksDatabase());
    const QString selected = schema::booksColumnIsText(bareName(column)) ? textSelect(c) : c;
    if (!readProjectRow(q, {selected}, name, nullptr))
        return {};
    return decodedText(q.value(0));
}

int Store::CountProjectsNamed(const QString& column, const QString& text) {
    const QString c = schema::quoteIdentifier(column);
    if (c.isEmpty())
        return 0;
    QSqlQuery q(booksDatabase());
    q.setForwardOnly(true);
    if (!prepareBooks(q, QStringLiteral("SELECT %1 FROM [Books] ORDER BY rowid").arg(c), nullptr) ||
        !q.exec())
        return 0;
    const QString wanted = text.toUpper();
    int count = 0;
    while (q.next()) {
        if (q.value(0).toString().toUpper() == wanted)
            ++count;
    }
    return count;
}

bool Store::insertProject(const QString& name, const ColumnValues& more, QString* error) {
    ColumnValues row{{QStringLiteral("ProjectName"), name}, {QStringLiteral("Title"), name}};
    row.append(more);
    return insertProjectRow(row, error);
}

bool Store::insertProjectRow(const ColumnValues& row, QString* error) {
    QStringList columns, placeholders;
    QVariantList values;
    for (const auto& [column, value] : row) {
        const QString quoted = schema::quoteIdentifier(column);
        if (quoted.isEmpty() || !schema::booksColumns().contains(column)) {
            if (error)
                *error = QStringLiteral("There is no column '%1' in table Books.").arg(column);
            return false;
        }
        const std::optional<QVariant> bound = booksBinding(column, value, error);
        if (!bound)
            return false;
        columns << quoted;
        placeholders << textPlaceholder(value);
        values << *bound;
    }
    return runSql(QStringLiteral("INSERT INTO [Books] (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))),
                  values, error);
}

std::optional<ColumnValues> Store::projectRow(const QString& name, QString* error) {
    const QStringList& all = schema::booksColumns();
    QStringList select;
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QString quoted = schema::quoteIdentifier(all[i]);
        select << (schema::booksColumnIsText(all[i]) ? textSelect(quoted) : quoted);
    }
    QSqlQuery q(booksDatabase());
    if (!readProjectRow(q, select, name, error))
        return std::nullopt;
    ColumnValues row;
    row.reserve(all.size() - 1);
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QVariant v = q.value(int(i - 1));
        if (!schema::booksColumnIsText(all[i])) {
            // SQLite gives a Null number as a Null text and a number as a qlonglong, the server's
            // INTEGER gives an int: the row says the same of the same value from either, so that a
            // copy does not depend on where it came from. A text SQLite kept in a number column stays.
            if (v.isNull())
                row.append({all[i], QVariant(QMetaType::fromType<qlonglong>())});
            else if (m_booksServer)
                row.append({all[i], v.toLongLong()});
            else
                row.append({all[i], v});
        } else if (v.isNull()) {
            row.append({all[i], QVariant(QMetaType::fromType<QString>())});
        } else {
            // An empty text is read as a null QString, which the drivers bind as Null: it is made
            // an empty one, so that the copy holds the empty text and not Null.
            QString text = decodedText(v);
            if (text.isNull())
                text = QLatin1String("");
            row.append({all[i], text});
        }
    }
    return row;
}

// A deleted book leaves no text behind in the file: saves leave the pages they free as they are
// (see tuneBooks), so the file is rebuilt from the rows that remain. The project is gone whether
// or not that succeeds (another program reading the file at the moment keeps it from happening).
bool Store::deleteProject(const QString& name, QString* error) {
    if (!runSql(QStringLiteral("DELETE FROM [Books] WHERE [ProjectName] = ? COLLATE BINARY"), {name}, error))
        return false;
    if (m_booksServer) {
        // The server reclaims the space of deleted rows itself; this only hastens it.
        QSqlQuery(booksDatabase()).exec(QStringLiteral("VACUUM \"Books\""));
        return true;
    }
    QSqlQuery vacuum(database());
    // The rebuilt file takes the large pages too, if it was made with small ones.
    vacuum.exec(
        QStringLiteral("PRAGMA %1.page_size = %2").arg(QLatin1String(kBooksSchema)).arg(kBooksPageSize));
    vacuum.exec(QStringLiteral("VACUUM %1").arg(QLatin1String(kBooksSchema)));
    return true;
}

bool Store::duplicateProjectRow(const QString& from, const QString& to, QString* error) {
    QStringList cols;
    const QStringList& all = schema::booksColumns();
    for (qsizetype i = 1; i < all.size(); ++i)
        cols << schema::quoteIdentifier(all[i]);
    QStringList select = cols;
    const auto replace = [&](const char* column, const QString& expr) {
        const qsizetype i = cols.indexOf(schema::quoteIdentifier(QLatin1String(column)));
        if (i >= 0)
            select[i] = expr;
    };
    // (a bare parameter in a SELECT list has no type the server can tell)
    replace("ProjectName", QStringLiteral("CAST(? AS TEXT)"));
    replace("HTML File Name", QStringLiteral("''"));
    replace("PDF File Name", QStringLiteral("''"));
    // Two books must never share one identifier: the copy's stays empty until its first ePUB
    // build gives it a new one.
    replace("UUID", QStringLiteral("''"));
    const QString sql =
        QStringLiteral("INSERT INTO [Books] (%1) SELECT %2 FROM [Books] WHERE [ProjectName] = ? "
                       "COLLATE BINARY")
            .arg(cols.join(QStringLiteral(", ")), select.join(QStringLiteral(", ")));
    QSqlQuery q(booksDatabase());
    if (!prepareBooks(q, sql, error))
        return false;
    q.addBindValue(to);
    q.addBindValue(from);
    if (!q.exec()) {
        if (error)
            *error = errorText(q.lastError());
        return false;
    }
    if (q.numRowsAffected() < 1) {
        if (error)
            *error = QStringLiteral("The project '%1' is not in the database.").arg(from);
        return false;
    }
    announce();
    return true;
}

QString Store::currentProject() {
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (q.exec(QStringLiteral("SELECT [ProjectName] FROM [CurrentProject] LIMIT 1")) && q.next())
        return NullToEmpty(q.value(0));
    return {};
}

bool Store::setCurrentProject(const QString& name) {
    return runSql(QStringLiteral("UPDATE [CurrentProject] SET [ProjectName] = ?"), {name});
}

QList<QVariantMap> Store::tableRows(const QString& table) {
    QList<QVariantMap> rows;
    const QString t = schema::quoteIdentifier(table);
    if (t.isEmpty())
        return rows;
    const bool books = isBooksTable(table);
    QSqlQuery q(books ? booksDatabase() : database());
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t);
    if (!q.exec(books ? booksSql(sql) : sql))
        return rows;
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i), r.value(i));
        rows << row;
    }
    return rows;
}

} // namespace qs
