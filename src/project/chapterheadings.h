#pragma once
// The headings that name a book's chapters. The front matter's contents page and the ePUB
// book's navigation labels read them by this one rule: from a chapter's stored UTF-8 bytes
// (only the heading becomes text) or from a text already in memory.
//
// A heading is "<h2 id=" (or "<h1 id="), the rest of its opening tag up to the first ">" outside
// a quoted attribute value, its inside, then the first "</h2>" (or "</h1>") after that. A broken heading (no
// ">" after the opening mark, or no closing tag after it) counts as no heading at all, so a chapter with one
// is named like a chapter without one: a mistyped tag costs a title, never the book.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace qs {

enum class HeadingLevel { One, Two };

// The inside of the first heading of the level that carries an id, as written (inner markup
// kept; the empty text for an empty heading). Null when there is no such heading or it is broken.
QString headingText(QByteArrayView utf8, HeadingLevel level);
QString headingText(QStringView text, HeadingLevel level);

// The name of chapter `number`: its level-2 heading, else its level-1 heading, else
// "Chapter N". The empty text for an empty chapter.
QString chapterHeading(QByteArrayView utf8, int number);
QString chapterHeading(QStringView text, int number);

} // namespace qs
