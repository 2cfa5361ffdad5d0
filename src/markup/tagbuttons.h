#pragma once
// The tag buttons as a group (their order, faces, hints and keyboard shortcuts) and the display
// font size of the large text views.
#include <QList>
#include <QString>
#include <QtCore/qnamespace.h>

namespace qs::markup {

struct TagButton {
    QString controlName;
    QString caption; // the text face; empty for the buttons that show a picture
    QString hint;    // tool-tip text
    // The key that does what a click does, in QKeySequence's portable text ("Ctrl+B"); empty for
    // the buttons used too seldom to spend a key on.
    QString shortcut;
};

// The 26 tag buttons in the order SetTagButtons handles them.
const QList<TagButton>& tagButtons();
// The hint of a tag button; empty for any other name.
QString tagButtonHint(const QString& controlName);
// The shortcut of a tag button; empty for a button without one and for any other name.
QString tagButtonShortcut(const QString& controlName);
// The tool-tip a button shows: its hint, with its shortcut in brackets when it has one.
QString tagButtonToolTip(const QString& controlName);

// Display font size of the large text views, in points.
inline constexpr int kInitialDisplayFontSize = 9; // set when the main window first comes to the front
inline constexpr int kSmallestDisplayFontSize = 8;
inline constexpr int kLargestDisplayFontSize = 18;

// One click of the font size button: one point larger, or one point smaller when a
// modifier key was held, never leaving 8 to 18 points (a size already outside stays put
// in the direction of the click).
int nextDisplayFontSize(int current, bool modifierHeld);
// The same for the modifiers held at the click: Shift, Ctrl or Alt make it smaller.
int nextDisplayFontSize(int current, Qt::KeyboardModifiers modifiers);

} // namespace qs::markup
