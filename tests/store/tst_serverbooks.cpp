// A book database on a PostgreSQL server (the one the tests start for themselves): a new database
// is given its table, an older table its new columns; start-up ends with the reason when the server
// cannot be reached; names and numbers behave as in a book database file; and two programs with
// local data folders of their own work on one server database without losing an edit.
#include "support/testenv.h"
#include "support/testserver.h"

#include "project/projectsession.h"
#include "project/startup.h"
#include "store/booksaddress.h"
#include "store/schema.h"

#include <QSignalSpy>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;
using namespace qs::test;

Q_DECLARE_METATYPE(qs::test::BooksKept)

namespace {

const QString kName = QStringLiteral("Tale");

// The screen of one program: the texts the session asks for when it saves.
struct Screen {
    QHash<int, QString> texts;
    ProjectSession::TextSource source() {
        return [this](Field f) { return texts.value(int(f)); };
    }
};

// One program: its own data folder and local database, the books on the server database given.
struct Program {
    TestEnv env{true, BooksKept::OnTheServer};
    ProjectSession session{*env.store};
    Screen screen;

    // Links this program to `books` instead of the database its set-up made.
    bool useBooks(const QString& books) {
        return TestEnv::writeAll(env.paths.linkFile(), books.toUtf8() + "\r\n") && env.open() &&
               env.store->booksOnServer();
    }
    void edit(Field f, const QString& text) {
        screen.texts[int(f)] = text;
        session.edited(f);
    }
};

} // namespace

class TestServerBooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void newDatabaseIsGivenTheTable();
    void olderTableGainsTheNewColumns();
    void startupEndsWhenTheServerCannotBeReached_data();
    void startupEndsWhenTheServerCannotBeReached();
    void namesUniqueIgnoringCaseOfAToZ_data();
    void namesUniqueIgnoringCaseOfAToZ();
    void numberColumns_data();
    void numberColumns();
    void twoProgramsOnOneDatabase();
    void cutConnectionIsMadeAgain();
};

void TestServerBooks::initTestCase() {
    QString error;
    QVERIFY2(!testServerAddress(&error).isEmpty(), qPrintable(error));
}

void TestServerBooks::newDatabaseIsGivenTheTable() {
    ServerDatabase database;
    QVERIFY2(!database.address().isEmpty(), qPrintable(database.error()));
    ScriptedPrompter prompter;
    Store store(prompter);
    QString error;
    QVERIFY2(store.openBooksOnly(database.address(), false, &error), qPrintable(error));
    QVERIFY(store.booksOnServer());
    QVERIFY(store.projectNames().isEmpty());
    QVERIFY2(store.insertProject(kName, {{QStringLiteral("Chapter1"), QStringLiteral("one\r\n")}}, &error),
             qPrintable(error));
    const std::optional<ProjectRecord> p = store.loadProject(kName);
    QVERIFY(p);
    QCOMPARE(p->title, kName);
    QCOMPARE(p->chapters[1], QStringLiteral("one\r\n"));
    QCOMPARE(p->language, QStringLiteral("en"));
    QCOMPARE(p->changeCount, 0);
    // A second program on the same database finds the table made.
    Store second(prompter);
    QVERIFY2(second.openBooksOnly(database.address(), false, &error), qPrintable(error));
    QCOMPARE(second.projectNames(), QStringList{kName});
    QVERIFY(prompter.messages.isEmpty());
}

