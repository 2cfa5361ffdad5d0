#include "mainwindow.h"

#include "app/ops/startup.h"

#include <QLabel>
#include <QTabWidget>

namespace qs {

MainWindow::MainWindow(const Paths& paths, Prompter& prompter, const Clock& clock, QWidget* parent)
    : QMainWindow(parent), m_paths(paths), m_prompter(prompter), m_clock(clock), m_store(prompter)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Print & Electronic Publishing Software from Larkmoor Press"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab"));
    for (const char* t : {"Project Info", "Header", "Front Matter", "Chapters", "End Matter", "Make Files",
                          "Settings", "Help"})
        m_tabs->addTab(new QLabel(m_tabs), QString::fromLatin1(t));
    setCentralWidget(m_tabs);
    resize(1100, 780);
}

MainWindow::~MainWindow() = default;

bool MainWindow::load() { return startSession(m_paths, m_store, m_prompter); }

} // namespace qs
