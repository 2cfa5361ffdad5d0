// The address of a book database on a PostgreSQL server, as the link file's first line gives it:
// what is taken from it, what is refused (a password above all), and how messages show it.
#include "store/booksaddress.h"

#include <QtTest>

using namespace qs;

using Options = QList<QPair<QString, QString>>;

// Each test slot paired with a _data slot runs once per row, and each row name says which case it
// covers.
class TestBooksAddress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindOfLine_data();
    void kindOfLine();
    void addressRead_data();
    void addressRead();
    void addressRefused_data();
    void addressRefused();
    void displayedAddressHasNoPassword_data();
    void displayedAddressHasNoPassword();
    void settingsAreQuotedForLibpq();
};

void TestBooksAddress::kindOfLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("server");
    QTest::newRow("address") << QStringLiteral("postgresql://ann@db.example/books") << true;
    QTest::newRow("short scheme") << QStringLiteral("postgres://ann@db/books") << true;
    QTest::newRow("scheme in capitals") << QStringLiteral("PostgreSQL://ann@db/books") << true;
    QTest::newRow("file path") << QStringLiteral("/home/ann/qsBooks.mdb") << false;
    QTest::newRow("file named like a scheme") << QStringLiteral("postgresql.mdb") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestBooksAddress::kindOfLine() {
    QFETCH(QString, line);
    QFETCH(bool, server);
    QCOMPARE(isPostgresAddress(line), server);
}

// Port -1 means no port was given. Host, port and user may come from the query instead of the
// authority part. Percent-encoded names are decoded as UTF-8, so j%C3%B6rg becomes jörg and
// small%20press becomes small press.
void TestBooksAddress::addressRead_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("database");
    QTest::addColumn<Options>("options");
    QTest::newRow("user, host, port")
        << QStringLiteral("postgresql://ann@db.example:5433/books") << QStringLiteral("db.example") << 5433
        << QStringLiteral("ann") << QStringLiteral("books") << Options{};
    QTest::newRow("no port, no user") << QStringLiteral("postgresql://db/books") << QStringLiteral("db") << -1
                                      << QString() << QStringLiteral("books") << Options{};
    QTest::newRow("socket folder") << QStringLiteral("postgresql:///books?host=/run/postgresql")
                                   << QStringLiteral("/run/postgresql") << -1 << QString()
                                   << QStringLiteral("books") << Options{};
    QTest::newRow("encoded names") << QStringLiteral("postgresql://j%C3%B6rg@db/small%20press")
                                   << QStringLiteral("db") << -1 << QStringLiteral("j\u00f6rg")
                                   << QStringLiteral("small press") << Options{};
    // Settings other than host, port and user land in options in the order they were written.
    QTest::newRow("settings passed on")
        << QStringLiteral("postgresql://ann@db/books?sslmode=verify-full&connect_timeout=3")
        << QStringLiteral("db") << -1 << QStringLiteral("ann") << QStringLiteral("books")
        << Options{{QStringLiteral("sslmode"), QStringLiteral("verify-full")},
                   {QStringLiteral("connect_timeout"), QStringLiteral("3")}};
    // host, port and user in the query fill the fields, not options, so options stays empty here.
    QTest::newRow("port and user in the query")
        << QStringLiteral("postgresql:///books?host=/tmp/s&port=6000&user=press") << QStringLiteral("/tmp/s")
        << 6000 << QStringLiteral("press") << QStringLiteral("books") << Options{};
    // A service setting stands in for the database name; without it, the "no database" row in
    // addressRefused_data is refused.
    QTest::newRow("service instead of a database")
        << QStringLiteral("postgresql://?service=press") << QString() << -1 << QString() << QString()
        << Options{{QStringLiteral("service"), QStringLiteral("press")}};
}

// The parse error is passed to QVERIFY2, so a failed row prints the parser's reason.
void TestBooksAddress::addressRead() {
    QFETCH(QString, line);
    QString error;
    const std::optional<PostgresAddress> a = parsePostgresAddress(line, &error);
    QVERIFY2(a.has_value(), qPrintable(error));
    QTEST(a->host, "host");
    QTEST(a->port, "port");
    QTEST(a->user, "user");
    QTEST(a->database, "database");
    QTEST(a->options, "options");
}

