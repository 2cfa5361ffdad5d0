#include "quotes.h"

namespace qs::print {

QString typographicQuotes(const QString& paragraph) {
    return typographicQuotes(paragraph, std::nullopt);
}

QString typographicQuotes(const QString& piece, std::optional<QChar> before) {
    QString out = piece;
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (out.at(i) != QLatin1Char('"'))
            continue;
        bool opening = true;
        if (i > 0 || before) {
            const QChar b = i > 0 ? out.at(i - 1) : *before;
            opening = b.isSpace() || b == QLatin1Char('(') || b == QLatin1Char('[') || b == QLatin1Char('{');
        }
        out[i] = QChar(opening ? 0x201C : 0x201D);
    }
    return out;
}

} // namespace qs::print
