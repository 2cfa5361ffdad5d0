// The chapter outline beside the chapter box: what it lists, where a click goes and what it
// saves, and how it follows the headings as they are typed and the texts as they are stored.
#include "support/windowfixture.h"

#include "app/mainwindow.h"
#include "app/outlinelist.h"
#include "app/tabviews.h"
#include "project/startup.h"
#include "text/crlftext.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

const QString kName = QStringLiteral("Tale");

QString heading(int n, const QString& title) {
    return QStringLiteral("<h2 id=\"chap%1\">%2</h2>\r\nText of chapter %1.").arg(n).arg(title);
}

struct Fixture : WindowFixture {
    // An ePUB book of 20 chapters named "Title N", chapter 5 empty and chapter 8 without a
    // heading, open on the Chapters tab.
    Fixture() {
        ColumnValues values;
        for (int n = 1; n <= 20; ++n) {
            QString text = heading(n, QStringLiteral("Title %1").arg(n));
            if (n == 3)
                text = heading(3, QStringLiteral("Sea <i>&amp;</i>\r\n Sky"));
            else if (n == 5)
                continue;
            else if (n == 8)
                text = QStringLiteral("No heading here.");
            values.append({QStringLiteral("Chapter%1").arg(n), text});
        }
        open(kName, ProjectType::Epub, values);
        showTab(TabChapters);
    }
    OutlineList* outline() const { return get<OutlineList>(QStringLiteral("Outline")); }
    QListWidgetItem* row(int row) const { return outline()->item(row); }
    void clickLine(int row) {
        QListWidget* list = outline();
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
};

} // namespace

class TestOutline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsTheChaptersByNumberAndName();
    void sitsBesideTheChapterBox();
    void clickGoesToTheChapterAndSavesTheOneLeft();
    void failedSaveKeepsTheChapter();
    void endsSwitchToTheirTabs();
    void followsTheHeadingBeingTyped();
    void followsTheChaptersAsStored();
    void followsReplaceAllInChaptersNotShown();
    void printChaptersListTheirTitleLines();
    void keyboardMovesOnlyOnEnter();
};

void TestOutline::listsTheChaptersByNumberAndName() {
    Fixture f;
    OutlineList* list = f.outline();
    QCOMPARE(list->chapterCount(), 20);
    QCOMPARE(list->count(), 22);
    QCOMPARE(f.row(0)->text(), QStringLiteral("Front Matter"));
    QCOMPARE(f.row(21)->text(), QStringLiteral("End Matter"));
    QCOMPARE(list->chapterLine(1), QStringLiteral("1  Title 1"));
    QCOMPARE(list->chapterLine(3), QStringLiteral("3  Sea & Sky"));
    QCOMPARE(list->chapterLine(8), QStringLiteral("8  Chapter 8"));
    QCOMPARE(list->chapterLine(20), QStringLiteral("20  Title 20"));
    // The empty chapter is listed, greyed.
    QCOMPARE(list->chapterLine(5), QStringLiteral("5"));
    QVERIFY(list->chapterShownEmpty(5));
    QVERIFY(!list->chapterShownEmpty(4));
    QVERIFY(f.row(5)->foreground().color() != f.row(4)->foreground().color());
    // The chapter on screen is the one selected.
    QCOMPARE(list->selectedChapter(), 1);
    QCOMPARE(list->currentItem(), f.row(1));
}

// The outline is on the Chapters tab, left of the chapter box, about 200 pixels wide, and the two
// share the width through a splitter.
void TestOutline::sitsBesideTheChapterBox() {
    Fixture f;
    auto* split = f.get<QSplitter>(QStringLiteral("ChapterSplitter"));
    QCOMPARE(split->indexOf(f.outline()), 0);
    QCOMPARE(split->indexOf(f.box(QStringLiteral("Chapter"))), 1);
    QVERIFY(f.outline()->isVisible());
    QVERIFY2(f.outline()->width() >= 150 && f.outline()->width() <= 260,
             qPrintable(QString::number(f.outline()->width())));
    f.window->resize(f.window->minimumSize());
    QTRY_COMPARE(f.window->width(), 960);
    QVERIFY(f.box(QStringLiteral("Chapter"))->width() > 2 * f.outline()->width());
    f.showTab(TabFrontMatter);
    QVERIFY(!f.outline()->isVisible());
}