// Each reason is a substring the error must contain. Refused setting names appear in single
// quotes, and any password is refused, even an empty one.
void TestBooksAddress::addressRefused_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("reason");
    QTest::newRow("password in the address")
        << QStringLiteral("postgresql://ann:s3cret@db/books") << QStringLiteral("password");
    QTest::newRow("empty password") << QStringLiteral("postgresql://ann:@db/books")
                                    << QStringLiteral("password");
    QTest::newRow("password setting")
        << QStringLiteral("postgresql://ann@db/books?password=s3cret") << QStringLiteral("password");
    QTest::newRow("server options") << QStringLiteral("postgresql://ann@db/books?options=-c%20x%3Dy")
                                    << QStringLiteral("'options'");
    QTest::newRow("unknown setting") << QStringLiteral("postgresql://ann@db/books?colour=blue")
                                     << QStringLiteral("'colour'");
    // A semicolon inside a value gets the setting refused by name.
    QTest::newRow("semicolon in a setting")
        << QStringLiteral("postgresql://ann@db/books?sslmode=require;x") << QStringLiteral("'sslmode'");
    QTest::newRow("no database") << QStringLiteral("postgresql://ann@db") << QStringLiteral("no database");
    // A non-numeric port is refused with the bad value quoted.
    QTest::newRow("port that is no number")
        << QStringLiteral("postgresql:///books?port=abc") << QStringLiteral("'abc'");
    QTest::newRow("a file path") << QStringLiteral("/home/ann/qsBooks.mdb")
                                 << QStringLiteral("postgresql://");
}

// Parsing must return an empty optional, and its error must contain the row's reason. The error
// must never echo the password text s3cret.
void TestBooksAddress::addressRefused() {
    QFETCH(QString, line);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!parsePostgresAddress(line, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
    QVERIFY2(!error.contains(QLatin1String("s3cret")), qPrintable(error));
}

// Both the user:password form and the password setting are removed, and everything else stays as
// written. A file path passes through unchanged, spaces included.
void TestBooksAddress::displayedAddressHasNoPassword_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no password") << QStringLiteral("postgresql://ann@db:5433/books")
                                 << QStringLiteral("postgresql://ann@db:5433/books");
    QTest::newRow("password in the address")
        << QStringLiteral("postgresql://ann:s3cret@db/books") << QStringLiteral("postgresql://ann@db/books");
    // The password setting is dropped together with its '&' separator, so no trailing '&' is left.
    QTest::newRow("password setting")
        << QStringLiteral("postgresql://ann@db/books?sslmode=require&password=s3cret")
        << QStringLiteral("postgresql://ann@db/books?sslmode=require");
    QTest::newRow("file path") << QStringLiteral("/home/ann/qs Books.mdb")
                               << QStringLiteral("/home/ann/qs Books.mdb");
}

void TestBooksAddress::displayedAddressHasNoPassword() {
    QFETCH(QString, line);
    QTEST(displayedAddress(line), "shown");
}

// A value reaches libpq as one quoted value, whatever it holds.
void TestBooksAddress::settingsAreQuotedForLibpq() {
    // connectOptions wraps each value in single quotes and puts a backslash before any apostrophe
    // or backslash in it, then joins the pairs with ';'. For example, o'brien becomes o\'brien and
    // back\slash becomes back\\slash.
    PostgresAddress a;
    a.options = {{QStringLiteral("sslrootcert"), QStringLiteral("/home/o'brien/ca root.pem")},
                 {QStringLiteral("application_name"), QStringLiteral("back\\slash")}};
    QCOMPARE(connectOptions(a), QStringLiteral("sslrootcert='/home/o\\'brien/ca root.pem';"
                                               "application_name='back\\\\slash'"));
}

QTEST_GUILESS_MAIN(TestBooksAddress)
#include "tst_booksaddress.moc"
