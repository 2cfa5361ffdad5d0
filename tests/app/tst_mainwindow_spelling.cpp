// The spelling and markup colouring of the window's boxes: a misspelt word in the chapter box is
// marked, the context menu offers suggestions and "Add to Dictionary", and the project's language
// and type choose the dictionary and the colouring.
#include "support/requiretool.h"
#include "support/windowfixture.h"

#include "app/markuphighlighter.h"
#include "app/spellmenu.h"
#include "app/tabviews.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>
#include <memory>

using namespace qs;
using namespace qs::test;

namespace {

// Reports whether the character at a document position carries the spell-check underline. The
// position is made relative to its block, as layout ranges are: with the block at 20, position 25
// is looked up as 5. The first range covering it decides, and a character no range covers counts
// as not underlined.
bool underlinedAt(QPlainTextEdit* box, int position) {
    // The box reads the blocks on view when it paints.
    box->viewport()->repaint();
    const QTextBlock block = box->document()->findBlock(position);
    const int at = position - block.position();
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (at >= r.start && at < r.start + r.length)
            return r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline;
    return false;
}

// The point of the box's viewport over a character, as a right click there gives it.
QPoint pointAt(QPlainTextEdit* box, int position) {
    // cursorRect is the thin caret rectangle at the character's left edge; moving its centre 2
    // pixels right puts the point over the character itself, so the menu is asked about that word.
    QTextCursor c(box->document());
    c.setPosition(position);
    return box->cursorRect(c).center() + QPoint(2, 0);
}

// Matches by visible text or by object name, so a suggestion is found by its word and the add
// entry by "AddToDictionary"; the first match wins, and nullptr means none.
QAction* actionNamed(QMenu* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (a->text() == text || a->objectName() == text)
            return a;
    return nullptr;
}

// True only when the English dictionary is found and is not a fallback; the tests whose expected
// underlines rely on English words pass this to QS_REQUIRE_TOOL.
bool englishInstalled() {
    const DictionaryChoice d = chooseDictionary(QStringLiteral("en"));
    return d.found() && !d.fallback;
}

} // namespace

class TestMainWindowSpelling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void misspeltWordMarkedAndAdded();
    void suggestionReplacesAsOneUndoStep();
    void languageChoosesDictionary();
    void printProjectNotColoured();
};

void TestMainWindowSpelling::misspeltWordMarkedAndAdded() {
    QS_REQUIRE_TOOL(englishInstalled(), "the en_US Hunspell dictionary", "scripts/install-deps.sh");
    WindowFixture f;
    const QString chapter = QStringLiteral("<p class=\"indent\">The Zorbleton ran &amp; hid.</p>");
    MainWindow& w =
        f.open(QStringLiteral("Tale"), ProjectType::Epub, {{QStringLiteral("Chapter1"), chapter}});
    f.showTab(TabChapters);
    QPlainTextEdit* box = f.box(QStringLiteral("Chapter"));
    // The chapter is one line without line breaks, so an offset in this string is also the
    // position in the box.
    const int word = int(chapter.indexOf(QLatin1String("Zorbleton")));
    QVERIFY(underlinedAt(box, word));
    // The attribute value "indent" and the reference "amp" are markup rather than words, and stay
    // unmarked.
    QVERIFY(!underlinedAt(box, int(chapter.indexOf(QLatin1String("indent")))));
    QVERIFY(!underlinedAt(box, int(chapter.indexOf(QLatin1String("amp")))));

    auto* spelling = w.findChild<SpellingSupport*>(QStringLiteral("Spelling"));
    QVERIFY(spelling);
    // The test owns the returned menu; unique_ptr deletes it when the test ends.
    std::unique_ptr<QMenu> menu(spelling->contextMenu(box, pointAt(box, word)));
    QAction* add = actionNamed(menu.get(), QStringLiteral("AddToDictionary"));
    QVERIFY(add);
    // The box's own entries follow.
    QVERIFY(std::any_of(menu->actions().cbegin(), menu->actions().cend(),
                        [](QAction* a) { return a->text().contains(QLatin1String("Select All")); }));
    // Adding removes the word's underline at once and writes it as one line of the user word list
    // in the config folder.
    add->trigger();
    QVERIFY(!underlinedAt(box, word));
    QCOMPARE(TestEnv::readAll(userWordListFile(f.env.paths.configFolder)), QByteArray("Zorbleton\n"));
    // Adding a word is no edit of the chapter.
    QVERIFY(!w.session().isDirty(Field::Chapter));

    // A correct word has only the box's menu.
    std::unique_ptr<QMenu> plain(
        spelling->contextMenu(box, pointAt(box, int(chapter.indexOf(QLatin1String("ran"))))));
    QVERIFY(!actionNamed(plain.get(), QStringLiteral("AddToDictionary")));
}

