// Start-up: first-run installation, the link file, the local database.
#include "support/runcli.h"
#include "support/testenv.h"

#include "project/installation.h"
#include "project/settings.h"
#include "project/startup.h"

#include <QtTest>

using namespace qs;
using namespace qs::test;

// Each private slot runs as one Qt Test case. Every case builds its own TestEnv and Store, so
// nothing carries over between cases except what the case writes to disk itself.
class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linkFileFirstLineOnly();
    void linkFileLineIsNotTrimmed();
    void relinkFollowsEditedLinkFile();
    void unreadableLocalDatabaseStops();
    void unreadableBookDatabase_data();
    void unreadableBookDatabase();
    void installationNeverOverwrites();
    void olderLocalDatabaseGainsNewTemplates();
};

// Rewrites the link file with the books path, a CRLF and two more lines. readLinkLine must still
// return the path alone, and a fresh Store started from that file must see the same projects as
// the environment's own store, with no message shown.
void TestStartup::linkFileFirstLineOnly() {
    TestEnv env(true);
    const QString books = readLinkLine(env.paths.linkFile());
    QCOMPARE(books, env.booksDatabase());
    // The CRLF right after the path checks that the carriage return is not kept as part of the
    // path.
    QVERIFY(TestEnv::writeAll(env.paths.linkFile(), books.toUtf8() + "\r\n/second/line\nthird"));
    QCOMPARE(readLinkLine(env.paths.linkFile()), books);
    Store store(env.prompter);
    QVERIFY(startSession(env.paths, store, env.prompter));
    QCOMPARE(store.projectNames(), env.store->projectNames());
    QVERIFY(store.projectNames().contains(sampleProjectName()));
    QVERIFY(env.prompter.messages.isEmpty());
}

// A leading space is kept as part of the path rather than trimmed. Start-up therefore fails with
// exactly one message, and that message names the path with the space in front.
void TestStartup::linkFileLineIsNotTrimmed() {
    TestEnv env(true);
    const QString books = readLinkLine(env.paths.linkFile());
    QVERIFY(TestEnv::writeAll(env.paths.linkFile(), " " + books.toUtf8() + "\n"));
    Store store(env.prompter);
    // The prompter is cleared before startSession, so the single expected message can only come
    // from this start-up.
    env.prompter.clear();
    QVERIFY(!startSession(env.paths, store, env.prompter));
    QCOMPARE(env.prompter.messages.size(), 1);
    QCOMPARE(env.prompter.lastMessage(), missingLinkMessage(QLatin1Char(' ') + books));
}

// The newly created database starts with no projects, so the empty list proves the store opened
// the linked file and not the installed one. The path holds a space and an apostrophe, so the path
// is taken as written.
void TestStartup::relinkFollowsEditedLinkFile() {
    TestEnv env(true);
    const QString other = env.root() + QStringLiteral("/elsewhere/My Books's.mdb");
    QDir().mkpath(QFileInfo(other).absolutePath());
    QVERIFY(createBooksDatabase(other));
    QVERIFY(TestEnv::writeAll(env.paths.linkFile(), other.toUtf8() + "\n"));
    Store store(env.prompter);
    QVERIFY(startSession(env.paths, store, env.prompter));
    QVERIFY(store.projectNames().isEmpty());
    QVERIFY(store.insertProject(QStringLiteral("Moved")));
    QCOMPARE(store.linkedBooksPath(), other);
    store.close();
    // The project went to the newly linked file, not to the installed one.
    Store again(env.prompter);
    QVERIFY(startSession(env.paths, again, env.prompter));
    QCOMPARE(again.projectNames(), QStringList{QStringLiteral("Moved")});
}

// The environment's store is closed before its local database is replaced by 4096 bytes of 'x'.
// Start-up must then return false with one message, and that message carries the Critical icon.
void TestStartup::unreadableLocalDatabaseStops() {
    TestEnv env(true);
    env.store->close();
    QVERIFY(TestEnv::writeAll(env.paths.localDatabase(), QByteArray(4096, 'x')));
    env.prompter.clear();
    Store store(env.prompter);
    QVERIFY(!startSession(env.paths, store, env.prompter));
    QCOMPARE(env.prompter.messages.size(), 1);
    QVERIFY(env.prompter.lastMessage().startsWith(QStringLiteral("Unable to open the local database")));
    QCOMPARE(env.prompter.messages.first().icon, Icon::Critical);
}

