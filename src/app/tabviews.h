#pragma once
// Which controls of the main window are shown on each tab for each project type. The window
// applies the result; the rules live here so that they read as one table.
#include "project/projecttype.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace qs {

enum TabIndex {
    TabProjectInfo = 0,
    TabHeader = 1,
    TabFrontMatter = 2,
    TabChapters = 3,
    TabEndMatter = 4,
    TabMakeFiles = 5,
    TabSettings = 6,
    TabHelp = 7
};

struct TabView {
    // Control name and shown/hidden, applied in this order (a later entry wins).
    QList<QPair<QString, bool>> visibility;
    bool markupButtons = false;  // the 26 tag buttons (SetTagButtons)
    bool fontSizeButton = false; // " Font Si&ze (+/-)"
    QString headerLabel;         // set when not empty (Header tab only)
    QString createHeaderCaption; // set when not empty (Header tab only)

    // The visibility the view gives a control; `fallback` when the view leaves it alone.
    bool shows(const QString& control, bool fallback = false) const;
};

// The controls hidden on every tab change before the tab's own rules apply.
QStringList tabResetHidden();
// The print settings controls of the Make Files tab (lists, labels, frames, check boxes, print button).
QStringList printControls();

// The view of a tab for a project type. For the Make Files tab this is the view once the
// project folder has been found; the folder check itself is the caller's.
TabView tabView(int tab, ProjectType type);

// The message shown when the Make Files tab finds no project folder.
QString missingFolderMessage(const QString& projectName, ProjectType type);

} // namespace qs
