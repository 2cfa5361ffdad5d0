/*
 * Makes freedesktop theme icons findable and lets buttons choose between a picture and a caption.
 * ensureIconTheme adds the icon folders of the data locations to the search path and, when the
 * platform names no theme, picks an installed one. themeIcon tries the "-symbolic" name before the
 * plain one, and setButtonPicture falls back to text when neither exists. ensureIconTheme has to
 * run before the icons are looked up for its paths and theme to count.
 */
#include "icons.h"

#include <QAbstractButton>
#include <QDir>
#include <QStandardPaths>

namespace qs {

void ensureIconTheme() {
    // Platforms without a desktop theme (offscreen, bare X servers) may not search the usual folders.
    QStringList searchPaths = QIcon::themeSearchPaths();
    const QStringList found = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    bool added = false;
    for (const QString& dir : found) {
        // A folder already listed with a trailing slash counts as present, so it is not added a
        // second time.
        if (!searchPaths.contains(dir) && !searchPaths.contains(dir + QLatin1Char('/'))) {
            searchPaths << dir;
            added = true;
        }
    }
    if (added)
        QIcon::setThemeSearchPaths(searchPaths);
    const QString current = QIcon::themeName();
    // "hicolor" is the freedesktop fallback theme, so it is treated like no theme and a real one
    // is still chosen.
    if (!current.isEmpty() && current != QLatin1String("hicolor"))
        return;
    // The first of these found as icons/<name> in a data location becomes the theme. When none is
    // found, the theme stays as it was.
    for (const char* theme : {"Adwaita", "breeze", "oxygen", "Tango"}) {
        const QString dir = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                   QStringLiteral("icons/") + QLatin1String(theme),
                                                   QStandardPaths::LocateDirectory);
        if (!dir.isEmpty()) {
            QIcon::setThemeName(QLatin1String(theme));
            return;
        }
    }
}

QIcon themeIcon(const QString& name) {
    // The symbolic pictures are plain outlines that read well at small sizes; prefer them.
    QIcon icon = QIcon::fromTheme(name + QStringLiteral("-symbolic"));
    if (icon.isNull())
        icon = QIcon::fromTheme(name);
    return icon;
}

void setButtonPicture(QAbstractButton* button, const QString& iconName, const QString& fallbackText) {
    const QIcon icon = themeIcon(iconName);
    if (icon.isNull()) {
        button->setText(fallbackText);
    } else {
        button->setIcon(icon);
        // The text is cleared so a button with a picture does not also show its caption.
        button->setText(QString());
    }
}

} // namespace qs
