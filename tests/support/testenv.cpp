/*
 * Sets up and tears down a test's private world: the constructor points the XDG folders into a
 * temporary folder, reads the paths from them and makes a store, then may install the data, move
 * the books to a fresh server database and open the store. The link file and m_books name the same
 * book database throughout. The other helpers add project rows, rebuild the older one-project
 * database and read or write whole files.
 */
#include "testenv.h"

#include "project/copybooks.h"
#include "project/installation.h"
#include "project/projectpaths.h"
#include "project/startup.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace qs::test {

TestEnv::TestEnv(bool install, BooksKept books) {
    const bool onServer =
        books == BooksKept::OnTheServer || (books == BooksKept::AsTheRunSays && booksOnTestServer());
    // Kept so the destructor can put the variables back.
    m_oldData = qgetenv("XDG_DATA_HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
    // Must follow the two qputenv calls: the paths are read from those variables.
    paths = Paths::fromEnvironment();
    store = std::make_unique<Store>(prompter);
    // A test on a half-made data folder would fail later for reasons that hide this one, or pass.
    if (install) {
        QString error;
        // Each step runs only when the one before succeeded; the first failure fails the test and
        // the later steps are skipped.
        if (!installData(paths, &error))
            QTest::qFail(qPrintable(QStringLiteral("installing the data folder failed: ") + error), __FILE__,
                         __LINE__);
        else if (m_books = readLinkLine(paths.linkFile()); onServer && !moveBooksToServer(&error))
            QTest::qFail(qPrintable(QStringLiteral("moving the books to the test server failed: ") + error),
                         __FILE__, __LINE__);
        else if (!open())
            QTest::qFail(qPrintable(QStringLiteral("opening the store on the installed data failed: ") +
                                    prompter.messageTexts().join(QLatin1String(" | "))),
                         __FILE__, __LINE__);
    }
}

bool TestEnv::moveBooksToServer(QString* error) {
    m_server = std::make_unique<ServerDatabase>();
    // An empty address means the database could not be created.
    if (m_server->address().isEmpty()) {
        *error = m_server->error();
        return false;
    }
    // A second store, opened on the installed books only, is the source of the copy; it closes
    // when this function returns.
    Store installed(prompter);
    if (!installed.openBooksOnly(m_books, false, error))
        return false;
    const CopyBooksResult copied = copyBooks(installed, m_server->address(), prompter);
    // The new database starts empty, so any project already there counts as a failure.
    if (!copied.ok || !copied.alreadyThere.isEmpty()) {
        *error = copied.error;
        return false;
    }
    m_books = m_server->address();
    // The link file becomes one CRLF-ended line naming the server database, as m_books now does.
    return writeAll(paths.linkFile(), m_books.toUtf8() + "\r\n");
}

TestEnv::~TestEnv() {
    // The store goes before the server database, so its connection is closed before
    // ServerDatabase's destructor drops that database.
    store.reset();
    m_server.reset();
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

bool TestEnv::open() {
    return startSession(paths, *store, prompter);
}

QString TestEnv::addProject(const QString& name, ProjectType type) {
    return addProject(name, projectTypeText(type));
}

QString TestEnv::addProject(const QString& name, const QString& storedType) {
    QString error;
    // The row starts with no values; the name is returned even when adding fails, after the test
    // has been failed.
    if (!store->insertProject(name, {}, &error))
        QTest::qFail(qPrintable(QStringLiteral("could not add project %1: %2").arg(name, error)), __FILE__,
                     __LINE__);
    else if (!storedType.isEmpty() &&
             !store->editProjectRow(name, {{QStringLiteral("ProjectType"), storedType}}))
        QTest::qFail(qPrintable(QStringLiteral("could not set the type of project ") + name), __FILE__,
                     __LINE__);
    return name;
}

QString TestEnv::useOlderSample() {
    const QString name = QStringLiteral("Sample Book");
    QString error;
    // Empties the whole book table, the installed sample projects included.
    bool ok = store->runSql(QStringLiteral("DELETE FROM [Books]"), {}, &error);
    // The family folders go too: that installation made none.
    for (const SampleProject& sample : sampleProjects()) {
        // Once ok is false the && skips later folder removals, but rmdir still runs; it removes a
        // family folder only when it is empty.
        ok = ok && QDir(projectFolder(paths, sample.type, sample.name)).removeRecursively();
        QDir().rmdir(familyFolder(paths, sample.type));
    }
    ok = ok && store->insertProject(name, {}, &error) &&
         store->editProjectRow(name,
                               {{QStringLiteral("Title"), QStringLiteral("The Lighthouse Keeper")},
                                {QStringLiteral("Subtitle"), QStringLiteral("A Short Novel")},
                                {QStringLiteral("Author"), QStringLiteral("Jane Example")},
                                {QStringLiteral("Publisher"), QStringLiteral("Larkmoor Press")},
                                {QStringLiteral("Copyright"), QStringLiteral("2026 Jane Example")},
                                {QStringLiteral("TrimSize"), QStringLiteral("6x9")},
                                {QStringLiteral("FontName"), QStringLiteral("Liberation Serif")},
                                {QStringLiteral("Title FontSize"), 24},
                                {QStringLiteral("Author FontSize"), 18},
                                {QStringLiteral("Chapter Title FontSize"), 18},
                                {QStringLiteral("FontSize"), 11},
                                {QStringLiteral("ChapterTitleAlign"), QStringLiteral("Center")},
                                {QStringLiteral("FrontMatterTextAlign"), QStringLiteral("Center")},
                                {QStringLiteral("EndMatterTextAlign"), QStringLiteral("Left")},
                                {QStringLiteral("BlankPageBeforeChap1"), 0},
                                {QStringLiteral("ShowContents"), 1},
                                {QStringLiteral("ShowHeaderText"), 1},
                                {QStringLiteral("ChapterBlankLines"), 4},
                                {QStringLiteral("SpaceChapters"), 1}},
                               &error) &&
         store->setCurrentProject(name);
    if (!ok)
        QTest::qFail(qPrintable(QStringLiteral("could not make the older sample: ") + error), __FILE__,
                     __LINE__);
    return name;
}

QByteArray TestEnv::readAll(const QString& path) {
    QFile f(path);
    // A missing or unreadable file gives the empty array, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TestEnv::writeAll(const QString& path, const QByteArray& bytes) {
    // Makes the parent folders first, so a path in a folder not yet made can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

} // namespace qs::test
