#pragma once
// The window's Prompter: Qt dialogs, the desktop's default programs, the clipboard.
#include "store/prompter.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

namespace qs {

class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void setParentWidget(QWidget* parent) { m_parent = parent; }
    // The folder that keeps where each kind of file dialog starts; by default the program's
    // config folder as the environment names it.
    void setConfigFolder(const QString& folder) { m_configFolder = folder; }

    Answer message(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                   const QString& title = appTitle(), Default def = Default::Proceed) override;
    QString input(const QString& prompt, const QString& title, const QString& proposed) override;
    QString pickFile(const QString& filter, FileKind kind) override;
    bool openWithShell(const QString& target) override;
    bool startProgram(const QString& program, const QString& argument) override;
    void beep() override;
    void setBusy(bool busy) override;
    void clearClipboard() override;
    void processEvents() override;
    void progress(int done, int total, const QString& what) override;

    // "Desc (*.a)|*.a|Desc2 (*.b;*.c)|*.b;*.c|" -> Qt name filters, and the one to preselect.
    static QStringList nameFilters(const QString& filter, QString* preselected);
    // The button Enter presses in a message box.
    static QMessageBox::StandardButton defaultButton(Buttons buttons, Default def);

private:
    QString configFolder() const;

    QPointer<QWidget> m_parent;
    QString m_configFolder;
    int m_busyDepth = 0;
};

} // namespace qs
