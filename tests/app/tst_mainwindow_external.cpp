// The Settings and Help pages inside the window, the hand-overs to other programs and Quit.
#include "support/windowfixture.h"

#include "app/mainwindow.h"
#include "project/projectfolders.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

using namespace qs;
using namespace qs::test;

// Each slot except startUpShowsNoMessage opens its own Fixture with one project of the given type;
// that slot builds the window the way the program does.
class TestMainWindowExternal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settingsAndHelpPagesAreFilled();
    void startUpShowsNoMessage();
    void quitCancelChangesNothing();
    void quitSavesWhatIsOnScreen();
    void previewerMessagesAndFocus();
    void browseStoresTheChosenFile();
    void noBreakSpacesSurviveASave();
    void tabChangeDoesNotEnterTheNewPagesBox();
    void ctrlKeysKeepTheFocus_data();
    void ctrlKeysKeepTheFocus();
    void ctrlTabChangesTheTab();
};

namespace {

using Fixture = WindowFixture;

} // namespace

void TestMainWindowExternal::settingsAndHelpPagesAreFilled() {
    Fixture f;
    f.open(QStringLiteral("Book"), ProjectType::Epub);
    auto* tabs = f.get<QTabWidget>(QStringLiteral("SSTab"));
    // Index 6 is the page holding the Setting box, and index 7 the one holding the help browser.
    tabs->setCurrentIndex(6);
    auto* setting = f.get<QPlainTextEdit>(QStringLiteral("Setting"));
    QVERIFY(setting);
    QVERIFY(setting->isVisible());
    // The Setting box is filled before its page is shown; the charset line is one part of its
    // text.
    QVERIFY(setting->toPlainText().contains(QStringLiteral("charset=windows-1252")));
    tabs->setCurrentIndex(7);
    auto* browser = f.get<QTextBrowser>(QStringLiteral("WebBrowser1"));
    QVERIFY(browser);
    QVERIFY(browser->isVisible());
    QVERIFY(!browser->toPlainText().isEmpty());
    // The help page held text, so nothing was handed to the shell.
    QVERIFY(f.env.prompter.shellOpened.isEmpty()); // the page was there: no fallback to the browser
}

void TestMainWindowExternal::startUpShowsNoMessage() {
    // As the program starts: the window is built before the database is open.
    TestEnv env;
    // The window gets only the paths, the prompter and the clock; load, show and activate are the
    // start-up steps in which a message could appear.
    MainWindow w(env.paths, env.prompter, env.clock);
    QVERIFY(w.load());
    w.show();
    w.activate();
    QCOMPARE(env.prompter.messageTexts(), QStringList());
    // The Setting box is filled on this start-up path too.
    QVERIFY(w.findChild<QPlainTextEdit*>(QStringLiteral("Setting"))
                ->toPlainText()
                .contains(QStringLiteral("<style")));
}

void TestMainWindowExternal::quitCancelChangesNothing() {
    Fixture f;
    MainWindow& w = f.open(QStringLiteral("Book"), ProjectType::Kindle);
    // Cancel answers the exit question.
    f.env.prompter.answers.enqueue(Answer::Cancel);
    f.click(QStringLiteral("CommandQuit"));
    QCOMPARE(f.env.prompter.messages.size(), 1);
    QCOMPARE(f.env.prompter.messages.first().text,
             QStringLiteral("Are you sure you want to exit this application?"));
    // The window stays visible and the store stays open, so Cancel closed nothing.
    QVERIFY(w.isVisible());
    QVERIFY(w.store().isOpen());
}

void TestMainWindowExternal::quitSavesWhatIsOnScreen() {
    Fixture f;
    MainWindow& w = f.open(QStringLiteral("Book"), ProjectType::Kindle);
    // Index 4 is the End Matter page.
    f.get<QTabWidget>(QStringLiteral("SSTab"))->setCurrentIndex(4);
    auto* end = f.get<QPlainTextEdit>(QStringLiteral("End_Matter"));
    end->setFocus();
    // The typed text is only in the box, so Quit has to store it.
    QTest::keyClicks(end, QStringLiteral("The end"));
    f.env.prompter.answers.enqueue(Answer::Ok);
    // Quit ends the event loop; there is none in this test, so only its effects are checked.
    w.CommandQuit_Click();
    QVERIFY(!w.isVisible());
    // Quit closes the store as well as hiding the window.
    QVERIFY(!w.store().isOpen());
    // A fresh Store on the same local database file reads what Quit saved.
    Store again(f.env.prompter);
    QVERIFY(again.open(f.env.paths.localDatabase()));
    QCOMPARE(again.projectText(QStringLiteral("Book"), QStringLiteral("End Matter")),
             QStringLiteral("The end"));
}

