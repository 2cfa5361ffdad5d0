/*
 * Turns every kind of search into one QRegularExpression: literal text is escaped, whole words are
 * wrapped in lookarounds, and the case and line options are set once in the constructor. next,
 * previous, all and replaceAll each run that expression with globalMatch from an offset and drop
 * every zero-length match. Capture references in the replacement are expanded by expand only for
 * regular expressions. replacementFor runs the expression again, anchored at a known match, to get
 * that match's captures back.
 */
#include "findreplace.h"

#include <QStringView>

namespace qs::find {

namespace {

// Letters (with their combining marks), digits and the underscore make up a word; an apostrophe
// does where a letter or digit stands on its other side.
const QString kWordChar = QStringLiteral("[\\p{L}\\p{M}\\p{N}_]");
const QString kLetterOrDigit = QStringLiteral("[\\p{L}\\p{M}\\p{N}]");
const QString kApostrophe = QStringLiteral("['\\x{2019}]");

QString wholeWordPattern(const QString& core) {
    // No word character may touch the match on either side, and no apostrophe may stand between it
    // and a letter or digit. For "don" in "don't", the lookahead for an apostrophe followed by a
    // letter fails on "'t"; in "'word'" the apostrophes have no letter beyond them, so "word" is
    // found. The core sits in its own non-capturing group, so an alternation in it stays inside
    // the lookarounds.
    return QStringLiteral("(?<!%1)(?<!%2%3)(?:%4)(?!%1)(?!%3%2)")
        .arg(kWordChar, kLetterOrDigit, kApostrophe, core);
}

// A text box's text is checked once for well-formed UTF-16 here rather than by PCRE2 at every
// match, which would read the whole text again for each of thousands of matches.
QRegularExpression::MatchOptions matchOptions(const QString& text) {
    // PCRE2's own UTF-16 check is skipped only when the text has just been checked here; text with
    // broken surrogates keeps the check.
    return QStringView(text).isValidUtf16() ? QRegularExpression::DontCheckSubjectStringMatchOption
                                            : QRegularExpression::NoMatchOption;
}

Match toMatch(const QRegularExpressionMatch& m) {
    return {m.capturedStart(), m.capturedLength()};
}

} // namespace

Finder::Finder(const QString& pattern, const Options& options) : m_pattern(pattern), m_options(options) {
    if (pattern.isEmpty())
        return;
    QRegularExpression::PatternOptions po =
        QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!options.matchCase)
        po |= QRegularExpression::CaseInsensitiveOption;
    // Without the regular expression option, the pattern is escaped, so "a.b" matches only those
    // three characters.
    const QString core = options.regularExpression ? pattern : QRegularExpression::escape(pattern);
    // The user's expression is checked on its own first: wrapped in a group for whole words, a
    // stray ")" could otherwise close that group and compile into something else.
    const QRegularExpression own(core, po);
    if (!own.isValid()) {
        m_error = QStringLiteral("The regular expression is not valid: %1 (at character %2).")
                      .arg(own.errorString())
                      .arg(own.patternErrorOffset() + 1);
        return;
    }
    // With whole words, the compiled expression is the wrapped one; otherwise it is the one
    // already checked.
    m_re = options.wholeWords ? QRegularExpression(wholeWordPattern(core), po) : own;
    if (!m_re.isValid()) {
        m_error = QStringLiteral("The regular expression cannot be searched for as whole words: %1.")
                      .arg(m_re.errorString());
        return;
    }
    // Compiles the expression now rather than at the first search.
    m_re.optimize();
}

Match Finder::next(const QString& text, qsizetype from) const {
    // A start past the end finds nothing; a negative start is raised to 0 below.
    if (!isValid() || isEmpty() || from > text.size())
        return {};
    auto it =
        m_re.globalMatch(text, qMax<qsizetype>(0, from), QRegularExpression::NormalMatch, matchOptions(text));
    // Empty matches are skipped; the iterator itself moves past them, so the loop ends.
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength() > 0)
            return toMatch(m);
    }
    return {};
}

