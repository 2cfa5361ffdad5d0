/*
 * Builds a two-row find and replace bar that holds no search logic itself. Its buttons and keys
 * become signals (nextWanted, previousWanted, replaceWanted, replaceAllWanted, closed) for the
 * owner to act on, and the owner reads the pattern, replacement, options and scope back through
 * the getters. open shows the bar with or without its replace row and may seed the pattern;
 * dismiss hides it and clears the status line. The status text is written through say, and it
 * empties whenever the user edits the pattern.
 */
#include "findbar.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace qs {

namespace {

// Sets the object name and tooltip and returns the same pointer with its own type, so that a
// widget can be created, named and kept in one expression.
template <typename W> W* named(W* w, const char* name, const QString& tip) {
    w->setObjectName(QLatin1String(name));
    w->setToolTip(tip);
    return w;
}

} // namespace

// Access keys: the window's own take most letters (its command row is always shown), so the bar
// uses only R, T, H and X, which no other control of the window has.
FindBar::FindBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FindBar"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    m_find = named(new QLineEdit, "FindText",
                   QStringLiteral("The text to find. Enter: next match; Shift+Enter: previous match; "
                                  "Esc closes the bar"));
    m_find->setClearButtonEnabled(true);
    // The filter lets eventFilter see Enter before the line edit handles it.
    m_find->installEventFilter(this);
    auto* findLabel = new QLabel(QStringLiteral("Find "));
    findLabel->setBuddy(m_find);
    auto* previous = named(
        new QPushButton(QStringLiteral("Previous")), "FindPrevious",
        QStringLiteral("Selects the match before the cursor (Shift+F3, or Shift+Enter in the find field)"));
    auto* next = named(new QPushButton(QStringLiteral("Next")), "FindNext",
                       QStringLiteral("Selects the match after the cursor (F3, or Enter in the find field)"));
    m_thisText = named(new QRadioButton(QStringLiteral("&This text")), "FindThisText",
                       QStringLiteral("Search only the text last worked in (Alt+T)"));
    m_wholeBook = named(new QRadioButton(QStringLiteral("W&hole book")), "FindWholeBook",
                        QStringLiteral("Search the Front Matter, chapters 1 to 99 and the End Matter, in "
                                       "that order, going round to the start after the end (Alt+H)"));
    // This text is the scope when the bar is first built.
    m_thisText->setChecked(true);
    m_status = named(new QLabel, "FindStatus", QString());
    m_status->setMinimumWidth(120);
    auto* close = named(new QToolButton, "FindClose", QStringLiteral("Close the bar (Esc)"));
    close->setText(QStringLiteral("\u2715"));
    close->setAutoRaise(true);

    auto* top = new QHBoxLayout;
    top->addWidget(findLabel);
    top->addWidget(m_find, 2);
    top->addWidget(previous);
    top->addWidget(next);
    top->addSpacing(8);
    top->addWidget(m_thisText);
    top->addWidget(m_wholeBook);
    top->addSpacing(8);
    top->addWidget(m_status, 1);
    top->addWidget(close);
    v->addLayout(top);

    m_replace = named(new QLineEdit, "ReplaceText",
                      QStringLiteral("What each match becomes. With a regular expression, \\1 to \\9 or $1 "
                                     "to $9 stand for its groups, \\n for a line end"));
    // Alt+R, through the buddy, moves the focus to the replacement field.
    m_replaceLabel = new QLabel(QStringLiteral("&Replace "));
    m_replaceLabel->setBuddy(m_replace);
    m_replaceOne = named(new QPushButton(QStringLiteral("Replace")), "ReplaceOne",
                         QStringLiteral("Replaces the selected match and selects the next one"));
    m_replaceAll =
        named(new QPushButton(QStringLiteral("Replace All")), "ReplaceAll",
              QStringLiteral("Replaces every match in this text or the whole book; Ctrl+Z in a text "
                             "undoes its replacements"));
    m_matchCase = named(new QCheckBox(QStringLiteral("Match case")), "FindMatchCase",
                        QStringLiteral("Capitals and small letters must be as typed"));
    m_wholeWords = named(new QCheckBox(QStringLiteral("Whole words")), "FindWholeWords",
                         QStringLiteral("Only whole words: \"cat\" does not find \"catalog\" or \"cat's\""));
    m_regex = named(new QCheckBox(QStringLiteral("Regular e&xpression")), "FindRegex",
                    QStringLiteral("The find text is a regular expression (Perl syntax): . any character, "
                                   "\\d a digit, (...) a group (Alt+X)"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_replaceLabel);
    bottom->addWidget(m_replace, 2);
    bottom->addWidget(m_replaceOne);
    bottom->addWidget(m_replaceAll);
    bottom->addSpacing(8);
    bottom->addWidget(m_matchCase);
    bottom->addWidget(m_wholeWords);
    bottom->addWidget(m_regex);
    bottom->addStretch(1);
    v->addLayout(bottom);
    // The find label lines up with the replace label.
    findLabel->setMinimumWidth(m_replaceLabel->sizeHint().width());

    connect(next, &QPushButton::clicked, this, &FindBar::nextWanted);
    connect(previous, &QPushButton::clicked, this, &FindBar::previousWanted);
    connect(m_replaceOne, &QPushButton::clicked, this, &FindBar::replaceWanted);
    connect(m_replaceAll, &QPushButton::clicked, this, &FindBar::replaceAllWanted);
    connect(close, &QToolButton::clicked, this, &FindBar::dismiss);
    // The Esc shortcut fires only while the focus is inside the bar, so Esc elsewhere in the
    // window is left alone.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &FindBar::dismiss);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    // A changed pattern makes the last message stale.
    connect(m_find, &QLineEdit::textEdited, this, [this] { say(QString()); });
    // The bar stays hidden until open is called.
    setVisible(false);
}

