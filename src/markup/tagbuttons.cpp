#include "tagbuttons.h"

namespace qs::markup {

const QList<TagButton>& tagButtons() {
    static const QList<TagButton> buttons = {
        {QStringLiteral("CmdHyperlink"), QString(), QStringLiteral("Insert Hyperlink")},
        {QStringLiteral("CmdBookmark"), QStringLiteral("#"), QStringLiteral("Insert Bookmark")},
        {QStringLiteral("CmdBold"), QStringLiteral("B"), QStringLiteral("Bold Text")},
        {QStringLiteral("CmdFlushParagraph"), QString(), QStringLiteral("Flush Left Paragraph")},
        {QStringLiteral("CmdIndentParagraph"), QString(), QStringLiteral("Indented Paragraph")},
        {QStringLiteral("CmdItalic"), QStringLiteral("I"), QStringLiteral("Italic Text")},
        {QStringLiteral("CmdPageBreak"), QString(), QStringLiteral("Page Break")},
        {QStringLiteral("CmdUnderline"), QStringLiteral("U"), QStringLiteral("Underline Text")},
        {QStringLiteral("CmdAfterBlock"), QString(), QStringLiteral("Paragraph after Block Quote")},
        {QStringLiteral("CmdLeft"), QString(), QStringLiteral("Left Align Text")},
        {QStringLiteral("CmdCenter"), QString(), QStringLiteral("Center Text")},
        {QStringLiteral("CmdRight"), QString(), QStringLiteral("Right Align Text")},
        {QStringLiteral("CmdSmall"), QStringLiteral("A"), QStringLiteral("Small Font")},
        {QStringLiteral("CmdMedium"), QStringLiteral("A"), QStringLiteral("Medium Font")},
        {QStringLiteral("CmdLarge"), QStringLiteral("A"), QStringLiteral("Large Font")},
        {QStringLiteral("CmdH2"), QStringLiteral("h2"), QStringLiteral("h2 Header")},
        {QStringLiteral("CmdH3"), QStringLiteral("h3"), QStringLiteral("h3 Header")},
        {QStringLiteral("CmdH1"), QStringLiteral("h1"), QStringLiteral("h1 Header")},
        {QStringLiteral("CmdBlockQuote"), QString(), QStringLiteral("Block Quote")},
        {QStringLiteral("CmdSuperscript"), QString(), QStringLiteral("Superscript")},
        {QStringLiteral("CmdComment"), QStringLiteral("< ! >"), QStringLiteral("Comment")},
        {QStringLiteral("CmdLineBreak"), QStringLiteral("br"), QStringLiteral("Line Break")},
        {QStringLiteral("CmdBlankLine"), QString(), QStringLiteral("Insert Blank Line")},
        {QStringLiteral("CmdUserDef1"), QStringLiteral("def1"), QStringLiteral("User-defined Tag #1")},
        {QStringLiteral("CmdUserDef2"), QStringLiteral("def2"), QStringLiteral("User-defined Tag #2")},
        {QStringLiteral("CmdInsertImage"), QString(), QStringLiteral("Insert Image")},
    };
    return buttons;
}

QString tagButtonHint(const QString& controlName) {
    for (const TagButton& b : tagButtons())
        if (b.controlName == controlName)
            return b.hint;
    return {};
}

int nextDisplayFontSize(int current, bool modifierHeld) {
    if (modifierHeld)
        return current < kSmallestDisplayFontSize + 1 ? current : current - 1;
    return current >= kLargestDisplayFontSize ? current : current + 1;
}

int nextDisplayFontSize(int current, Qt::KeyboardModifiers modifiers) {
    return nextDisplayFontSize(current,
                               bool(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)));
}

} // namespace qs::markup
