// The main window's hand-overs to other programs, the help, the Settings and Help pages,
// and Quit. The logic is in app/ops/external.*; these handlers read the boxes and show results.
#include "app/helptab.h"
#include "app/mainwindow.h"
#include "app/settingstab.h"
#include "project/external.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qs {

namespace {
// Gives the text of a line edit, or an empty string when the widget is null or is not a QLineEdit,
// so a missing box hands an empty file name on instead of crashing.
QString boxText(QWidget* w) {
    auto* e = qobject_cast<QLineEdit*>(w);
    return e ? e->text() : QString();
}
} // namespace

// Fills the "SettingsPage" and "HelpPage" tab pages with a SettingsTab and a HelpTab. It also
// connects the two product file boxes so that a name typed there is stored when editing finishes.
void MainWindow::embedSettingsAndHelp() {
    // A margin-free vertical layout with the content as its only widget makes the tab fill the
    // whole page.
    auto fill = [](QWidget* page, QWidget* content) {
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(content);
    };
    QWidget* settingsPage = m_tabs->findChild<QWidget*>(QStringLiteral("SettingsPage"));
    QWidget* helpPage = m_tabs->findChild<QWidget*>(QStringLiteral("HelpPage"));
    m_settingsTab = new SettingsTab(m_store, m_paths, m_prompter, settingsPage);
    fill(settingsPage, m_settingsTab);
    // When the settings table window closes, only the m_tableWindowClosed flag is set; nothing
    // else is done then.
    connect(m_settingsTab, &SettingsTab::tableWindowClosed, this, [this] { m_tableWindowClosed = true; });
    m_helpTab = new HelpTab(m_paths, m_prompter, helpPage);
    fill(helpPage, m_helpTab);

    // The product file boxes may be typed into: what the user leaves there is stored.
    auto* html = qobject_cast<QLineEdit*>(control(QStringLiteral("HTML_File_Name")));
    connect(html, &QLineEdit::editingFinished, this, [this, html] {
        // editingFinished also comes when the focus merely leaves the box, so the modified flag
        // keeps untouched text from being stored. Clearing it first means a repeated signal for
        // the same text stores nothing.
        if (html->isModified()) {
            html->setModified(false);
            storeHtmlFileName(html->text());
        }
    });
    auto* pdf = qobject_cast<QLineEdit*>(control(QStringLiteral("PDF_File_Name")));
    connect(pdf, &QLineEdit::editingFinished, this, [this, pdf] {
        if (pdf->isModified()) {
            pdf->setModified(false);
            storePdfFileName(pdf->text());
        }
    });
}

// The box is set as well because the name can come from the file picker. Passing true makes a
// failed store report to the user.
void MainWindow::storeHtmlFileName(const QString& path) {
    auto* box = qobject_cast<QLineEdit*>(control(QStringLiteral("HTML_File_Name")));
    box->setText(path);
    storeValue(QStringLiteral("HTML File Name"), path, true);
}

// The int carries a FocusAfter value. Only Browse moves the focus, and only when a CommandBrowse
// control exists.
void MainWindow::focusBrowseIf(int focusAfter) {
    if (FocusAfter(focusAfter) == FocusAfter::Browse)
        if (QWidget* b = control(QStringLiteral("CommandBrowse")))
            b->setFocus(Qt::OtherFocusReason);
}

void MainWindow::CommandBrowse_Click() {
    // The picked name is shown and stored at once, not left to editingFinished.
    storeHtmlFileName(pickProductFile(m_prompter, projectType()));
}

void MainWindow::CommandOpen_Click() {
    openProductFile(m_prompter, boxText(control(QStringLiteral("HTML_File_Name"))));
}

void MainWindow::CommandWebBrowser_Click() {
    // What the opener returns decides whether the focus goes to the Browse button.
    focusBrowseIf(int(openInWebBrowser(m_prompter, boxText(control(QStringLiteral("HTML_File_Name"))))));
}

void MainWindow::CommandKindlePreviewer_Click() {
    focusBrowseIf(
        int(startKindlePreviewer(m_store, m_prompter, boxText(control(QStringLiteral("HTML_File_Name"))))));
}

void MainWindow::CommandAdobePreviewer_Click() {
    // This opener is given both product boxes' texts and the project type.
    focusBrowseIf(int(startAdobePreviewer(m_store, m_prompter, projectType(),
                                          boxText(control(QStringLiteral("HTML_File_Name"))),
                                          boxText(control(QStringLiteral("PDF_File_Name"))))));
}

void MainWindow::CommandValidate1_Click() {
    openWebLink(m_store, m_prompter, WebLink::Validators);
}

void MainWindow::CommandUUID_Click() {
    openWebLink(m_store, m_prompter, WebLink::UuidGenerator);
}

void MainWindow::HelpButton_Click() {
    openHelpPage(m_paths, m_prompter);
}

void MainWindow::HelpTab_Show() {
    m_helpTab->showHelpPage();
}

void MainWindow::CommandQuit_Click() {
    if (!confirmQuit(m_prompter))
        return;
    // Closing saves whatever is still only on screen; a save that fails keeps the window open.
    if (!close())
        return;
    // The store is closed only after close() has succeeded, so the saves made while closing still
    // had it open; then the event loop ends.
    m_store.close();
    QApplication::quit();
}

} // namespace qs
