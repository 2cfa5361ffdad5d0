/*
 * Gives the window's long-text boxes spell checking. One SpellChecker is shared by a
 * MarkupHighlighter on each box added with addBox. addBox switches the box to a custom context
 * menu, which contextMenu builds on each request: suggestions and "Add to Dictionary" when the
 * click falls on a misspelt word, then the box's standard entries. setLanguage reopens the checker
 * only when a different affix file is wanted. Both a language change and a successful dictionary
 * addition re-highlight every box.
 */
#include "spellmenu.h"

#include "markuphighlighter.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace qs {

SpellingSupport::SpellingSupport(const QString& configFolder, QObject* parent)
    : QObject(parent), m_wordList(userWordListFile(configFolder)) {
    setObjectName(QStringLiteral("Spelling"));
}

SpellingSupport::~SpellingSupport() = default;

void SpellingSupport::addBox(QPlainTextEdit* box) {
    // Each highlighter checks words through the single m_checker, so the checker's dictionary and
    // word list apply to every box.
    auto* h = new MarkupHighlighter(box, &m_checker);
    m_boxes.append({box, h});
    box->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box, &QWidget::customContextMenuRequested, this, [this, box](const QPoint& pos) {
        // The menu is deleted as soon as exec returns. The standard menu goes with it when it was
        // reparented in contextMenu.
        std::unique_ptr<QMenu> menu(contextMenu(box, pos));
        menu->exec(box->viewport()->mapToGlobal(pos));
    });
}

// A linear search over the registered boxes. It returns null for a box that was never passed to
// addBox.
MarkupHighlighter* SpellingSupport::highlighter(const QPlainTextEdit* box) const {
    for (const auto& [b, h] : m_boxes)
        if (b == box)
            return h;
    return nullptr;
}

void SpellingSupport::setLanguage(const QString& languageTag) {
    const DictionaryChoice wanted = chooseDictionary(languageTag);
    // m_opened makes the first call always open a dictionary, even when the wanted affix file
    // happens to equal the checker's initial choice.
    if (m_opened && wanted.affixFile == m_checker.dictionary().affixFile)
        return;
    // Without a dictionary the checker accepts every word: the boxes are only coloured.
    m_checker.open(wanted, m_wordList);
    m_opened = true;
    rehighlightAll();
}

void SpellingSupport::setMarkupColouring(bool on) {
    for (const auto& [b, h] : m_boxes)
        h->setMarkupColouring(on);
}

void SpellingSupport::rehighlightAll() {
    for (const auto& [b, h] : m_boxes)
        h->refresh();
}

QMenu* SpellingSupport::contextMenu(QPlainTextEdit* box, const QPoint& viewportPos) {
    QMenu* standard = box->createStandardContextMenu();
    MarkupHighlighter* h = highlighter(box);
    // Uses the character under the click, not the text cursor, so right-clicking a word that is
    // not selected still finds it.
    const int position = box->cursorForPosition(viewportPos).position();
    const std::optional<MarkupHighlighter::Misspelling> m = h ? h->misspellingAt(position) : std::nullopt;
    if (!m)
        return standard;
    auto* menu = new QMenu(box);
    menu->setObjectName(QStringLiteral("SpellingMenu"));
    // At most five suggestions. An empty list gives a single disabled placeholder entry.
    const QStringList suggestions = m_checker.suggestions(m->word, 5);
    if (suggestions.isEmpty())
        menu->addAction(QStringLiteral("(No suggestions)"))->setEnabled(false);
    for (const QString& s : suggestions) {
        QAction* a = menu->addAction(s);
        QFont bold = a->font();
        bold.setBold(true);
        a->setFont(bold);
        // The word's position and length are captured when the menu is built. The box is the
        // connection's context, so the slot cannot run after the box is gone.
        connect(a, &QAction::triggered, box,
                [box, at = m->position, length = m->length, s] { replaceWord(box, at, length, s); });
    }
    menu->addSeparator();
    QAction* add = menu->addAction(QStringLiteral("Add to Dictionary"));
    add->setObjectName(QStringLiteral("AddToDictionary"));
    // The failure reason is passed on through wordNotAdded.
    connect(add, &QAction::triggered, this, [this, word = m->word] {
        if (QString why; !addToDictionary(word, &why))
            Q_EMIT wordNotAdded(why);
    });
    menu->addSeparator();
    // The standard entries act on the box; their menu goes with ours.
    const QList<QAction*> entries = standard->actions();
    for (QAction* a : entries)
        menu->addAction(a);
    // Reparenting keeps the standard menu, and so its actions, alive while our menu shows them,
    // and deletes it with our menu. Passing its own window flags keeps it a popup rather than
    // turning it into a child widget.
    standard->setParent(menu, standard->windowFlags());
    return menu;
}

void SpellingSupport::replaceWord(QPlainTextEdit* box, int position, int length, const QString& text) {
    QTextCursor c(box->document());
    c.setPosition(position);
    // Selects [position, position + length). insertText then replaces the selection, and the edit
    // block turns the replacement into a single undo step. The box's cursor ends just after the
    // new word.
    c.setPosition(position + length, QTextCursor::KeepAnchor);
    c.beginEditBlock();
    c.insertText(text);
    c.endEditBlock();
    box->setTextCursor(c);
}

// Every box is re-highlighted only when the word was added, so its underlines disappear.
bool SpellingSupport::addToDictionary(const QString& word, QString* error) {
    if (!m_checker.addWord(word, error))
        return false;
    rehighlightAll();
    return true;
}

} // namespace qs
