// The book database failing under a running program: moved or deleted, locked by another
// connection or another process, or unable to take a write; and the program killed while it
// saves a chapter. A save that cannot be made says so, and what was stored before stays.
#include "support/runcli.h"
#include "support/testenv.h"

#include "project/installation.h"
#include "project/startup.h"
#include "store/schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <QThread>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

const QString kName = QStringLiteral("Tale");
const QString kOld = QStringLiteral("<h2 id=\"chap3\">Three</h2>\r\n\r\n<p>What was stored.</p>");
const QString kNew = QStringLiteral("<h2 id=\"chap3\">Three</h2>\r\n\r\n<p>What the author typed since.</p>");
const char* const kHoldLockFlag = "--hold-exclusive-lock";

// One chapter written as the window's saves write it: one edit of the project's row.
bool saveChapter(Store& store, const QString& name, int n, const QString& text, QString* error = nullptr) {
    return store.editProjectRow(name, {{schema::chapterColumn(n), text}}, error);
}

QString booksPath(const TestEnv& env) {
    return readLinkLine(env.paths.linkFile());
}

// A second connection of this process on the book database.
class OtherConnection {
public:
    explicit OtherConnection(const QString& path) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~OtherConnection() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool exec(const QString& sql) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return q.exec(sql);
    }

private:
    QString m_name = QStringLiteral("other-connection");
};

// This test program started again as a child that holds an exclusive lock on the book
// database until its standard input closes.
class LockingProcess {
public:
    bool start(const QString& path) {
        m_process.start(QCoreApplication::applicationFilePath(), {QLatin1String(kHoldLockFlag), path});
        if (!m_process.waitForStarted(10000) || !m_process.waitForReadyRead(10000))
            return false;
        return m_process.readAll().startsWith("locked");
    }
    void release() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    ~LockingProcess() { release(); }

private:
    QProcess m_process;
};

int holdExclusiveLock(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QString::fromLocal8Bit(argv[2]));
    QTextStream out(stdout);
    if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"))) {
        out << "failed" << Qt::endl;
        return 1;
    }
    out << "locked" << Qt::endl;
    QTextStream in(stdin);
    while (!in.atEnd())
        in.readLine();
    QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return 0;
}

// A fresh store on the data as the next start of the program would find it.
QString storedAfterRestart(const TestEnv& env, const QString& column) {
    ScriptedPrompter prompter;
    Store store(prompter);
    if (!startSession(env.paths, store, prompter))
        return QStringLiteral("<start-up failed: %1>").arg(prompter.lastMessage());
    return store.projectText(kName, column);
}

QString integrityOf(const QString& path) {
    const QString name = QStringLiteral("integrity-check");
    QString result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                result = q.value(0).toString();
            else
                result = q.lastError().text();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

} // namespace

class TestStoreFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void saveFailsAndStoredTextStays_data();
    void saveFailsAndStoredTextStays();
    void deletedBookDatabaseIsReportedAtTheNextStart();
    void damagedBookDatabaseIsNotWritten();
    void killedWhileSavingKeepsOldOrNewText();
};

void TestStoreFaults::saveFailsAndStoredTextStays_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("error"); // a part of the store's error text
    // The file moved away (or replaced) behind the program: SQLite refuses to write to it.
    QTest::newRow("moved away") << "moved"
                                << "readonly database";
    // Another connection holds an exclusive transaction: the save waits its time, then fails.
    QTest::newRow("locked by another connection") << "connection"
                                                  << "locked";
    QTest::newRow("locked by another process") << "process"
                                               << "locked";
    // The rollback journal cannot be created beside the database: what a read-only folder does.
    // (Permissions cannot show it here: the tests may run as root, which ignores them; a folder
    // in the journal's place fails the same way for everyone.)
    QTest::newRow("cannot write its journal") << "journal"
                                              << "disk I/O error";
}

void TestStoreFaults::saveFailsAndStoredTextStays() {
    QFETCH(QString, fault);
    QFETCH(QString, error);
    TestEnv env;
    env.addProject(kName, ProjectType::Epub);
    QVERIFY(saveChapter(*env.store, kName, 3, kOld));
    const QString books = booksPath(env);
    QVERIFY(FileExists(books));

    std::unique_ptr<OtherConnection> other;
    LockingProcess locker;
    const QString movedTo = books + QStringLiteral(".moved");
    const QString journal = books + QStringLiteral("-journal");
    if (fault == QLatin1String("moved")) {
        QVERIFY(QFile::rename(books, movedTo));
    } else if (fault == QLatin1String("connection")) {
        other = std::make_unique<OtherConnection>(books);
        QVERIFY(other->exec(QStringLiteral("BEGIN EXCLUSIVE")));
    } else if (fault == QLatin1String("process")) {
        QVERIFY(locker.start(books));
    } else {
        QVERIFY(QDir().mkdir(journal));
    }

    QString why;
    QVERIFY(!saveChapter(*env.store, kName, 3, kNew, &why));
    QVERIFY2(why.contains(error, Qt::CaseInsensitive), qPrintable(why));
    // So does every later save (a lock is tried once: each try waits for the lock's time limit).
    if (fault == QLatin1String("moved") || fault == QLatin1String("journal"))
        QVERIFY(!saveChapter(*env.store, kName, 4, kNew, &why));

    // The fault goes away: what was stored is still there, and the next save goes through.
    if (fault == QLatin1String("moved"))
        QVERIFY(QFile::rename(movedTo, books));
    other.reset();
    locker.release();
    if (fault == QLatin1String("journal"))
        QVERIFY(QDir().rmdir(journal));
    QCOMPARE(storedAfterRestart(env, schema::chapterColumn(3)), kOld);
    QVERIFY2(saveChapter(*env.store, kName, 3, kNew, &why), qPrintable(why));
    QCOMPARE(storedAfterRestart(env, schema::chapterColumn(3)), kNew);
    QCOMPARE(integrityOf(books), QStringLiteral("ok"));
}

