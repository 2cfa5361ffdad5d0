#pragma once
#include <QString>
#include <QStringList>

namespace qs::print {

// What the machine gives for a font name. LibreOffice finds its fonts through fontconfig, so the
// font fontconfig matches for a name is the one the print book is laid out and embedded with.
struct FontMatch {
    QString requested;      // the name asked for
    QString family;         // the family fontconfig gives for it: the font LibreOffice will use
    QString file;           // that font's file
    int faceIndex = 0;      // the face inside that file (collections hold several)
    bool installed = false; // the requested family itself is installed (ignoring case; any of the
                            // family names the matched font carries counts)
};

// The font fontconfig gives for a family name, in its regular style; an empty name asks for the
// default serif, which counts as installed when there is one. Results are kept per name for the
// life of the process.
FontMatch matchFont(const QString& family);

// Every family name of every installed font: sorted and unique, ignoring case.
QStringList installedFontFamilies();

// The installed families that can set English text (no symbol, script-only or fallback fonts):
// the ones worth offering for a book; sorted and unique, ignoring case.
QStringList installedTextFontFamilies();

// Width of a space in that font (the matched one, stand-in included) at pointSize, in points,
// from the font file's own metrics (unscaled advance / units per em); <= 0 when no font file can
// be read.
double spaceWidth(const QString& family, double pointSize);

// The note the print build shows before LibreOffice runs when the font is not installed, naming
// the font that stands in; empty when it is installed.
QString missingFontNote(const FontMatch& match);

} // namespace qs::print
