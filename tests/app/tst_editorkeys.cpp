// The keys of the editor through the window: the standard editing keys in every text box, the
// tag buttons' shortcuts, insertions that Undo takes back one at a time, and the Undo and Redo
// buttons.
#include "support/windowfixture.h"

#include "app/mainwindow.h"
#include "app/tabviews.h"
#include "markup/tagbuttons.h"
#include "text/crlftext.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

const QString kName = QStringLiteral("Tale");
const QString kText = QStringLiteral("alpha beta gamma");

// Each box with the tab that shows it and the Books column it shows.
struct Box {
    const char* name;
    int tab;
    const char* column;
};
constexpr Box kBoxes[] = {
    {"Header", TabHeader, "Header"},      {"Front_Matter", TabFrontMatter, "Front Matter"},
    {"Chapter", TabChapters, "Chapter1"}, {"End_Matter", TabEndMatter, "End Matter"},
    {"Title", TabProjectInfo, "Title"},   {"Publisher", TabProjectInfo, "Publisher"},
};
// The boxes the tag buttons write into.
constexpr Box kMarkupBoxes[] = {kBoxes[1], kBoxes[2], kBoxes[3]};

Field fieldOf(const QString& box) {
    if (box == QLatin1String("Chapter"))
        return Field::Chapter;
    return box == QLatin1String("Front_Matter") ? Field::FrontMatter : Field::EndMatter;
}

const Box& boxNamed(const QString& name) {
    for (const Box& b : kBoxes)
        if (name == QLatin1String(b.name))
            return b;
    return kBoxes[0];
}

struct Fixture : WindowFixture {
    // An ePUB project whose every box holds `text`, open on the tab of `box` with the focus in it
    // and the caret at `caret`.
    explicit Fixture(const QString& box, const QString& text = kText, int caret = 6,
                     ProjectType type = ProjectType::Epub) {
        ColumnValues values;
        for (const Box& b : kBoxes)
            values.append({QLatin1String(b.column), text});
        open(kName, type, values);
        showTab(boxNamed(box).tab);
        focus(box);
        setCaret(box, caret);
    }
    QWidget* widget(const QString& box) const { return get(box); }
    QString text(const QString& box) const {
        if (auto* line = qobject_cast<QLineEdit*>(widget(box)))
            return line->text();
        return crlf::fromDocument(*get<QPlainTextEdit>(box)->document());
    }
    QString selected(const QString& box) const {
        if (auto* line = qobject_cast<QLineEdit*>(widget(box)))
            return line->selectedText();
        return get<QPlainTextEdit>(box)->textCursor().selectedText();
    }
    void setCaret(const QString& box, int at, int length = 0) {
        if (auto* line = qobject_cast<QLineEdit*>(widget(box))) {
            line->setSelection(at, length);
            if (length == 0)
                line->setCursorPosition(at);
            return;
        }
        QPlainTextEdit* b = get<QPlainTextEdit>(box);
        QTextCursor c = b->textCursor();
        c.setPosition(at);
        c.setPosition(at + length, QTextCursor::KeepAnchor);
        b->setTextCursor(c);
    }
    // Presses the keys named in `keys`, one after the other, into whatever has the focus: a
    // QKeySequence name ("Ctrl+Shift+Left"), "Ctrl" alone, or "type:" and the text to type ("~"
    // for a blank).
    void press(const QString& keys) {
        for (const QString& k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QWidget* target = QApplication::focusWidget();
            QVERIFY2(target, qPrintable(k));
            if (k.startsWith(QLatin1String("type:"))) {
                QTest::keyClicks(target, k.mid(5).replace(QLatin1Char('~'), QLatin1Char(' ')));
            } else if (k == QLatin1String("Ctrl")) {
                QTest::keyPress(target, Qt::Key_Control, Qt::ControlModifier);
                QTest::keyRelease(target, Qt::Key_Control, Qt::NoModifier);
            } else {
                const QKeySequence sequence(k, QKeySequence::PortableText);
                QVERIFY2(sequence.count() == 1, qPrintable(k));
                QTest::keyClick(target, sequence[0].key(), sequence[0].keyboardModifiers());
            }
        }
    }
};

} // namespace

class TestEditorKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editingKeysWorkInEveryBox_data();
    void editingKeysWorkInEveryBox();
    void ctrlTabLeavesEveryBox_data();
    void ctrlTabLeavesEveryBox();
    void tagShortcutInsertsAsTheButtonDoes_data();
    void tagShortcutInsertsAsTheButtonDoes();
    void tagShortcutTypedElsewhereActsAsAClick();
    void tagShortcutsOnlyWhereTheButtonsAre();
    void hintsNameTheShortcuts();
    void shortcutsClashWithNoEditingKey();
    void insertionThenTypingUndoOneStepEach_data();
    void insertionThenTypingUndoOneStepEach();
    void askingButtonInsertionIsOneUndoStep();
    void taggingPassIsOneUndoStep();
    void builtHeaderIsOneUndoStep();
    void insertionKeepsTheScrollPosition();
    void undoRedoButtons();
    void undoRedoButtonsFitTheSmallestWindow();
};

// Every standard editing key does its job in each text box, and the focus stays in the box.
// Where the caret went is shown by typing "|" there.
void TestEditorKeys::editingKeysWorkInEveryBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("selection");
    const struct {
        const char* name;
        const char* keys;
        const char* expected;
        const char* selection;
    } cases[] = {
        {"Ctrl alone", "Ctrl type:|", "alpha |beta gamma", ""},
        {"select all", "Ctrl+A", "alpha beta gamma", "alpha beta gamma"},
        {"copy, paste", "Ctrl+Shift+Right Ctrl+C End Ctrl+V", "alpha beta gammabeta ", ""},
        {"cut, paste", "Ctrl+Shift+Right Ctrl+X Home Ctrl+V", "beta alpha gamma", ""},
        {"undo", "type:X Ctrl+Z", "alpha beta gamma", ""},
        {"redo Ctrl+Shift+Z", "type:X Ctrl+Z Ctrl+Shift+Z", "alpha Xbeta gamma", ""},
        {"redo Ctrl+Y", "type:X Ctrl+Z Ctrl+Y", "alpha Xbeta gamma", ""},
        {"word right", "Ctrl+Right type:|", "alpha beta |gamma", ""},
        {"word left", "Ctrl+Left type:|", "|alpha beta gamma", ""},
        {"home", "Home type:|", "|alpha beta gamma", ""},
        {"end", "End type:|", "alpha beta gamma|", ""},
        {"ctrl home", "Ctrl+End Ctrl+Home type:|", "|alpha beta gamma", ""},
        {"ctrl end", "Ctrl+End type:|", "alpha beta gamma|", ""},
        {"select word right", "Ctrl+Shift+Right", "alpha beta gamma", "beta "},
        {"select word left", "Ctrl+Shift+Left", "alpha beta gamma", "alpha "},
        {"select to end", "Shift+End", "alpha beta gamma", "beta gamma"},
        {"select to start", "Shift+Home", "alpha beta gamma", "alpha "},
        {"select char", "Shift+Right Shift+Right", "alpha beta gamma", "be"},
        {"select to text start", "Ctrl+Shift+Home", "alpha beta gamma", "alpha "},
        {"select to text end", "Ctrl+Shift+End", "alpha beta gamma", "beta gamma"},
        {"delete word back", "Ctrl+Backspace", "beta gamma", ""},
    };
    for (const Box& b : kBoxes)
        for (const auto& c : cases)
            QTest::addRow("%s, %s", b.name, c.name)
                << QString::fromLatin1(b.name) << QString::fromLatin1(c.keys)
                << QString::fromLatin1(c.expected) << QString::fromLatin1(c.selection);
}

void TestEditorKeys::editingKeysWorkInEveryBox() {
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    QFETCH(QString, selection);
    Fixture f(box);
    QApplication::clipboard()->clear();
    const int tab = f.tabs()->currentIndex();
    f.press(keys);
    QCOMPARE(QApplication::focusWidget(), f.widget(box));
    QCOMPARE(f.text(box), expected);
    QCOMPARE(f.selected(box), selection);
    QCOMPARE(f.tabs()->currentIndex(), tab);
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// Ctrl+Tab and Ctrl+Shift+Tab go to the next and the previous tab from inside every box, and the
// text typed there is stored as the tab is left.
void TestEditorKeys::ctrlTabLeavesEveryBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("back");
    for (const Box& b : kBoxes) {
        QTest::addRow("%s, Ctrl+Tab", b.name) << QString::fromLatin1(b.name) << false;
        QTest::addRow("%s, Ctrl+Shift+Tab", b.name) << QString::fromLatin1(b.name) << true;
    }
}

