#pragma once
#include <QString>
#include <QStringList>

class QComboBox;

namespace qs {

// The tooltip of a font the print book cannot have on this computer, naming the font that would
// stand in; empty when the font is installed.
QString fontListNote(const QString& fontName);

// Fills the print book's font list: the rows of table "Font List" first, in their order, each
// font that is not installed greyed and with fontListNote as its tooltip; then, after a
// separator, the installed fonts that can set English text and are not rows already. Every item's
// text is the font's name alone, as the project stores it. The list's own tooltip follows its
// text, so a missing font is told of where the closed list shows it too.
void fillFontList(QComboBox* list, const QStringList& fontNames);

} // namespace qs
