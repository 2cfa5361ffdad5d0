// The chapter outline beside the chapter box: it lists the stored chapters' names, follows the
// heading of the chapter being typed, and moves through the session as the navigation buttons do.
#include "app/outlinelist.h"
#include "app/tabviews.h"
#include "mainwindow.h"
#include "project/chapterheadings.h"
#include "project/chapteroutline.h"
#include "store/projectrecord.h"
#include "text/crlftext.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace qs {

QWidget* MainWindow::buildOutline(QPlainTextEdit* chapterBox) {
    auto* split = new QSplitter(Qt::Horizontal);
    split->setObjectName(QStringLiteral("ChapterSplitter"));
    split->setChildrenCollapsible(false);
    m_outline = new OutlineList;
    m_outline->setObjectName(QStringLiteral("Outline"));
    m_outline->setMinimumWidth(120);
    split->addWidget(m_outline);
    split->addWidget(chapterBox);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 800});

    // Reading the heading at every key would scan a long chapter each time; once typing pauses
    // is soon enough for a list the author glances at.
    m_outlineTimer = new QTimer(this);
    m_outlineTimer->setSingleShot(true);
    m_outlineTimer->setInterval(400);
    connect(m_outlineTimer, &QTimer::timeout, this, &MainWindow::readOutlineHeading);
    connect(chapterBox, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_loading)
            m_outlineTimer->start();
    });
    connect(m_outline, &OutlineList::chapterChosen, this, &MainWindow::outlineChapterChosen);
    connect(m_outline, &OutlineList::frontMatterChosen, this, [this] { outlineTabChosen(TabFrontMatter); });
    connect(m_outline, &OutlineList::endMatterChosen, this, [this] { outlineTabChosen(TabEndMatter); });
    return split;
}

void MainWindow::rebuildOutline() {
    m_outlineTimer->stop();
    m_outlineChapter = 0;
    // Called only just after the session has read the row, so its chapters are the stored ones.
    const ProjectRecord* project = m_session.loaded();
    m_outline->setChapters(project ? chapterNames(*project) : QStringList());
}

void MainWindow::readOutlineHeading() {
    m_outlineTimer->stop();
    if (m_outlineChapter < 1)
        return;
    const QString text = crlf::fromDocument(*m_chapter->document());
    m_outline->setChapterName(m_outlineChapter,
                              chapterName(QStringView(text), m_outlineChapter, projectType()));
}

void MainWindow::outlineShowsChapter(int n, const QString& storedText) {
    // The heading typed just before the move is read while the box still holds it.
    if (m_outlineTimer->isActive())
        readOutlineHeading();
    m_outlineChapter = n;
    m_outline->setChapterName(n, chapterName(QStringView(storedText), n, projectType()));
    m_outline->selectChapter(n);
}

void MainWindow::outlineChapterChosen(int n) {
    if (n != m_session.currentChapter()) {
        // The number box's handler moves: the chapter left is saved as any move saves it, and a
        // save that fails keeps it on screen.
        m_chapterNum->setText(QString::number(n));
    }
    m_outline->selectChapter(m_session.currentChapter());
}

void MainWindow::outlineTabChosen(int tab) {
    // As a click on the tab bar: the focus leaves the page first, so that it is not handed to the
    // new page's box.
    m_tabs->tabBar()->setFocus(Qt::OtherFocusReason);
    m_tabs->setCurrentIndex(tab);
    m_outline->selectChapter(m_session.currentChapter());
}

} // namespace qs
