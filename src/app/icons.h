#pragma once
// Pictures from the desktop's icon theme, found also where the theme ships only the
// "-symbolic" variants, with a text face when no picture exists.
#include <QIcon>
#include <QString>

class QAbstractButton;

namespace qs {

// Chooses an installed freedesktop theme when the platform names none.
void ensureIconTheme();
QIcon themeIcon(const QString& name);
// Gives the button the theme picture, or the fallback text when the theme has none.
void setButtonPicture(QAbstractButton* button, const QString& iconName, const QString& fallbackText);

} // namespace qs
