#pragma once
// A main window on a private data folder, for the tests of what only the window shows.
// Header-only: only the window's tests (which link the window library) include it.
#include "support/testenv.h"

#include "app/mainwindow.h"
#include "project/projectfolders.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QtTest>
#include <memory>

namespace qs::test {

struct WindowFixture {
    explicit WindowFixture(BooksKept books = BooksKept::AsTheRunSays) : env(true, books) {}

    TestEnv env;
    std::unique_ptr<MainWindow> window;

    // Fails the running test and lets it go on, as a function returning a value cannot QVERIFY.
    static void setUpFailed(const QString& why) { QTest::qFail(qPrintable(why), __FILE__, __LINE__); }

    // A project row; with a type, its folders as choosing the type makes them (unless withFolder is false).
    void add(const QString& name, ProjectType type, bool withFolder = true) {
        env.addProject(name, type);
        if (type != ProjectType::None && withFolder &&
            !MakeProjectFolders(env.paths, env.prompter, name, type))
            setUpFailed(QStringLiteral("could not make the folders of project ") + name);
    }
    void add(const QString& name, ProjectType type, const ColumnValues& values) {
        add(name, type);
        if (!values.isEmpty() && !env.store->editProjectRow(name, values))
            setUpFailed(QStringLiteral("could not fill project ") + name);
    }
    // Starts the window as the program does, with `current` as the last project.
    MainWindow& open(const QString& current = {}) {
        if (!current.isEmpty() && !env.store->setCurrentProject(current))
            setUpFailed(QStringLiteral("could not make the current project ") + current);
        window = std::make_unique<MainWindow>(env.paths, env.prompter, env.clock);
        if (!window->load())
            setUpFailed(QStringLiteral("the window's load failed: ") +
                        env.prompter.messageTexts().join(QLatin1String(" | ")));
        window->show();
        // Focus-driven saves need the window active.
        if (!QTest::qWaitForWindowActive(window.get()))
            setUpFailed(QStringLiteral("the window did not become active"));
        window->activate();
        env.prompter.clear();
        return *window;
    }
    // Adds the project and starts the window with it as the current project.
    MainWindow& open(const QString& name, ProjectType type, const ColumnValues& values = {}) {
        add(name, type, values);
        return open(name);
    }

    template <typename W = QWidget> W* get(const QString& name) const {
        W* w = window->findChild<W*>(name);
        if (!w)
            setUpFailed(QStringLiteral("the window has no control ") + name);
        return w;
    }
    QTabWidget* tabs() const { return get<QTabWidget>(QStringLiteral("SSTab")); }
    void showTab(int tab) { tabs()->setCurrentIndex(tab); }
    QPlainTextEdit* box(const QString& name) const { return get<QPlainTextEdit>(name); }
    QString boxText(const QString& name) const { return box(name)->toPlainText(); }
    QString line(const QString& name) const { return get<QLineEdit>(name)->text(); }
    QString stored(const QString& project, const QString& column) {
        return env.store->projectText(project, column);
    }

    void click(const QString& name) { QTest::mouseClick(get(name), Qt::LeftButton); }
    void focus(const QString& name) {
        get(name)->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    void type(const QString& name, const QString& text) {
        focus(name);
        QTest::keyClicks(get(name), text);
    }
    void leaveToQuit() { focus(QStringLiteral("CommandQuit")); }
    // Chooses a project in the project list box.
    void select(const QString& name) {
        get<QComboBox>(QStringLiteral("ComboProjectName"))->setEditText(name);
        window->ComboProjectName_Click();
    }
    // Focuses a long-text box and selects [start, start + length) of its widget text.
    void selectIn(const QString& name, int start, int length) {
        focus(name);
        QPlainTextEdit* b = box(name);
        QTextCursor c = b->textCursor();
        c.setPosition(start);
        c.setPosition(start + length, QTextCursor::KeepAnchor);
        b->setTextCursor(c);
    }
};

} // namespace qs::test
