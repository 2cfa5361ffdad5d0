// The find bar in the window: opening and closing it, Next and Previous across the book's texts
// (switching tab and chapter), Replace, Replace All with its count, its undo in the boxes and in
// chapters that were not on screen, and what it stores.
#include "support/windowfixture.h"

#include "app/tabviews.h"
#include "store/schema.h"
#include "text/crlftext.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

const QString kName = QStringLiteral("Tale");

// A book where "lamp" stands in several cases and forms, in chapters 2, 5 and 7, the Front Matter
// and the End Matter; chapter 1 has none.
struct Book : WindowFixture {
    // Stores chapters 1, 2, 3, 5 and 7 only, with CRLF line ends, while the boxes show "\n", as
    // later comparisons of boxText() with stored() show. It ends on the Chapters tab with the
    // Chapter box focused, so the Ctrl+H in search() reaches a box, and searches begin in chapter
    // 1, the chapter on screen.
    Book() {
        add(kName, ProjectType::Epub,
            {{QStringLiteral("Front Matter"), QStringLiteral("<p>A lamp and the Lamp</p>")},
             {schema::chapterColumn(1), QStringLiteral("Chapter 1\r\nno match here")},
             {schema::chapterColumn(2), QStringLiteral("Chapter 2\r\nlampshade")},
             {schema::chapterColumn(3), QStringLiteral("Chapter 3\r\nnothing")},
             {schema::chapterColumn(5), QStringLiteral("Chapter 5\r\nthe lamp, the LAMP\r\nlamp's light")},
             {schema::chapterColumn(7), QStringLiteral("Chapter 7\r\nLamp")},
             {QStringLiteral("End Matter"), QStringLiteral("<p>lamp.</p>")}});
        open(kName);
        showTab(TabChapters);
        focus(QStringLiteral("Chapter"));
    }

    QLineEdit* findField() const { return get<QLineEdit>(QStringLiteral("FindText")); }
    // The FindStatus label's text; an empty string means the bar is reporting nothing.
    QString said() const { return get<QLabel>(QStringLiteral("FindStatus"))->text(); }
    // Flags are single letters in any order: c for match case, w for whole words, r for regular
    // expression. A missing letter unchecks its box, so each call sets all three options; "rw"
    // checks the regular expression and whole words and clears match case. wholeBook picks one of
    // the two scope radio buttons.
    void setOptions(const QString& flags, bool wholeBook) {
        get<QCheckBox>(QStringLiteral("FindMatchCase"))->setChecked(flags.contains(u'c'));
        get<QCheckBox>(QStringLiteral("FindWholeWords"))->setChecked(flags.contains(u'w'));
        get<QCheckBox>(QStringLiteral("FindRegex"))->setChecked(flags.contains(u'r'));
        get<QRadioButton>(wholeBook ? QStringLiteral("FindWholeBook") : QStringLiteral("FindThisText"))
            ->setChecked(true);
    }
    // Opens the bar with Ctrl+H from the focused control and types the pattern and replacement.
    void search(const QString& pattern, const QString& flags, bool wholeBook,
                const QString& replacement = {}) {
        // Ctrl+H goes to whichever widget has the focus, so the caller must have focused a box or
        // the bar first. The pattern is typed after the bar opens, so it replaces any text the bar
        // took from a selection.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_H, Qt::ControlModifier);
        findField()->setText(pattern);
        // Always written, so a call without a replacement clears the one a previous search left.
        get<QLineEdit>(QStringLiteral("ReplaceText"))->setText(replacement);
        setOptions(flags, wholeBook);
    }
    // Where the selection is: the text, the selection's start, and what is selected.
    QString where() const {
        // Any tab other than Chapters, Front Matter and End Matter maps to the Header box. On
        // Chapters the place is the current chapter number, giving "chapter 5|14|lamp"; elsewhere
        // it is the box's name, as in "End_Matter|3|lamp". Offsets count the line end as one
        // character: "Chapter 5" fills 0–8, the line end is 9 and "the " is 10–13, so the first
        // lamp starts at 14.
        const int tab = tabs()->currentIndex();
        const QString boxName = tab == TabChapters      ? QStringLiteral("Chapter")
                                : tab == TabFrontMatter ? QStringLiteral("Front_Matter")
                                : tab == TabEndMatter   ? QStringLiteral("End_Matter")
                                                        : QStringLiteral("Header");
        const QString place =
            tab == TabChapters ? QStringLiteral("chapter %1").arg(window->currentChapter()) : boxName;
        const QTextCursor c = box(boxName)->textCursor();
        return QStringLiteral("%1|%2|%3").arg(place).arg(c.selectionStart()).arg(c.selectedText());
    }
    // Shows the tab that holds the box and focuses it before Ctrl+Z, so the key reaches that box's
    // own undo stack; any other name goes to the Header tab.
    void undoIn(const QString& boxName) {
        showTab(boxName == QLatin1String("Chapter")        ? TabChapters
                : boxName == QLatin1String("Front_Matter") ? TabFrontMatter
                : boxName == QLatin1String("End_Matter")   ? TabEndMatter
                                                           : TabHeader);
        focus(boxName);
        QTest::keyClick(box(boxName), Qt::Key_Z, Qt::ControlModifier);
    }
};

} // namespace

class TestFindBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void openAndCloseKeepTheFocusInTheBox();
    void accessKeysAreTheBarsOwn();
    void nextAcrossTheBook_data();
    void nextAcrossTheBook();
    void previousGoesBackAndWraps();
    void thisTextStaysInItsBox();
    void leavingAnEditedChapterSavesIt();
    void toldInTheBar_data();
    void toldInTheBar();
    void replaceSelectedMatchThenNext();
    void replaceAllCountsAndStores_data();
    void replaceAllCountsAndStores();
    void undoAfterReplaceAllInTheBox();
    void chapterNotOnScreenUndoneWhenShown();
};

void TestFindBar::openAndCloseKeepTheFocusInTheBox() {
    Book f;
    QWidget* bar = f.get(QStringLiteral("FindBar"));
    QVERIFY(!bar->isVisible());
    f.selectIn(QStringLiteral("Chapter"), 10, 2); // "no"
    // Ctrl+F with a selection inside one line copies it into the find field and focuses the field,
    // while the replace field stays hidden; Esc hides the bar and gives the focus back to the box.
    QTest::keyClick(f.box(QStringLiteral("Chapter")), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(f.findField()->hasFocus());
    QCOMPARE(f.findField()->text(), QStringLiteral("no"));
    QVERIFY(!f.get(QStringLiteral("ReplaceText"))->isVisible());
    QTest::keyClick(f.findField(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(f.box(QStringLiteral("Chapter"))->hasFocus());

    // Ctrl+H shows the replace field too; a selection over a line end does not become the text
    // to find.
    f.selectIn(QStringLiteral("Chapter"), 0, 12);
    QTest::keyClick(f.box(QStringLiteral("Chapter")), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(f.get(QStringLiteral("ReplaceText"))->isVisible());
    // Offsets 0–12 span "Chapter 1", the line end and "no", so the field keeps the "no" from the
    // Ctrl+F above.
    QCOMPARE(f.findField()->text(), QStringLiteral("no"));
    // The whole bar fits the window at its smallest: every field and button of it lies inside.
    f.window->resize(f.window->minimumSize());
    // The window does not shrink below 960 by 640, so the check runs at that size; processEvents
    // lets the bar lay out again before positions are read.
    QCOMPARE(f.window->size(), QSize(960, 640));
    QApplication::processEvents();
    for (const QWidget* w : bar->findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        // Each visible descendant's rectangle is mapped into window coordinates and must lie
        // wholly inside the window; the failure message names the widget with its position and
        // size.
        const QRect r(w->mapTo(f.window.get(), QPoint(0, 0)), w->size());
        QVERIFY2(f.window->rect().contains(r), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5")
                                                              .arg(w->objectName())
                                                              .arg(r.x())
                                                              .arg(r.y())
                                                              .arg(r.width())
                                                              .arg(r.height())));
    }
    QTest::keyClick(f.findField(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());

    // From anywhere in the window; Esc then goes to the box of the tab on screen.
    f.leaveToQuit();
    // Ctrl+F is sent to the CommandQuit button, not to a box. Esc then focuses the Chapter box
    // because the Chapters tab is the one on screen.
    QTest::keyClick(f.get(QStringLiteral("CommandQuit")), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(bar->isVisible());
    QVERIFY(f.findField()->hasFocus());
    QVERIFY(!f.get(QStringLiteral("ReplaceText"))->isVisible());
    QTest::keyClick(f.findField(), Qt::Key_Escape);
    QVERIFY(f.box(QStringLiteral("Chapter"))->hasFocus());
}

namespace {

// The access key of a caption ("&Next" gives N; "&&" is a plain ampersand), or none.
QChar accessKey(const QString& caption) {
    // The loop stops one short of the end, so a trailing '&' gives no key. A single '&' returns
    // the next character in upper case, so "&next" and "&Next" both give N. The extra ++i skips
    // "&&" whole, so "Find && Replace" gives none and "A&&&B" gives B.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return caption[i + 1].toUpper();
        ++i;
    }
    // A null QChar, which the caller tests with isNull().
    return {};
}

} // namespace

// On every tab the bar can be used from, no key of the bar is the key of another control shown.
void TestFindBar::accessKeysAreTheBarsOwn() {
    Book f;
    // The bar is opened once, with its replace controls, and each tab is then shown in turn; the
    // checks rely on the bar staying shown across tab changes.
    QTest::keyClick(f.box(QStringLiteral("Chapter")), Qt::Key_H, Qt::ControlModifier);
    QWidget* bar = f.get(QStringLiteral("FindBar"));
    for (int tab : {TabProjectInfo, TabHeader, TabFrontMatter, TabChapters, TabEndMatter, TabMakeFiles}) {
        f.showTab(tab);
        QString barKeys;
        QString otherKeys;
        // Skips captions without a key and widgets hidden on this tab, then files the key by
        // whether the bar contains the widget. Labels count only with a buddy, since only then
        // does their key move the focus.
        const auto note = [&](QWidget* w, const QString& caption) {
            const QChar key = accessKey(caption);
            if (key.isNull() || !w->isVisible())
                return;
            (bar->isAncestorOf(w) ? barKeys : otherKeys) += key;
        };
        for (QAbstractButton* b : f.window->findChildren<QAbstractButton*>())
            note(b, b->text());
        for (QLabel* l : f.window->findChildren<QLabel*>())
            if (l->buddy())
                note(l, l->text());
        // At least four keys must come from the bar, so the check cannot pass while the bar's
        // buttons are hidden. Each bar key must occur once in the bar and never among the tab's
        // other visible controls.
        QVERIFY2(barKeys.size() >= 4, qPrintable(barKeys));
        for (QChar key : barKeys) {
            QVERIFY2(!otherKeys.contains(key), qPrintable(QStringLiteral("tab %1: %2").arg(tab).arg(key)));
            QCOMPARE(barKeys.count(key), 1);
        }
    }
}

// Each row lists where successive Next presses land from chapter 1, in the form where() returns.
// The order runs through chapters 2, 5 and 7, then the End Matter, then the Front Matter, and
// wraps to the first match, which ends each list. Match case drops LAMP and Lamp; whole words
// drops lampshade and lamp's, so chapter 2 has none and chapter 5 keeps 14 and 24.
void TestFindBar::nextAcrossTheBook_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags"); // c: match case, w: whole words, r: regular expression
    QTest::addColumn<QStringList>("visits");

    QTest::newRow("any case") << "lamp"
                              << "" << QStringList{"chapter 2|10|lamp",   "chapter 5|14|lamp",
                                                   "chapter 5|24|LAMP",   "chapter 5|29|lamp",
                                                   "chapter 7|10|Lamp",   "End_Matter|3|lamp",
                                                   "Front_Matter|5|lamp", "Front_Matter|18|Lamp",
                                                   "chapter 2|10|lamp"};
    QTest::newRow("match case") << "lamp"
                                << "c" << QStringList{"chapter 2|10|lamp",   "chapter 5|14|lamp",
                                                      "chapter 5|29|lamp",   "End_Matter|3|lamp",
                                                      "Front_Matter|5|lamp", "chapter 2|10|lamp"};
    QTest::newRow("whole words") << "lamp"
                                 << "w" << QStringList{"chapter 5|14|lamp",   "chapter 5|24|LAMP",
                                                       "chapter 7|10|Lamp",   "End_Matter|3|lamp",
                                                       "Front_Matter|5|lamp", "Front_Matter|18|Lamp",
                                                       "chapter 5|14|lamp"};
    // With match case, L\w+ needs a capital L, so only LAMP at 24 in chapter 5, Lamp in chapter 7
    // and Lamp at 18 in the Front Matter match.
    QTest::newRow("regular expression")
        << "L\\w+"
        << "cr"
        << QStringList{"chapter 5|24|LAMP", "chapter 7|10|Lamp", "Front_Matter|18|Lamp", "chapter 5|24|LAMP"};
}

void TestFindBar::nextAcrossTheBook() {
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QStringList, visits);
    Book f;
    f.search(pattern, flags, true);
    QStringList seen;
    // F3 from the find field, then Enter in it, then the Next button: all go to the next match.
    for (qsizetype i = 0; i < visits.size(); ++i) {
        // i % 3 cycles the three ways forward: F3 on visits 0, 3 and 6, Return on 1, 4 and 7, the
        // Next button on 2, 5 and 8.
        if (i % 3 == 0)
            QTest::keyClick(f.findField(), Qt::Key_F3);
        else if (i % 3 == 1)
            QTest::keyClick(f.findField(), Qt::Key_Return);
        else
            f.click(QStringLiteral("FindNext"));
        seen << f.where();
    }
    QCOMPARE(seen, visits);
    // Wrapping around the book leaves nothing in the status.
    QVERIFY(f.said().isEmpty());
    // The focus stayed in the bar all along.
    QVERIFY(f.findField()->hasFocus() || f.get(QStringLiteral("FindNext"))->hasFocus());
}

void TestFindBar::previousGoesBackAndWraps() {
    Book f;
    f.search(QStringLiteral("lamp"), QStringLiteral("w"), true);
    QStringList seen;
    // Shift+Return, Shift+F3 and the Previous button all go back. From chapter 1 the first step
    // wraps to the Front Matter's last match at 18, then runs through the End Matter to chapter 7,
    // the reverse of the Next order.
    QTest::keyClick(f.findField(), Qt::Key_Return, Qt::ShiftModifier);
    seen << f.where();
    QTest::keyClick(f.findField(), Qt::Key_F3, Qt::ShiftModifier);
    seen << f.where();
    f.click(QStringLiteral("FindPrevious"));
    seen << f.where();
    QTest::keyClick(f.findField(), Qt::Key_F3, Qt::ShiftModifier);
    seen << f.where();
    QCOMPARE(seen, (QStringList{"Front_Matter|18|Lamp", "Front_Matter|5|lamp", "End_Matter|3|lamp",
                                "chapter 7|10|Lamp"}));

    // F3 pressed in a box searches from its cursor, and the focus follows the match into its box.
    f.focus(QStringLiteral("Chapter"));
    // The Chapter box still selects Lamp at 10 in chapter 7, so the next whole-word match after it
    // is the End Matter's lamp at 3.
    QTest::keyClick(f.box(QStringLiteral("Chapter")), Qt::Key_F3);
    QCOMPARE(f.where(), QStringLiteral("End_Matter|3|lamp"));
    QVERIFY(f.box(QStringLiteral("End_Matter"))->hasFocus());
}

void TestFindBar::thisTextStaysInItsBox() {
    Book f;
    // Setting the chapter number to 5 brings chapter 5 into the Chapter box, as where() below
    // shows.
    f.get<QLineEdit>(QStringLiteral("ChapterNum"))->setText(QStringLiteral("5"));
    f.focus(QStringLiteral("Chapter"));
    f.search(QStringLiteral("lamp"), QString(), false);
    QStringList seen;
    // With This Text chosen, four Next presses visit 14, 24 and 29 and wrap to 14 inside chapter
    // 5; Previous from 14 then wraps back to 29.
    for (int i = 0; i < 4; ++i) {
        f.click(QStringLiteral("FindNext"));
        seen << f.where();
    }
    f.click(QStringLiteral("FindPrevious"));
    seen << f.where();
    QCOMPARE(seen, (QStringList{"chapter 5|14|lamp", "chapter 5|24|LAMP", "chapter 5|29|lamp",
                                "chapter 5|14|lamp", "chapter 5|29|lamp"}));
}

void TestFindBar::leavingAnEditedChapterSavesIt() {
    Book f;
    QPlainTextEdit* chapter = f.box(QStringLiteral("Chapter"));
    chapter->moveCursor(QTextCursor::End);
    // Makes chapter 1 edited but not yet stored.
    QTest::keyClicks(chapter, QStringLiteral(" now"));
    QTest::keyClick(chapter, Qt::Key_F3); // nothing to find yet: opens the bar
    QVERIFY(f.findField()->hasFocus());
    f.findField()->setText(QStringLiteral("lampshade"));
    f.setOptions(QString(), true);
    // Finding lampshade moves to chapter 2, which leaves chapter 1. Chapter 1 must then be stored
    // with CRLF line ends and its dirty mark cleared.
    QTest::keyClick(f.findField(), Qt::Key_Return);
    QCOMPARE(f.where(), QStringLiteral("chapter 2|10|lampshade"));
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter1")), QStringLiteral("Chapter 1\r\nno match here now"));
    QVERIFY(!f.window->session().isDirty(Field::Chapter));
}

// told is checked as a prefix. The quotes around the pattern are curly. x* matches only empty
// strings, and a search that finds only empty matches is reported as not found.
void TestFindBar::toldInTheBar_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("wholeBook");
    QTest::addColumn<QString>("told");
    QTest::newRow("invalid regular expression")
        << "(lamp"
        << "r" << true << "The regular expression is not valid: missing closing parenthesis";
    QTest::newRow("not in the book") << "candle"
                                     << "" << true << "\u201ccandle\u201d was not found in the book.";
    QTest::newRow("not in this text") << "Lamp"
                                      << "c" << false << "\u201cLamp\u201d was not found in this text.";
    QTest::newRow("only empty matches") << "x*"
                                        << "r" << true << "\u201cx*\u201d was not found in the book.";
}

void TestFindBar::toldInTheBar() {
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(bool, wholeBook);
    QFETCH(QString, told);
    Book f;
    // Read before the search, so the test can show that a failed search moves neither the tab nor
    // the selection.
    const QString before = f.where();
    // A replacement is given, so Replace All below would change text if anything matched.
    f.search(pattern, flags, wholeBook, QStringLiteral("x"));
    QTest::keyClick(f.findField(), Qt::Key_Return);
    QVERIFY2(f.said().startsWith(told), qPrintable(f.said()));
    QCOMPARE(f.where(), before);
    // No message box was raised; the report is in the bar only.
    QVERIFY(f.env.prompter.messageTexts().isEmpty());
    // Replace All says the same and changes nothing.
    f.click(QStringLiteral("ReplaceAll"));
    // Only the message's first word is compared after Replace All: "The" for the invalid
    // expression, the quoted pattern for the others.
    QVERIFY(f.said().startsWith(told.left(told.indexOf(u' '))));
    // Chapter 1 is still on screen, unchanged, and no field is dirty.
    QCOMPARE(f.boxText(QStringLiteral("Chapter")), QStringLiteral("Chapter 1\nno match here"));
    QVERIFY(!f.window->session().hasDirtyFields());
    // Typing another pattern clears what was said.
    QTest::keyClick(f.findField(), Qt::Key_A);
    QVERIFY(f.said().isEmpty());
}

void TestFindBar::replaceSelectedMatchThenNext() {
    Book f;
    f.get<QLineEdit>(QStringLiteral("ChapterNum"))->setText(QStringLiteral("5"));
    f.focus(QStringLiteral("Chapter"));
    // Whole words and a case-blind search, with \1 putting the captured letter back: lamp becomes
    // light and LAMP becomes Light, while lamp's is not a whole word and stays.
    f.search(QStringLiteral("(l)amp"), QStringLiteral("rw"), false, QStringLiteral("\\1ight"));
    // Nothing selected yet: Replace only selects the first match.
    f.click(QStringLiteral("ReplaceOne"));
    QCOMPARE(f.where(), QStringLiteral("chapter 5|14|lamp"));
    f.click(QStringLiteral("ReplaceOne"));
    QCOMPARE(f.boxText(QStringLiteral("Chapter")),
             QStringLiteral("Chapter 5\nthe light, the LAMP\nlamp's light"));
    // "light" is one character longer than "lamp", so LAMP moves from 24 to 25 and is selected as
    // the next match.
    QCOMPARE(f.where(), QStringLiteral("chapter 5|25|LAMP"));
    f.click(QStringLiteral("ReplaceOne"));
    QCOMPARE(f.boxText(QStringLiteral("Chapter")),
             QStringLiteral("Chapter 5\nthe light, the Light\nlamp's light"));
    // Each replacement is one undo step, and is an edit of the chapter.
    QVERIFY(f.window->session().isDirty(Field::Chapter));
    // One Ctrl+Z takes back only the last replacement: LAMP returns and the first light stays.
    f.undoIn(QStringLiteral("Chapter"));
    QCOMPARE(f.boxText(QStringLiteral("Chapter")),
             QStringLiteral("Chapter 5\nthe light, the LAMP\nlamp's light"));
}

// told is compared whole and uses the singular for one replacement or one text.
void TestFindBar::replaceAllCountsAndStores_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<bool>("wholeBook");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("told");
    // The stored texts afterwards: Front Matter, chapters 1, 2, 5, 7, End Matter.
    QTest::addColumn<QStringList>("stored");

    // Case-blind, lampshade included: Front Matter 2, chapter 2 1, chapter 5 3, chapter 7 1, End
    // Matter 1, so 8 replacements in 5 texts, each written as lower-case candle.
    QTest::newRow("whole book, any case")
        << "lamp"
        << "" << true << "candle"
        << "8 replacements in 5 texts"
        << QStringList{"<p>A candle and the candle</p>",
                       "Chapter 1\r\nno match here",
                       "Chapter 2\r\ncandleshade",
                       "Chapter 5\r\nthe candle, the candle\r\ncandle's light",
                       "Chapter 7\r\ncandle",
                       "<p>candle.</p>"};
    // Match case and whole words skip Lamp, LAMP, lampshade and lamp's, leaving the lower-case
    // lamp in the Front Matter, chapter 5 and the End Matter: 3 in 3 texts.
    QTest::newRow("whole book, whole words and case")
        << "lamp"
        << "cw" << true << "candle"
        << "3 replacements in 3 texts"
        << QStringList{"<p>A candle and the Lamp</p>",
                       "Chapter 1\r\nno match here",
                       "Chapter 2\r\nlampshade",
                       "Chapter 5\r\nthe candle, the LAMP\r\nlamp's light",
                       "Chapter 7\r\nLamp",
                       "<p>candle.</p>"};
    // \1 is the word before and \2 the captured l or L, so "A lamp" gives "light of A" and "the
    // LAMP" gives "Light of the". lamp's starts a line with no word and space before it, so it
    // stays: 2 in the Front Matter and 2 in chapter 5, 4 in 2 texts.
    QTest::newRow("whole book, captures")
        << "(\\w+) (L)amp"
        << "r" << true << "\\2ight of \\1"
        << "4 replacements in 2 texts"
        << QStringList{"<p>light of A and Light of the</p>",
                       "Chapter 1\r\nno match here",
                       "Chapter 2\r\nlampshade",
                       "Chapter 5\r\nlight of the, Light of the\r\nlamp's light",
                       "Chapter 7\r\nLamp",
                       "<p>lamp.</p>"};
    // This Text with chapter 1 on screen changes only chapter 1's heading; the other chapters keep
    // "Chapter".
    QTest::newRow("this text: the chapter on screen")
        << "Chapter"
        << "" << false << "Part"
        << "1 replacement in 1 text"
        << QStringList{"<p>A lamp and the Lamp</p>", "Part 1\r\nno match here",
                       "Chapter 2\r\nlampshade",     "Chapter 5\r\nthe lamp, the LAMP\r\nlamp's light",
                       "Chapter 7\r\nLamp",          "<p>lamp.</p>"};
}

