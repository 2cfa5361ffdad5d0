#include "paragraphtagging.h"

#include "markrendering.h"
#include "store/prompter.h"
#include "store/store.h"

#include <algorithm>
#include <array>

namespace qs {

namespace {

const QLatin1String kCrLf("\r\n");
const QLatin1String kClose("</p>");

// text.indexOf(word, from) for a short word: the search for its first character needs no
// setting up, while the search for the word sets itself up anew at every call (a Latin-1
// conversion and a skip table).
qsizetype findWord(QStringView text, QStringView word, qsizetype from) {
    for (;;) {
        const qsizetype p = text.indexOf(word.front(), from);
        if (p < 0 || text.sliced(p).startsWith(word))
            return p;
        from = p + 1;
    }
}

// Whether the few characters of `v` hold `a` followed by `b`.
bool containsPair(QStringView v, char16_t a, char16_t b) {
    for (qsizetype i = 0; i + 1 < v.size(); ++i) {
        if (v[i] == a && v[i + 1] == b)
            return true;
    }
    return false;
}

// Every "</p>" CR LF becomes "</p>" CR LF CR LF, from the start of the text to its end.
QString spaceAfterClosingTags(const QString& s) {
    const QStringView closeLine(u"</p>\r\n");
    qsizetype at = findWord(s, closeLine, 0);
    if (at < 0)
        return s;
    QString out;
    out.reserve(s.size() + s.size() / 16);
    qsizetype copied = 0;
    while (at >= 0) {
        out.append(QStringView(s).mid(copied, at + closeLine.size() - copied));
        out.append(kCrLf);
        copied = at + closeLine.size();
        at = findWord(s, closeLine, copied);
    }
    out.append(QStringView(s).mid(copied));
    return out;
}

// Whether the first line after `from` that holds more than line ends and blanks begins with a
// block element (or the end tag of one). Such a line is markup of its own, as the closing block of
// an imported end matter is: a paragraph opened before it would hold it and be ill-formed.
bool nextLineIsBlock(QStringView text, qsizetype from) {
    qsizetype i = from;
    while (i < text.size() && (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n') ||
                               text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    if (i >= text.size() || text[i] != QLatin1Char('<'))
        return false;
    ++i;
    if (i < text.size() && text[i] == QLatin1Char('/'))
        ++i;
    static const QLatin1String kBlocks[] = {
        QLatin1String("p"),          QLatin1String("div"),    QLatin1String("h1"),
        QLatin1String("h2"),         QLatin1String("h3"),     QLatin1String("h4"),
        QLatin1String("h5"),         QLatin1String("h6"),     QLatin1String("hr"),
        QLatin1String("ul"),         QLatin1String("ol"),     QLatin1String("li"),
        QLatin1String("dl"),         QLatin1String("dt"),     QLatin1String("dd"),
        QLatin1String("table"),      QLatin1String("tr"),     QLatin1String("td"),
        QLatin1String("th"),         QLatin1String("thead"),  QLatin1String("tbody"),
        QLatin1String("blockquote"), QLatin1String("pre"),    QLatin1String("section"),
        QLatin1String("aside"),      QLatin1String("nav"),    QLatin1String("figure"),
        QLatin1String("body"),       QLatin1String("html"),   QLatin1String("head"),
        QLatin1String("center"),     QLatin1String("address")};
    const QStringView rest = text.sliced(i);
    for (const QLatin1String name : kBlocks) {
        if (!rest.startsWith(name, Qt::CaseInsensitive))
            continue;
        // "<p>" and "<p class=" are paragraphs; "<pre" is not "<p", "<br" is not a block.
        if (rest.size() == name.size())
            return true;
        const QChar after = rest[name.size()];
        if (after == QLatin1Char('>') || after == QLatin1Char('/') || after == QLatin1Char(' ') ||
            after == QLatin1Char('\t') || after == QLatin1Char('\r') || after == QLatin1Char('\n'))
            return true;
    }
    return false;
}

// Whether the last line that holds more than line ends and blanks is a whole block element: it
// begins with one and ends with an end tag or "/>". Such a line has no paragraph of the pass to
// close; a line that ends with an opening tag (one the author typed) still gets its "</p>".
bool endsWithBlockLine(QStringView s) {
    qsizetype e = s.size();
    while (e > 0 && (s[e - 1] == QLatin1Char('\r') || s[e - 1] == QLatin1Char('\n') ||
                     s[e - 1] == QLatin1Char(' ') || s[e - 1] == QLatin1Char('\t')))
        --e;
    if (e == 0 || s[e - 1] != QLatin1Char('>'))
        return false;
    const QStringView line = s.first(e).sliced(s.first(e).lastIndexOf(QLatin1Char('\n')) + 1);
    const qsizetype lastTag = line.lastIndexOf(QLatin1Char('<'));
    const bool closed = line.endsWith(QLatin1String("/>")) ||
                        (lastTag >= 0 && lastTag + 1 < line.size() && line[lastTag + 1] == QLatin1Char('/'));
    return closed && nextLineIsBlock(line, 0);
}

bool onlyLineEnds(QStringView s) {
    for (const QChar c : s) {
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            return false;
    }
    return true;
}

} // namespace

QList<qsizetype> paragraphEnds(const QString& text, bool spaced) {
    const QStringView separator = spaced ? QStringView(u"\r\n\r\n") : QStringView(u"\r\n");
    QList<qsizetype> ends;
    qsizetype start = 0;
    // No count limit: a pass that stopped at the n-th end would leave the paragraph it had just
    // opened without its closing tag. The search start moves forward at every step, so the loop
    // ends after at most one step per character.
    for (;;) {
        const qsizetype p = findWord(text, separator, start);
        if (p < 0)
            break;
        // Only a paragraph of at least two characters since the previous end counts.
        if (p > start + 1)
            ends.append(p);
        start = p + 1;
    }
    return ends;
}

namespace {

// rest.startsWith(t), comparing from the first character on: most tags differ from the element's
// by their second or third character, and this runs at every "<" near every paragraph end.
bool beginsWith(QStringView rest, const QString& t) {
    return rest.size() >= t.size() && std::equal(t.cbegin(), t.cend(), rest.cbegin());
}

// The length of the inline element's tag that begins at s[i], or 0 when none does. An opening given
// as a prefix (one that does not end with ">") reaches to the ">" that ends it.
qsizetype inlineTagAt(QStringView s, qsizetype i, const InlineElements& e) {
    if (s[i] != QLatin1Char('<'))
        return 0;
    const QStringView rest = s.sliced(i);
    for (const QString& t : e.closings) {
        if (!t.isEmpty() && beginsWith(rest, t))
            return t.size();
    }
    for (const QString& t : e.openings) {
        if (t.isEmpty() || !beginsWith(rest, t))
            continue;
        const qsizetype gt = t.endsWith(QLatin1Char('>')) ? -1 : rest.indexOf(QLatin1Char('>'), t.size());
        return gt < 0 ? t.size() : gt + 1;
    }
    return 0;
}

// Hands the characters of the text with the tags of the inline elements taken out to `take`, one
// by one, until it returns false.
template <typename Take> void forEachOutsideInline(QStringView s, const InlineElements& e, Take take) {
    for (qsizetype i = 0; i < s.size();) {
        if (const qsizetype skip = inlineTagAt(s, i, e); skip > 0) {
            i += skip;
            continue;
        }
        if (!take(s[i]))
            return;
        ++i;
    }
}

// The first `n` characters of that text: the walk stops there.
QString headOutsideInline(QStringView s, const InlineElements& e, qsizetype n) {
    QString out;
    out.reserve(n);
    forEachOutsideInline(s, e, [&](QChar c) {
        out.append(c);
        return out.size() < n;
    });
    return out;
}

// Its last four characters. The walk must start at the window's start (an element's tag decides
// what follows it), but it runs at every paragraph end of a book, in the pass and in the look for
// untagged paragraphs before a build: it jumps from "<" to "<" and keeps only the last characters
// of the text between them instead of building the text.
QString lastFourOutsideInline(QStringView s, const InlineElements& e) {
    constexpr qsizetype kKeep = 4;
    std::array<QChar, kKeep> ring{};
    qsizetype count = 0;
    const auto keep = [&](QStringView run) {
        for (const QChar c : run.right(kKeep))
            ring[size_t(count++ % kKeep)] = c;
    };
    for (qsizetype i = 0; i < s.size();) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            keep(s.sliced(i));
            break;
        }
        keep(s.sliced(i, lt - i));
        if (const qsizetype skip = inlineTagAt(s, lt, e); skip > 0) {
            i = lt + skip;
        } else {
            keep(s.sliced(lt, 1));
            i = lt + 1;
        }
    }
    QString out;
    for (qsizetype j = qMax<qsizetype>(0, count - kKeep); j < count; ++j)
        out.append(ring[size_t(j % kKeep)]);
    return out;
}

// What the pass gives the paragraph end at `p` (a separator `width` characters wide with the
// line after it): a closing tag for the paragraph before it, an opening tag for the one after.
struct EndTags {
    bool open = false;
    bool close = false;
};
EndTags tagsAtEnd(const QString& text, qsizetype p, qsizetype width, const InlineElements& elements) {
    QStringView next = QStringView(text).mid(p + 2, width);
    QStringView before = QStringView(text).mid(qMax<qsizetype>(0, p - 4), qMin<qsizetype>(4, p));
    // The tests read the text as if the inline elements were not there: a paragraph that
    // begins or ends in italics is text all the same.
    QString nextText, beforeText;
    if (!elements.openings.isEmpty()) {
        constexpr qsizetype kLook = 256;
        nextText = headOutsideInline(QStringView(text).mid(p + 2, kLook), elements, width);
        beforeText = lastFourOutsideInline(QStringView(text).first(p).right(kLook), elements);
        next = nextText;
        before = beforeText;
    }
    const bool open = !next.contains(QLatin1Char('<')) && !nextLineIsBlock(text, p + 2);
    const bool close = !before.contains(QLatin1Char('>')) && !containsPair(next, u'<', u'b') &&
                       !containsPair(next, u'<', u'i') && !containsPair(next, u'<', u'u');
    return {open, close};
}

// Whether the pass closes the text's last paragraph: its end is not closed already, nor the end
// of a page, nor a block line of its own.
bool lastParagraphOpen(QStringView s) {
    const QStringView last9 = s.right(9);
    return !last9.contains(kClose) && !last9.contains(QLatin1String("</html>")) && !endsWithBlockLine(s);
}

} // namespace

InlineElements readInlineElements(Store& store) {
    // The elements the import writes for the marks: the project's tags, subscript, note references.
    const InlineTags tags = readInlineTags(store);
    InlineElements e;
    e.openings =
        QStringList{tags.boldOpen,        tags.italicOpen,         tags.underlineOpen,
                    tags.superscriptOpen, QStringLiteral("<sub>"), QStringLiteral("<a class=\"noteref\"")};
    e.closings = QStringList{tags.boldClose,        tags.italicClose,         tags.underlineClose,
                             tags.superscriptClose, QStringLiteral("</sub>"), QStringLiteral("</a>")};
    return e;
}

QString tagParagraphs(const QString& text, bool spaced, const QString& openingTag,
                      const InlineElements& elements) {
    const QList<qsizetype> ends = paragraphEnds(text, spaced);
    const qsizetype width = spaced ? 6 : 4;
    // The opening tag replaces the empty line of a double separator; the empty lines come back below.
    const qsizetype dropped = spaced ? 2 : 0;

    // Every end is judged on the text before the pass, so that a closing tag given to a short
    // paragraph cannot hide its start from the opening test.
    QString s;
    s.reserve(text.size() + ends.size() * (openingTag.size() + 4) + 16);
    qsizetype copied = 0;
    bool openedAtEnd = false; // the last opening tag went after the text's final line end
    for (const qsizetype p : ends) {
        const auto [open, close] = tagsAtEnd(text, p, width, elements);
        s.append(QStringView(text).mid(copied, p - copied));
        copied = p;
        if (close)
            s.append(kClose);
        if (open) {
            s.append(QStringView(text).mid(p, 2));
            s.append(openingTag);
            copied = p + 2 + dropped;
            openedAtEnd = copied == text.size();
        }
    }
    s.append(QStringView(text).mid(copied));

    if (spaced)
        s = spaceAfterClosingTags(s);

    // An opening tag after the text's final line end opens nothing. Only the one the pass put
    // there goes: a text that itself ends with the tag keeps it.
    if (openedAtEnd && s.endsWith(openingTag))
        s.chop(openingTag.size());

    // Close the last paragraph, unless its end is already closed (or is the end of a page).
    if (lastParagraphOpen(s)) {
        const QStringView last9 = QStringView(s).right(9);
        const qsizetype inTail = last9.indexOf(kCrLf);
        const qsizetype at = inTail < 0 ? -1 : s.size() - last9.size() + inTail;
        if (at >= 0 && onlyLineEnds(QStringView(s).mid(at + 2)))
            s.truncate(at);
        s.append(kClose);
        s.append(kCrLf);
    }
    return s;
}

bool hasUntaggedParagraphs(const QString& text, bool spaced, const InlineElements& elements) {
    const bool blank = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(' ') ||
               c == QLatin1Char('\t');
    });
    if (blank)
        return false;
    // The ends of paragraphEnds, found one at a time so that the first tag the pass would add ends
    // the search. While the pass adds nothing its text is the given one, so the last paragraph is
    // judged on that.
    const QStringView separator = spaced ? QStringView(u"\r\n\r\n") : QStringView(u"\r\n");
    const qsizetype width = spaced ? 6 : 4;
    qsizetype start = 0;
    for (;;) {
        const qsizetype p = findWord(text, separator, start);
        if (p < 0)
            break;
        if (p > start + 1) {
            const EndTags t = tagsAtEnd(text, p, width, elements);
            // An opening tag after the final line end is taken away again by the pass.
            const bool opensAtEnd = p + width - 2 >= text.size();
            if (t.close || (t.open && !opensAtEnd))
                return true;
        }
        start = p + 1;
    }
    return lastParagraphOpen(text);
}

