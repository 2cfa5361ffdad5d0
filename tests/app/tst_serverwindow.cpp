// Two windows, each with the local data folder of its own machine, on one book database on a
// PostgreSQL server: what one stores, the other shows within a second while nothing of its own is
// pending; an edit made over the other's change is refused, asked about, and never lost.
#include "support/windowfixture.h"

#include "app/mainwindow.h"
#include "app/tabviews.h"
#include "store/schema.h"

#include <QPlainTextEdit>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

const QString kName = QStringLiteral("Tale");

ColumnValues taleValues() {
    ColumnValues values{{QStringLiteral("Title"), QStringLiteral("Old Title")},
                        {QStringLiteral("Author"), QStringLiteral("Old Author")}};
    for (int n = 1; n <= 3; ++n)
        values.append({schema::chapterColumn(n), QStringLiteral("old %1").arg(n)});
    return values;
}

} // namespace

class TestServerWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowsOnOneServerDatabase();
};

void TestServerWindow::windowsOnOneServerDatabase() {
    WindowFixture a(BooksKept::OnTheServer);
    a.open(kName, ProjectType::Epub, taleValues());
    // The second machine: its own data folder, its link file naming the first one's database.
    WindowFixture b(BooksKept::OnTheServer);
    QVERIFY(TestEnv::writeAll(b.env.paths.linkFile(), a.env.booksDatabase().toUtf8() + "\r\n"));
    QVERIFY(b.env.open());
    QVERIFY(a.env.paths.localDatabase() != b.env.paths.localDatabase());
    b.open(kName);
    b.showTab(TabChapters);
    QCOMPARE(b.boxText(QStringLiteral("Chapter")), QStringLiteral("old 1"));

    // A writes chapter 1; B shows it without anyone touching B.
    a.window->activateWindow();
    a.showTab(TabChapters);
    a.type(QStringLiteral("Chapter"), QStringLiteral("A wrote this. "));
    const QString aText = a.boxText(QStringLiteral("Chapter"));
    a.focus(QStringLiteral("CommandNext"));
    QCOMPARE(a.stored(kName, QStringLiteral("Chapter1")), aText);
    QTRY_COMPARE_WITH_TIMEOUT(b.boxText(QStringLiteral("Chapter")), aText, 1000);
    QVERIFY(!b.window->session().hasDirtyFields());

    // B types into the title while A stores another: B's save asks, and keeping B's text stores it
    // over A's title and leaves A's chapter alone.
    b.showTab(TabProjectInfo);
    b.type(QStringLiteral("Title"), QStringLiteral(" by B"));
    const QString bTitle = b.line(QStringLiteral("Title"));
    a.showTab(TabProjectInfo);
    a.type(QStringLiteral("Title"), QStringLiteral(" by A"));
    a.showTab(TabChapters);
    QCOMPARE(a.stored(kName, QStringLiteral("Title")), QStringLiteral("Old Title by A"));
    QTest::qWait(300); // B hears of it, and holds its pending edit
    QCOMPARE(b.line(QStringLiteral("Title")), bTitle);
    b.env.prompter.clear();
    b.env.prompter.answers << Answer::No; // no: keep my text
    b.showTab(TabChapters);
    QCOMPARE(b.env.prompter.messages.size(), 1);
    QVERIFY2(b.env.prompter.lastMessage().startsWith(QStringLiteral(
                 "The project 'Tale' was changed by another program since it was loaded here.")),
             qPrintable(b.env.prompter.lastMessage()));
    QCOMPARE(b.stored(kName, QStringLiteral("Title")), bTitle);
    QCOMPARE(b.stored(kName, QStringLiteral("Chapter1")), aText);
    // And A, with nothing pending, shows B's title.
    a.showTab(TabProjectInfo);
    QTRY_COMPARE_WITH_TIMEOUT(a.line(QStringLiteral("Title")), bTitle, 1000);
}

QTEST_MAIN(TestServerWindow)
#include "tst_serverwindow.moc"
