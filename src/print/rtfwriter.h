#pragma once
// Rich Text Format output of the print document model. Every text is escaped, so that no
// character of a title, a chapter or a font name can end a group or start a control word.
#include "printdocument.h"

#include <QByteArray>
#include <QString>

namespace qs::print {

// Text for the body of an RTF group: backslash and braces escaped, tab as \tab, a
// non-breaking space as \~, other control characters dropped, every character beyond
// ASCII as \uN (signed 16-bit, surrogate pairs for characters beyond the BMP) followed by
// a one-character fallback for readers without Unicode (\uc1).
QByteArray rtfEscape(const QString& text);

// The fallback character written after \uN for a code point: the nearest ASCII look-alike
// of quotes and dashes, "?" otherwise.
char rtfFallback(char32_t codePoint);

// Inches to twips (1/1440 inch), rounded.
int inchesToTwips(double inches);
// Points to twips (1/20 point), rounded.
int pointsToTwips(double points);

// The whole document as an RTF file.
QByteArray writeRtf(const Document& doc);

} // namespace qs::print
