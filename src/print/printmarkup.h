#pragma once
// The author's formatting in the stored texts of a print project. The import writes exactly
// these elements into them, and the print book prints them as character formatting:
//   <i>…</i> italic, <b>…</b> bold, <u>…</u> underline, <sup>…</sup> superscript,
//   <sub>…</sub> subscript, <br /> a line break inside the paragraph, and
//   <footnote>…</footnote> a footnote whose text stands at its reference point (its paragraphs
//   separated by <br />; it may hold the five formatting elements, never another note).
// Tags are read exactly as written above. A tag that does not pair up with its partner within
// the paragraph, properly nested (and, inside a note, within the note), prints as typed, as does
// every other text between angle brackets: a text never yields more or less than what it shows.
#include "printdocument.h"

#include <QList>
#include <QString>

namespace qs::print {

// The pieces of one paragraph; empty when the paragraph holds no element that pairs up, which
// prints it as the plain text it is.
QList<Inline> parseInlineMarkup(const QString& paragraph);

// The pieces as a line of the contents page shows a chapter title: the formatting kept, the
// notes left to the title itself, line breaks as spaces.
QList<Inline> contentsEntry(const QList<Inline>& pieces);

// Straight quotes become typographic ones by the rules of typographicQuotes, reading the
// runs of a paragraph as one text: the formatting is not a character, a line break counts as
// white space, and each note is a text of its own.
void typographicQuotes(QList<Inline>& pieces);

} // namespace qs::print