qsizetype nextParagraphCaret(const QString& text, qsizetype caret) {
    qsizetype next = 0;
    if (caret == 0) {
        const qsizetype i = text.indexOf(kCrLf);
        next = i < 0 ? 1 : i + 2;
    } else {
        // Past the line end and the empty line after it.
        const qsizetype j = caret + 1 <= text.size() ? text.indexOf(kCrLf, caret + 1) : -1;
        next = j < 0 ? 0 : j + 4;
    }
    return qBound<qsizetype>(0, next, text.size());
}

QString paragraphStylePrompt() {
    return QStringLiteral("( I )ndented or ( B )locked Paragraphs?\r\n\r\nEnter  I  or  B   >");
}

QString paragraphStyleTitle() {
    return QStringLiteral("Select Final Paragraph Style . . .");
}

bool projectSpaceChapters(Store& store, const QString& projectName) {
    const QVariant v = store.LookupValue(QStringLiteral("[SpaceChapters]"), QStringLiteral("Books"),
                                         QStringLiteral("ProjectName"), projectName);
    const QString t = NullToEmpty(v).trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok && d != 0;
}

TagParagraphsSettings readTagParagraphsSettings(Store& store, const QString& projectName) {
    const auto tag = [&](const char* control) {
        return store.lookupText(QStringLiteral("[Tag]"), QStringLiteral("HTML Tags"),
                                QStringLiteral("Control Name"), QLatin1String(control));
    };
    return {projectSpaceChapters(store, projectName), tag("CmdIndentParagraph"), tag("CmdFlushParagraph"),
            readInlineElements(store)};
}

TagParagraphsOutcome CommandTagParagraphs(const TagParagraphsSettings& settings, Prompter& prompter,
                                          const QString& text) {
    const QString answer = prompter.input(paragraphStylePrompt(), paragraphStyleTitle(), QStringLiteral("I"));
    if (answer.isEmpty())
        return {false, text};
    // Only a capital I means indented; every other answer is the flush style.
    const QString& tag = answer == QLatin1String("I") ? settings.indentTag : settings.flushTag;
    return {true, tagParagraphs(text, settings.spaced, tag, settings.inlineElements)};
}

TagParagraphsOutcome CommandTagParagraphs(Store& store, Prompter& prompter, const QString& projectName,
                                          const QString& text) {
    return CommandTagParagraphs(readTagParagraphsSettings(store, projectName), prompter, text);
}

} // namespace qs
