// The window beside another program on the same book database (the headless tool, a script, a
// second window): the window never writes back a text the user did not change, it refuses to
// write an edit over a row changed since it was loaded and lets the user choose, and it shows
// what the other program stored when nothing of its own is pending.
#include "support/windowfixture.h"

#include "app/mainwindow.h"
#include "app/tabviews.h"
#include "store/schema.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

const QString kName = QStringLiteral("Tale");

struct Fixture : WindowFixture {
    explicit Fixture(ProjectType type = ProjectType::Epub) {
        ColumnValues values{{QStringLiteral("Title"), QStringLiteral("Old Title")},
                            {QStringLiteral("Author"), QStringLiteral("Old Author")},
                            {QStringLiteral("Header"), QStringLiteral("<html>\r\n<body>\r\n")}};
        for (int n = 1; n <= 4; ++n)
            values.append({schema::chapterColumn(n), QStringLiteral("old %1").arg(n)});
        open(kName, type, values);
    }
    // env.store is a connection of its own: it stands for the other program.
    bool writeElsewhere(const ColumnValues& values) { return env.store->editProjectRow(kName, values); }
    QString stored(const QString& column) { return env.store->projectText(kName, column); }
    QString onScreen(const QString& name) const {
        if (auto* line = window->findChild<QLineEdit*>(name))
            return line->text();
        return get<QPlainTextEdit>(name)->toPlainText();
    }
};

enum class Way { ChaptersTab, Quit, NextChapterAfterEnteringIt };

} // namespace

Q_DECLARE_METATYPE(Way)

class TestWindowElsewhere : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void outsideWriteSurvivesTheWindow_data();
    void outsideWriteSurvivesTheWindow();
    void editOverAnOutsideChangeAsks_data();
    void editOverAnOutsideChangeAsks();
    void windowShowsWhatWasStoredElsewhere();
    void pendingEditIsNotReplacedByAnOutsideChange();
    void ownBuildsRaiseNoQuestion();
};

// The other program stores a title and new chapters; leaving the Project Info, quitting, or
// entering the chapter box and going to the next chapter writes none of the window's old texts
// back.
void TestWindowElsewhere::outsideWriteSurvivesTheWindow_data() {
    QTest::addColumn<Way>("way");
    QTest::newRow("Chapters tab") << Way::ChaptersTab;
    QTest::newRow("Quit") << Way::Quit;
    QTest::newRow("entering chapter 1, then Next") << Way::NextChapterAfterEnteringIt;
}

void TestWindowElsewhere::outsideWriteSurvivesTheWindow() {
    QFETCH(Way, way);
    Fixture f;
    QVERIFY(f.writeElsewhere({{QStringLiteral("Title"), QStringLiteral("CLI Title")},
                              {QStringLiteral("Chapter1"), QStringLiteral("imported 1")},
                              {QStringLiteral("Chapter2"), QStringLiteral("imported 2")}}));
    switch (way) {
    case Way::ChaptersTab:
        f.focus(QStringLiteral("Title"));
        f.showTab(TabChapters);
        break;
    case Way::Quit:
        QVERIFY(f.window->close());
        break;
    case Way::NextChapterAfterEnteringIt:
        f.showTab(TabChapters);
        f.focus(QStringLiteral("Chapter"));
        f.click(QStringLiteral("CommandNext"));
        QCOMPARE(f.onScreen(QStringLiteral("Chapter")), QStringLiteral("imported 2"));
        break;
    }
    QCOMPARE(f.stored(QStringLiteral("Title")), QStringLiteral("CLI Title"));
    QCOMPARE(f.stored(QStringLiteral("Chapter1")), QStringLiteral("imported 1"));
    QCOMPARE(f.stored(QStringLiteral("Chapter2")), QStringLiteral("imported 2"));
    QVERIFY2(f.env.prompter.messages.isEmpty(), qPrintable(f.env.prompter.messageTexts().join(" | ")));
}

// The user typed into the Title; meanwhile the other program stored a Title and an Author. Leaving
// the field asks: Yes shows the stored project (the typing is given up), No stores the typed Title
// over theirs and leaves their Author alone.
void TestWindowElsewhere::editOverAnOutsideChangeAsks_data() {
    QTest::addColumn<bool>("showStored");
    QTest::newRow("Yes: show the stored project") << true;
    QTest::newRow("No: keep my text") << false;
}

