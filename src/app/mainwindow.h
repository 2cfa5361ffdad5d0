#pragma once
#include "store/clock.h"
#include "store/paths.h"
#include "store/store.h"

#include <QMainWindow>
#include <memory>

class QTabWidget;

namespace qs {

class Prompter;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const Paths& paths, Prompter& prompter, const Clock& clock, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The main window's load step: link, shared connection, project list. False: the program must end.
    bool load();
    Store& store() { return m_store; }

private:
    Paths m_paths;
    Prompter& m_prompter;
    const Clock& m_clock;
    Store m_store;
    QTabWidget* m_tabs = nullptr;
};

} // namespace qs
