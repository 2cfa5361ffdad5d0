#pragma once
// Test helpers for texts carrying the marks of inlinemarks.h: writing expectations readably, and
// checking what the readers promise about the marks.
#include "import/inlinemarks.h"

#include <QString>
#include <QStringList>

namespace qs::test {

// `readable` with {i} {/i} {b} {/b} {u} {/u} {sup} {/sup} {sub} {/sub} {br} {n} {/n} {np} {h}
// replaced by the marks, as UTF-8: expectations stay legible in the tests.
inline QByteArray withMarks(const QString& readable) {
    static const QList<QPair<QString, char16_t>> names = {
        {QStringLiteral("{i}"), marks::kItalicOpen},
        {QStringLiteral("{/i}"), marks::kItalicClose},
        {QStringLiteral("{b}"), marks::kBoldOpen},
        {QStringLiteral("{/b}"), marks::kBoldClose},
        {QStringLiteral("{u}"), marks::kUnderlineOpen},
        {QStringLiteral("{/u}"), marks::kUnderlineClose},
        {QStringLiteral("{sup}"), marks::kSuperscriptOpen},
        {QStringLiteral("{/sup}"), marks::kSuperscriptClose},
        {QStringLiteral("{sub}"), marks::kSubscriptOpen},
        {QStringLiteral("{/sub}"), marks::kSubscriptClose},
        {QStringLiteral("{br}"), marks::kLineBreak},
        {QStringLiteral("{n}"), marks::kNoteOpen},
        {QStringLiteral("{/n}"), marks::kNoteClose},
        {QStringLiteral("{np}"), marks::kNoteParagraph},
        {QStringLiteral("{h}"), marks::kHeading},
    };
    QString s = readable;
    for (const auto& [name, mark] : names)
        s.replace(name, QString(QChar(mark)));
    return s.toUtf8();
}

// Why one line breaks the readers' promises about the marks; empty when it keeps them.
inline QString markProblem(QStringView line) {
    QList<char16_t> open; // the open spans, innermost last
    char16_t lastClosed = 0;
    bool inNote = false;
    QList<bool> contentStack; // whether each open span holds anything yet
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char16_t c = line[i].unicode();
        if (c == u'\r' || c == u'\n')
            return QStringLiteral("a line end inside the line");
        if (!marks::isMark(line[i])) {
            for (auto& seen : contentStack)
                seen = true;
            lastClosed = 0;
            continue;
        }
        if (c == marks::kHeading) {
            if (i != 0)
                return QStringLiteral("a heading mark not first");
            continue;
        }
        if (c == marks::kLineBreak || c == marks::kNoteParagraph) {
            if (c == marks::kNoteParagraph && !inNote)
                return QStringLiteral("a note paragraph outside a note");
            for (auto& seen : contentStack)
                seen = true;
            lastClosed = 0;
            continue;
        }
        if (c == marks::kNoteOpen) {
            if (inNote)
                return QStringLiteral("a note inside a note");
            inNote = true;
            open.append(c);
            contentStack.append(false);
            lastClosed = 0;
            continue;
        }
        const bool opening = c == marks::kNoteClose ? false : ((c - marks::kItalicOpen) % 2 == 0);
        if (opening) {
            if (lastClosed == c + 1)
                return QStringLiteral("a span directly after one of its kind at %1").arg(i);
            open.append(c);
            contentStack.append(false);
            lastClosed = 0;
            continue;
        }
        const char16_t expected = c == marks::kNoteClose ? marks::kNoteOpen : char16_t(c - 1);
        if (open.isEmpty() || open.last() != expected)
            return QStringLiteral("a close mark that does not match at %1").arg(i);
        if (!contentStack.last())
            return QStringLiteral("an empty span at %1").arg(i);
        open.removeLast();
        contentStack.removeLast();
        if (c == marks::kNoteClose)
            inNote = false;
        lastClosed = c;
    }
    if (!open.isEmpty())
        return QStringLiteral("spans left open");
    return {};
}

// The problems of every line of a UTF-8 text of CR LF lines.
inline QStringList markProblems(const QByteArray& utf8) {
    QStringList problems;
    const QString text = QString::fromUtf8(utf8);
    if (!text.isEmpty() && !text.endsWith(QLatin1String("\r\n")))
        problems << QStringLiteral("the text does not end with CR LF");
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (const QString p = markProblem(lines[i]); !p.isEmpty())
            problems << QStringLiteral("line %1: %2").arg(i + 1).arg(p);
    return problems;
}

} // namespace qs::test
