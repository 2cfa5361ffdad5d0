/*
 * Splits one line of XHTML into highlighting parts with one state machine, readLine, which starts
 * in the state the line before left open and returns the state this line leaves open. Author text
 * is scanned one character at a time and gathered into runs that are reported when markup begins.
 * Tags, quoted values and comments are taken as whole spans. markupTokens and lineEndState share
 * readLine: the first keeps the reported parts and the second drops them, so both reach the same
 * end state for a line.
 */
#include "markuptokens.h"

namespace qs {

namespace {

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c.isSpace();
}

// What ends a tag's name or an attribute's name.
bool endsName(QChar c) {
    // '<' is included so that a name never swallows the start of the next tag.
    return isSpace(c) || c == u'>' || c == u'/' || c == u'=' || c == u'"' || c == u'\'' || c == u'<';
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool isHexDigit(QChar c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The length of the character reference at `i` (which holds '&'), or 0 when none starts there.
int referenceLength(QStringView s, int i) {
    const int n = int(s.size());
    int j = i + 1;
    if (j < n && s[j] == u'#') {
        ++j;
        const bool hex = j < n && (s[j] == u'x' || s[j] == u'X');
        if (hex)
            ++j;
        const int digits = j;
        while (j < n && (hex ? isHexDigit(s[j]) : isDigit(s[j])))
            ++j;
        if (j == digits)
            return 0;
    } else {
        if (j >= n || !isAsciiLetter(s[j]))
            return 0;
        while (j < n && (isAsciiLetter(s[j]) || isDigit(s[j])))
            ++j;
    }
    return j < n && s[j] == u';' ? j + 1 - i : 0;
}

// One reading serves both the highlighter's parts and the quick pass that only carries the state;
// `report(start, length, part)` receives the parts.
template <typename Emit> LineState readLine(QStringView s, LineState state, Emit&& report) {
    const int n = int(s.size());
    int i = 0;
    int textStart = -1;
    // Reports the pending run of author text up to `end`, if there is one, and clears it.
    const auto flushText = [&](int end) {
        if (textStart >= 0 && end > textStart)
            report(textStart, end - textStart, MarkupPart::Text);
        textStart = -1;
    };
    // A value runs from `i` (its opening quote, or the start of a line that continues it) to the
    // closing quote searched for from `from`.
    const auto quoted = [&](QChar quote, LineState open, int from) {
        const int close = int(s.indexOf(quote, from));
        const int end = close < 0 ? n : close + 1;
        report(i, end - i, MarkupPart::AttributeValue);
        i = end;
        return close < 0 ? open : LineState::Tag;
    };
    while (i < n) {
        switch (state) {
        case LineState::Comment: {
            // A comment carried over from an earlier line runs to the first "-->" on this line, or
            // to the line's end.
            const int close = int(s.indexOf(u"-->", i));
            const int end = close < 0 ? n : close + 3;
            report(i, end - i, MarkupPart::Comment);
            i = end;
            if (close >= 0)
                state = LineState::Text;
            break;
        }
        case LineState::TagQuote:
            state = quoted(u'"', LineState::TagQuote, i);
            break;
        case LineState::TagApostrophe:
            state = quoted(u'\'', LineState::TagApostrophe, i);
            break;
        case LineState::Tag: {
            const QChar c = s[i];
            // Spaces inside a tag are passed over without a part of their own.
            if (isSpace(c)) {
                ++i;
            } else if (c == u'>') {
                report(i++, 1, MarkupPart::TagBracket);
                state = LineState::Text;
            } else if ((c == u'/' || c == u'?') && i + 1 < n && s[i + 1] == u'>') {
                report(i, 2, MarkupPart::TagBracket);
                i += 2;
                state = LineState::Text;
            } else if (c == u'"') {
                state = quoted(u'"', LineState::TagQuote, i + 1);
            } else if (c == u'\'') {
                state = quoted(u'\'', LineState::TagApostrophe, i + 1);
            } else if (c == u'<') {
                // A tag left unclosed: the new one starts afresh rather than hiding the text after it.
                state = LineState::Text;
            } else if (endsName(c)) {
                // A name-ending character standing alone, such as '=' or a '/' not followed by
                // '>', is shown as a bracket.
                report(i++, 1, MarkupPart::TagBracket);
            } else {
                // Anything else inside a tag is an attribute name, up to the next name-ending
                // character.
                const int start = i;
                while (i < n && !endsName(s[i]))
                    ++i;
                report(start, i - start, MarkupPart::AttributeName);
            }
            break;
        }
        case LineState::Text: {
            const QChar c = s[i];
            // An '&' that starts no valid reference falls through and is read as text.
            if (c == u'&') {
                if (const int len = referenceLength(s, i)) {
                    flushText(i);
                    report(i, len, MarkupPart::CharacterReference);
                    i += len;
                    break;
                }
            } else if (c == u'<' && i + 1 < n) {
                // A comment that opens inside text is reported whole when it closes on this line;
                // otherwise it is carried over in the Comment state.
                if (s.mid(i).startsWith(u"<!--")) {
                    flushText(i);
                    const int close = int(s.indexOf(u"-->", i + 4));
                    const int end = close < 0 ? n : close + 3;
                    report(i, end - i, MarkupPart::Comment);
                    i = end;
                    if (close < 0)
                        state = LineState::Comment;
                    break;
                }
                const QChar next = s[i + 1];
                // "</" opens a closing tag only when a letter follows, and "<" opens a tag only
                // before a letter, '!' or '?', so "a < b" stays text.
                const bool closing = next == u'/' && i + 2 < n && s[i + 2].isLetter();
                if (next.isLetter() || next == u'!' || next == u'?' || closing) {
                    flushText(i);
                    const int bracket = closing ? 2 : 1;
                    report(i, bracket, MarkupPart::TagBracket);
                    i += bracket;
                    const int start = i;
                    // The character after the bracket always joins the name, which gives names
                    // such as "!DOCTYPE" and "?xml".
                    ++i; // the first letter, '!' or '?'
                    while (i < n && !endsName(s[i]))
                        ++i;
                    report(start, i - start, MarkupPart::TagName);
                    state = LineState::Tag;
                    break;
                }
            }
            if (textStart < 0)
                textStart = i;
            ++i;
            break;
        }
        }
    }
    // Text that runs to the line's end is reported here.
    flushText(n);
    return state;
}

} // namespace

QList<MarkupToken> markupTokens(QStringView line, LineState& state) {
    QList<MarkupToken> tokens;
    state = readLine(line, state, [&tokens](int start, int length, MarkupPart part) {
        tokens.append({start, length, part});
    });
    return tokens;
}

LineState lineEndState(QStringView line, LineState state) {
    return readLine(line, state, [](int, int, MarkupPart) {});
}

} // namespace qs
