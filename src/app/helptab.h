#pragma once
// The Help tab: the help page in a text browser, and ten buttons that open it at the
// section of their topic. When the page cannot be shown here, the desktop opens it.
#include "project/paths.h"

#include <QWidget>

class QTextBrowser;
class QUrl;

namespace qs {

class Prompter;

class HelpTab : public QWidget {
    Q_OBJECT
public:
    HelpTab(const Paths& paths, Prompter& prompter, QWidget* parent = nullptr);

    QTextBrowser* browser() const { return m_browser; }

public Q_SLOTS:
    // Entering the Help tab: the page from its top.
    bool showHelpPage();
    // The page at an anchor (without '#'). False when the page could not be loaded; the
    // Help button's action has then run instead.
    bool showTopic(const QString& anchor);
    // The Help button of the main window: the page opened by the desktop's browser.
    void HelpButton_Click();

private:
    void followLink(const QUrl& url);

    Paths m_paths;
    Prompter& m_prompter;
    QTextBrowser* m_browser = nullptr;
};

} // namespace qs
