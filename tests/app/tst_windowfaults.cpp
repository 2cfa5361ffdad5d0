// No edit stays only on screen: every way out of a text (closing the window, choosing another
// project, New, Duplicate, Delete, a build) stores what is pending first; when the store cannot
// take it (book database moved away, locked, unable to write), the window says so, keeps the
// text on screen, does not go on, and stores it once the fault is gone. A cover that is no
// picture is reported and leaves the cover box empty.
#include "support/windowfixture.h"

#include "app/coverbox.h"
#include "app/mainwindow.h"
#include "app/tabviews.h"
#include "project/installation.h"
#include "project/projectfolders.h"
#include "project/startup.h"
#include "store/projectrecord.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

const QString kName = QStringLiteral("Tale");

struct Fixture : WindowFixture {
    explicit Fixture(ProjectType type) {
        add(kName, type);
        open(kName);
    }
    QString onScreen(const QString& box) const {
        if (auto* line = window->findChild<QLineEdit*>(box))
            return line->text();
        return get<QPlainTextEdit>(box)->toPlainText();
    }
    QString stored(const QString& column) { return env.store->projectText(kName, column); }
    QString booksPath() const { return readLinkLine(env.paths.linkFile()); }
};

enum class Way {
    Close,
    OtherProject,
    KindleBuild,
    EpubBuild,
    PrintBuild,
    New,
    Duplicate,
    Delete,
    NextChapter
};

// Runs one way of leaving the text on screen; answers Cancel/No to what it asks.
void leave(Fixture& f, Way way) {
    MainWindow& w = *f.window;
    switch (way) {
    case Way::Close:
        f.env.prompter.answers << Answer::No; // "close anyway?" if a save failed
        w.close();
        break;
    case Way::OtherProject:
        f.get<QComboBox>(QStringLiteral("ComboProjectName"))->setEditText(sampleProjectName());
        w.ComboProjectName_Click();
        break;
    case Way::KindleBuild:
        w.CommandMakeHTML_Click();
        break;
    case Way::EpubBuild:
        w.CommandMakeEpubFiles_Click();
        break;
    case Way::PrintBuild:
        w.CommandPreview_Click();
        break;
    case Way::New:
        w.CommandNew_Click(); // the name box is cancelled
        break;
    case Way::Duplicate:
        w.CommandDuplicate_Click(); // the name box is cancelled
        break;
    case Way::Delete:
        f.env.prompter.answers << Answer::No;
        w.CommandDelete_Click();
        break;
    case Way::NextChapter:
        w.CommandNext_Click();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Way)

class TestWindowFaults : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pendingEditIsStoredFirst_data();
    void pendingEditIsStoredFirst();
    void failedSaveKeepsTheTextAndStops_data();
    void failedSaveKeepsTheTextAndStops();
    void failedSaveOfOneTabOutlivesASaveOfAnother();
    void coverThatIsNoPicture();
};

void TestWindowFaults::pendingEditIsStoredFirst_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<Way>("way");
    struct Box {
        int tab;
        const char* box;
        const char* column;
    };
    const Box boxes[] = {{TabProjectInfo, "Author", "Author"},
                         {TabHeader, "Header", "Header"},
                         {TabFrontMatter, "Front_Matter", "Front Matter"},
                         {TabChapters, "Chapter", "Chapter1"},
                         {TabEndMatter, "End_Matter", "End Matter"}};
    const QPair<const char*, Way> ways[] = {{"close", Way::Close},
                                            {"other project", Way::OtherProject},
                                            {"new", Way::New},
                                            {"duplicate", Way::Duplicate},
                                            {"delete refused", Way::Delete}};
    for (const Box& b : boxes) {
        for (const auto& [wayName, way] : ways)
            QTest::addRow("%s, %s", b.box, wayName)
                << ProjectType::Kindle << b.tab << b.box << b.column << way;
        QTest::addRow("%s, kindle build", b.box)
            << ProjectType::Kindle << b.tab << b.box << b.column << Way::KindleBuild;
        QTest::addRow("%s, epub build", b.box)
            << ProjectType::Epub << b.tab << b.box << b.column << Way::EpubBuild;
        if (b.tab != TabHeader) // a print project has no Header box to type into
            QTest::addRow("%s, print build", b.box)
                << ProjectType::Print << b.tab << b.box << b.column << Way::PrintBuild;
    }
}