void TestWindowElsewhere::editOverAnOutsideChangeAsks() {
    QFETCH(bool, showStored);
    Fixture f;
    f.type(QStringLiteral("Title"), QStringLiteral(" Typed"));
    const QString typed = f.onScreen(QStringLiteral("Title"));
    QVERIFY(typed.contains(QStringLiteral("Typed")));
    QVERIFY(f.writeElsewhere({{QStringLiteral("Title"), QStringLiteral("CLI Title")},
                              {QStringLiteral("Author"), QStringLiteral("CLI Author")}}));
    f.env.prompter.answers << (showStored ? Answer::Yes : Answer::No);
    f.showTab(TabChapters);
    QCOMPARE(f.env.prompter.messages.size(), 1);
    const Shown& asked = f.env.prompter.messages.first();
    QVERIFY2(asked.text.startsWith(QStringLiteral(
                 "The project 'Tale' was changed by another program since it was loaded here.")),
             qPrintable(asked.text));
    QVERIFY2(asked.text.contains(QStringLiteral("Not yet stored here: Title.")), qPrintable(asked.text));
    QCOMPARE(asked.buttons, Buttons::YesNo);
    QCOMPARE(f.stored(QStringLiteral("Title")), showStored ? QStringLiteral("CLI Title") : typed);
    QCOMPARE(f.stored(QStringLiteral("Author")), QStringLiteral("CLI Author"));
    QCOMPARE(f.onScreen(QStringLiteral("Title")), showStored ? QStringLiteral("CLI Title") : typed);
    QVERIFY(!f.window->session().hasDirtyFields());
    // Either way the window is in step again: the next edit is stored without a question.
    f.env.prompter.clear();
    f.showTab(TabProjectInfo);
    f.type(QStringLiteral("Subtitle"), QStringLiteral("Sub"));
    f.showTab(TabChapters);
    QCOMPARE(f.stored(QStringLiteral("Subtitle")), QStringLiteral("Sub"));
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// With nothing pending, a change of the book database is shown without the user doing anything;
// the chapter on screen stays the current one.
void TestWindowElsewhere::windowShowsWhatWasStoredElsewhere() {
    Fixture f;
    f.showTab(TabChapters);
    f.click(QStringLiteral("CommandNext"));
    QCOMPARE(f.onScreen(QStringLiteral("Chapter")), QStringLiteral("old 2"));
    QVERIFY(f.writeElsewhere({{QStringLiteral("Title"), QStringLiteral("CLI Title")},
                              {QStringLiteral("Chapter2"), QStringLiteral("imported 2")}}));
    QTRY_COMPARE_WITH_TIMEOUT(f.onScreen(QStringLiteral("Chapter")), QStringLiteral("imported 2"), 5000);
    QCOMPARE(f.onScreen(QStringLiteral("Title")), QStringLiteral("CLI Title"));
    QCOMPARE(f.window->currentChapter(), 2);
    QVERIFY(!f.window->session().hasDirtyFields());
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// Typing in progress is never replaced from the book database: the window waits for the save,
// which then asks.
void TestWindowElsewhere::pendingEditIsNotReplacedByAnOutsideChange() {
    Fixture f;
    f.type(QStringLiteral("Author"), QStringLiteral(" Jr."));
    const QString typed = f.onScreen(QStringLiteral("Author"));
    QVERIFY(f.writeElsewhere({{QStringLiteral("Title"), QStringLiteral("CLI Title")}}));
    QTest::qWait(1000); // longer than the window waits after a change of the file
    QCOMPARE(f.onScreen(QStringLiteral("Author")), typed);
    QCOMPARE(f.onScreen(QStringLiteral("Title")), QStringLiteral("Old Title"));
    QVERIFY(f.window->session().isDirty(Field::Author));
    f.env.prompter.answers << Answer::No;
    QVERIFY(f.window->flushPendingEdits());
    QCOMPARE(f.stored(QStringLiteral("Author")), typed);
    QCOMPARE(f.stored(QStringLiteral("Title")), QStringLiteral("CLI Title"));
}

// The window's own builds write the row too (here the upload file's name): that is no change made
// elsewhere, and the next edit is stored without a question.
void TestWindowElsewhere::ownBuildsRaiseNoQuestion() {
    Fixture f(ProjectType::Kindle);
    // The chapters hold untagged paragraphs: the build asks, and Yes tags and stores them first, so
    // both of the window's own writes come before the save below.
    f.env.prompter.answers.enqueue(Answer::Yes);
    f.env.prompter.inputs.enqueue(QStringLiteral("I"));
    f.window->CommandMakeHTML_Click();
    QVERIFY(f.stored(QStringLiteral("Chapter1")).contains(QLatin1String("</p>")));
    QVERIFY2(!f.stored(QStringLiteral("HTML File Name")).isEmpty(),
             qPrintable(f.env.prompter.messageTexts().join(" | ")));
    f.env.prompter.clear();
    f.type(QStringLiteral("Subtitle"), QStringLiteral("After the build"));
    f.showTab(TabChapters);
    QCOMPARE(f.stored(QStringLiteral("Subtitle")), QStringLiteral("After the build"));
    QVERIFY2(f.env.prompter.messages.isEmpty(), qPrintable(f.env.prompter.messageTexts().join(" | ")));
}

QTEST_MAIN(TestWindowElsewhere)
#include "tst_windowelsewhere.moc"