// A table made before the language, the ePUB version and the change counter: its rows read as they
// were built (English, ePUB 2.0.1) and writes are counted from then on.
void TestServerBooks::olderTableGainsTheNewColumns() {
    ServerDatabase database;
    QVERIFY2(!database.address().isEmpty(), qPrintable(database.error()));
    QString error;
    QVERIFY2(
        runOnServer(database.address(),
                    QStringLiteral("CREATE TABLE \"Books\" (\"ID\" SERIAL PRIMARY KEY, \"ProjectName\" TEXT, "
                                   "\"Title\" TEXT, \"Chapter1\" TEXT)"),
                    &error),
        qPrintable(error));
    QVERIFY2(
        runOnServer(database.address(),
                    QStringLiteral("INSERT INTO \"Books\" (\"ProjectName\", \"Title\", \"Chapter1\") VALUES "
                                   "('Old', 'Old Title', 'It began \u2014 once.')"),
                    &error),
        qPrintable(error));
    ScriptedPrompter prompter;
    Store store(prompter);
    QVERIFY2(store.openBooksOnly(database.address(), false, &error), qPrintable(error));
    const std::optional<ProjectRecord> old = store.loadProject(QStringLiteral("Old"));
    QVERIFY(old);
    QCOMPARE(old->chapters[1], QStringLiteral("It began \u2014 once."));
    QCOMPARE(old->language, QStringLiteral("en"));
    QCOMPARE(old->epubVersion, QStringLiteral("2.0.1"));
    QCOMPARE(
        store.editProjectRowIf(old->id, old->changeCount, {{QStringLiteral("Title"), QStringLiteral("New")}}),
        Store::RowWrite::Written);
    QCOMPARE(store.editProjectRowIf(old->id, old->changeCount,
                                    {{QStringLiteral("Title"), QStringLiteral("Late")}}),
             Store::RowWrite::Stale);
    QCOMPARE(store.projectText(QStringLiteral("Old"), QStringLiteral("Title")), QStringLiteral("New"));
}

void TestServerBooks::startupEndsWhenTheServerCannotBeReached_data() {
    // SOCKET: the test server's socket folder; NOWHERE: a folder with none
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such database") << QStringLiteral("postgresql://quillstead@/no_such_books?host=SOCKET")
                                      << QStringLiteral("\"no_such_books\" does not exist");
    QTest::newRow("no server there") << QStringLiteral("postgresql://quillstead@/books?host=NOWHERE")
                                     << QStringLiteral("No such file or directory");
    QTest::newRow("password in the link file")
        << QStringLiteral("postgresql://quillstead:s3cret@/books?host=SOCKET") << QStringLiteral("~/.pgpass");
    QTest::newRow("password setting in the link file")
        << QStringLiteral("postgresql://quillstead@/books?host=SOCKET&password=s3cret")
        << QStringLiteral("~/.pgpass");
}

void TestServerBooks::startupEndsWhenTheServerCannotBeReached() {
    QFETCH(QString, address);
    QFETCH(QString, reason);
    TestEnv env(true, BooksKept::InAFile);
    const QString socketFolder = QUrlQuery(QUrl(testServerAddress())).queryItemValue(QStringLiteral("host"));
    QTemporaryDir empty;
    const QString line = QString(address)
                             .replace(QLatin1String("SOCKET"), socketFolder)
                             .replace(QLatin1String("NOWHERE"), empty.path());
    QVERIFY(TestEnv::writeAll(env.paths.linkFile(), line.toUtf8() + "\r\n"));
    for (const UnreadableBooks unreadable : {UnreadableBooks::ShowNoProjects, UnreadableBooks::Stop}) {
        env.prompter.clear();
        Store store(env.prompter);
        QVERIFY(!startSession(env.paths, store, env.prompter, unreadable));
        QCOMPARE(env.prompter.messages.size(), 1);
        const QString shown = env.prompter.lastMessage();
        QVERIFY2(
            shown.startsWith(QStringLiteral("Unable to reach the book database 'postgresql://quillstead@/")),
            qPrintable(shown));
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        QVERIFY2(shown.contains(QLatin1String("LinkPath.txt")), qPrintable(shown));
        QVERIFY2(!shown.contains(QLatin1String("s3cret")), qPrintable(shown));
    }
    // Nor is a password kept in the local database as the link.
    Store local(env.prompter);
    QVERIFY(local.open(env.paths.localDatabase()));
    QVERIFY2(!local.linkedBooksPath().contains(QLatin1String("s3cret")), qPrintable(local.linkedBooksPath()));
}