// A click on chapter 17 saves the chapter being edited, as any move does, and shows the stored
// chapter 17.
void TestOutline::clickGoesToTheChapterAndSavesTheOneLeft() {
    Fixture f;
    f.type(QStringLiteral("Chapter"), QStringLiteral("Edited. "));
    const QString edited = f.boxText(QStringLiteral("Chapter"));
    f.clickLine(17);
    QCOMPARE(f.window->currentChapter(), 17);
    QCOMPARE(f.line(QStringLiteral("ChapterNum")), QStringLiteral("17"));
    QCOMPARE(f.boxText(QStringLiteral("Chapter")), crlf::toWidget(heading(17, QStringLiteral("Title 17"))));
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter1")), crlf::toStored(edited));
    QCOMPARE(f.outline()->selectedChapter(), 17);
    QVERIFY(!f.window->session().isDirty(Field::Chapter));
    QVERIFY(f.env.prompter.messages.isEmpty());

    // The chapter on screen again: nothing moves, nothing is saved.
    f.clickLine(17);
    QCOMPARE(f.window->currentChapter(), 17);
    QVERIFY(f.env.prompter.messages.isEmpty());
    // An empty chapter can be chosen, to be written.
    f.clickLine(5);
    QCOMPARE(f.window->currentChapter(), 5);
    QCOMPARE(f.boxText(QStringLiteral("Chapter")), QString());
}

// A save the store refuses keeps the chapter on screen, with its number and its line.
void TestOutline::failedSaveKeepsTheChapter() {
    Fixture f;
    f.type(QStringLiteral("Chapter"), QStringLiteral("Only on screen. "));
    const QString typed = f.boxText(QStringLiteral("Chapter"));
    const QString journal = readLinkLine(f.env.paths.linkFile()) + QStringLiteral("-journal");
    QVERIFY(QDir().mkdir(journal));
    f.clickLine(17);
    QVERIFY(QDir().rmdir(journal));
    QCOMPARE(f.env.prompter.messages.size(), 1);
    QVERIFY(f.env.prompter.messages[0].text.startsWith(QStringLiteral("Unable to save the chapter 1")));
    QCOMPARE(f.window->currentChapter(), 1);
    QCOMPARE(f.line(QStringLiteral("ChapterNum")), QStringLiteral("1"));
    QCOMPARE(f.boxText(QStringLiteral("Chapter")), typed);
    QCOMPARE(f.outline()->selectedChapter(), 1);
    QCOMPARE(f.outline()->currentItem(), f.row(1));
    QVERIFY(f.window->session().isDirty(Field::Chapter));
}