void TestFindBar::replaceAllCountsAndStores() {
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(bool, wholeBook);
    QFETCH(QString, replacement);
    QFETCH(QString, told);
    QFETCH(QStringList, stored);
    Book f;
    f.search(pattern, flags, wholeBook, replacement);
    f.click(QStringLiteral("ReplaceAll"));
    QCOMPARE(f.said(), told);
    // Chapter 3 is not compared; no row has a match in it.
    const QStringList columns{QStringLiteral("Front Matter"), schema::chapterColumn(1),
                              schema::chapterColumn(2),       schema::chapterColumn(5),
                              schema::chapterColumn(7),       QStringLiteral("End Matter")};
    QStringList now;
    for (const QString& column : columns)
        now << f.stored(kName, column);
    QCOMPARE(now, stored);
    // The texts on screen show what is stored, and nothing is left to save.
    QCOMPARE(crlf::toStored(f.boxText(QStringLiteral("Front_Matter"))), stored[0]);
    QCOMPARE(crlf::toStored(f.boxText(QStringLiteral("Chapter"))), stored[1]);
    QCOMPARE(crlf::toStored(f.boxText(QStringLiteral("End_Matter"))), stored[5]);
    QVERIFY(!f.window->session().hasDirtyFields());
    QVERIFY(f.env.prompter.messageTexts().isEmpty());
}

