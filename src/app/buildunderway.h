#pragma once
// While a long build runs with the window repainting: its button is off and the status bar says
// what is being made; both are put back when the build is over, however it ends.
#include "store/prompter.h"

#include <QMainWindow>
#include <QPointer>
#include <QStatusBar>

namespace qs {

class BuildUnderWay {
public:
    BuildUnderWay(QMainWindow& window, QWidget* button, const QString& text, Prompter& prompter)
        : m_window(window), m_button(button) {
        if (m_button)
            m_button->setEnabled(false);
        m_window.statusBar()->showMessage(text);
        prompter.processEvents(); // shows both before the work starts
    }
    ~BuildUnderWay() {
        if (m_button)
            m_button->setEnabled(true);
        m_window.statusBar()->clearMessage();
    }
    BuildUnderWay(const BuildUnderWay&) = delete;
    BuildUnderWay& operator=(const BuildUnderWay&) = delete;

private:
    QMainWindow& m_window;
    QPointer<QWidget> m_button;
};

} // namespace qs
