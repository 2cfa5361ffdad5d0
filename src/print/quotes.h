#pragma once
#include <QString>
#include <QStringView>

#include <optional>

namespace qs::print {

// Straight quotes become typographic ones. The text is one paragraph.
//
// A double quote opens (U+201C) at the start of the text, after white space, after an opening
// bracket ( [ { or after an opening single quote; it closes (U+201D) everywhere else.
//
// A single quote is an apostrophe (U+2019) inside a word (don't, rock'n'roll) and after a letter,
// digit or closing mark (dogs', "Jones'"). Where a quote would open (the start, white space, an
// opening bracket, an opening double quote, a dash) it is still an apostrophe when it stands for
// left-out letters: before a digit ('90s) or before one of a few words ('tis, 'em, ...). Anywhere
// else there it opens (U+2018); everywhere else it closes (U+2019), the same character as the
// apostrophe.
QString typographicQuotes(const QString& paragraph);

// The same rules for a piece of a paragraph that follows the character `before` (none: the
// piece starts the paragraph; it may be a typographic quote made from the piece before).
QString typographicQuotes(const QString& piece, std::optional<QChar> before);

// The same, for a piece that is followed by `after` in its paragraph (the start of the next
// piece), so that an apostrophe at the end of a piece can see the word it belongs to.
QString typographicQuotes(const QString& piece, std::optional<QChar> before, QStringView after);

} // namespace qs::print