void TestMainWindowExternal::previewerMessagesAndFocus() {
    Fixture f;
    f.open(QStringLiteral("Book"), ProjectType::Kindle);
    // Index 5 is the page with the previewer button, the Browse button and the file name box.
    f.get<QTabWidget>(QStringLiteral("SSTab"))->setCurrentIndex(5);
    // No previewer path set.
    f.click(QStringLiteral("CommandKindlePreviewer"));
    QVERIFY(f.env.prompter.lastMessage().startsWith(QStringLiteral("Unable to locate the Kindle Previewer")));
    // A previewer that exists, and a product file name that does not.
    const QString previewer = f.env.root() + QStringLiteral("/Kindle Previewer");
    QVERIFY(TestEnv::writeAll(previewer, "#!/bin/sh\n"));
    // The previewer path is set directly in the Settings table; the previewer file exists, but the
    // book named in the box does not.
    f.env.store->runSql(QStringLiteral("UPDATE [Settings] SET [Kindle Previewer] = ?"), {previewer});
    f.get<QLineEdit>(QStringLiteral("HTML_File_Name"))->setText(QStringLiteral("/no/such book.html"));
    f.click(QStringLiteral("CommandKindlePreviewer"));
    QCOMPARE(f.env.prompter.lastMessage(), QStringLiteral("Unable to locate the specified ePUB file."));
    // After the missing-file message the focus goes to Browse, so the next step is choosing the
    // file.
    QCOMPARE(QApplication::focusWidget(), f.get(QStringLiteral("CommandBrowse")));
    // The file exists: the previewer is started with it as its one argument.
    const QString book = f.env.root() + QStringLiteral("/My Book.html");
    QVERIFY(TestEnv::writeAll(book, "<html/>"));
    f.get<QLineEdit>(QStringLiteral("HTML_File_Name"))->setText(book);
    f.click(QStringLiteral("CommandKindlePreviewer"));
    QCOMPARE(f.env.prompter.programsStarted.size(), 1);
    // programsStarted records the program and its one argument as a pair.
    QCOMPARE(f.env.prompter.programsStarted.first(), qMakePair(previewer, book));
}

void TestMainWindowExternal::browseStoresTheChosenFile() {
    Fixture f;
    f.open(QStringLiteral("Book"), ProjectType::Epub);
    f.get<QTabWidget>(QStringLiteral("SSTab"))->setCurrentIndex(5);
    // The queued path answers the file dialog.
    f.env.prompter.files.enqueue(QStringLiteral("/books/Book.epub"));
    f.click(QStringLiteral("CommandBrowse"));
    // ePUB projects get the .epub filter.
    QCOMPARE(f.env.prompter.fileFilters.last(), QStringLiteral("ePUB Files (*.epub)|*.epub|"));
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("HTML_File_Name"))->text(), QStringLiteral("/books/Book.epub"));
    QCOMPARE(f.env.store->projectText(QStringLiteral("Book"), QStringLiteral("HTML File Name")),
             QStringLiteral("/books/Book.epub"));
    // Cancelling the dialog empties the box and the stored name.
    f.click(QStringLiteral("CommandBrowse"));
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("HTML_File_Name"))->text(), QString());
    QCOMPARE(f.env.store->projectText(QStringLiteral("Book"), QStringLiteral("HTML File Name")), QString());
}

void TestMainWindowExternal::noBreakSpacesSurviveASave() {
    Fixture f;
    MainWindow& w = f.open(QStringLiteral("Book"), ProjectType::Kindle);
    f.get<QTabWidget>(QStringLiteral("SSTab"))->setCurrentIndex(4);
    auto* end = f.get<QPlainTextEdit>(QStringLiteral("End_Matter"));
    end->setFocus();
    // A no-break space (U+00A0) and a "\n" line end go into the box.
    end->insertPlainText(QStringLiteral("10\u00A0km\nnext")); // as typed or pasted
    // flushPendingEdits saves the focused box without leaving it, and it returns true here.
    QVERIFY(w.flushPendingEdits());
    // The no-break space is kept as it was; only the line end becomes "\r\n".
    QCOMPARE(f.env.store->projectText(QStringLiteral("Book"), QStringLiteral("End Matter")),
             QStringLiteral("10\u00A0km\r\nnext"));
}

