#pragma once
// Generated manuscripts for the import benchmarks: a title page, 99 chapter markers (both
// "*C*" and "Chapter" forms), paragraphs with curly quotes, em dashes, ampersands and a few
// characters outside Windows-1252, scene breaks, drop capitals, and end matter.
// Deterministic: the same size always gives the same text.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "store/textcodec.h"

namespace qs::bench {

inline QString makeManuscript(qint64 approxBytes)
{
    static const QStringList words = {
        QStringLiteral("the"),      QStringLiteral("harbour"), QStringLiteral("lantern"), QStringLiteral("said"),
        QStringLiteral("quietly"),  QStringLiteral("and"),     QStringLiteral("storm"),   QStringLiteral("over"),
        QStringLiteral("caf\u00E9"), QStringLiteral("rope"),   QStringLiteral("she"),     QStringLiteral("waited"),
        QStringLiteral("beneath"),  QStringLiteral("grey"),    QStringLiteral("water"),   QStringLiteral("a"),
        QStringLiteral("of"),       QStringLiteral("na\u00EFve"), QStringLiteral("tide"), QStringLiteral("window")};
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
            case 0: out += QStringLiteral(" \u2014"); break;
            case 1: out += QStringLiteral(" &"); break;
            case 2: out += QStringLiteral(",\u201D she said, \u2018fine\u2019,"); break;
            case 3: out += QStringLiteral(" (\u0141\u00F3d\u017A \u2260 \u03B1)"); break;
            case 4: out += QStringLiteral(" <"); break;
            default: break;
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
    out += QStringLiteral("*E*About the Author\r\nA. Writer lives by the sea \u2014 mostly.\r\nNotes & thanks.\r\n");
    return out;
}

// The text in Windows-1252; a character the code page lacks becomes "?", as a single-byte
// conversion writes it.
inline QByteArray toWindows1252Lossy(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int b = windows1252Byte(c.unicode());
        out.append(b < 0 ? '?' : char(b));
    }
    return out;
}

} // namespace qs::bench
