/*
 * Runs poppler's pdftotext on a single page, in layout mode and with "-" sending the text to
 * standard output, then splits the result into trimmed, non-empty lines.
 */
#include "pdftext.h"

#include "runcli.h"

namespace qs::test {

QStringList pdfPageLines(const QString& pdf, int page) {
    const QString text =
        runProgram(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                    QStringLiteral("-layout"), pdf, QStringLiteral("-")})
            .outText();
    QStringList lines;
    // Splitting on LF alone leaves any CR at a line end; trimmed() then removes it along with the
    // layout's padding.
    for (const QString& l : text.split(QLatin1Char('\n'))) {
        const QString t = l.trimmed();
        if (!t.isEmpty() && t != QLatin1String("\f"))
            lines << t;
    }
    return lines;
}

} // namespace qs::test