void TestEditorKeys::ctrlTabLeavesEveryBox() {
    QFETCH(QString, box);
    QFETCH(bool, back);
    Fixture f(box);
    const int tab = f.tabs()->currentIndex();
    f.press(QStringLiteral("type:X"));
    f.press(back ? QStringLiteral("Ctrl+Shift+Backtab") : QStringLiteral("Ctrl+Tab"));
    const int count = f.tabs()->count();
    QCOMPARE(f.tabs()->currentIndex(), (tab + (back ? count - 1 : 1)) % count);
    QVERIFY(QApplication::focusWidget() != f.get(QStringLiteral("CommandQuit")));
    QCOMPARE(crlf::toWidget(f.stored(kName, QLatin1String(boxNamed(box).column))),
             QStringLiteral("alpha Xbeta gamma"));
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// A tag key typed in a box the tag buttons write into changes that box exactly as a click of the
// button does after the box was left, keeps the focus in the box, and makes the box the target.
void TestEditorKeys::tagShortcutInsertsAsTheButtonDoes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("shortcut");
    for (const Box& b : kMarkupBoxes)
        for (const markup::TagButton& t : markup::tagButtons())
            if (!t.shortcut.isEmpty())
                QTest::addRow("%s, %s", b.name, qPrintable(t.controlName))
                    << QString::fromLatin1(b.name) << t.controlName << t.shortcut;
}

void TestEditorKeys::tagShortcutInsertsAsTheButtonDoes() {
    QFETCH(QString, box);
    QFETCH(QString, button);
    QFETCH(QString, shortcut);
    Fixture f(box, kText, 6);
    f.setCaret(box, 6, 4); // "beta"
    f.press(shortcut);
    const QString byKey = f.text(box);
    QVERIFY2(byKey != kText, qPrintable(byKey));
    QCOMPARE(QApplication::focusWidget(), f.widget(box));
    QCOMPARE(f.window->previousControl(), box);
    QVERIFY(f.window->session().isDirty(fieldOf(box)));

    // The same by the button, from the same text and selection.
    f.press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(f.text(box), kText);
    f.setCaret(box, 6, 4);
    f.click(button);
    QCOMPARE(f.text(box), byKey);
}

// Bold by its key, spelled out once; typed where no box has the focus, the key goes where a click
// would (the box left last), and the focus goes there as with a click.
void TestEditorKeys::tagShortcutTypedElsewhereActsAsAClick() {
    Fixture f(QStringLiteral("Chapter"));
    f.setCaret(QStringLiteral("Chapter"), 6, 4);
    f.press(QStringLiteral("Ctrl+B"));
    QCOMPARE(f.text(QStringLiteral("Chapter")), QStringLiteral("alpha <b>beta</b> gamma"));

    f.focus(QStringLiteral("ChapterNum"));
    f.press(QStringLiteral("Ctrl+I"));
    QCOMPARE(f.text(QStringLiteral("ChapterNum")), QStringLiteral("1"));
    QCOMPARE(f.text(QStringLiteral("Chapter")), QStringLiteral("alpha <b>beta</b><i></i> gamma"));
    QCOMPARE(QApplication::focusWidget(), f.widget(QStringLiteral("Chapter")));
}

// Where the tag buttons are hidden (Project Info, the Header, a print project) their keys do
// nothing of theirs: the text boxes keep their own.
void TestEditorKeys::tagShortcutsOnlyWhereTheButtonsAre() {
    {
        Fixture f(QStringLiteral("Chapter"), kText, 6, ProjectType::Print);
        QVERIFY(!f.get(QStringLiteral("CmdBold"))->isVisible());
        f.setCaret(QStringLiteral("Chapter"), 6, 4);
        f.press(QStringLiteral("Ctrl+B Ctrl+2"));
        QCOMPARE(f.text(QStringLiteral("Chapter")), kText);
        QVERIFY(!f.window->session().isDirty(Field::Chapter));
    }
    for (const char* box : {"Header", "Title", "Publisher"}) {
        Fixture f{QLatin1String(box)};
        f.setCaret(QLatin1String(box), 6, 4);
        f.press(QStringLiteral("Ctrl+B Ctrl+I Ctrl+2"));
        QCOMPARE(f.text(QLatin1String(box)), kText);
        for (const Box& b : kMarkupBoxes)
            QCOMPARE(f.text(QLatin1String(b.name)), kText);
        QCOMPARE(QApplication::focusWidget(), f.widget(QLatin1String(box)));
    }
}

