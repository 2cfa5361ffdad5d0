#pragma once
// The Settings tab: the seven templates of the Settings row, one at a time in a large
// box, the two previewer program paths, the default image width, and the buttons that
// open the table windows and the resources page.
#include "app/tablewindow.h"
#include "project/paths.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qs {

class Prompter;
class Store;

class SettingsTab : public QWidget {
    Q_OBJECT
public:
    SettingsTab(Store& store, const Paths& paths, Prompter& prompter, QWidget* parent = nullptr);

    // The template box, whose font size follows the display font size of the main window.
    QPlainTextEdit* settingBox() const { return m_setting; }
    void setDisplayFontSize(int points);
    // The template column shown.
    QString shownColumn() const { return m_column; }

public Q_SLOTS:
    // Reads every value shown from the Settings row again, keeping the template shown.
    void reload();
    // Stores the template box into its column when it has been edited (Setting_LostFocus).
    void Setting_LostFocus();
    void CommandNextSetting_Click();
    void CommandBrowseKindle_Click();
    void CommandBrowseAdobe_Click();
    void CommandFontList_Click();
    void CommandPrintSettings_Click();
    void CommandTagForm_Click();
    void CommandResources_Click();
    // Waits half a second, then shows the window modally; its closing emits tableWindowClosed.
    void openTableWindow(qs::TableWindow::Kind kind);

Q_SIGNALS:
    // A table window has closed (TableWindowClosed): the main window keeps its tab and lists.
    void tableWindowClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTemplate(const QString& column);
    void savePath(QLineEdit* box, const QString& column);
    void saveImageWidth();

    Store& m_store;
    Paths m_paths;
    Prompter& m_prompter;
    QString m_column;

    QLabel* m_label = nullptr;
    QPlainTextEdit* m_setting = nullptr;
    QLineEdit* m_kindle = nullptr;
    QLineEdit* m_adobe = nullptr;
    QLineEdit* m_width = nullptr;
};

} // namespace qs