// Typing "Dear " first puts a step on the undo stack before the suggestion, so a single undo of
// the replacement can be told apart from undoing everything.
void TestMainWindowSpelling::suggestionReplacesAsOneUndoStep() {
    QS_REQUIRE_TOOL(englishInstalled(), "the en_US Hunspell dictionary", "scripts/install-deps.sh");
    WindowFixture f;
    const QString chapter = QStringLiteral("<p>I recieve letters.</p>");
    MainWindow& w =
        f.open(QStringLiteral("Tale"), ProjectType::Epub, {{QStringLiteral("Chapter1"), chapter}});
    f.showTab(TabChapters);
    QPlainTextEdit* box = f.box(QStringLiteral("Chapter"));
    f.type(QStringLiteral("Chapter"), QStringLiteral("Dear "));
    const QString typed = box->toPlainText();
    // The offset comes from the box text after typing, not from chapter, since the typing moves
    // the word.
    const int word = int(typed.indexOf(QLatin1String("recieve")));
    QVERIFY(underlinedAt(box, word));
    auto* spelling = w.findChild<SpellingSupport*>(QStringLiteral("Spelling"));
    std::unique_ptr<QMenu> menu(spelling->contextMenu(box, pointAt(box, word)));
    QAction* receive = actionNamed(menu.get(), QStringLiteral("receive"));
    QVERIFY(receive);
    receive->trigger();
    // The copy is needed because QString::replace changes the string it is called on, and typed is
    // compared again after the undo.
    QCOMPARE(box->toPlainText(), QString(typed).replace(QLatin1String("recieve"), QLatin1String("receive")));
    // Replacing a word is an edit of the chapter, unlike adding a word to the dictionary in the
    // test above.
    QVERIFY(w.session().isDirty(Field::Chapter));
    box->undo();
    QCOMPARE(box->toPlainText(), typed);
    // The typing before it is still there to undo.
    QVERIFY(box->document()->isUndoAvailable());
}

// Both dictionaries are chosen before any window exists, and their names are what the window's
// choices are compared with below.
void TestMainWindowSpelling::languageChoosesDictionary() {
    const DictionaryChoice german = chooseDictionary(QStringLiteral("de"));
    const DictionaryChoice british = chooseDictionary(QStringLiteral("en-GB"));
    QS_REQUIRE_TOOL(german.found() && !german.fallback && british.found() && !british.fallback,
                    "the de_DE and en_GB Hunspell dictionaries", "scripts/install-deps.sh");
    WindowFixture f;
    MainWindow& w = f.open(QStringLiteral("Roman"), ProjectType::Epub,
                           {{QStringLiteral("Language"), QStringLiteral("de")}});
    auto* spelling = w.findChild<SpellingSupport*>(QStringLiteral("Spelling"));
    QCOMPARE(spelling->dictionary().name, german.name);
    // A new language takes effect when the Project Info tab is left, as it is stored.
    f.focus(QStringLiteral("Language"));
    // Setting the edit text alone stores nothing; leaving for the chapters tab is what stores
    // en-GB, as the next two checks show.
    f.get<QComboBox>(QStringLiteral("Language"))->setEditText(QStringLiteral("en-GB"));
    f.showTab(TabChapters);
    QCOMPARE(f.stored(QStringLiteral("Roman"), QStringLiteral("Language")), QStringLiteral("en-GB"));
    QCOMPARE(spelling->dictionary().name, british.name);
}

// A second project of Print type lets the test switch types by selecting projects: selecting it
// turns markup colouring off in all four boxes while spell checking stays on, and selecting the
// Epub project turns colouring back on.
void TestMainWindowSpelling::printProjectNotColoured() {
    WindowFixture f;
    f.add(QStringLiteral("Paper"), ProjectType::Print);
    MainWindow& w = f.open(QStringLiteral("Tale"), ProjectType::Epub);
    auto* spelling = w.findChild<SpellingSupport*>(QStringLiteral("Spelling"));
    QVERIFY(spelling);
    const QStringList boxes{QStringLiteral("Header"), QStringLiteral("Front_Matter"),
                            QStringLiteral("Chapter"), QStringLiteral("End_Matter")};
    for (const QString& name : boxes)
        QVERIFY(spelling->highlighter(f.box(name))->markupColouring());
    f.select(QStringLiteral("Paper"));
    for (const QString& name : boxes) {
        QVERIFY(!spelling->highlighter(f.box(name))->markupColouring());
        QVERIFY(spelling->highlighter(f.box(name))->spellChecking());
    }
    f.select(QStringLiteral("Tale"));
    QVERIFY(spelling->highlighter(f.box(QStringLiteral("Chapter")))->markupColouring());
}

QTEST_MAIN(TestMainWindowSpelling)
#include "tst_mainwindow_spelling.moc"
