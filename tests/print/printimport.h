/*
 * Turns a plain manuscript into the front matter, chapter texts and end matter that a print import
 * stores. printImport normalises line ends to LF and takes the lines before the first chapter
 * heading as front matter. It splits the remainder at headings into at most 99 chapters, then
 * takes the lines after the end marker as end matter and adds closing credit lines stamped with
 * the given time in English. Results use CR LF and are trimmed of spaces only, so the blank lines
 * ahead of titles survive.
 */
#pragma once
// The texts a "Print Book" import stores for a manuscript: front matter, chapters and end
// matter in the plain print layout (blank lines ahead of titles, indented paragraphs, the
// closing credit). The print tests build their projects from it, the way a real import would.
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qs::test {

struct PrintImport {
    QString frontMatter;
    QStringList chapters; // chapter 1 first
    QString endMatter;
};

// Removes only spaces from both ends; tabs, CR and LF stay.
inline QString trimBlanks(const QString& s) {
    qsizetype a = 0, b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

inline PrintImport printImport(const QString& manuscript, int indent, int blankLines, const QDateTime& now) {
    const QString crlf = QStringLiteral("\r\n");
    QString normalised = manuscript;
    normalised.replace(crlf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = normalised.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Padding lets a bare heading match: "Chapter" padded and cut to eight characters is "Chapter
    // ", which upper-cases to "CHAPTER ".
    auto isChapter = [](const QString& s) {
        const QString t = trimBlanks(s);
        return t.startsWith(QLatin1String("*C*")) ||
               (t + QStringLiteral("        ")).left(8).toUpper() == QLatin1String("CHAPTER ");
    };
    auto isEnd = [](const QString& s) { return trimBlanks(s).startsWith(QLatin1String("*E*")); };
    // Only the first ten characters, padded, are checked, so digits and punctuation pass as
    // capitals and "ONE" qualifies.
    auto isCapitals = [](const QString& s) {
        const QString t = (trimBlanks(s) + QStringLiteral("          ")).left(10);
        return t == t.toUpper();
    };
    // With no indent, each paragraph gets an extra CR LF after it, so paragraphs are separated by
    // a blank line instead.
    const QString blankAfter = indent == 0 ? crlf : QString();
    const QString pad(indent, QLatin1Char(' '));
    const QString blanks = crlf.repeated(blankLines);

    PrintImport r;
    qsizetype i = 0;
    QString front;
    while (i < lines.size() && !isChapter(lines[i])) {
        if (!trimBlanks(lines[i]).isEmpty())
            front += trimBlanks(lines[i]) + crlf;
        ++i;
    }
    QString last = i < lines.size() ? lines[i++] : QString();
    while (r.chapters.size() < 99 && isChapter(last)) {
        const QString t = trimBlanks(last);
        const QString title = t.startsWith(QLatin1String("*C*")) ? t.mid(3) : t;
        QString text = blanks + title + crlf + crlf;
        bool ended = true;
        while (i < lines.size()) {
            const QString l = lines[i++];
            if (isChapter(l) || isEnd(l)) {
                last = l;
                ended = false;
                break;
            }
            if (trimBlanks(l).isEmpty())
                continue;
            // A capitals line is not indented. Once the chapter text has reached 100 characters,
            // an extra CR LF goes ahead of it.
            if (isCapitals(l))
                text += (text.size() >= 100 ? crlf : QString()) + trimBlanks(l) + crlf + blankAfter;
            else
                text += pad + trimBlanks(l) + crlf + blankAfter;
        }
        r.chapters << trimBlanks(text);
        if (ended)
            break;
    }
    const QString m = trimBlanks(last);
    QString end = blanks + m.mid(3) + crlf + crlf;
    front = blanks + trimBlanks(front) + crlf;
    while (i < lines.size()) {
        const QString l = lines[i++];
        if (!trimBlanks(l).isEmpty())
            end += pad + trimBlanks(l) + crlf + blankAfter;
    }
    end += crlf + crlf + QStringLiteral("Compilation created by Bramblecote Quillstead v4.0") + crlf +
           QStringLiteral("https://quillstead.example/") + crlf +
           QLocale(QLocale::English).toString(now, QStringLiteral("d-MMM-yyyy hh:mm"));
    r.frontMatter = trimBlanks(front);
    r.endMatter = trimBlanks(end);
    return r;
}

} // namespace qs::test
