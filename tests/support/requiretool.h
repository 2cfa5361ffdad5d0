#pragma once
// Tests that need a program from outside the build (LibreOffice, EPUBCheck with Java, poppler,
// the built quillstead-cli) skip when it is missing, so that a developer without it can still
// run the rest. With QS_REQUIRE_TOOLS=1 (as CI sets it) a missing tool fails the test instead:
// a machine without the tool must never pass for one that ran the test.
#include <QString>

namespace qs::test {

// Whether missing tools fail the tests: QS_REQUIRE_TOOLS holds a number other than 0.
bool toolsRequired();

// Unless `found`, records a skip (or a failure when tools are required) naming `tool` and
// how to install it, and returns false. Use it through QS_REQUIRE_TOOL, which then leaves the
// test function as QSKIP and QFAIL do.
bool requireTool(bool found, const QString& tool, const QString& installHint, const char* file, int line);

// The program's path as PATH finds it, empty when it is not there.
QString findProgram(const QString& program);
// Whether the import and the print book find LibreOffice by themselves.
bool libreOfficeFound();

} // namespace qs::test

#define QS_REQUIRE_TOOL(found, tool, installHint)                                                            \
    do {                                                                                                     \
        if (!qs::test::requireTool((found), (tool), (installHint), __FILE__, __LINE__))                      \
            return;                                                                                          \
    } while (false)

// A program that PATH must find.
#define QS_REQUIRE_PROGRAM(program, installHint)                                                             \
    QS_REQUIRE_TOOL(!qs::test::findProgram(QStringLiteral(program)).isEmpty(), QStringLiteral(program),      \
                    installHint)

#define QS_REQUIRE_LIBREOFFICE()                                                                             \
    QS_REQUIRE_TOOL(qs::test::libreOfficeFound(), QStringLiteral("LibreOffice (soffice)"),                   \
                    QStringLiteral("scripts/install-deps.sh test installs libreoffice-writer-nogui"))
