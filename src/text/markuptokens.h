#pragma once
// The parts of one line of a book's XHTML text: what is markup (tags with their attributes,
// character references, comments) and what is the author's text. The long texts are read a line
// at a time, as the editor's highlighter sees them, so what a line leaves open (a comment, a tag
// whose attributes go on below) is carried to the next one in a LineState.
#include <QList>
#include <QStringView>

namespace qs {

enum class LineState : int {
    Text = 0,
    Comment = 1,       // inside <!-- ... -->
    Tag = 2,           // inside a tag, after its name
    TagQuote = 3,      // inside a tag's "..." value
    TagApostrophe = 4, // inside a tag's '...' value
};
constexpr int kLineStateCount = 5;

enum class MarkupPart {
    Text,               // the author's words and punctuation
    TagBracket,         // < </ > /> and the = between an attribute and its value
    TagName,            // p, /p's p, !DOCTYPE, ?xml
    AttributeName,      // class, xml:lang
    AttributeValue,     // "indent", quotes included
    CharacterReference, // &amp; &#8217; &#x2019;
    Comment,            // <!-- ... --> or the part of one on this line
};

struct MarkupToken {
    int start = 0;
    int length = 0;
    MarkupPart part = MarkupPart::Text;
};

// The parts of `line` in order, covering every character; `state` is what the line before left
// open and becomes what this one leaves open.
QList<MarkupToken> markupTokens(QStringView line, LineState& state);

// Only what `line` leaves open: the same reading without keeping the parts, for lines that are
// not shown yet.
LineState lineEndState(QStringView line, LineState state);

} // namespace qs
