// The typed lists that take only what they list: the project list box and the print book's font
// and trim size. A typed text is checked when it is left (Enter, or the focus going elsewhere):
// a listed name, in any case, counts as picked in its listed spelling; anything else is put back.
#include "mainwindow.h"

#include "store/prompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusBar>

namespace qs {

namespace {

// The item whose text is `text` ignoring case; -1 for none (separators have no text to match).
int listedIndex(const QComboBox* list, const QString& text) {
    if (text.isEmpty())
        return -1;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

void MainWindow::connectListChecks() {
    connect(m_projectList->lineEdit(), &QLineEdit::editingFinished, this, [this] { projectListLeft(); });
    const auto check = [this](const char* name, const char* column, const char* caption) {
        auto* list = qobject_cast<QComboBox*>(control(QLatin1String(name)));
        connect(list->lineEdit(), &QLineEdit::editingFinished, this, [this, list, column, caption] {
            printListLeft(list, QLatin1String(column), QLatin1String(caption));
        });
    };
    check("Font_Name", "FontName", "Font Name");
    check("TrimSize", "TrimSize", "Trim Size");
}

void MainWindow::projectListLeft() {
    // The focus leaves for a question of our own (a save that failed while changing project):
    // the change under way settles the box.
    if (QApplication::activeModalWidget())
        return;
    // Only a typed name is checked: the name of a last project that is gone stays in view as
    // start-up showed it.
    QLineEdit* edit = m_projectList->lineEdit();
    if (!edit->isModified())
        return;
    edit->setModified(false);
    const QString typed = m_projectList->currentText();
    const QString current = projectName();
    if (typed == current)
        return;
    const int i = listedIndex(m_projectList, typed);
    if (i < 0 || m_projectList->itemText(i) == current) {
        // A name that is not a project never stands in the box while the fields show another one.
        if (i < 0)
            m_prompter.beep();
        const QSignalBlocker block(m_projectList);
        m_projectList->setEditText(current);
        return;
    }
    {
        const QSignalBlocker block(m_projectList);
        m_projectList->setCurrentIndex(i);
    }
    ComboProjectName_Click();
}

void MainWindow::printListLeft(QComboBox* list, const QString& column, const QString& caption) {
    const QString name = projectName();
    if (name.isEmpty() || QApplication::activeModalWidget())
        return;
    const QString typed = list->currentText();
    const QString stored = m_store.projectText(name, column);
    if (typed == stored)
        return;
    const int i = listedIndex(list, typed);
    if (i >= 0) {
        list->setCurrentIndex(i);
        if (list->itemText(i) != stored)
            storeValue(column, list->itemText(i), true);
        return;
    }
    // A text the list does not hold would be shown but never stored: the stored value comes back.
    m_prompter.beep();
    list->setEditText(stored);
    statusBar()->showMessage(
        QStringLiteral("'%1' is not in the %2 list; the project keeps '%3'. Choose one of the list.")
            .arg(typed, caption, stored),
        10000);
}

} // namespace qs