void TestEditorKeys::hintsNameTheShortcuts() {
    Fixture f(QStringLiteral("Chapter"));
    QCOMPARE(f.get(QStringLiteral("CmdBold"))->toolTip(), QStringLiteral("Bold Text (Ctrl+B)"));
    for (const markup::TagButton& t : markup::tagButtons()) {
        const QString tip = f.get(t.controlName)->toolTip();
        QVERIFY2(tip.startsWith(t.hint), qPrintable(tip));
        if (t.shortcut.isEmpty()) {
            QCOMPARE(tip, t.hint);
        } else {
            QVERIFY2(tip.endsWith(QStringLiteral(" (") + t.shortcut + QLatin1Char(')')), qPrintable(tip));
        }
    }
}

// No tag key is a key that the text boxes use for editing (Ctrl+U, which deletes a line, excepted
// by choice), one of the find keys, another tag's key, or an access key.
void TestEditorKeys::shortcutsClashWithNoEditingKey() {
    QList<QKeySequence> editing;
    for (auto key : {QKeySequence::SelectAll,
                     QKeySequence::Copy,
                     QKeySequence::Cut,
                     QKeySequence::Paste,
                     QKeySequence::Undo,
                     QKeySequence::Redo,
                     QKeySequence::MoveToNextWord,
                     QKeySequence::MoveToPreviousWord,
                     QKeySequence::MoveToStartOfLine,
                     QKeySequence::MoveToEndOfLine,
                     QKeySequence::MoveToStartOfDocument,
                     QKeySequence::MoveToEndOfDocument,
                     QKeySequence::SelectNextWord,
                     QKeySequence::SelectPreviousWord,
                     QKeySequence::DeleteStartOfWord,
                     QKeySequence::DeleteEndOfWord,
                     QKeySequence::DeleteEndOfLine,
                     QKeySequence::InsertLineSeparator,
                     QKeySequence::InsertParagraphSeparator,
                     QKeySequence::Find,
                     QKeySequence::FindNext,
                     QKeySequence::Replace,
                     QKeySequence::NextChild,
                     QKeySequence::PreviousChild})
        editing << QKeySequence::keyBindings(key);
    editing << QKeySequence(QStringLiteral("Ctrl+H")) << QKeySequence(QStringLiteral("F3"));
    QSet<QString> seen;
    for (const markup::TagButton& t : markup::tagButtons()) {
        if (t.shortcut.isEmpty())
            continue;
        const QKeySequence key(t.shortcut, QKeySequence::PortableText);
        QVERIFY2(!key.isEmpty() && key.count() == 1, qPrintable(t.shortcut));
        QVERIFY2(!editing.contains(key), qPrintable(t.shortcut));
        QVERIFY2(!(key[0].keyboardModifiers() & Qt::AltModifier), qPrintable(t.shortcut));
        QVERIFY2(!seen.contains(t.shortcut), qPrintable(t.shortcut));
        seen.insert(t.shortcut);
    }
    for (const char* name : {"CmdBold", "CmdItalic", "CmdUnderline"})
        QVERIFY(!markup::tagButtonShortcut(QLatin1String(name)).isEmpty());
    QCOMPARE(markup::tagButtonShortcut(QStringLiteral("CmdBold")), QStringLiteral("Ctrl+B"));
    QCOMPARE(markup::tagButtonShortcut(QStringLiteral("CmdItalic")), QStringLiteral("Ctrl+I"));
    QCOMPARE(markup::tagButtonShortcut(QStringLiteral("CmdUnderline")), QStringLiteral("Ctrl+U"));
}

// An insertion is one undo step of its own: Ctrl+Z takes it back, a second Ctrl+Z the typing
// before it, and Ctrl+Shift+Z brings both back.
void TestEditorKeys::insertionThenTypingUndoOneStepEach_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("byKey");
    for (const Box& b : kMarkupBoxes) {
        QTest::addRow("%s, button", b.name) << QString::fromLatin1(b.name) << false;
        QTest::addRow("%s, key", b.name) << QString::fromLatin1(b.name) << true;
    }
}

