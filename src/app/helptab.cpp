/*
 * Shows the help page inside the Help tab. Each topic button loads the page at its anchor through
 * showTopic. Links clicked in the page go through followLink, which keeps links into the same file
 * inside the browser and hands every other target to the prompter's shell. Whenever the page file
 * is missing, or it loads as an empty document, the desktop opens it instead and the slot returns
 * false.
 */
#include "helptab.h"

#include "project/external.h"
#include "store/prompter.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace qs {

HelpTab::HelpTab(const Paths& paths, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_paths(paths), m_prompter(prompter) {
    setObjectName(QStringLiteral("HelpTab"));
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    // Links are followed by us: anchors of the page here, everything else by the desktop.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpTab::followLink);

    auto* buttons = new QVBoxLayout;
    for (const HelpTopic& topic : helpTopics()) {
        auto* b = new QPushButton(topic.caption.trimmed(), this);
        b->setObjectName(topic.control);
        b->setToolTip(QStringLiteral("Show the help about ") +
                      QString(topic.caption).remove(QLatin1Char('&')).trimmed().toLower());
        // Captured by value, so each button's lambda keeps its own anchor after the loop moves on.
        const QString anchor = topic.anchor;
        connect(b, &QPushButton::clicked, this, [this, anchor] { showTopic(anchor); });
        buttons->addWidget(b);
    }
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);
}

bool HelpTab::showHelpPage() {
    if (!showTopic(QString()))
        return false;
    // An empty anchor scrolls nowhere, so the browser could keep an earlier position; the top is
    // set explicitly.
    m_browser->verticalScrollBar()->setValue(0);
    return true;
}

bool HelpTab::showTopic(const QString& anchor) {
    const QString page = m_paths.helpPage();
    if (!FileExists(page)) {
        HelpButton_Click();
        return false;
    }
    const QUrl url = helpPageUrl(m_paths, anchor);
    m_browser->setSource(url, QTextDocument::HtmlResource);
    // A file that exists but loads as an empty document also counts as a failure, and the desktop
    // gets the page.
    if (m_browser->document()->isEmpty()) {
        HelpButton_Click();
        return false;
    }
    if (!anchor.isEmpty())
        m_browser->scrollToAnchor(anchor);
    return true;
}

void HelpTab::HelpButton_Click() {
    openHelpPage(m_paths, m_prompter);
}

void HelpTab::followLink(const QUrl& link) {
    // Relative links are resolved against the page now shown.
    const QUrl target = m_browser->source().resolved(link);
    if (target.isLocalFile() &&
        QFileInfo(target.toLocalFile()) == QFileInfo(m_browser->source().toLocalFile())) {
        showTopic(target.fragment());
        return;
    }
    m_prompter.openWithShell(target.isLocalFile() ? target.toLocalFile() : target.toString());
}

} // namespace qs