void TestServerBooks::namesUniqueIgnoringCaseOfAToZ_data() {
    QTest::addColumn<BooksKept>("books");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("taken");
    for (const BooksKept books : {BooksKept::InAFile, BooksKept::OnTheServer}) {
        const char* where = books == BooksKept::InAFile ? "file" : "server";
        QTest::addRow("%s: same name", where) << books << QStringLiteral("\u00c6r\u00f8 Tale") << true;
        QTest::addRow("%s: A to Z in other case", where)
            << books << QStringLiteral("\u00c6R\u00f8 tALE") << true;
        QTest::addRow("%s: other letters in other case", where)
            << books << QStringLiteral("\u00e6r\u00d8 Tale") << false;
        QTest::addRow("%s: another name", where) << books << QStringLiteral("\u00c6r\u00f8 Tales") << false;
    }
}

// Any set of books one kind of book database holds fits the other: both refuse a second name that
// differs only in the case of A to Z, and only that.
void TestServerBooks::namesUniqueIgnoringCaseOfAToZ() {
    QFETCH(BooksKept, books);
    QFETCH(QString, second);
    QFETCH(bool, taken);
    TestEnv env(true, books);
    QVERIFY(env.store->insertProject(QStringLiteral("\u00c6r\u00f8 Tale")));
    QString error;
    QCOMPARE(env.store->insertProject(second, {}, &error), !taken);
    QCOMPARE(error.isEmpty(), !taken);
    QCOMPARE(env.store->projectNames().contains(second),
             !taken || second == QStringLiteral("\u00c6r\u00f8 Tale"));
}

void TestServerBooks::numberColumns_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("read"); // as text; empty for a refused value
    QTest::newRow("size as text") << QStringLiteral("FontSize") << QVariant(QStringLiteral("12"))
                                  << QStringLiteral("12");
    QTest::newRow("size as number") << QStringLiteral("Title FontSize") << QVariant(24)
                                    << QStringLiteral("24");
    QTest::newRow("empty size") << QStringLiteral("Author FontSize") << QVariant(QString()) << QString();
    QTest::newRow("check box as text")
        << QStringLiteral("SpaceChapters") << QVariant(QStringLiteral("1")) << QStringLiteral("1");
    QTest::newRow("check box as a truth")
        << QStringLiteral("ShowContents") << QVariant(true) << QStringLiteral("1");
    QTest::newRow("Null") << QStringLiteral("ChapterBlankLines") << QVariant() << QString();
}

// Number columns take what the window and the tool write (texts of numbers, numbers, truths, an
// empty choice) and read back as they do from a file; what is no number is refused with the reason
// and leaves the row as it was.
void TestServerBooks::numberColumns() {
    QFETCH(QString, column);
    QFETCH(QVariant, written);
    QFETCH(QString, read);
    for (const BooksKept books : {BooksKept::InAFile, BooksKept::OnTheServer}) {
        TestEnv env(true, books);
        env.addProject(kName);
        QString error;
        QVERIFY2(env.store->editProjectRow(kName, {{column, written}}, &error), qPrintable(error));
        QCOMPARE(env.store->projectText(kName, column), read);
        QCOMPARE(env.store->lookupText(column, QStringLiteral("Books"), QStringLiteral("ProjectName"), kName),
                 read);
        if (books == BooksKept::OnTheServer) {
            QVERIFY(!env.store->editProjectRow(kName, {{column, QStringLiteral("twelve")}}, &error));
            QVERIFY2(error.contains(QLatin1String("'twelve' is not a whole number")), qPrintable(error));
            QCOMPARE(env.store->projectText(kName, column), read);
        }
    }
}

