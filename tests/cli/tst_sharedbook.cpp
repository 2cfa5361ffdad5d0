// Several writers on one book database: the headless tool twice over and a session as the window
// holds it. Every write either is stored or is reported as refused; none is lost silently, and the
// file stays whole.
#include "support/runcli.h"
#include "support/testenv.h"

#include "project/projectsession.h"
#include "project/startup.h"
#include "store/schema.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <atomic>
#include <thread>

using namespace qs;
using namespace qs::test;

namespace {

struct Run {
    int status = -1;
    QString err;
};

// quillstead-cli from a thread of the test: the shared helper reports through Qt Test, which only
// the main thread may do.
Run cliInThread(const QStringList& args) {
    QProcess p;
    p.start(cliPath(), args);
    Run r;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish: ") + args.join(QLatin1Char(' '));
        return r;
    }
    r.status = p.exitCode();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// A chapter of untagged paragraphs, long enough that tagging a book of them takes a while.
QString untaggedChapter(int n, int paragraphs) {
    QString text = QStringLiteral("<h2 id=\"chap%1\">Chapter %1</h2>\r\n").arg(n);
    for (int k = 1; k <= paragraphs; ++k)
        text += QStringLiteral("Paragraph %1 of chapter %2, with a few more words to tag.\r\n").arg(k).arg(n);
    return text;
}

const QString kStaleMessage = QStringLiteral("was changed by another program while this command ran");

} // namespace

class TestSharedBook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QS_REQUIRE_CLI(); }
    void tagAllBesideAnEditLosesNeither();
    void twoWritersAndASessionForThirtySeconds();
};

// Tagging every chapter reads the row, works, and writes it back; an edit of chapter 40 stored
// meanwhile by another command used to be overwritten with the old text. Now the tagging stores
// nothing when the row changed under it, and says so.
void TestSharedBook::tagAllBesideAnEditLosesNeither() {
    TestEnv env;
    const QString name = env.addProject(QStringLiteral("R"), ProjectType::Epub);
    ColumnValues book;
    for (int n = 1; n <= 40; ++n)
        book.append({schema::chapterColumn(n), untaggedChapter(n, 1500)});
    int refused = 0;
    for (int round = 0; round < 6; ++round) {
        QVERIFY(env.store->editProjectRow(name, book));
        QProcess tagging;
        tagging.start(cliPath(), {QStringLiteral("tag-paragraphs"), name, QStringLiteral("--all")});
        QVERIFY(tagging.waitForStarted());
        // The edit lands at different moments of the tagging, from before its read to after it.
        QTest::qWait(round * 60);
        const ProgramRun edit =
            runCli({QStringLiteral("set"), name, QStringLiteral("Chapter40"), QStringLiteral("USER EDIT")});
        QCOMPARE(edit.status, 0);
        // The wait above may already have seen it end.
        QVERIFY(tagging.state() == QProcess::NotRunning || tagging.waitForFinished(120000));
        QCOMPARE(tagging.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(tagging.readAllStandardError());
        QVERIFY2(tagging.exitCode() == 0 || err.contains(kStaleMessage), qPrintable(err));
        refused += tagging.exitCode() == 0 ? 0 : 1;
        const QString chapter40 = env.store->projectText(name, QStringLiteral("Chapter40"));
        QVERIFY2(chapter40.contains(QStringLiteral("USER EDIT")),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(chapter40.left(80))));
        // A tagging that went through tagged everything it read.
        if (tagging.exitCode() == 0)
            QVERIFY(env.store->projectText(name, QStringLiteral("Chapter1")).contains(QStringLiteral("<p")));
    }
    qInfo("tagging refused in %d of 6 rounds", refused);
}

