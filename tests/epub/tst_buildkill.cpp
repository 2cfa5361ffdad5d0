// A build killed at any moment leaves the earlier book or the new one, whole, never neither: the
// headless `make` of a book of about twenty megabytes of text is killed (SIGKILL) at random moments of its
// run, twenty times, and after each kill the .epub is read entry by entry. The last build runs to its end and
// its book passes EPUBCheck.
#include "support/bookcheck.h"
#include "support/buildprojects.h"
#include "support/runcli.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace qs;
using namespace qs::test;

namespace {

constexpr int kChapters = 40;
constexpr int kKills = 20;

// Every entry the book must hold, beside the shell's mimetype and META-INF.
QStringList bookEntries() {
    QStringList entries{QStringLiteral("OEBPS/content.opf"), QStringLiteral("OEBPS/toc.ncx"),
                        QStringLiteral("OEBPS/style_sheet.css"), QStringLiteral("OEBPS/images/cover.jpg"),
                        QStringLiteral("OEBPS/content/end_matter.xhtml")};
    for (int k = 1; k <= kChapters; ++k)
        entries << QStringLiteral("OEBPS/content/chap%1.xhtml").arg(k);
    return entries;
}

// Empty when the file is a whole book, else what is wrong with it.
QString bookProblem(const QString& path) {
    if (!FileExists(path))
        return QStringLiteral("there is no book");
    QStringList entries;
    QString why;
    if (!zipIsWhole(path, &entries, &why))
        return why;
    if (entries.value(0) != QLatin1String("mimetype"))
        return QStringLiteral("the first entry is '%1'").arg(entries.value(0));
    for (const QString& e : bookEntries()) {
        if (!entries.contains(e))
            return QStringLiteral("'%1' is missing").arg(e);
    }
    return {};
}

} // namespace

class TestBuildKill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedBuildLeavesAWholeBook();
};

void TestBuildKill::killedBuildLeavesAWholeBook() {
    QS_REQUIRE_CLI();
    TestEnv env;
    const BuildProject p = setUpBuildProject(env, Product::Epub, kChapters, 500000);
    env.store->close();

    // The first book; its run tells how long a build takes on this machine, so that the kills fall
    // inside one.
    QElapsedTimer timer;
    timer.start();
    const ProgramRun first = runCli({QStringLiteral("make"), p.name});
    const qint64 buildMs = qMax<qint64>(timer.elapsed(), 200);
    QVERIFY2(first.status == 0, qPrintable(first.errText()));
    QVERIFY2(bookProblem(p.file).isEmpty(), qPrintable(bookProblem(p.file)));

    QRandomGenerator random(20);
    int killedWhileRunning = 0;
    for (int i = 0; i < kKills; ++i) {
        QProcess make;
        make.setProgram(cliPath());
        make.setArguments({QStringLiteral("make"), p.name});
        make.start();
        QVERIFY(make.waitForStarted(10000));
        const int delay = int(random.bounded(buildMs));
        if (!make.waitForFinished(delay)) {
            ::kill(pid_t(make.processId()), SIGKILL);
            ++killedWhileRunning;
            QVERIFY(make.waitForFinished(30000));
        }
        // The earlier book, or the new one when the kill came after it was renamed into place.
        const QString problem = bookProblem(p.file);
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QStringLiteral("after a kill %1 ms into the build (%2 of %3): %4")
                                .arg(delay)
                                .arg(i + 1)
                                .arg(kKills)
                                .arg(problem)));
    }
    // Most kills must have hit a running build, or the test proved nothing.
    QVERIFY2(killedWhileRunning >= kKills / 2, qPrintable(QString::number(killedWhileRunning)));

    const ProgramRun last = runCli({QStringLiteral("make"), p.name});
    QVERIFY2(last.status == 0, qPrintable(last.errText()));
    QVERIFY2(bookProblem(p.file).isEmpty(), qPrintable(bookProblem(p.file)));
    QS_REQUIRE_EPUBCHECK();
    const QStringList command = epubCheckCommand();
    const ProgramRun check = runProgram(command.first(), command.mid(1) << p.file);
    const QString report = QString::fromLocal8Bit(check.out + check.err);
    QVERIFY2(check.status == 0, qPrintable(report));
    QVERIFY2(!report.contains(QLatin1String("ERROR")), qPrintable(report));
}

QTEST_GUILESS_MAIN(TestBuildKill)
#include "tst_buildkill.moc"
