#pragma once
// Generated manuscripts for the import benchmarks: a title page, 99 chapter markers (both
// "*C*" and "Chapter" forms), paragraphs with curly quotes, em dashes, ampersands and a few
// characters outside Windows-1252, scene breaks, drop capitals, and end matter.
// Deterministic: the same size always gives the same text.
#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "text/textcodec.h"

namespace qs::bench {

inline QString makeManuscript(qint64 approxBytes) {
    static const QStringList words = {
        QStringLiteral("the"),     QStringLiteral("harbour"), QStringLiteral("lantern"),
        QStringLiteral("said"),    QStringLiteral("quietly"), QStringLiteral("and"),
        QStringLiteral("storm"),   QStringLiteral("over"),    QStringLiteral("caf\u00E9"),
        QStringLiteral("rope"),    QStringLiteral("she"),     QStringLiteral("waited"),
        QStringLiteral("beneath"), QStringLiteral("grey"),    QStringLiteral("water"),
        QStringLiteral("a"),       QStringLiteral("of"),      QStringLiteral("na\u00EFve"),
        QStringLiteral("tide"),    QStringLiteral("window")};
    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    auto paragraph = [&](QString& out) {
        const int count = 40 + int(next(80));
        out += QChar(0x201C);
        for (int i = 0; i < count; ++i) {
            if (i)
                out += QLatin1Char(' ');
            QString w = words[int(next(std::uint32_t(words.size())))];
            if (i == 0)
                w[0] = w[0].toUpper();
            out += w;
            switch (next(40)) {
            case 0:
                out += QStringLiteral(" \u2014");
                break;
            case 1:
                out += QStringLiteral(" &");
                break;
            case 2:
                out += QStringLiteral(",\u201D she said, \u2018fine\u2019,");
                break;
            case 3:
                out += QStringLiteral(" (\u0141\u00F3d\u017A \u2260 \u03B1)");
                break;
            case 4:
                out += QStringLiteral(" <");
                break;
            default:
                break;
            }
        }
        out += QStringLiteral(".\u201D\r\n");
    };

    const qint64 perChapter = qMax<qint64>(approxBytes / 99, 200);
    QString out;
    out.reserve(approxBytes + approxBytes / 8);
    out += QStringLiteral("THE HARBOUR LANTERN\r\n\r\nA Novel\r\n\r\nby A. Writer\r\n\r\n");
    for (int k = 1; k <= 99; ++k) {
        if (k % 3 == 0)
            out += QStringLiteral("Chapter %1\r\n").arg(k);
        else
            out += QStringLiteral("*C*The Tide Turns, part %1\r\n").arg(k);
        out += QStringLiteral("T\r\nhe rain came first.\r\n");
        const qsizetype start = out.size();
        int n = 0;
        while ((out.size() - start) * 1.05 < perChapter) {
            paragraph(out);
            out += QStringLiteral("\r\n");
            if (++n % 12 == 0)
                out += QStringLiteral("* * *\r\n");
        }
    }
    out += QStringLiteral(
        "*E*About the Author\r\nA. Writer lives by the sea \u2014 mostly.\r\nNotes & thanks.\r\n");
    return out;
}

// The text in Windows-1252; a character the code page lacks becomes "?", as a single-byte
// conversion writes it.
inline QByteArray toWindows1252Lossy(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int b = windows1252Byte(c.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

// A line of text that Markdown shows as written: its markup characters escaped. (A bare "<"
// is also what sends some Markdown readers into their slow raw-HTML search.)
inline QString markdownEscaped(const QString& line) {
    QString out;
    out.reserve(line.size() + 8);
    for (const QChar c : line) {
        if (QStringView(u"\\`*_[]<>#").contains(c))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The same text as Markdown, for other converters: one "#" heading for each chapter marker
// ("*C*title", "Chapter N") and for the end matter ("*E*title"), the drop capital joined to
// its line, every other line a paragraph of its own. "* * *" stays: a thematic break there too.
inline QString toMarkdown(const QString& manuscript) {
    static const QRegularExpression chapterLine(QStringLiteral("^Chapter \\d+$"));
    const QStringList lines = manuscript.split(QStringLiteral("\r\n"));
    QString out;
    out.reserve(manuscript.size() + manuscript.size() / 16);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("*C*")) || line.startsWith(QLatin1String("*E*")))
            out += QStringLiteral("# ") + line.mid(3);
        else if (chapterLine.match(line).hasMatch())
            out += QStringLiteral("# ") + line;
        else if (line == QLatin1String("* * *"))
            out += line;
        else if (line.size() == 1 && i + 1 < lines.size()) // a drop capital: "T" then "he rain ..."
            out += markdownEscaped(line + lines.at(++i));
        else
            out += markdownEscaped(line);
        out += QStringLiteral("\n\n");
    }
    return out;
}

} // namespace qs::bench
