// The window's file dialogs start where the author last picked a file of the same kind, and in the
// documents folder before that.
#include "support/testenv.h"

#include "app/qtprompter.h"
#include "project/foldermemory.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QtTest>

using namespace qs;
using namespace qs::test;

// init and cleanup run around each test slot, so each test gets a fresh test folder and its own
// HOME.
class TestFileDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void eachKindStartsWhereItWasLastPicked();
    void cancelledDialogRemembersNothing();
    void goneFolderStartsInDocuments();

private:
    // m_oldHome holds the HOME value to restore, and m_documents is the default starting folder
    // the tests expect.
    std::unique_ptr<TestEnv> m_env;
    QByteArray m_oldHome;
    QString m_documents;

    // Opens the dialog of `kind`, notes the folder it starts in, and picks `file` (or cancels for
    // an empty one). Gives what the prompter returned.
    QString pick(QtPrompter& prompter, FileKind kind, const QString& file, QString* startedIn);
    QString makeFile(const QString& relative);
};

void TestFileDialogs::init() {
    m_env = std::make_unique<TestEnv>(false);
    m_oldHome = qgetenv("HOME");
    const QString home = m_env->root() + QStringLiteral("/home");
    m_documents = home + QStringLiteral("/Documents");
    QVERIFY(QDir().mkpath(m_documents));
    // Pointing HOME into the test folder makes the documents location resolve there, which the
    // next line verifies before any dialog opens.
    qputenv("HOME", QFile::encodeName(home));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), m_documents);
}

void TestFileDialogs::cleanup() {
    // HOME is restored before the test folder is removed.
    qputenv("HOME", m_oldHome);
    m_env.reset();
}

QString TestFileDialogs::makeFile(const QString& relative) {
    const QString path = m_env->root() + QLatin1Char('/') + relative;
    // Parent folders are made first; on failure qFail reports it, but the path is still returned.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !TestEnv::writeAll(path, "x"))
        QTest::qFail("could not make a file to pick", __FILE__, __LINE__);
    return path;
}

QString TestFileDialogs::pick(QtPrompter& prompter, FileKind kind, const QString& file, QString* startedIn) {
    startedIn->clear();
    // pickFile runs a modal dialog in its own event loop; the zero-delay timer fires inside that
    // loop, finds the dialog as the active modal widget, records its starting folder, then accepts
    // the file or, for an empty one, rejects.
    QTimer::singleShot(0, [file, startedIn] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        *startedIn = dialog->directory().absolutePath();
        if (file.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    // Every kind gets the same filter, so only the kind decides where the dialog starts.
    return prompter.pickFile(QStringLiteral("All Files (*)|*|"), kind);
}

void TestFileDialogs::eachKindStartsWhereItWasLastPicked() {
    QtPrompter prompter;
    const QString a = makeFile(QStringLiteral("a/book.pdf"));
    const QString b = makeFile(QStringLiteral("b/cover.jpg"));
    QString started;

    // The first time, the documents folder.
    QCOMPARE(pick(prompter, FileKind::Pdf, a, &started), a);
    QCOMPARE(started, m_documents);
    // The same kind again: the folder of the file picked.
    QCOMPARE(pick(prompter, FileKind::Pdf, a, &started), a);
    QCOMPARE(started, QFileInfo(a).absolutePath());
    // Another kind keeps its own.
    QCOMPARE(pick(prompter, FileKind::Cover, b, &started), b);
    QCOMPARE(started, m_documents);
    QCOMPARE(pick(prompter, FileKind::Cover, b, &started), b);
    QCOMPARE(started, QFileInfo(b).absolutePath());
    QCOMPARE(pick(prompter, FileKind::Pdf, a, &started), a);
    QCOMPARE(started, QFileInfo(a).absolutePath());

    // Kept in the config folder, so a new start of the program finds them.
    QVERIFY(QFileInfo::exists(folderMemoryFile(m_env->paths.configFolder)));
    // A second QtPrompter still starts in b's folder, which ties the remembered place to the file
    // kept in the config folder.
    QtPrompter later;
    QCOMPARE(pick(later, FileKind::Cover, b, &started), b);
    QCOMPARE(started, QFileInfo(b).absolutePath());
}

void TestFileDialogs::cancelledDialogRemembersNothing() {
    QtPrompter prompter;
    const QString a = makeFile(QStringLiteral("a/story.txt"));
    QString started;
    QCOMPARE(pick(prompter, FileKind::Manuscript, a, &started), a);
    // A cancelled pick returns empty and keeps the folder already remembered; Image, never picked,
    // stays at documents, as the startFolder checks confirm.
    QVERIFY(pick(prompter, FileKind::Manuscript, QString(), &started).isEmpty());
    QCOMPARE(started, QFileInfo(a).absolutePath());
    QVERIFY(pick(prompter, FileKind::Image, QString(), &started).isEmpty());
    QCOMPARE(started, m_documents);
    QCOMPARE(startFolder(m_env->paths.configFolder, FileKind::Image), m_documents);
    QCOMPARE(startFolder(m_env->paths.configFolder, FileKind::Manuscript), QFileInfo(a).absolutePath());
}

void TestFileDialogs::goneFolderStartsInDocuments() {
    QtPrompter prompter;
    const QString a = makeFile(QStringLiteral("gone/prog"));
    QString started;
    QCOMPARE(pick(prompter, FileKind::Program, a, &started), a);
    // Once the remembered folder is removed, the dialog for that kind starts in documents again.
    QVERIFY(QDir(QFileInfo(a).absolutePath()).removeRecursively());
    QVERIFY(pick(prompter, FileKind::Program, QString(), &started).isEmpty());
    QCOMPARE(started, m_documents);
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"