void TestMainWindowExternal::tabChangeDoesNotEnterTheNewPagesBox() {
    Fixture f;
    MainWindow& w = f.open(QStringLiteral("Book"), ProjectType::Kindle);
    auto* tabs = f.get<QTabWidget>(QStringLiteral("SSTab"));
    tabs->setCurrentIndex(2);
    auto* front = f.get<QPlainTextEdit>(QStringLiteral("Front_Matter"));
    // MouseFocusReason matches the focus a user's click would give.
    front->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(front, QStringLiteral("Dedication"));
    // The user clicks the Chapters tab.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(3).center());
    QCOMPARE(tabs->currentIndex(), 3);
    // The remembered control is still Front_Matter and the Chapter field is clean, so the new
    // page's Chapter box was never entered.
    QCOMPARE(w.previousControl(), QStringLiteral("Front_Matter"));
    QVERIFY(!w.session().isDirty(Field::Chapter));
    QCOMPARE(f.env.store->projectText(QStringLiteral("Book"), QStringLiteral("Front Matter")),
             QStringLiteral("Dedication"));
}

// A Ctrl press that a text box passes up (Ctrl alone, or a shortcut it does not take) leaves the
// focus in the box: the next keys go on into the text, never to Quit.
void TestMainWindowExternal::ctrlKeysKeepTheFocus_data() {
    // Each row is a key pressed with Ctrl held: Control itself, a letter that has no shortcut, and
    // Shift.
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl alone") << int(Qt::Key_Control);
    QTest::newRow("Ctrl+K, no shortcut") << int(Qt::Key_K);
    QTest::newRow("Ctrl+Shift") << int(Qt::Key_Shift);
}
void TestMainWindowExternal::ctrlKeysKeepTheFocus() {
    QFETCH(int, key);
    Fixture f;
    f.open(QStringLiteral("Book"), ProjectType::Kindle);
    auto* tabs = f.get<QTabWidget>(QStringLiteral("SSTab"));
    tabs->setCurrentIndex(2);
    auto* front = f.get<QPlainTextEdit>(QStringLiteral("Front_Matter"));
    front->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(front, QStringLiteral("Dedicated"));
    // Press and release are sent separately, with Ctrl held for both.
    QTest::keyPress(front, Qt::Key(key), Qt::ControlModifier);
    QTest::keyRelease(front, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), front);
    // Keys go to whichever widget has the focus, so the text only grows if the focus stayed in the
    // box.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" to Ann"));
    QCOMPARE(front->toPlainText(), QStringLiteral("Dedicated to Ann"));
    // The key presses did not change the tab either.
    QCOMPARE(tabs->currentIndex(), 2);
}

// Ctrl+Tab and Ctrl+Shift+Tab change the tab, and the box left behind saves its text.
void TestMainWindowExternal::ctrlTabChangesTheTab() {
    Fixture f;
    f.open(QStringLiteral("Book"), ProjectType::Kindle);
    auto* tabs = f.get<QTabWidget>(QStringLiteral("SSTab"));
    tabs->setCurrentIndex(2);
    auto* front = f.get<QPlainTextEdit>(QStringLiteral("Front_Matter"));
    front->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(front, QStringLiteral("Dedication"));
    // Ctrl+Tab sent to the tab widget moves from page 2 to page 3, and the Front Matter box stores
    // its text as it is left.
    QTest::keyClick(tabs, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(tabs->currentIndex(), 3);
    QCOMPARE(f.env.store->projectText(QStringLiteral("Book"), QStringLiteral("Front Matter")),
             QStringLiteral("Dedication"));
    // Ctrl+Shift+Tab arrives as Key_Backtab with Shift held, and it goes back to page 2.
    QTest::keyClick(tabs, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(tabs->currentIndex(), 2);
}

// QTEST_MAIN makes the application and runs the slots; the moc include supplies the Q_OBJECT code
// for the class defined in this .cpp.
QTEST_MAIN(TestMainWindowExternal)
#include "tst_mainwindow_external.moc"