void TestFindBar::undoAfterReplaceAllInTheBox() {
    Book f;
    // Chapter 5 is put on screen, so Replace All changes a chapter that is shown as well as
    // chapters that are not.
    f.get<QLineEdit>(QStringLiteral("ChapterNum"))->setText(QStringLiteral("5"));
    f.showTab(TabFrontMatter);
    f.focus(QStringLiteral("Front_Matter"));
    QPlainTextEdit* front = f.box(QStringLiteral("Front_Matter"));
    front->moveCursor(QTextCursor::End);
    // The typed paragraph is an unsaved edit, and Replace All counts its lamp too: the 8 stored
    // matches plus this one give 9 in 5 texts.
    QTest::keyClicks(front, QStringLiteral("<p>lamp</p>"));
    f.search(QStringLiteral("lamp"), QString(), true, QStringLiteral("candle"));
    f.click(QStringLiteral("ReplaceAll"));
    QCOMPARE(f.said(), QStringLiteral("9 replacements in 5 texts"));
    QCOMPARE(front->toPlainText(), QStringLiteral("<p>A candle and the candle</p><p>candle</p>"));

    // The first undo takes back the whole Replace All in this box as a single step; the second
    // undoes the typing.
    f.undoIn(QStringLiteral("Front_Matter"));
    QCOMPARE(front->toPlainText(), QStringLiteral("<p>A lamp and the Lamp</p><p>lamp</p>"));
    f.undoIn(QStringLiteral("Front_Matter"));
    QCOMPARE(front->toPlainText(), QStringLiteral("<p>A lamp and the Lamp</p>"));
    // Undone is edited: leaving the box stores it.
    f.leaveToQuit();
    QCOMPARE(f.stored(kName, QStringLiteral("Front Matter")), QStringLiteral("<p>A lamp and the Lamp</p>"));

    // The chapter on screen has its undo step too; the other chapters stay replaced.
    QCOMPARE(f.boxText(QStringLiteral("Chapter")),
             QStringLiteral("Chapter 5\nthe candle, the candle\ncandle's light"));
    // Undo in the Chapter box reverts only chapter 5, the chapter on screen; chapter 7 keeps
    // candle in the store.
    f.undoIn(QStringLiteral("Chapter"));
    QCOMPARE(f.boxText(QStringLiteral("Chapter")),
             QStringLiteral("Chapter 5\nthe lamp, the LAMP\nlamp's light"));
    QCOMPARE(f.stored(kName, schema::chapterColumn(7)), QStringLiteral("Chapter 7\r\ncandle"));
}