// Front Matter and End Matter switch to their tabs, saving the chapter as a tab change does.
void TestOutline::endsSwitchToTheirTabs() {
    Fixture f;
    f.type(QStringLiteral("Chapter"), QStringLiteral("Edited. "));
    const QString edited = f.boxText(QStringLiteral("Chapter"));
    f.clickLine(0);
    QCOMPARE(f.tabs()->currentIndex(), int(TabFrontMatter));
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter1")), crlf::toStored(edited));
    QVERIFY(!f.box(QStringLiteral("Front_Matter"))->hasFocus());
    f.showTab(TabChapters);
    QCOMPARE(f.outline()->selectedChapter(), 1);
    f.clickLine(21);
    QCOMPARE(f.tabs()->currentIndex(), int(TabEndMatter));
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// A heading typed in the chapter shows in its line once typing stops; a move right after typing
// takes the new name along; a chapter past the last one gets its line as it is written.
void TestOutline::followsTheHeadingBeingTyped() {
    Fixture f;
    QPlainTextEdit* chapter = f.box(QStringLiteral("Chapter"));
    f.focus(QStringLiteral("Chapter"));
    QTextCursor c = chapter->textCursor();
    c.setPosition(int(QStringLiteral("<h2 id=\"chap1\">Title").size()));
    chapter->setTextCursor(c);
    QTest::keyClicks(chapter, QStringLiteral(" Changed"));
    QTRY_COMPARE(f.outline()->chapterLine(1), QStringLiteral("1  Title Changed 1"));

    // Typed, then away at once: the line of the chapter left has the typed name.
    QTest::keyClicks(chapter, QStringLiteral(" Again"));
    f.clickLine(2);
    QCOMPARE(f.outline()->chapterLine(1), QStringLiteral("1  Title Changed Again 1"));

    // Chapter 23 is written: it is listed, chapters 21 and 22 greyed before it.
    f.get<QLineEdit>(QStringLiteral("ChapterNum"))->setText(QStringLiteral("23"));
    QCOMPARE(f.window->currentChapter(), 23);
    QCOMPARE(f.outline()->selectedChapter(), 23);
    f.type(QStringLiteral("Chapter"), QStringLiteral("<h2 id=\"chap23\">Late</h2>"));
    QTRY_COMPARE(f.outline()->chapterLine(23), QStringLiteral("23  Late"));
    QVERIFY(f.outline()->chapterShownEmpty(22));
    QCOMPARE(f.row(f.outline()->count() - 1)->text(), QStringLiteral("End Matter"));
}

// Texts stored by another program, and a project chosen anew, are listed as stored.
void TestOutline::followsTheChaptersAsStored() {
    Fixture f;
    QVERIFY(f.env.store->editProjectRow(kName,
                                        {{QStringLiteral("Chapter2"), heading(2, QStringLiteral("Renamed"))},
                                         {QStringLiteral("Chapter30"), QStringLiteral("Far")}}));
    f.window->followStore();
    QCOMPARE(f.outline()->chapterLine(2), QStringLiteral("2  Renamed"));
    QCOMPARE(f.outline()->chapterCount(), 30);
    QCOMPARE(f.outline()->chapterLine(30), QStringLiteral("30  Chapter 30"));

    f.add(QStringLiteral("Other"), ProjectType::Epub,
          {{QStringLiteral("Chapter1"), heading(1, QStringLiteral("Only"))}});
    f.select(QStringLiteral("Other"));
    QCOMPARE(f.outline()->chapterCount(), 1);
    QCOMPARE(f.outline()->chapterLine(1), QStringLiteral("1  Only"));
    QCOMPARE(f.outline()->selectedChapter(), 1);
}

// "Replace All" across the book renames chapters that are not on screen: their lines follow.
void TestOutline::followsReplaceAllInChaptersNotShown() {
    Fixture f;
    f.focus(QStringLiteral("Chapter"));
    QTest::keyClick(f.box(QStringLiteral("Chapter")), Qt::Key_H, Qt::ControlModifier);
    f.get<QLineEdit>(QStringLiteral("FindText"))->setText(QStringLiteral("Title"));
    f.get<QLineEdit>(QStringLiteral("ReplaceText"))->setText(QStringLiteral("Part"));
    f.get<QRadioButton>(QStringLiteral("FindWholeBook"))->setChecked(true);
    f.click(QStringLiteral("ReplaceAll"));
    QCOMPARE(f.outline()->chapterLine(7), QStringLiteral("7  Part 7"));
    QCOMPARE(f.outline()->chapterLine(20), QStringLiteral("20  Part 20"));
    QTRY_COMPARE(f.outline()->chapterLine(1), QStringLiteral("1  Part 1"));
}

// A print book's chapters have no headings: the outline lists the title line the print book sets,
// and follows it as it is typed.
void TestOutline::printChaptersListTheirTitleLines() {
    WindowFixture f;
    f.open(QStringLiteral("Stone"), ProjectType::Print,
           {{QStringLiteral("Chapter1"), QStringLiteral("\r\nThe Pool\r\nShe swam.")},
            {QStringLiteral("Chapter2"), QStringLiteral("The Shore\r\nShe walked.")}});
    f.showTab(TabChapters);
    auto* outline = f.get<OutlineList>(QStringLiteral("Outline"));
    QCOMPARE(outline->chapterLine(1), QStringLiteral("1  The Pool"));
    QCOMPARE(outline->chapterLine(2), QStringLiteral("2  The Shore"));
    QPlainTextEdit* chapter = f.box(QStringLiteral("Chapter"));
    f.focus(QStringLiteral("Chapter"));
    QTextCursor c = chapter->textCursor();
    c.setPosition(int(QStringLiteral("\nThe Pool").size()));
    chapter->setTextCursor(c);
    QTest::keyClicks(chapter, QStringLiteral(" of Tears"));
    QTRY_COMPARE(outline->chapterLine(1), QStringLiteral("1  The Pool of Tears"));
}

// The arrow keys walk the list without leaving the chapter on screen; Enter goes.
void TestOutline::keyboardMovesOnlyOnEnter() {
    Fixture f;
    f.focus(QStringLiteral("Outline"));
    QTest::keyClick(f.outline(), Qt::Key_Down);
    QTest::keyClick(f.outline(), Qt::Key_Down);
    QCOMPARE(f.window->currentChapter(), 1);
    QCOMPARE(f.outline()->currentItem(), f.row(3));
    QTest::keyClick(f.outline(), Qt::Key_Return);
    QCOMPARE(f.window->currentChapter(), 3);
    QVERIFY(f.outline()->hasFocus());
    QCOMPARE(f.outline()->currentItem(), f.row(3));
    // Ctrl+Tab leaves the list for the next tab, as it leaves the chapter box.
    QTest::keyClick(f.outline(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(f.tabs()->currentIndex(), int(TabEndMatter));
}

QTEST_MAIN(TestOutline)
#include "tst_outline.moc"
