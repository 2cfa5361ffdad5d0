// The helpers that decide how the other tests end when a tool is missing, and the one that runs
// programs for them. A helper that records a skip or a failure ends the test that called it, so
// each case runs this program again as a child test (ToolChild) and reads the child's verdict.
#include "support/requiretool.h"
#include "support/runcli.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cstdlib>

using namespace qs::test;

namespace {

const char* const kChildFlag = "--child";
const char* const kEchoFlag = "--echo";
const char* const kHangFlag = "--hang";
const char* const kCrashFlag = "--crash";

// What the child test functions print once past the requirement, to show that they went on.
const QByteArray kWentOn = "went on past the requirement";

// Prints its arguments, working folder, one variable and its standard input on standard
// output, a line on standard error, and exits with the code QS_ECHO_EXIT names.
int echo(int argc, char** argv) {
    QTextStream out(stdout);
    for (int i = 2; i < argc; ++i)
        out << "arg:" << QString::fromLocal8Bit(argv[i]) << '\n';
    out << "dir:" << QDir::currentPath() << '\n';
    out << "var:" << qEnvironmentVariable("QS_ECHO", QStringLiteral("(unset)")) << '\n';
    out.flush();
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return 100;
    out << "input:" << QString::fromUtf8(in.readAll());
    out.flush();
    QTextStream(stderr) << "to stderr";
    return qEnvironmentVariableIntValue("QS_ECHO_EXIT");
}

struct Verdict {
    int failures = -1;
    QByteArray log;
    bool passed() const { return failures == 0 && log.contains("PASS   : ToolChild::"); }
    bool skipped() const { return failures == 0 && log.contains("SKIP   : ToolChild::"); }
    bool failed() const { return failures == 1 && log.contains("FAIL!  : ToolChild::"); }
    bool wentOn() const { return log.contains(kWentOn); }
};

// Runs one ToolChild function in a child with the given PATH, QS_BIN_DIR and QS_REQUIRE_TOOLS
// (unset when null).
Verdict runChild(const char* function, const QString& path, const QString& binDir, const QString& required) {
    RunOptions options;
    options.environment = {{QStringLiteral("PATH"), path}, {QStringLiteral("QS_BIN_DIR"), binDir}};
    if (required.isNull())
        options.unset << QStringLiteral("QS_REQUIRE_TOOLS");
    else
        options.environment.insert(QStringLiteral("QS_REQUIRE_TOOLS"), required);
    const ProgramRun run = runProgram(QCoreApplication::applicationFilePath(),
                                      {QLatin1String(kChildFlag), QLatin1String(function)}, options);
    return {run.status, run.out + run.err};
}

bool makeProgram(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write("#!/bin/sh\nexit 0\n") < 0)
        return false;
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// The test functions the child runs, one per helper.
class ToolChild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void needsProgram() {
        QS_REQUIRE_PROGRAM("qs-test-tool", QStringLiteral("the parent test puts it on PATH"));
        qInfo("%s", kWentOn.constData());
    }
    void needsCli() {
        QS_REQUIRE_CLI();
        qInfo("%s", kWentOn.constData());
    }
    void runsCli() {
        const ProgramRun run = runCli({QStringLiteral("--help")});
        qInfo("%s with status %d", kWentOn.constData(), run.status);
    }
};

class TestTestSupport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void missingToolSkipsOrFails_data();
    void missingToolSkipsOrFails();
    void runCliFailsWithoutTheBinary_data();
    void runCliFailsWithoutTheBinary();
    void runProgramPassesArgumentsFolderEnvironmentAndInput();
    void runProgramGivesMinusOneForACrash();
    void runProgramFailsTheTestWhenTheProgramHangsOrIsMissing();

private:
    QTemporaryDir m_dir;
    QString m_withTool, m_empty;
};

void TestTestSupport::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_withTool = m_dir.filePath(QStringLiteral("with-tool"));
    m_empty = m_dir.filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(m_withTool) && QDir().mkpath(m_empty));
    QVERIFY(makeProgram(m_withTool + QStringLiteral("/qs-test-tool")));
    // A program of that name in the folder the cli is looked for in.
    QVERIFY(makeProgram(m_withTool + QStringLiteral("/quillstead-cli")));
}

void TestTestSupport::missingToolSkipsOrFails_data() {
    QTest::addColumn<QByteArray>("function");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("required"); // null: QS_REQUIRE_TOOLS unset
    QTest::addColumn<QString>("verdict");
    for (const char* function : {"needsProgram", "needsCli"}) {
        const QByteArray f(function);
        QTest::addRow("%s, present", function) << f << true << QString() << "pass";
        QTest::addRow("%s, present, required", function) << f << true << "1"
                                                         << "pass";
        QTest::addRow("%s, missing", function) << f << false << QString() << "skip";
        QTest::addRow("%s, missing, required 0", function) << f << false << "0"
                                                           << "skip";
        QTest::addRow("%s, missing, required", function) << f << false << "1"
                                                         << "fail";
    }
}