void TestEditorKeys::insertionThenTypingUndoOneStepEach() {
    QFETCH(QString, box);
    QFETCH(bool, byKey);
    Fixture f(box, QStringLiteral("alpha beta\ngamma"), 16);
    f.press(QStringLiteral("type:~delta"));
    const QString typed = QStringLiteral("alpha beta\ngamma delta");
    QCOMPARE(f.text(box), typed);
    f.setCaret(box, 6, 4);
    if (byKey)
        f.press(QStringLiteral("Ctrl+U"));
    else
        f.click(QStringLiteral("CmdUnderline"));
    // An ePUB book underlines with a class; Ctrl+U inserts it rather than deleting the line.
    const QString inserted = QStringLiteral("alpha <span class=\"underline\">beta</span>\ngamma delta");
    QCOMPARE(f.text(box), inserted);
    QCOMPARE(QApplication::focusWidget(), f.widget(box));

    f.press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(f.text(box), typed);
    f.press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(f.text(box), QStringLiteral("alpha beta\ngamma"));
    f.press(QStringLiteral("Ctrl+Shift+Z Ctrl+Shift+Z"));
    QCOMPARE(f.text(box), inserted);
}

// The asking buttons ask first, then insert as one step.
void TestEditorKeys::askingButtonInsertionIsOneUndoStep() {
    Fixture f(QStringLiteral("Chapter"), kText, 16);
    f.press(QStringLiteral("type:!"));
    f.setCaret(QStringLiteral("Chapter"), 6);
    f.env.prompter.inputs.enqueue(QStringLiteral("check this"));
    f.click(QStringLiteral("CmdComment"));
    QCOMPARE(f.env.prompter.inputPrompts.size(), 1);
    const QString commented = f.text(QStringLiteral("Chapter"));
    QVERIFY2(commented.startsWith(QStringLiteral("alpha ")) &&
                 commented.contains(QStringLiteral("<!-- check this -->")) &&
                 commented.endsWith(QStringLiteral("beta gamma!")),
             qPrintable(commented));
    f.press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(f.text(QStringLiteral("Chapter")), QStringLiteral("alpha beta gamma!"));
    f.press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(f.text(QStringLiteral("Chapter")), kText);
}

// The paragraph-tagging pass changes the chapter as one step; the tagged chapter is stored by the
// navigation, and the focus stays in the chapter.
void TestEditorKeys::taggingPassIsOneUndoStep() {
    Fixture f(QStringLiteral("Chapter"), QStringLiteral("<h2 id=\"c1\">One</h2>\nFirst para.\nSecond para."),
              0);
    f.press(QStringLiteral("Ctrl+End type:!"));
    const QString typed = QStringLiteral("<h2 id=\"c1\">One</h2>\nFirst para.\nSecond para.!");
    f.env.prompter.inputs.enqueue(QStringLiteral("I"));
    f.click(QStringLiteral("CommandTagParagraphs"));
    const QString tagged = f.text(QStringLiteral("Chapter"));
    QVERIFY2(tagged.contains(QStringLiteral("<p class=\"indent\">Second para.!</p>")), qPrintable(tagged));
    QCOMPARE(f.window->previousControl(), QStringLiteral("Chapter"));
    QCOMPARE(QApplication::focusWidget(), f.widget(QStringLiteral("Chapter")));

    f.press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(f.text(QStringLiteral("Chapter")), typed);
    f.press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(f.text(QStringLiteral("Chapter")),
             QStringLiteral("<h2 id=\"c1\">One</h2>\nFirst para.\nSecond para."));
    f.press(QStringLiteral("Ctrl+Shift+Z Ctrl+Shift+Z"));
    QCOMPARE(f.text(QStringLiteral("Chapter")), tagged);
    f.click(QStringLiteral("CommandNext"));
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter1")), crlf::toStored(tagged));
}

// A built Header replaces the one typed as one step: Undo brings the typed one back.
void TestEditorKeys::builtHeaderIsOneUndoStep() {
    Fixture f(QStringLiteral("Header"), QString(), 0, ProjectType::Kindle);
    f.press(QStringLiteral("type:mine"));
    f.env.prompter.answers.enqueue(Answer::Yes); // replace the edited Header
    f.click(QStringLiteral("CommandCreateHeader"));
    const QString built = f.text(QStringLiteral("Header"));
    QVERIFY(built.startsWith(QLatin1Char('<')));
    QCOMPARE(f.stored(kName, QStringLiteral("Header")), crlf::toStored(built));
    f.focus(QStringLiteral("Header"));
    f.press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(f.text(QStringLiteral("Header")), QStringLiteral("mine"));
    QVERIFY(f.window->session().isDirty(Field::Header));
    f.press(QStringLiteral("Ctrl+Z"));
    QCOMPARE(f.text(QStringLiteral("Header")), QString());
    f.leaveToQuit();
    QCOMPARE(f.stored(kName, QStringLiteral("Header")), QString());
}

