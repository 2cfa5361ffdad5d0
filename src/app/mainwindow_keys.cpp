// Keys of the editor: the tag buttons' shortcuts, and the Undo and Redo buttons beside the
// long-text boxes. The boxes' own editing keys (select all, copy, paste, undo, word and line
// movement) are Qt's; nothing here takes them.
#include "app/icons.h"
#include "app/tabviews.h"
#include "mainwindow.h"
#include "markup/tagbuttons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>

namespace qs {

namespace {

// A text box claims some keys for itself before the window's shortcuts see them (Ctrl+U deletes
// the line on Linux). While a tag button is on screen its key is the tag's: the box is told not
// to claim it, and the shortcut runs.
class TagKeyFilter : public QObject {
public:
    TagKeyFilter(QObject* parent, QList<std::pair<QKeySequence, QWidget*>> keys)
        : QObject(parent), m_keys(std::move(keys)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence typed(key->keyCombination());
        for (const auto& [sequence, button] : m_keys)
            if (sequence == typed && button->isVisible() && button->isEnabled())
                return true; // not accepted: the shortcut gets the key
        return QObject::eventFilter(watched, event);
    }

private:
    QList<std::pair<QKeySequence, QWidget*>> m_keys;
};

// A one-line box has no keys of its own for the start and end of the text (Ctrl+Home, Ctrl+End,
// with Shift to select); there they mean the start and end of its line, as the author expects.
class LineEndsFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* line = qobject_cast<QLineEdit*>(watched);
        if (!line || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        const bool start = key->matches(QKeySequence::MoveToStartOfDocument) ||
                           key->matches(QKeySequence::SelectStartOfDocument);
        const bool end = key->matches(QKeySequence::MoveToEndOfDocument) ||
                         key->matches(QKeySequence::SelectEndOfDocument);
        if (!start && !end)
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::ShortcutOverride) {
            key->accept(); // the box takes the key, no shortcut
            return true;
        }
        const bool select = key->matches(QKeySequence::SelectStartOfDocument) ||
                            key->matches(QKeySequence::SelectEndOfDocument);
        if (start)
            line->home(select);
        else
            line->end(select);
        return true;
    }
};

} // namespace

void MainWindow::buildEditorKeys() {
    auto* lineEnds = new LineEndsFilter(this);
    for (QLineEdit* line : findChildren<QLineEdit*>())
        line->installEventFilter(lineEnds);

    QList<std::pair<QKeySequence, QWidget*>> keys;
    for (const markup::TagButton& b : markup::tagButtons()) {
        QWidget* button = control(b.controlName);
        if (b.shortcut.isEmpty() || !button)
            continue;
        const QKeySequence sequence(b.shortcut, QKeySequence::PortableText);
        // Owned by the button, the shortcut works exactly where the button can be clicked.
        auto* shortcut = new QShortcut(sequence, button);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, name = b.controlName] { tagShortcut(name); });
        keys.append({sequence, button});
    }
    auto* filter = new TagKeyFilter(this, keys);
    for (QPlainTextEdit* box : {m_header, m_frontMatter, m_chapter, m_endMatter})
        box->installEventFilter(filter);

    // Undo and Redo sit in the corner of the tab bar, which has room to spare at any window
    // width; they take no focus, so the box being edited keeps it (and its caret).
    auto* corner = new QWidget;
    corner->setObjectName(QStringLiteral("UndoRedo"));
    auto* h = new QHBoxLayout(corner);
    // No margin above or below: the tab widget puts the corner right above its pane, as high as
    // the corner is, so a corner taller than the tab bar would be cut at its top.
    h->setContentsMargins(0, 0, 4, 0);
    h->setSpacing(2);
    const auto button = [&](const char* name, const char* icon, const char* text, const QString& tip) {
        auto* b = new QToolButton(corner);
        b->setObjectName(QLatin1String(name));
        setButtonPicture(b, QLatin1String(icon), QLatin1String(text));
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolTip(tip);
        h->addWidget(b);
        return b;
    };
    m_undo = button("CommandUndo", "edit-undo", "Undo",
                    QStringLiteral("Undo (%1)").arg(QKeySequence(QKeySequence::Undo).toString()));
    m_redo = button("CommandRedo", "edit-redo", "Redo",
                    QStringLiteral("Redo (%1)").arg(QKeySequence(QKeySequence::Redo).toString()));
    m_tabs->setCornerWidget(corner, Qt::TopRightCorner);
    connect(m_undo, &QToolButton::clicked, this, [this] {
        if (QPlainTextEdit* box = undoTarget()) {
            box->undo();
            box->ensureCursorVisible();
        }
    });
    connect(m_redo, &QToolButton::clicked, this, [this] {
        if (QPlainTextEdit* box = undoTarget()) {
            box->redo();
            box->ensureCursorVisible();
        }
    });
    for (QPlainTextEdit* box : {m_header, m_frontMatter, m_chapter, m_endMatter}) {
        connect(box, &QPlainTextEdit::undoAvailable, this, &MainWindow::updateUndoButtons);
        connect(box, &QPlainTextEdit::redoAvailable, this, &MainWindow::updateUndoButtons);
    }
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::updateUndoButtons);
    updateUndoButtons();
}

QPlainTextEdit* MainWindow::undoTarget() const {
    QPlainTextEdit* box = nullptr;
    switch (m_tabs->currentIndex()) {
    case TabHeader:
        box = m_header;
        break;
    case TabFrontMatter:
        box = m_frontMatter;
        break;
    case TabChapters:
        box = m_chapter;
        break;
    case TabEndMatter:
        box = m_endMatter;
        break;
    default:
        break;
    }
    // The Header box of a print project is hidden: there is nothing to undo in it.
    return box && !box->isHidden() ? box : nullptr;
}

void MainWindow::updateUndoButtons() {
    QPlainTextEdit* box = undoTarget();
    m_undo->setEnabled(box && box->document()->isUndoAvailable());
    m_redo->setEnabled(box && box->document()->isRedoAvailable());
}

void MainWindow::tagShortcut(const QString& controlName) {
    // Typed in a box the markup buttons write into, the tag goes into that box; elsewhere the
    // shortcut does what a click does.
    const QWidget* focused = QApplication::focusWidget();
    if (focused == m_chapter)
        m_previousControl = QStringLiteral("Chapter");
    else if (focused == m_frontMatter || focused == m_endMatter)
        m_previousControl = focused->objectName();
    insertTagNamed(controlName);
}

} // namespace qs
