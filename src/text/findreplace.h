#pragma once
// Finding and replacing in the book's texts, as the widgets hold them ("\n" line ends).
// Positions are QString indices, which are also the positions of a text box's cursor.
// Every kind of search (plain text, whole words, regular expression) runs as one
// QRegularExpression, so that all of them find, count and replace alike.
#include <QList>
#include <QRegularExpression>
#include <QString>

namespace qs::find {

struct Options {
    bool matchCase = false;
    // The match must not run on into a letter, digit or underscore on either side; an apostrophe
    // between letters belongs to the word ("don" is not found in "don't", "word" is in "'word'").
    bool wholeWords = false;
    // The pattern is a regular expression (Perl syntax); otherwise it is taken literally.
    bool regularExpression = false;
};

struct Match {
    qsizetype start = -1;
    qsizetype length = 0;
    bool found() const { return start >= 0; }
    qsizetype end() const { return start + length; }
    friend bool operator==(const Match&, const Match&) = default;
};

struct Replaced {
    QString text;  // the whole text after the replacements
    int count = 0; // how many matches were replaced
    // The span of the old text from the first match's start to the last match's end (both -1
    // when nothing was replaced): a text box changes only this part, so that its undo step and
    // its repainting stay as small as the change.
    qsizetype firstStart = -1;
    qsizetype lastEnd = -1;
};

// A pattern ready to search with. A regular expression that does not compile is no finder:
// isValid() is false and error() says what is wrong and where. An empty pattern is valid and
// finds nothing.
//
// Matches never cover an empty stretch of text: a pattern that can match nothing (`a*`, `^`)
// finds only its non-empty matches, so that Next always moves and Replace All ends. `.` does not
// cross a line end, `^` and `$` hold at every line's start and end; a regular expression that
// names the line end (`\n`, `\s`) can match across it.
class Finder {
public:
    Finder() = default;
    Finder(const QString& pattern, const Options& options);

    bool isValid() const { return m_error.isEmpty(); }
    bool isEmpty() const { return m_pattern.isEmpty(); }
    QString error() const { return m_error; }
    const Options& options() const { return m_options; }

    // The first match that starts at or after `from`.
    Match next(const QString& text, qsizetype from) const;
    // The last match that starts before `before` (only the text before `before` is looked at
    // for its start, the match may run on past it). The search goes back from `before` in
    // growing steps, so its cost follows the distance to the match, not the text's length.
    Match previous(const QString& text, qsizetype before) const;
    // Every match from the start, each beginning where the one before ended.
    QList<Match> all(const QString& text) const;

    // What `match` (found in `text`) becomes: a plain replacement is taken literally; with a
    // regular expression, \0..\9 and $0..$9 stand for the captures, \n for a line end, \t for a
    // tab, \\ and $$ for a backslash and a dollar sign. A capture that took no part in the match
    // gives nothing.
    QString replacementFor(const QString& text, const Match& match, const QString& replacement) const;
    // Replaces every match of all(text).
    Replaced replaceAll(const QString& text, const QString& replacement) const;

private:
    QString expand(const QRegularExpressionMatch& m, const QString& replacement) const;

    QString m_pattern;
    Options m_options;
    QRegularExpression m_re;
    QString m_error;
};

} // namespace qs::find
