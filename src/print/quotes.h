#pragma once
#include <QString>

#include <optional>

namespace qs::print {

// Straight double quotes become typographic ones: an opening mark (U+201C) at the start of
// the text, after white space or after an opening bracket ( [ {; a closing mark (U+201D)
// everywhere else. Apostrophes and single quotes are left alone. The text is one paragraph.
QString typographicQuotes(const QString& paragraph);

// The same rule for a piece of a paragraph that follows the character `before` (none: the
// piece starts the paragraph).
QString typographicQuotes(const QString& piece, std::optional<QChar> before);

} // namespace qs::print
