#pragma once
// The PostgreSQL server the tests start for themselves (scripts/pg-test-server.sh, run by ctest
// before the tests that need it): its address, and a new empty database on it for each test that
// keeps its books there. A test that needs the server fails when there is none; it never skips.
#include <QString>

namespace qs::test {

// Whether this run keeps the book database on the server (ctest runs the suites that work on
// both kinds of book database a second time with QS_TEST_BOOKS=postgresql).
bool booksOnTestServer();

// The address of the server's maintenance database, read from the file QS_TEST_POSTGRES names;
// the empty text (with *error) when there is none.
QString testServerAddress(QString* error = nullptr);

// Runs one statement on the server database at `address` through a connection of its own (for a
// test's own doings behind the store's back).
bool runOnServer(const QString& address, const QString& statement, QString* error = nullptr);

// A new empty database on the server, dropped when this object goes. address() is its
// postgresql:// address; empty (with error()) when it could not be made.
class ServerDatabase {
public:
    ServerDatabase();
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    QString address() const { return m_address; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }

private:
    QString m_name, m_address, m_error;
};

} // namespace qs::test