// For thirty seconds: one headless writer sets the Author again and again, another sets chapter 2
// and tags every chapter (a read-modify-write of the whole book), and a session edits the Title
// and chapter 3, keeping its own text whenever its save is refused (as a user answering "No" would).
// At the end each field holds the last write its writer was told had been stored.
void TestSharedBook::twoWritersAndASessionForThirtySeconds() {
    TestEnv env;
    const QString name = env.addProject(QStringLiteral("S"), ProjectType::Kindle);
    ColumnValues book;
    for (int n = 1; n <= 5; ++n)
        book.append({schema::chapterColumn(n), untaggedChapter(n, 200)});
    QVERIFY(env.store->editProjectRow(name, book));

    constexpr qint64 kRunMs = 30000;
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> crashed{false};
    std::atomic<bool> stop{false};
    QString crashText;
    const auto running = [&] { return clock.elapsed() < kRunMs && !stop; };
    std::thread writerA, writerB;
    // A failed check below ends the test early: the writers are stopped and waited for first.
    const auto joinWriters = qScopeGuard([&] {
        stop = true;
        if (writerA.joinable())
            writerA.join();
        if (writerB.joinable())
            writerB.join();
    });

    int lastA = 0, refusedA = 0;
    writerA = std::thread([&] {
        for (int i = 1; running(); ++i) {
            const Run r = cliInThread(
                {QStringLiteral("set"), name, QStringLiteral("Author"), QStringLiteral("A-%1").arg(i)});
            if (r.status == 0)
                lastA = i;
            else if (r.status == 1 && !r.err.isEmpty())
                ++refusedA;
            else {
                crashText = r.err;
                crashed = true;
                return;
            }
        }
    });
    int lastB = 0, refusedB = 0, tagsStored = 0;
    writerB = std::thread([&] {
        for (int i = 1; running(); ++i) {
            const Run set = cliInThread({QStringLiteral("set"), name, QStringLiteral("Chapter2"),
                                         untaggedChapter(2, 50) + QStringLiteral("B-%1").arg(i)});
            if (set.status == 0)
                lastB = i;
            else if (set.status == 1 && !set.err.isEmpty())
                ++refusedB;
            else {
                crashText = set.err;
                crashed = true;
                return;
            }
            // A tagging that finds nothing left to tag also ends with 1.
            const Run tag = cliInThread({QStringLiteral("tag-paragraphs"), name, QStringLiteral("--all")});
            if (tag.status == 0)
                ++tagsStored;
            else if (tag.status == 1)
                ++refusedB;
            else {
                crashText = tag.err;
                crashed = true;
                return;
            }
        }
    });

    ProjectSession session(*env.store);
    QVERIFY(session.open(name));
    session.showChapter(3);
    int lastS = 0, refusedS = 0, keptS = 0;
    QString screenTitle, screenChapter;
    const ProjectSession::TextSource screen = [&](Field f) {
        return f == Field::Title ? screenTitle : screenChapter;
    };
    for (int i = 1; clock.elapsed() < kRunMs && !crashed; ++i) {
        screenTitle = QStringLiteral("S-%1").arg(i);
        screenChapter = untaggedChapter(3, 20) + QStringLiteral("S-%1").arg(i);
        session.edited(Field::Title);
        session.edited(Field::Chapter);
        SaveResult r = session.flush(screen);
        // A refused save is settled as the user would: keep my text, store it over theirs.
        for (int tries = 0; !r.ok && r.stale && tries < 20; ++tries) {
            ++keptS;
            QVERIFY(session.keepOwnEdits());
            r = session.flush(screen);
        }
        if (r.ok) {
            lastS = i;
        } else {
            QVERIFY2(!r.error.isEmpty(), "a refused save gives its reason");
            ++refusedS;
            // Whatever stays unsaved is dropped before the next round's edit.
            session.reload();
            session.showChapter(3);
        }
        QTest::qWait(QRandomGenerator::global()->bounded(5, 60));
    }
    writerA.join();
    writerB.join();
    QVERIFY2(!crashed, qPrintable(crashText));
    qInfo("stored: A %d (refused %d), B %d + %d taggings (refused %d), session %d (kept %d, refused %d)",
          lastA, refusedA, lastB, tagsStored, refusedB, lastS, keptS, refusedS);
    QVERIFY(lastA > 0 && lastB > 0 && lastS > 0);

    const auto final = env.store->loadProject(name);
    QVERIFY(final);
    QCOMPARE(final->author, QStringLiteral("A-%1").arg(lastA));
    QCOMPARE(final->title, QStringLiteral("S-%1").arg(lastS));
    QVERIFY2(final->chapters[2].contains(QStringLiteral("B-%1").arg(lastB)),
             qPrintable(final->chapters[2].right(40)));
    QVERIFY2(final->chapters[3].contains(QStringLiteral("S-%1").arg(lastS)),
             qPrintable(final->chapters[3].right(40)));

    if (booksOnTestServer())
        return; // the file check below is a book database file's; a server keeps its own
    const QString books = readLinkLine(env.paths.linkFile());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("integrity"));
        db.setDatabaseName(books);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("integrity"));
}

QTEST_GUILESS_MAIN(TestSharedBook)
#include "tst_sharedbook.moc"