// A book database that cannot be read: the window shows no projects, the headless tool stops
// with the store's error and exit status 1 instead of listing nothing.
void TestStartup::unreadableBookDatabase_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a database") << QByteArray(8192, 'x');
    QTest::newRow("empty file") << QByteArray();
}

void TestStartup::unreadableBookDatabase() {
    QFETCH(QByteArray, bytes);
    TestEnv env(true);
    const QString books = env.root() + QStringLiteral("/broken books.mdb");
    QVERIFY(TestEnv::writeAll(books, bytes));
    QVERIFY(TestEnv::writeAll(env.paths.linkFile(), books.toUtf8() + "\n"));
    env.store->close();

    Store window(env.prompter);
    // The prompter is cleared after the Store is built and before startSession, so only start-up
    // messages are counted.
    env.prompter.clear();
    QVERIFY(startSession(env.paths, window, env.prompter));
    QVERIFY(window.projectNames().isEmpty());
    QVERIFY(env.prompter.messages.isEmpty());
    window.close();

    Store headless(env.prompter);
    // UnreadableBooks::Stop is the only change from the window run above, and it turns the empty
    // project list into a failed start-up. The message count is still one because the window run
    // added none.
    QVERIFY(!startSession(env.paths, headless, env.prompter, UnreadableBooks::Stop));
    QCOMPARE(env.prompter.messages.size(), 1);
    QVERIFY2(
        env.prompter.lastMessage().startsWith(QStringLiteral("Unable to read the book database '") + books),
        qPrintable(env.prompter.lastMessage()));
    headless.close();

    QS_REQUIRE_CLI();
    const ProgramRun list = runCli({QStringLiteral("list")});
    QCOMPARE(list.status, 1);
    // Empty standard output shows that nothing was listed before the tool stopped.
    QVERIFY(list.out.isEmpty());
    QVERIFY2(list.errText().contains(QLatin1String("Unable to read the book database")),
             qPrintable(list.errText()));
}

// With TestEnv(false) nothing is installed at first. A user's own ePUB shell written beforehand
// must survive installData unchanged, and once installed, removing only the link file does not
// make needsInstallation true again.
void TestStartup::installationNeverOverwrites() {
    TestEnv env(false);
    QVERIFY(needsInstallation(env.paths));
    QVERIFY(TestEnv::writeAll(env.paths.epubShell(), "my own shell"));
    QVERIFY(installData(env.paths));
    QCOMPARE(TestEnv::readAll(env.paths.epubShell()), QByteArray("my own shell"));
    QVERIFY(!needsInstallation(env.paths));
    // With only the link file gone, start-up does not install again: it reports the missing link.
    QFile::remove(env.paths.linkFile());
    QVERIFY(!needsInstallation(env.paths));
    Store store(env.prompter);
    QVERIFY(!startSession(env.paths, store, env.prompter));
    QCOMPARE(env.prompter.lastMessage(), missingLinkMessage(QString()));
}

void TestStartup::olderLocalDatabaseGainsNewTemplates() {
    TestEnv env(true);
    // A local database from before the EPUB 3 templates, whose author had edited one of the old
    // ones and emptied the other new one.
    QVERIFY(env.store->runSql(QStringLiteral("ALTER TABLE [Settings] DROP COLUMN [ePUB3 Navigation]")));
    QVERIFY(writeSetting(*env.store, QStringLiteral("ePUB3 Content OPF"), QString()));
    QVERIFY(writeSetting(*env.store, QStringLiteral("ePUB toc"), QStringLiteral("mine")));
    env.store->close();

    Store store(env.prompter);
    QVERIFY(startSession(env.paths, store, env.prompter));
    // The stored template is expected with CRLF line ends, so the seed's LF are turned into CRLF
    // before comparing. The "<?xml" check keeps an empty seed from passing the comparison.
    QString seed = seedText(QStringLiteral("templates/ePUB3 Navigation.txt"));
    seed.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    QVERIFY(seed.startsWith(QLatin1String("<?xml")));
    QCOMPARE(readSetting(store, QStringLiteral("ePUB3 Navigation")), seed);
    // The emptied setting stays empty and the edited one keeps "mine": start-up only adds the
    // dropped column and leaves existing values alone.
    QCOMPARE(readSetting(store, QStringLiteral("ePUB3 Content OPF")), QString());
    QCOMPARE(readSetting(store, QStringLiteral("ePUB toc")), QStringLiteral("mine"));
    QVERIFY(env.prompter.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