void TestStoreFaults::deletedBookDatabaseIsReportedAtTheNextStart() {
    TestEnv env;
    env.addProject(kName, ProjectType::Epub);
    const QString books = booksPath(env);
    QVERIFY(QFile::remove(books));
    // The running program finds out at its next save: nothing is written anywhere.
    QString why;
    QVERIFY(!saveChapter(*env.store, kName, 3, kNew, &why));
    QVERIFY(!FileExists(books));
    // The next start says which file is missing and creates no empty one in its place.
    ScriptedPrompter prompter;
    Store store(prompter);
    QVERIFY(!startSession(env.paths, store, prompter));
    QCOMPARE(prompter.messageTexts(), QStringList{missingLinkMessage(books)});
    QVERIFY(!QFileInfo::exists(books));
}

void TestStoreFaults::damagedBookDatabaseIsNotWritten() {
    TestEnv env;
    const QString books = booksPath(env);
    env.store->close();
    const QByteArray garbage = QByteArray("This is not a database.\n").repeated(200);
    QVERIFY(TestEnv::writeAll(books, garbage));
    ScriptedPrompter prompter;
    Store store(prompter);
    QVERIFY(startSession(env.paths, store, prompter));
    QVERIFY(store.projectNames().isEmpty());
    QString why;
    QVERIFY(!saveChapter(store, sampleProjectName(), 1, kNew, &why));
    QVERIFY(!why.isEmpty());
    QCOMPARE(TestEnv::readAll(books), garbage);
}

void TestStoreFaults::killedWhileSavingKeepsOldOrNewText() {
    // The child is killed at chosen moments, which the whole runs of runCli cannot do.
    QS_REQUIRE_CLI();
    const QString cli = cliPath();
    TestEnv env;
    env.addProject(kName, ProjectType::Epub);
    // As large as one argument may be (128 KiB on Linux), so the write takes its time.
    const auto book = [](char fill, const char* tag) {
        return QStringLiteral("<h2 id=\"chap3\">%1</h2>\r\n").arg(QLatin1String(tag)) +
               QString(120000, QLatin1Char(fill));
    };
    const QString texts[2] = {book('o', "old"), book('n', "new")};
    QVERIFY(saveChapter(*env.store, kName, 3, texts[0]));
    env.store->close(); // the child is the only writer

    const auto run = [&](const QString& text, int killAfterUs) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(cli, {QStringLiteral("set"), kName, QStringLiteral("Chapter3"), text});
        if (!p.waitForStarted(10000))
            return false;
        if (killAfterUs >= 0) {
            QThread::usleep(static_cast<unsigned long>(killAfterUs));
            p.kill(); // SIGKILL
        }
        return p.waitForFinished(30000) && (killAfterUs >= 0 || p.exitCode() == 0);
    };
    // One whole run first, to know how long a save takes from start to end.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(run(texts[1], -1));
    const qint64 wholeUs = clock.nsecsElapsed() / 1000;
    QCOMPARE(storedAfterRestart(env, QStringLiteral("Chapter3")), texts[1]);

    // Kills spread evenly over a run, then ever closer to the moment the row gets written: the
    // latest kill that left the old text and the earliest that found the new one are halved in
    // turn. Each try saves the text the previous one did not leave in the store.
    int olds = 0, news = 0;
    QString expectedOld = texts[1];
    qint64 latestOld = 0, earliestNew = wholeUs;
    const auto tryKillAt = [&](qint64 us, int i) {
        const QString& wanted = expectedOld == texts[0] ? texts[1] : texts[0];
        QVERIFY(run(wanted, int(us)));
        const QString stored = storedAfterRestart(env, QStringLiteral("Chapter3"));
        QVERIFY2(
            stored == expectedOld || stored == wanted,
            qPrintable(
                QStringLiteral("try %1 (%2 us): %3 characters stored").arg(i).arg(us).arg(stored.size())));
        QCOMPARE(integrityOf(booksPath(env)), QStringLiteral("ok"));
        if (stored == wanted) {
            ++news;
            earliestNew = qMin(earliestNew, us);
        } else {
            ++olds;
            latestOld = qMax(latestOld, us);
        }
        expectedOld = stored;
    };
    constexpr int kSpread = 6, kCloser = 8;
    for (int i = 0; i < kSpread; ++i) {
        tryKillAt(qint64(wholeUs * (i + 0.5) / kSpread), i);
        if (QTest::currentTestFailed())
            return;
    }
    for (int i = 0; i < kCloser; ++i) {
        const qint64 hi = earliestNew > latestOld ? earliestNew : wholeUs;
        tryKillAt((latestOld + hi) / 2, kSpread + i);
        if (QTest::currentTestFailed())
            return;
    }
    qInfo("killed saves: %d kept the old text, %d held the new one; the write lies between %lld and %lld us",
          olds, news, latestOld, earliestNew);
}

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], kHoldLockFlag) == 0)
        return holdExclusiveLock(argc, argv);
    QCoreApplication app(argc, argv);
    TestStoreFaults test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_storefaults.moc"
