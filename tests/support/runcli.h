#pragma once
// Runs a program as a script would, and the headless tool in particular.
#include "requiretool.h"

#include <QByteArray>
#include <QFileInfo>
#include <QMap>
#include <QStringList>

namespace qs::test {

struct RunOptions {
    QString workingDirectory; // empty: the test's own
    // Variables set (or replaced) in the test's own environment for the child.
    QMap<QString, QString> environment;
    QStringList unset; // variables of the test's environment the child does not get
    QByteArray input;  // written to standard input, which is then closed
    int timeoutMs = 240000;
};

struct ProgramRun {
    // The exit code; -1 when the program did not start, crashed or ran out of time.
    int status = -1;
    QByteArray out, err;
    QString outText() const { return QString::fromUtf8(out); }
    QString errText() const { return QString::fromUtf8(err); }
};

// Runs the program to its end. A program that cannot be started or does not finish in time
// fails the test with a message that says so (and still returns, with status -1).
ProgramRun runProgram(const QString& program, const QStringList& args, const RunOptions& options = {});

// The built quillstead-cli: in $QS_BIN_DIR (ctest sets it), else where this build puts it.
QString cliPath();
bool cliBuilt();
// Runs quillstead-cli; a missing binary fails the test with its path.
ProgramRun runCli(const QStringList& args, const RunOptions& options = {});

// Runs one headless command as a step of a longer set-up: the empty text when it succeeded, else
// what failed with the command's output. `out` gets what it printed on standard output.
inline QString cliStep(const QStringList& args, QString* out = nullptr) {
    const ProgramRun run = runCli(args);
    if (out)
        *out = run.outText();
    if (run.status == 0)
        return {};
    return QStringLiteral("quillstead-cli %1 ended with %2:\n%3%4")
        .arg(args.join(QLatin1Char(' ')))
        .arg(run.status)
        .arg(run.outText(), run.errText());
}

} // namespace qs::test

// For a test that runs quillstead-cli: skips, or fails under QS_REQUIRE_TOOLS, when it is not built.
#define QS_REQUIRE_CLI()                                                                                     \
    QS_REQUIRE_TOOL(qs::test::cliBuilt(), qs::test::cliPath(),                                               \
                    QStringLiteral("build every target (scripts/build.sh) to make it"))