Match Finder::previous(const QString& text, qsizetype before) const {
    if (!isValid() || isEmpty())
        return {};
    before = qBound<qsizetype>(0, before, text.size());
    const auto options = matchOptions(text);
    // Each pass searches from `before - step` and keeps the last non-empty match that starts
    // before `before`. When none is found and the window did not yet reach 0, the step grows
    // fourfold (4096, 16384, 65536 …), so a match close by costs one short pass.
    for (qsizetype step = 4096;; step *= 4) {
        const qsizetype from = qMax<qsizetype>(0, before - step);
        Match last;
        auto it = m_re.globalMatch(text, from, QRegularExpression::NormalMatch, options);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // Matches come in order of their start, so the first one at or past `before` ends the
            // pass; a kept match may still run past `before`.
            if (m.capturedStart() >= before)
                break;
            if (m.capturedLength() > 0)
                last = toMatch(m);
        }
        // Stops once a match is found or the window already began at 0, so the loop always ends.
        if (last.found() || from == 0)
            return last;
    }
}

QList<Match> Finder::all(const QString& text) const {
    QList<Match> matches;
    if (!isValid() || isEmpty())
        return matches;
    auto it = m_re.globalMatch(text, 0, QRegularExpression::NormalMatch, matchOptions(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength() > 0)
            matches << toMatch(m);
    }
    return matches;
}

// Reads the replacement left to right. A backslash or dollar followed by one ASCII digit takes
// that capture, so "$12" gives capture 1 and then "2". Any other escape pair is copied as written,
// and so is a lone trailing "\" or "$".
QString Finder::expand(const QRegularExpressionMatch& m, const QString& replacement) const {
    QString out;
    out.reserve(replacement.size());
    const qsizetype n = replacement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement[i];
        if ((c == u'\\' || c == u'$') && i + 1 < n) {
            const QChar d = replacement[i + 1];
            // Only 0–9: isDigit alone would also accept digits of other scripts, whose code minus
            // '0' is no group number.
            if (d.isDigit() && d.unicode() <= '9') {
                // A group that took no part in the match, or a number beyond the pattern's groups,
                // gives an empty string.
                out += m.captured(d.unicode() - '0');
                ++i;
                continue;
            }
            if (c == u'\\' && (d == u'n' || d == u't' || d == u'\\')) {
                out += d == u'n' ? QChar(u'\n') : d == u't' ? QChar(u'\t') : QChar(u'\\');
                ++i;
                continue;
            }
            if (c == u'$' && d == u'$') {
                out += u'$';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString Finder::replacementFor(const QString& text, const Match& match, const QString& replacement) const {
    // A plain search returns the replacement as typed, so "$1" stays literal.
    if (!m_options.regularExpression || !isValid() || isEmpty())
        return replacement;
    // Anchoring at match.start makes this the same match found before, so expand sees its
    // captures.
    const QRegularExpressionMatch m =
        m_re.match(text, match.start, QRegularExpression::NormalMatch,
                   matchOptions(text) | QRegularExpression::AnchorAtOffsetMatchOption);
    return expand(m, replacement);
}

Replaced Finder::replaceAll(const QString& text, const QString& replacement) const {
    Replaced r;
    if (!isValid() || isEmpty()) {
        r.text = text;
        return r;
    }
    const bool literal = !m_options.regularExpression;
    qsizetype copied = 0;
    auto it = m_re.globalMatch(text, 0, QRegularExpression::NormalMatch, matchOptions(text));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength() == 0)
            continue;
        // On the first match, the output is reserved with one eighth spare, and the start of the
        // changed span is recorded.
        if (r.count == 0) {
            r.text.reserve(text.size() + text.size() / 8);
            r.firstStart = m.capturedStart();
        }
        // Copies the unchanged text between the end of the previous match and the start of this
        // one.
        r.text += QStringView(text).sliced(copied, m.capturedStart() - copied);
        r.text += literal ? replacement : expand(m, replacement);
        copied = m.capturedEnd();
        r.lastEnd = copied;
        ++r.count;
    }
    // With no match, the text is returned as it was, and firstStart and lastEnd stay -1.
    if (r.count == 0) {
        r.text = text;
        return r;
    }
    // Appends the text after the last match.
    r.text += QStringView(text).sliced(copied);
    return r;
}

} // namespace qs::find