void TestTestSupport::missingToolSkipsOrFails() {
    QFETCH(QByteArray, function);
    QFETCH(bool, present);
    QFETCH(QString, required);
    QFETCH(QString, verdict);
    const QString folder = present ? m_withTool : m_empty;
    // The program is looked for on PATH, the cli in QS_BIN_DIR.
    const Verdict v = runChild(function.constData(), folder, folder, required);
    const QByteArray tool = function == "needsProgram"
                                ? QByteArray("qs-test-tool")
                                : QFile::encodeName(folder + QStringLiteral("/quillstead-cli"));
    if (verdict == QLatin1String("pass")) {
        QVERIFY2(v.passed() && v.wentOn(), v.log.constData());
    } else if (verdict == QLatin1String("skip")) {
        QVERIFY2(v.skipped() && !v.wentOn(), v.log.constData());
        QVERIFY2(v.log.contains(tool + " is missing; "), v.log.constData());
    } else {
        QVERIFY2(v.failed() && !v.wentOn(), v.log.constData());
        QVERIFY2(v.log.contains(tool + " is missing and QS_REQUIRE_TOOLS is set; "), v.log.constData());
    }
}

void TestTestSupport::runCliFailsWithoutTheBinary_data() {
    QTest::addColumn<QString>("required");
    QTest::newRow("QS_REQUIRE_TOOLS unset") << QString();
    QTest::newRow("QS_REQUIRE_TOOLS=1") << QStringLiteral("1");
}

// Without QS_REQUIRE_CLI first, a missing binary is a failure that names it, whatever the
// variable says; the caller still gets a run with status -1.
void TestTestSupport::runCliFailsWithoutTheBinary() {
    QFETCH(QString, required);
    const Verdict v = runChild("runsCli", m_empty, m_empty, required);
    QVERIFY2(v.failed(), v.log.constData());
    QVERIFY2(v.log.contains(QFile::encodeName(m_empty) + "/quillstead-cli is not built"), v.log.constData());
    QVERIFY2(v.log.contains(kWentOn + " with status -1"), v.log.constData());
}

void TestTestSupport::runProgramPassesArgumentsFolderEnvironmentAndInput() {
    RunOptions options;
    options.workingDirectory = m_empty;
    options.environment = {{QStringLiteral("QS_ECHO"), QStringLiteral("caf\u00e9")},
                           {QStringLiteral("QS_ECHO_EXIT"), QStringLiteral("3")}};
    options.input = "typed\nlines";
    const ProgramRun run = runProgram(QCoreApplication::applicationFilePath(),
                                      {QLatin1String(kEchoFlag), QStringLiteral("a b"), QString()}, options);
    QCOMPARE(run.status, 3);
    QCOMPARE(run.outText(),
             QStringLiteral("arg:a b\narg:\ndir:%1\nvar:caf\u00e9\ninput:typed\nlines").arg(m_empty));
    QCOMPARE(run.errText(), QStringLiteral("to stderr"));

    // Without options: the test's own folder and environment, and an empty, closed input.
    qputenv("QS_ECHO", "inherited");
    const ProgramRun plain = runProgram(QCoreApplication::applicationFilePath(), {QLatin1String(kEchoFlag)});
    qunsetenv("QS_ECHO");
    QCOMPARE(plain.status, 0);
    QCOMPARE(plain.outText(), QStringLiteral("dir:%1\nvar:inherited\ninput:").arg(QDir::currentPath()));

    // A variable taken away.
    qputenv("QS_ECHO", "inherited");
    options = {};
    options.unset << QStringLiteral("QS_ECHO");
    const ProgramRun unset =
        runProgram(QCoreApplication::applicationFilePath(), {QLatin1String(kEchoFlag)}, options);
    qunsetenv("QS_ECHO");
    QVERIFY2(unset.outText().contains(QStringLiteral("var:(unset)\n")), unset.out.constData());
}

void TestTestSupport::runProgramGivesMinusOneForACrash() {
    const ProgramRun run = runProgram(QCoreApplication::applicationFilePath(), {QLatin1String(kCrashFlag)});
    QCOMPARE(run.status, -1);
}

void TestTestSupport::runProgramFailsTheTestWhenTheProgramHangsOrIsMissing() {
    QElapsedTimer clock;
    clock.start();
    RunOptions options;
    options.timeoutMs = 300;
    // The expected failure is the one runProgram records; were there none, the comparison after
    // it would pass unexpectedly and fail the test.
    QEXPECT_FAIL("", "runProgram records that the child ran out of time", Continue);
    ProgramRun run = runProgram(QCoreApplication::applicationFilePath(), {QLatin1String(kHangFlag)}, options);
    QCOMPARE(run.status, -1);
    QVERIFY(clock.elapsed() < 60000); // killed, not waited for

    QEXPECT_FAIL("", "runProgram records that the program could not start", Continue);
    run = runProgram(m_empty + QStringLiteral("/no-such-program"), {});
    QCOMPARE(run.status, -1);
}

int main(int argc, char** argv) {
    if (argc >= 2 && qstrcmp(argv[1], kEchoFlag) == 0)
        return echo(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], kCrashFlag) == 0)
        std::abort();
    if (argc >= 2 && qstrcmp(argv[1], kHangFlag) == 0) {
        QThread::sleep(600);
        return 0;
    }
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kChildFlag) == 0) {
        ToolChild child;
        char* childArgs[] = {argv[0], argv[2]};
        return QTest::qExec(&child, 2, childArgs);
    }
    TestTestSupport test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_testsupport.moc"
