/*
 * Builds the print book's font list and its notes. fontListNote asks print::matchFont whether a
 * font is installed and which family would stand in for it. fillFontList uses those notes to grey
 * the project's "Font List" rows and give them tooltips, then appends the other installed families
 * after a separator. A property on the combo box limits the connection that keeps the tooltip
 * following the typed text to one per list, however often the list is filled again.
 */
#include "fontlist.h"

#include "print/fontcheck.h"

#include <QComboBox>
#include <QPalette>

namespace qs {

QString fontListNote(const QString& fontName) {
    const print::FontMatch match = print::matchFont(fontName);
    if (match.installed)
        return {};
    if (match.family.isEmpty())
        return QStringLiteral("Not installed on this computer, and no installed font can stand in for it.");
    return QStringLiteral("Not installed on this computer: the print book would use %1.").arg(match.family);
}

namespace {

void showNoteOfText(QComboBox* list, const QString& text) {
    // An empty name is the default serif, which needs no note.
    list->setToolTip(text.trimmed().isEmpty() ? QString() : fontListNote(text));
}

} // namespace

void fillFontList(QComboBox* list, const QStringList& fontNames) {
    list->clear();
    // The disabled text brush of the list's own palette greys a missing font while it still reads
    // as part of the list.
    const QBrush missing = list->palette().brush(QPalette::Disabled, QPalette::Text);
    QStringList shown;
    for (const QString& name : fontNames) {
        list->addItem(name);
        shown << name;
        if (const QString note = fontListNote(name); !note.isEmpty()) {
            const int i = list->count() - 1;
            list->setItemData(i, note, Qt::ToolTipRole);
            list->setItemData(i, missing, Qt::ForegroundRole);
        }
    }
    QStringList more;
    for (const QString& family : print::installedTextFontFamilies()) {
        // Case is ignored, so a row "times new roman" keeps an installed "Times New Roman" from
        // being listed twice.
        if (!shown.contains(family, Qt::CaseInsensitive))
            more << family;
    }
    if (!more.isEmpty()) {
        // No separator is inserted when "Font List" gave no rows, so the list never opens with
        // one.
        if (list->count() > 0)
            list->insertSeparator(list->count());
        list->addItems(more);
    }
    // Connected once per list, however often the list is filled again.
    if (!list->property("qsFontNotes").toBool()) {
        list->setProperty("qsFontNotes", true);
        QObject::connect(list, &QComboBox::editTextChanged, list,
                         [list](const QString& text) { showNoteOfText(list, text); });
    }
    // The connection only reacts to later edits, so the tooltip is set for the text already shown.
    showNoteOfText(list, list->currentText());
}

} // namespace qs