void TestFindBar::chapterNotOnScreenUndoneWhenShown() {
    Book f;
    // Whole words skips lampshade and lamp's, so with chapter 1 on screen: Front Matter 2, chapter
    // 5 2, chapter 7 1 and End Matter 1, 6 in 4 texts.
    f.search(QStringLiteral("lamp"), QStringLiteral("w"), true, QStringLiteral("candle"));
    f.click(QStringLiteral("ReplaceAll"));
    QCOMPARE(f.said(), QStringLiteral("6 replacements in 4 texts"));
    // A second Replace All over a chapter not on screen is a second undo step there.
    f.findField()->setText(QStringLiteral("candle, the"));
    f.setOptions(QString(), true);
    f.click(QStringLiteral("ReplaceAll"));
    QCOMPARE(f.said(), QStringLiteral("1 replacement in 1 text"));
    QCOMPARE(f.stored(kName, schema::chapterColumn(5)),
             QStringLiteral("Chapter 5\r\nthe candle candle\r\nlamp's light"));

    // Moving to chapter 5 shows its stored text, and both Replace All steps are on its undo stack,
    // so two undos step back through them.
    f.get<QLineEdit>(QStringLiteral("ChapterNum"))->setText(QStringLiteral("5"));
    QCOMPARE(f.boxText(QStringLiteral("Chapter")),
             QStringLiteral("Chapter 5\nthe candle candle\nlamp's light"));
    // Showing it changed nothing to store.
    QVERIFY(!f.window->session().isDirty(Field::Chapter));
    f.undoIn(QStringLiteral("Chapter"));
    QCOMPARE(f.boxText(QStringLiteral("Chapter")),
             QStringLiteral("Chapter 5\nthe candle, the candle\nlamp's light"));
    f.undoIn(QStringLiteral("Chapter"));
    QCOMPARE(f.boxText(QStringLiteral("Chapter")),
             QStringLiteral("Chapter 5\nthe lamp, the LAMP\nlamp's light"));
    // Undone is an edit: the next chapter move stores it.
    f.click(QStringLiteral("CommandNext"));
    QCOMPARE(f.stored(kName, schema::chapterColumn(5)),
             QStringLiteral("Chapter 5\r\nthe lamp, the LAMP\r\nlamp's light"));
    // Back in chapter 5 the text is shown as stored, with nothing left to replay.
    f.click(QStringLiteral("CommandPrevious"));
    QCOMPARE(f.boxText(QStringLiteral("Chapter")),
             QStringLiteral("Chapter 5\nthe lamp, the LAMP\nlamp's light"));
}

QTEST_MAIN(TestFindBar)
#include "tst_findbar.moc"