void TestWindowFaults::pendingEditIsStoredFirst() {
    QFETCH(ProjectType, type);
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(QString, column);
    QFETCH(Way, way);
    // The print build runs without LibreOffice: it stops after the document is saved.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    const auto restore = qScopeGuard([&] { qputenv("PATH", path); });
    Fixture f(type);
    f.showTab(tab);
    f.type(box, QStringLiteral("typed"));
    const QString typed = f.onScreen(box);
    QVERIFY(typed.contains(QLatin1String("typed")));
    QVERIFY(f.stored(column) != typed);
    leave(f, way);
    QCOMPARE(f.stored(column), typed);
    QVERIFY(!f.env.prompter.lastMessage().startsWith(QStringLiteral("Unable to save")));
}

void TestWindowFaults::failedSaveKeepsTheTextAndStops_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<Way>("way");
    const QPair<const char*, Way> ways[] = {{"next chapter", Way::NextChapter},
                                            {"other project", Way::OtherProject},
                                            {"epub build", Way::EpubBuild},
                                            {"new", Way::New},
                                            {"close", Way::Close}};
    for (const char* fault : {"moved", "journal"}) {
        for (const auto& [wayName, way] : ways)
            QTest::addRow("%s, %s", fault, wayName) << QString::fromLatin1(fault) << way;
    }
    // Each try waits for the lock's time limit (5 s): two ways are enough.
    QTest::newRow("locked, next chapter") << "locked" << Way::NextChapter;
    QTest::newRow("locked, close") << "locked" << Way::Close;
}

