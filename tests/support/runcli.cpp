/*
 * Runs child programs to their end for tests and reports the exit code and both output streams,
 * turning a failure to start or a time-out into a test failure. runCli checks that the headless
 * tool's binary exists before handing it to runProgram.
 */
#include "runcli.h"

#include "testpaths.h"

#include <QProcess>
#include <QtTest>

namespace qs::test {

ProgramRun runProgram(const QString& program, const QStringList& args, const RunOptions& options) {
    QProcess p;
    if (!options.workingDirectory.isEmpty())
        p.setWorkingDirectory(options.workingDirectory);
    // The environment is built only when something is set or unset; otherwise the child inherits
    // the test's own. Setting comes before unsetting, so a name in both lists is left out.
    if (!options.environment.isEmpty() || !options.unset.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = options.environment.cbegin(); it != options.environment.cend(); ++it)
            env.insert(it.key(), it.value());
        for (const QString& name : options.unset)
            env.remove(name);
        p.setProcessEnvironment(env);
    }
    // Only the program's file name and its arguments, for the time-out message.
    const QString shown = QFileInfo(program).fileName() + QLatin1Char(' ') + args.join(QLatin1Char(' '));
    p.start(program, args);
    // Starting has its own fixed 30-second wait, apart from options.timeoutMs; the empty
    // ProgramRun returned carries status -1.
    if (!p.waitForStarted(30000)) {
        QTest::qFail(qPrintable(QStringLiteral("could not start %1: %2").arg(program, p.errorString())),
                     __FILE__, __LINE__);
        return {};
    }
    if (!options.input.isEmpty())
        p.write(options.input);
    // Standard input is closed even when no input was given, so a program that reads it sees end
    // of file instead of waiting until the time-out.
    p.closeWriteChannel();
    if (!p.waitForFinished(options.timeoutMs)) {
        // The child is killed and given ten seconds to end, so that what it wrote so far can go
        // into the result.
        p.kill();
        p.waitForFinished(10000);
        QTest::qFail(
            qPrintable(QStringLiteral("%1 did not finish within %2 ms").arg(shown).arg(options.timeoutMs)),
            __FILE__, __LINE__);
        return {-1, p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // A crash has no meaningful exit code, so it gets -1, as a time-out does.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QString cliPath() {
    // QS_BIN_DIR from the environment wins over the folder compiled in.
    return qEnvironmentVariable("QS_BIN_DIR", QStringLiteral(QS_BIN_DIR)) + QStringLiteral("/quillstead-cli");
}

bool cliBuilt() {
    const QFileInfo cli(cliPath());
    return cli.isFile() && cli.isExecutable();
}

ProgramRun runCli(const QStringList& args, const RunOptions& options) {
    if (!cliBuilt()) {
        QTest::qFail(qPrintable(QStringLiteral("%1 is not built").arg(cliPath())), __FILE__, __LINE__);
        return {};
    }
    return runProgram(cliPath(), args, options);
}

} // namespace qs::test
