#pragma once
// Where the book database is: a SQLite file named by its path, or a PostgreSQL database named by
// an address "postgresql://USER@HOST[:PORT]/DBNAME" (or "postgresql:///DBNAME?host=/socket/dir").
// An address never holds a password: libpq finds one itself (~/.pgpass, PGPASSWORD, a service
// file), so no secret is written into the link file or shown in a message.
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace qs {

struct PostgresAddress {
    QString host; // a host name, or the folder of the server's Unix socket; empty: libpq's default
    int port = -1;
    QString user;
    QString database;
    // Further libpq connection settings from the query (sslmode, connect_timeout, service, ...).
    QList<QPair<QString, QString>> options;
};

// Whether the text names a PostgreSQL database rather than a file (its scheme is postgresql:// or
// postgres://, in any letter case).
bool isPostgresAddress(const QString& text);

// The address read, or nothing with *error saying what is wrong with it. Refused: a password,
// a setting libpq does not take from us (only those listed in booksaddress.cpp are passed on),
// and values that would change the meaning of the connection string.
std::optional<PostgresAddress> parsePostgresAddress(const QString& text, QString* error = nullptr);

// The address as messages show it: a password, should the text hold one, left out.
QString displayedAddress(const QString& text);

// The settings for Qt's connect options ("key='value';key='value'"), quoted for libpq.
QString connectOptions(const PostgresAddress& address);

} // namespace qs