// Two programs, each with its local data folder, on one server database: what one stores the
// other hears of within a second and shows when nothing of its own is pending; an edit made over
// a change of the other is refused, stays pending, and is stored when its author keeps it.
void TestServerBooks::twoProgramsOnOneDatabase() {
    Program a;
    Program b;
    QVERIFY(b.useBooks(a.env.booksDatabase()));
    QVERIFY(a.env.paths.localDatabase() != b.env.paths.localDatabase());
    a.env.addProject(kName, ProjectType::Epub);
    QVERIFY(a.session.open(kName));
    QVERIFY(b.session.open(kName));
    QSqlDriver* heard = b.env.store->booksChangeNotifier();
    QVERIFY(heard);
    QSignalSpy spy(heard, &QSqlDriver::notification);

    a.edit(Field::Chapter, QStringLiteral("Stored by A.\r\n"));
    QVERIFY(a.session.save(Field::Chapter, a.screen.source()).ok);
    QVERIFY(spy.wait(1000));
    QCOMPARE(spy.first().at(0).toString(), QLatin1String(Store::kBooksChannel));
    QCOMPARE(spy.first().at(1).value<QSqlDriver::NotificationSource>(), QSqlDriver::OtherSource);
    QCOMPARE(b.session.syncWithStore(), StoreSync::Reloaded);
    QCOMPARE(b.session.loaded()->chapters[1], QStringLiteral("Stored by A.\r\n"));

    // B types into the title while A stores another title.
    spy.clear();
    b.edit(Field::Title, QStringLiteral("B's Title"));
    a.edit(Field::Title, QStringLiteral("A's Title"));
    QVERIFY(a.session.save(Field::Title, a.screen.source()).ok);
    QVERIFY(spy.wait(1000));
    QCOMPARE(b.session.syncWithStore(), StoreSync::Conflict);
    const SaveResult refused = b.session.save(Field::Title, b.screen.source());
    QVERIFY(!refused.ok);
    QVERIFY(refused.stale);
    QVERIFY(b.session.isDirty(Field::Title));
    QCOMPARE(a.env.store->projectText(kName, QStringLiteral("Title")), QStringLiteral("A's Title"));
    // B keeps its own text: it is stored, and A's chapter stays.
    QVERIFY(b.session.keepOwnEdits());
    QVERIFY(b.session.save(Field::Title, b.screen.source()).ok);
    QCOMPARE(a.env.store->projectText(kName, QStringLiteral("Title")), QStringLiteral("B's Title"));
    QCOMPARE(a.env.store->projectText(kName, QStringLiteral("Chapter1")), QStringLiteral("Stored by A.\r\n"));
    // A's own saves are no news to A.
    QSignalSpy ownSpy(a.env.store->booksChangeNotifier(), &QSqlDriver::notification);
    QVERIFY(ownSpy.wait(1000));
    QCOMPARE(ownSpy.first().at(1).value<QSqlDriver::NotificationSource>(), QSqlDriver::OtherSource);
    QCOMPARE(a.session.syncWithStore(), StoreSync::Reloaded);
    QCOMPARE(a.session.loaded()->title, QStringLiteral("B's Title"));
}

// The server ends the connection (restarted, or an administrator's doing): the next read and the
// next save go through on a new one, and what other programs store is still heard.
void TestServerBooks::cutConnectionIsMadeAgain() {
    Program a;
    Program b;
    QVERIFY(b.useBooks(a.env.booksDatabase()));
    a.env.addProject(kName, ProjectType::Epub);
    QVERIFY(a.session.open(kName));
    QString error;
    // Every connection to the database but the one cutting them.
    QVERIFY2(
        runOnServer(a.env.booksDatabase(),
                    QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                   "current_database() AND pid <> pg_backend_pid()"),
                    &error),
        qPrintable(error));
    QCOMPARE(a.env.store->projectNames(), b.env.store->projectNames());
    QVERIFY(a.env.store->projectNames().contains(kName));
    a.edit(Field::Chapter, QStringLiteral("After the cut.\r\n"));
    const SaveResult saved = a.session.save(Field::Chapter, a.screen.source());
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(b.env.store->projectText(kName, QStringLiteral("Chapter1")),
             QStringLiteral("After the cut.\r\n"));
    QSignalSpy spy(b.env.store->booksChangeNotifier(), &QSqlDriver::notification);
    QVERIFY(a.env.store->editProjectRow(kName, {{QStringLiteral("Title"), QStringLiteral("Heard")}}));
    QVERIFY(spy.wait(1000));
}

QTEST_GUILESS_MAIN(TestServerBooks)
#include "tst_serverbooks.moc"
