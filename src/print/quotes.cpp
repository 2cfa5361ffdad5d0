#include "quotes.h"

namespace qs::print {

QString typographicQuotes(const QString& paragraph) {
    QString out = paragraph;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i) != QLatin1Char('"'))
            continue;
        bool opening = true;
        if (i > 0) {
            const QChar before = out.at(i - 1);
            opening = before.isSpace() || before == QLatin1Char('(') || before == QLatin1Char('[') ||
                      before == QLatin1Char('{');
        }
        out[i] = QChar(opening ? 0x201C : 0x201D);
    }
    return out;
}

} // namespace qs::print
