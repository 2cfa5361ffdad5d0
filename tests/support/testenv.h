#pragma once
// A private data and config folder for one test: XDG_DATA_HOME and XDG_CONFIG_HOME
// point into a temporary folder, the data is installed there and a store is opened. Set-up
// that does not succeed fails the running test (QTest::qFail): a constructor cannot QVERIFY.
// When the run keeps its books on the test server (booksOnTestServer()), the installed books are
// copied into a new database there and the link file names it instead of the installed file.
#include "project/paths.h"
#include "project/projecttype.h"
#include "scriptedprompter.h"
#include "store/clock.h"
#include "store/store.h"
#include "testserver.h"

#include <QTemporaryDir>
#include <memory>

namespace qs::test {

// Where a TestEnv keeps its books: as the run says (booksOnTestServer()), or one or the other
// whatever the run (for the tests that compare the two or are about a server).
enum class BooksKept { AsTheRunSays, InAFile, OnTheServer };

class TestEnv {
public:
    // install: run the first-run installation and open the store on it; either failing fails
    // the running test.
    explicit TestEnv(bool install = true, BooksKept books = BooksKept::AsTheRunSays);
    ~TestEnv();

    QString root() const { return m_dir.path(); }
    Paths paths;
    ScriptedPrompter prompter;
    FixedClock clock{QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53))};
    std::unique_ptr<Store> store;

    // Opens (or reopens) the store on the installed data, as start-up does.
    bool open();
    // Adds a project row with a type and returns its name; a refused row fails the test.
    QString addProject(const QString& name, ProjectType type = ProjectType::None);
    // The same with the type's stored text as given: a text that names no type stands for a
    // database written by someone else.
    QString addProject(const QString& name, const QString& storedType);
    // The book database as an installation made before the sample projects left it: one project
    // without a type, "Sample Book", with a few Project Info fields, and the current project. The
    // sample projects and their folders are gone. For the tests written for that database.
    // Returns the project's name.
    QString useOlderSample();
    // The whole text of a file.
    static QByteArray readAll(const QString& path);
    static bool writeAll(const QString& path, const QByteArray& bytes);
    // The book database the link file names: the installed file, or the server database.
    QString booksDatabase() const { return m_books; }

private:
    // Moves the installed books to a new database on the test server and links it.
    bool moveBooksToServer(QString* error);

    QTemporaryDir m_dir;
    std::unique_ptr<ServerDatabase> m_server;
    QString m_books;
    QByteArray m_oldData, m_oldConfig;
};

} // namespace qs::test