void FindBar::open(bool withReplace, const QString& seed) {
    // The replace label, field and both buttons are shown or hidden together.
    for (QWidget* w : {static_cast<QWidget*>(m_replaceLabel), static_cast<QWidget*>(m_replace),
                       static_cast<QWidget*>(m_replaceOne), static_cast<QWidget*>(m_replaceAll)})
        w->setVisible(withReplace);
    // A seed that spans lines (LF or paragraph separator), or an empty one, leaves the previous
    // pattern in place.
    if (!seed.isEmpty() && !seed.contains(u'\n') && !seed.contains(QChar::ParagraphSeparator))
        m_find->setText(seed);
    setVisible(true);
    m_find->setFocus(Qt::ShortcutFocusReason);
    // With everything selected, typing replaces the old pattern at once.
    m_find->selectAll();
}

bool FindBar::replaceShown() const {
    // isHidden reports the replace row's own state, even while the whole bar is hidden, where
    // isVisible would be false.
    return !m_replace->isHidden();
}

QString FindBar::findText() const {
    return m_find->text();
}

QString FindBar::replaceText() const {
    return m_replace->text();
}

find::Options FindBar::options() const {
    find::Options o;
    o.matchCase = m_matchCase->isChecked();
    o.wholeWords = m_wholeWords->isChecked();
    o.regularExpression = m_regex->isChecked();
    return o;
}

bool FindBar::wholeBook() const {
    return m_wholeBook->isChecked();
}

// Radio buttons that share a parent are auto-exclusive, so checking one clears the other.
void FindBar::setWholeBook(bool wholeBook) {
    (wholeBook ? m_wholeBook : m_thisText)->setChecked(true);
}

void FindBar::say(const QString& text) {
    m_status->setText(text);
}

QString FindBar::said() const {
    return m_status->text();
}

// Reached from the close button and from the Esc shortcut; it hides the bar and empties the
// message before emitting closed.
void FindBar::dismiss() {
    setVisible(false);
    say(QString());
    Q_EMIT closed();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    // Enter goes to the next match, Shift+Enter to the one before.
    if (watched == m_find && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (key->modifiers() & Qt::ShiftModifier)
                Q_EMIT previousWanted();
            else
                Q_EMIT nextWanted();
            // Returning true consumes the key, so the line edit does not also act on it.
            return true;
        }
    }
    // Every other event goes on as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace qs