// An insertion far down a long chapter leaves the view where it was.
void TestEditorKeys::insertionKeepsTheScrollPosition() {
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("Line %1 of a long chapter.").arg(i);
    const QString text = lines.join(QLatin1Char('\n'));
    Fixture f(QStringLiteral("Chapter"), text, 0);
    QPlainTextEdit* chapter = f.box(QStringLiteral("Chapter"));
    const int at = int(text.indexOf(QStringLiteral("Line 300 ")));
    f.setCaret(QStringLiteral("Chapter"), at, 4);
    chapter->ensureCursorVisible();
    const int scrolled = chapter->verticalScrollBar()->value();
    QVERIFY(scrolled > 0);
    f.press(QStringLiteral("Ctrl+B"));
    QCOMPARE(chapter->verticalScrollBar()->value(), scrolled);
    QCOMPARE(chapter->textCursor().position(), at + 4 + 3 + 4); // after "</b>"
    QVERIFY(f.text(QStringLiteral("Chapter")).contains(QStringLiteral("<b>Line</b> 300 ")));
}

// Undo and Redo act on the box of the tab shown, keep the focus where it is, and are on only
// when that box has something to undo or redo.
void TestEditorKeys::undoRedoButtons() {
    Fixture f(QStringLiteral("End_Matter"), kText, 16);
    auto* undo = f.get<QToolButton>(QStringLiteral("CommandUndo"));
    auto* redo = f.get<QToolButton>(QStringLiteral("CommandRedo"));
    QVERIFY(undo->isVisible());
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    f.press(QStringLiteral("type:!"));
    QVERIFY(undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(f.text(QStringLiteral("End_Matter")), kText);
    QCOMPARE(QApplication::focusWidget(), f.widget(QStringLiteral("End_Matter")));
    QVERIFY(!undo->isEnabled());
    QVERIFY(redo->isEnabled());
    QTest::mouseClick(redo, Qt::LeftButton);
    QCOMPARE(f.text(QStringLiteral("End_Matter")), QStringLiteral("alpha beta gamma!"));
    QCOMPARE(QApplication::focusWidget(), f.widget(QStringLiteral("End_Matter")));

    // Another tab: its own box, which has nothing to undo; a tab without a long text: off.
    f.showTab(TabFrontMatter);
    QVERIFY(!undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton);
    QCOMPARE(f.text(QStringLiteral("Front_Matter")), kText);
    f.showTab(TabEndMatter);
    QVERIFY(undo->isEnabled());
    f.showTab(TabMakeFiles);
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());

    // A chapter shown anew has no history: undo never brings another chapter's text.
    f.showTab(TabChapters);
    f.type(QStringLiteral("Chapter"), QStringLiteral("more"));
    QVERIFY(undo->isEnabled());
    f.click(QStringLiteral("CommandNext"));
    QVERIFY(!undo->isEnabled());
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter1")), QStringLiteral("morealpha beta gamma"));
}

// At the smallest window the tabs, Undo and Redo all show in full, side by side.
void TestEditorKeys::undoRedoButtonsFitTheSmallestWindow() {
    Fixture f(QStringLiteral("Chapter"));
    f.window->resize(f.window->minimumSize());
    QTRY_COMPARE(f.window->size(), QSize(960, 640));
    QTabBar* bar = f.tabs()->tabBar();
    QWidget* corner = f.get(QStringLiteral("UndoRedo"));
    QVERIFY(corner->isVisible());
    const QRect lastTab(bar->mapTo(f.window.get(), bar->tabRect(bar->count() - 1).topLeft()),
                        bar->tabRect(bar->count() - 1).size());
    const QRect buttons(corner->mapTo(f.window.get(), QPoint(0, 0)), corner->size());
    QVERIFY2(lastTab.right() < buttons.left(),
             qPrintable(QStringLiteral("%1 %2").arg(lastTab.right()).arg(buttons.left())));
    QVERIFY(buttons.right() <= f.window->width());
    QVERIFY(bar->tabRect(bar->count() - 1).right() <= bar->width()); // no tab scrolled away
    QVERIFY(f.get(QStringLiteral("CommandUndo"))->width() >= 16);
}

QTEST_MAIN(TestEditorKeys)
#include "tst_editorkeys.moc"
