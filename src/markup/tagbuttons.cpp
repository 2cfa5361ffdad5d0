/*
 * Keeps the fixed list of tag buttons, each given by control name, a short face text, a hint and
 * an optional shortcut. The lookups by control name give a button's hint, its shortcut, or a
 * tooltip made of both. The names match those that InsertTag dispatches on. It also steps the
 * display font size up, or down when a modifier key is held, within kSmallestDisplayFontSize and
 * kLargestDisplayFontSize.
 */
#include "tagbuttons.h"

namespace qs::markup {

// The shortcuts are the word processors' where they agree with the text boxes' own keys (Ctrl+B,
// Ctrl+I, Ctrl+U, Ctrl+1..3, Ctrl+Return for a page break); Shift+Return already breaks a line in a
// text box, so the line break takes Ctrl+Shift+Return. None is a standard editing key of Qt's text
// boxes on Linux except Ctrl+U (delete the line), which the tag keeps, as in every word processor;
// none uses Alt, which the window's access keys hold, nor Ctrl+F, Ctrl+H or F3 (find and replace).
const QList<TagButton>& tagButtons() {
    // The list is built once, on the first call; C++ makes that initialization thread-safe. Each
    // of the 26 control names appears once, so a lookup's first match is the only one.
    static const QList<TagButton> buttons = {
        {QStringLiteral("CmdHyperlink"), QString(), QStringLiteral("Insert Hyperlink"), QString()},
        {QStringLiteral("CmdBookmark"), QStringLiteral("#"), QStringLiteral("Insert Bookmark"), QString()},
        {QStringLiteral("CmdBold"), QStringLiteral("B"), QStringLiteral("Bold Text"),
         QStringLiteral("Ctrl+B")},
        {QStringLiteral("CmdFlushParagraph"), QString(), QStringLiteral("Flush Left Paragraph"),
         QStringLiteral("Ctrl+Shift+P")},
        {QStringLiteral("CmdIndentParagraph"), QString(), QStringLiteral("Indented Paragraph"),
         QStringLiteral("Ctrl+P")},
        {QStringLiteral("CmdItalic"), QStringLiteral("I"), QStringLiteral("Italic Text"),
         QStringLiteral("Ctrl+I")},
        {QStringLiteral("CmdPageBreak"), QString(), QStringLiteral("Page Break"),
         QStringLiteral("Ctrl+Return")},
        {QStringLiteral("CmdUnderline"), QStringLiteral("U"), QStringLiteral("Underline Text"),
         QStringLiteral("Ctrl+U")},
        {QStringLiteral("CmdAfterBlock"), QString(), QStringLiteral("Paragraph after Block Quote"),
         QString()},
        {QStringLiteral("CmdLeft"), QString(), QStringLiteral("Left Align Text"), QString()},
        {QStringLiteral("CmdCenter"), QString(), QStringLiteral("Center Text"), QString()},
        {QStringLiteral("CmdRight"), QString(), QStringLiteral("Right Align Text"), QString()},
        {QStringLiteral("CmdSmall"), QStringLiteral("A"), QStringLiteral("Small Font"), QString()},
        {QStringLiteral("CmdMedium"), QStringLiteral("A"), QStringLiteral("Medium Font"), QString()},
        {QStringLiteral("CmdLarge"), QStringLiteral("A"), QStringLiteral("Large Font"), QString()},
        {QStringLiteral("CmdH2"), QStringLiteral("h2"), QStringLiteral("h2 Header"),
         QStringLiteral("Ctrl+2")},
        {QStringLiteral("CmdH3"), QStringLiteral("h3"), QStringLiteral("h3 Header"),
         QStringLiteral("Ctrl+3")},
        {QStringLiteral("CmdH1"), QStringLiteral("h1"), QStringLiteral("h1 Header"),
         QStringLiteral("Ctrl+1")},
        {QStringLiteral("CmdBlockQuote"), QString(), QStringLiteral("Block Quote"), QString()},
        {QStringLiteral("CmdSuperscript"), QString(), QStringLiteral("Superscript"), QString()},
        {QStringLiteral("CmdComment"), QStringLiteral("< ! >"), QStringLiteral("Comment"), QString()},
        {QStringLiteral("CmdLineBreak"), QStringLiteral("br"), QStringLiteral("Line Break"),
         QStringLiteral("Ctrl+Shift+Return")},
        {QStringLiteral("CmdBlankLine"), QString(), QStringLiteral("Insert Blank Line"),
         QStringLiteral("Ctrl+L")},
        {QStringLiteral("CmdUserDef1"), QStringLiteral("def1"), QStringLiteral("User-defined Tag #1"),
         QString()},
        {QStringLiteral("CmdUserDef2"), QStringLiteral("def2"), QStringLiteral("User-defined Tag #2"),
         QString()},
        {QStringLiteral("CmdInsertImage"), QString(), QStringLiteral("Insert Image"), QString()},
    };
    return buttons;
}

QString tagButtonHint(const QString& controlName) {
    // An unknown control name gives an empty hint.
    for (const TagButton& b : tagButtons())
        if (b.controlName == controlName)
            return b.hint;
    return {};
}

QString tagButtonShortcut(const QString& controlName) {
    for (const TagButton& b : tagButtons())
        if (b.controlName == controlName)
            return b.shortcut;
    return {};
}

QString tagButtonToolTip(const QString& controlName) {
    // For example, "Bold Text (Ctrl+B)"; a button without a shortcut shows only its hint, such as
    // "Insert Hyperlink". An unknown name gives an empty tooltip.
    for (const TagButton& b : tagButtons())
        if (b.controlName == controlName)
            return b.shortcut.isEmpty() ? b.hint
                                        : b.hint + QStringLiteral(" (") + b.shortcut + QLatin1Char(')');
    return {};
}

int nextDisplayFontSize(int current, bool modifierHeld) {
    // Stepping down stops at the smallest size: current + 1 steps down to it, and the smallest
    // itself stays. Stepping up stops at the largest size, and any value at or above it is
    // returned unchanged.
    if (modifierHeld)
        return current < kSmallestDisplayFontSize + 1 ? current : current - 1;
    return current >= kLargestDisplayFontSize ? current : current + 1;
}

int nextDisplayFontSize(int current, Qt::KeyboardModifiers modifiers) {
    // Holding any of Shift, Ctrl or Alt steps the size down; Meta alone does not count.
    return nextDisplayFontSize(current,
                               bool(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)));
}

} // namespace qs::markup
