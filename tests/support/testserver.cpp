/*
 * Reaches the test server: the address comes from the file QS_TEST_POSTGRES names, runOnServer
 * runs one statement over a connection made and removed for that call, and ServerDatabase creates
 * a uniquely named database through the maintenance database and drops it again when destroyed.
 */
#include "testserver.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUrlQuery>

namespace qs::test {

namespace {

bool onMaintenance(const QString& statement, QString* error) {
    const QString address = testServerAddress(error);
    return !address.isEmpty() && runOnServer(address, statement, error);
}

} // namespace

bool runOnServer(const QString& address, const QString& statement, QString* error) {
    const QUrl url(address);
    static QAtomicInt counter;
    // The counter gives each call a connection name of its own, so two calls never share one.
    const QString name = QStringLiteral("qs-test-maintenance-%1").arg(counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QUrlQuery(url).queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded));
        db.setUserName(url.userName());
        db.setDatabaseName(url.path().mid(1));
        if (!db.open()) {
            if (error)
                *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(statement);
            if (!ok && error)
                *error = q.lastError().text();
        }
    }
    // Runs after the block so db and q are destroyed first; Qt warns when a connection still in
    // use is removed.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool booksOnTestServer() {
    return qgetenv("QS_TEST_BOOKS") == "postgresql";
}

QString testServerAddress(QString* error) {
    const QString file = qEnvironmentVariable("QS_TEST_POSTGRES");
    if (file.isEmpty()) {
        if (error)
            *error = QStringLiteral("QS_TEST_POSTGRES names no file with the test server's address (ctest "
                                    "starts the server before the tests that need it).");
        return {};
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("the test server's address file '%1' cannot be read: is the server "
                                    "running (scripts/pg-test-server.sh)?")
                         .arg(file);
        return {};
    }
    return QString::fromUtf8(f.readLine()).trimmed();
}

ServerDatabase::ServerDatabase() {
    static QAtomicInt counter;
    // Process id and counter together keep names apart across parallel test processes and within
    // one.
    m_name = QStringLiteral("qs_test_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(counter.fetchAndAddRelaxed(1));
    // Names of our own making: no quoting needed beyond the double quotes.
    if (!onMaintenance(QStringLiteral("CREATE DATABASE \"%1\"").arg(m_name), &m_error))
        return;
    QUrl url(testServerAddress());
    url.setPath(QLatin1Char('/') + m_name);
    // Keeps the maintenance address's user and host query, with the new database as its path.
    m_address = url.toString();
}

ServerDatabase::~ServerDatabase() {
    // Only a database this object created is dropped; FORCE ends connections still open to it, and
    // a failure is ignored.
    if (!m_address.isEmpty())
        onMaintenance(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(m_name), nullptr);
}

} // namespace qs::test
