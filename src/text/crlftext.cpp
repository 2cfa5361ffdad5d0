/*
 * Converts text between its stored form, whose line ends are CR LF, and its widget form, whose
 * line ends are single LFs, and maps cursor positions between the two forms. toWidget and toStored
 * convert whole texts, and toWidgetPos and toStoredPos count characters by the same rules, so a
 * position maps to the same place in the converted text. fromRawText only turns Unicode paragraph
 * and line separators into LF.
 */
#include "crlftext.h"

#include <algorithm>

namespace qs::crlf {

QString toWidget(const QString& stored) {
    QString out;
    out.reserve(stored.size());
    const qsizetype n = stored.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = stored.at(i);
        if (c == QLatin1Char('\r')) {
            out.append(QLatin1Char('\n'));
            // A CR LF pair and a lone CR each become one LF, so "a\r\nb\rc" gives "a\nb\nc".
            if (i + 1 < n && stored.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            out.append(c);
        }
    }
    return out;
}

QString toStored(const QString& widgetText) {
    QString out;
    // The extra sixteenth is room for the CR that each line end gains; a text with more line ends
    // only makes out grow.
    out.reserve(widgetText.size() + widgetText.size() / 16);
    const qsizetype n = widgetText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = widgetText.at(i);
        if (c == QLatin1Char('\n')) {
            out.append(QLatin1String("\r\n"));
        } else if (c == QLatin1Char('\r')) {
            out.append(QLatin1String("\r\n"));
            if (i + 1 < n && widgetText.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QChar(QChar::ParagraphSeparator) || c == QChar(QChar::LineSeparator)) {
            out.append(QLatin1String("\r\n"));
        } else {
            out.append(c);
        }
    }
    return out;
}

int toWidgetPos(const QString& stored, int storedPos) {
    const qsizetype end = std::clamp<qsizetype>(storedPos, 0, stored.size());
    int pos = 0;
    for (qsizetype i = 0; i < end; ++i) {
        // Example: in "a\r\nb", stored position 3 (before b) gives 2, the position of b in "a\nb".
        if (stored.at(i) == QLatin1Char('\n') && i > 0 && stored.at(i - 1) == QLatin1Char('\r'))
            continue; // the LF of a CR LF pair adds nothing
        ++pos;
    }
    // A position between CR and LF counts as the line end itself.
    if (end > 0 && end < stored.size() && stored.at(end - 1) == QLatin1Char('\r') &&
        stored.at(end) == QLatin1Char('\n'))
        --pos;
    return pos;
}

int toStoredPos(const QString& widgetText, int widgetPos) {
    const qsizetype end = std::clamp<qsizetype>(widgetPos, 0, widgetText.size());
    int pos = 0;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = widgetText.at(i);
        // Each line end, of one or two characters, counts 2 for its CR LF; in "a\nb", widget
        // position 2 gives stored position 3.
        if (c == QLatin1Char('\r')) {
            pos += 2;
            if (i + 1 < widgetText.size() && widgetText.at(i + 1) == QLatin1Char('\n'))
                ++i; // the pair is one line end
        } else if (c == QLatin1Char('\n') || c == QChar(QChar::ParagraphSeparator) ||
                   c == QChar(QChar::LineSeparator)) {
            pos += 2;
        } else {
            ++pos;
        }
    }
    return pos;
}

// Each replacement is one character for one character, so positions in the text stay the same.
QString fromRawText(QString text) {
    for (QChar& c : text) {
        if (c == QChar(QChar::ParagraphSeparator) || c == QChar(QChar::LineSeparator))
            c = QLatin1Char('\n');
    }
    return text;
}

} // namespace qs::crlf
