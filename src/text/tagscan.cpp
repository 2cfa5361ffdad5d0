/*
 * Finds the start tags of a markup text in one forward pass, with the offset of each tag and of
 * each attribute value, so that checks can point at the text and lineAt can turn an offset into a
 * line number. scanStartTags moves a position from one "<" to the next, skipping comments, CDATA,
 * declarations, processing instructions and end tags whole, and reads each remaining tag's name
 * and attributes up to its ">". All offsets are indices into the text passed in, and names and
 * values are copied out with toString, so the results do not depend on the view.
 */
#include "tagscan.h"

namespace qs {

namespace {

// Tag name characters: the name ends at the first other character, so "<p>" gives "p" and "<h1
// class" gives "h1".
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
           c == QLatin1Char(':');
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n') || c == QLatin1Char('\f');
}

// Position just after `close`, searched from `from`; the end of the text when it never comes.
qsizetype after(QStringView text, qsizetype from, QLatin1StringView close) {
    const qsizetype at = text.indexOf(close, from);
    // With no close, the scan resumes at the text's end, so an unclosed comment or declaration
    // hides the rest of the text.
    return at < 0 ? text.size() : at + close.size();
}

} // namespace

// Returns a pointer into this tag's own list, usable while the StartTag lives and its attributes
// are not changed; when a name repeats, the first one wins.
const TagAttribute* StartTag::attribute(QLatin1StringView attributeName) const {
    for (const TagAttribute& a : attributes) {
        if (a.name.compare(attributeName, Qt::CaseInsensitive) == 0)
            return &a;
    }
    return nullptr;
}

QList<StartTag> scanStartTags(QStringView text) {
    QList<StartTag> tags;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = text.indexOf(QLatin1Char('<'), i);
        // No "<" is left, or the "<" is the very last character and cannot begin a tag.
        if (lt < 0 || lt + 1 >= n)
            break;
        const QStringView rest = text.sliced(lt);
        // Comments and CDATA are tested before the one-character cases because both also begin
        // with "<!".
        if (rest.startsWith(QLatin1String("<!--"))) {
            i = after(text, lt + 4, QLatin1StringView("-->"));
            continue;
        }
        if (rest.startsWith(QLatin1String("<![CDATA["))) {
            i = after(text, lt + 9, QLatin1StringView("]]>"));
            continue;
        }
        const QChar first = text.at(lt + 1);
        if (first == QLatin1Char('!') || first == QLatin1Char('?') || first == QLatin1Char('/')) {
            i = after(text, lt + 2, QLatin1StringView(">"));
            continue;
        }
        if (!first.isLetter()) {
            i = lt + 1; // a "<" in text
            continue;
        }
        qsizetype p = lt + 1;
        while (p < n && isNameChar(text.at(p)))
            ++p;
        StartTag tag;
        tag.name = text.sliced(lt + 1, p - lt - 1).toString();
        tag.start = lt;
        // Each pass reads one attribute or skips one run of blanks, one "/" or one stray "=",
        // until ">" or the text's end.
        while (p < n) {
            while (p < n && isBlank(text.at(p)))
                ++p;
            if (p >= n)
                break;
            const QChar c = text.at(p);
            if (c == QLatin1Char('>')) {
                ++p;
                break;
            }
            if (c == QLatin1Char('/')) {
                ++p; // of an empty-element tag
                continue;
            }
            TagAttribute a;
            const qsizetype nameStart = p;
            // A name runs to a blank, "=", ">" or "/"; since blanks, ">" and "/" were handled
            // above, an empty name here can only start at "=".
            while (p < n && !isBlank(text.at(p)) && text.at(p) != QLatin1Char('=') &&
                   text.at(p) != QLatin1Char('>') && text.at(p) != QLatin1Char('/'))
                ++p;
            if (p == nameStart) { // a stray "=" where a name should be
                ++p;
                continue;
            }
            a.name = text.sliced(nameStart, p - nameStart).toString();
            // Blanks may stand around "=", so q looks ahead without moving p: a bare name such as
            // "hidden" leaves p at its end and hasValue false.
            qsizetype q = p;
            while (q < n && isBlank(text.at(q)))
                ++q;
            if (q < n && text.at(q) == QLatin1Char('=')) {
                ++q;
                while (q < n && isBlank(text.at(q)))
                    ++q;
                a.hasValue = true;
                // A quoted value runs to the same quote character, so a ">" inside it does not end
                // the tag; an unclosed quote runs to the text's end.
                if (q < n && (text.at(q) == QLatin1Char('"') || text.at(q) == QLatin1Char('\''))) {
                    const QChar quote = text.at(q);
                    qsizetype close = text.indexOf(quote, q + 1);
                    if (close < 0)
                        close = n;
                    a.valueStart = q + 1;
                    a.value = text.sliced(q + 1, close - q - 1).toString();
                    p = qMin(close + 1, n);
                } else {
                    // An unquoted value ends only at a blank or ">", so a "/" stays in it:
                    // href=a/b gives "a/b".
                    qsizetype e = q;
                    while (e < n && !isBlank(text.at(e)) && text.at(e) != QLatin1Char('>'))
                        ++e;
                    a.valueStart = q;
                    a.value = text.sliced(q, e - q).toString();
                    p = e;
                }
            }
            tag.attributes.append(a);
        }
        // Example: "<img src="a.png"/>" at offset 0 gives name "img", one attribute src with
        // valueStart 10 and value "a.png", and length 18.
        tag.length = p - lt;
        tags.append(tag);
        // Scanning resumes after the tag, so nothing inside it is read as another tag.
        i = p;
    }
    return tags;
}

qint64 lineAt(QStringView text, qsizetype offset) {
    return text.first(qBound<qsizetype>(0, offset, text.size())).count(QLatin1Char('\n')) + 1;
}

} // namespace qs
