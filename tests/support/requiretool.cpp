/*
 * Decides whether a test that lacks an outside program is skipped or failed, and looks programs up
 * on PATH, or LibreOffice the way the import looks for it.
 */
#include "requiretool.h"

#include "import/wordconversion.h"

#include <QStandardPaths>
#include <QtTest>

namespace qs::test {

bool toolsRequired() {
    // An unset, empty or non-numeric variable reads as 0, so a value such as "yes" leaves tools
    // optional.
    return qEnvironmentVariableIntValue("QS_REQUIRE_TOOLS") != 0;
}

bool requireTool(bool found, const QString& tool, const QString& installHint, const char* file, int line) {
    if (found)
        return true;
    if (toolsRequired()) {
        const QString message =
            QStringLiteral("%1 is missing and QS_REQUIRE_TOOLS is set; %2").arg(tool, installHint);
        QTest::qFail(qPrintable(message), file, line);
    } else {
        const QString message = QStringLiteral("%1 is missing; %2").arg(tool, installHint);
        // qFail and qSkip only record the outcome; the false return is what lets QS_REQUIRE_TOOL
        // leave the test function.
        QTest::qSkip(qPrintable(message), file, line);
    }
    return false;
}

QString findProgram(const QString& program) {
    return QStandardPaths::findExecutable(program);
}

bool libreOfficeFound() {
    // Default ConversionSettings, so only the places findOfficeProgram searches by itself are
    // tried.
    return !findOfficeProgram(ConversionSettings{}).isEmpty();
}

} // namespace qs::test