void TestWindowFaults::failedSaveKeepsTheTextAndStops() {
    QFETCH(QString, fault);
    QFETCH(Way, way);
    Fixture f(ProjectType::Epub);
    f.showTab(TabChapters);
    f.type(QStringLiteral("Chapter"), QStringLiteral("Only on screen"));
    const QString typed = f.onScreen(QStringLiteral("Chapter"));

    // The fault: the book database moved away (the program keeps its open file, which SQLite
    // then refuses to write), a folder where its journal must go (what a read-only folder does;
    // permissions cannot be used, as the tests may run as root), or another connection's lock.
    const QString books = f.booksPath();
    const QString connection = QStringLiteral("other-writer");
    if (fault == QLatin1String("moved")) {
        QVERIFY(QFile::rename(books, books + QStringLiteral(".away")));
    } else if (fault == QLatin1String("journal")) {
        QVERIFY(QDir().mkdir(books + QStringLiteral("-journal")));
    } else {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(books);
        QVERIFY(db.open());
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }

    leave(f, way);
    QVERIFY(!f.env.prompter.messages.isEmpty());
    QVERIFY2(f.env.prompter.messages[0].text.startsWith(
                 QStringLiteral("Unable to save the chapter 1 of the project 'Tale'.")),
             qPrintable(f.env.prompter.messages[0].text));
    QVERIFY(f.env.prompter.messages[0].text.endsWith(
        QStringLiteral("Your text is still on screen and will be saved again when you next leave it.")));
    if (way == Way::Close) {
        QCOMPARE(f.env.prompter.messages.size(), 2);
        QCOMPARE(f.env.prompter.messages[1].buttons, Buttons::YesNo);
        QVERIFY(f.window->isVisible());
    } else {
        QCOMPARE(f.env.prompter.messages.size(), 1); // nothing else ran: no build, no name asked
        QVERIFY(f.env.prompter.inputPrompts.isEmpty());
    }
    QCOMPARE(f.window->projectName(), kName);
    QCOMPARE(f.window->currentChapter(), 1);
    QCOMPARE(f.onScreen(QStringLiteral("Chapter")), typed);
    QVERIFY(f.window->session().isDirty(Field::Chapter));

    // The fault is mended: the same way out now stores the text.
    if (fault == QLatin1String("moved")) {
        QVERIFY(QFile::rename(books + QStringLiteral(".away"), books));
    } else if (fault == QLatin1String("journal")) {
        QVERIFY(QDir().rmdir(books + QStringLiteral("-journal")));
    } else {
        {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }
    f.env.prompter.clear();
    leave(f, way);
    QCOMPARE(f.stored(QStringLiteral("Chapter1")), typed);
    for (const QString& m : f.env.prompter.messageTexts())
        QVERIFY2(!m.startsWith(QStringLiteral("Unable to save")), qPrintable(m));
}

// Each text keeps its own state: the Header that could not be saved is still saved at the next
// flush, after the Project Info has been saved in between. (One flag served every field, so the
// Project Info save cleared it and the Header was lost at close.)
void TestWindowFaults::failedSaveOfOneTabOutlivesASaveOfAnother() {
    Fixture f(ProjectType::Kindle);
    f.showTab(TabHeader);
    f.type(QStringLiteral("Header"), QStringLiteral("<head>"));
    const QString journal = f.booksPath() + QStringLiteral("-journal");
    QVERIFY(QDir().mkdir(journal));
    f.showTab(TabProjectInfo);
    QVERIFY(!f.env.prompter.messages.isEmpty());
    QVERIFY2(f.env.prompter.messages[0].text.startsWith(
                 QStringLiteral("Unable to save the Header of the project 'Tale'.")),
             qPrintable(f.env.prompter.messages[0].text));
    QVERIFY(QDir().rmdir(journal));

    f.env.prompter.clear();
    f.type(QStringLiteral("Author"), QStringLiteral("Someone"));
    f.showTab(TabChapters);
    QCOMPARE(f.stored(QStringLiteral("Author")), QStringLiteral("Someone"));
    QCOMPARE(f.stored(QStringLiteral("Header")), QString());
    QVERIFY(f.window->session().isDirty(Field::Header));
    QVERIFY(f.window->close());
    QCOMPARE(f.stored(QStringLiteral("Header")), QStringLiteral("<head>"));
    QVERIFY(f.env.prompter.messages.isEmpty());
}

void TestWindowFaults::coverThatIsNoPicture() {
    Fixture f(ProjectType::Epub);
    auto* cover = f.get<CoverBox>(QStringLiteral("Cover"));
    QVERIFY(cover);
    QVERIFY(!cover->hasPicture());
    const QString notes = f.env.root() + QStringLiteral("/notes.jpg");
    QVERIFY(TestEnv::writeAll(notes, "These are notes, not a picture.\r\n"));
    f.env.prompter.files << notes;
    f.window->Cover_DblClick();
    // The file is taken as it is (only its name is filtered); the box cannot show it and says so.
    const QString copied = f.env.paths.dataFolder + QStringLiteral("/ePUB Projects/Tale/Tale.jpg");
    QCOMPARE(TestEnv::readAll(copied), QByteArray("These are notes, not a picture.\r\n"));
    QCOMPARE(f.env.prompter.messageTexts(),
             QStringList{QStringLiteral("Invalid picture: '%1' cannot be shown.").arg(copied)});
    QVERIFY(!cover->hasPicture());
    QVERIFY(cover->file().isEmpty());
    // Choosing the project again shows the empty box, without a message and without a crash.
    f.env.prompter.clear();
    f.get<QComboBox>(QStringLiteral("ComboProjectName"))->setEditText(kName);
    f.window->ComboProjectName_Click();
    QVERIFY(!cover->hasPicture());
    QVERIFY(f.env.prompter.messages.isEmpty());
}

QTEST_MAIN(TestWindowFaults)
#include "tst_windowfaults.moc"
