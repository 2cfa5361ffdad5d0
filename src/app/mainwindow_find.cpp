/*
 * Connects the find bar's signals and four window shortcuts to searches over the window's
 * long-text boxes, either in the box of the current tab or across the whole book. A whole-book
 * search walks the book's text slots in order: Front Matter, chapters 1 to 99, then End Matter.
 * Texts on screen are read from their boxes and other chapters from the store, and goTo moves the
 * session, the tab and the selection to a match. Replace All edits boxes through their cursors and
 * off-screen chapters in memory, then stores every changed text in one storeTexts call. remember
 * keeps the before and after texts of off-screen chapters so showReplacedChapter can replay them
 * as undo steps; m_lastBox and m_versions carry state between calls.
 */
#include "mainwindow_find.h"

#include "app/tabviews.h"
#include "findbar.h"
#include "mainwindow.h"
#include "outlinelist.h"
#include "project/chapteroutline.h"
#include "store/schema.h"
#include "text/crlftext.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>

namespace qs {

namespace {

// Maps a field to the tab that shows it; Chapter and any field not listed both land on the
// Chapters tab.
int tabOf(Field field) {
    switch (field) {
    case Field::Header:
        return TabHeader;
    case Field::FrontMatter:
        return TabFrontMatter;
    case Field::EndMatter:
        return TabEndMatter;
    default:
        return TabChapters;
    }
}

// Changes `box` from the text it shows to `after` through one cursor edit of the part that
// differs, so that the change is one undo step and the rest of the text keeps its layout.
void changeThroughCursor(QPlainTextEdit* box, const QString& before, const QString& after) {
    // Example: before "abcXdef" and after "abcYYdef" give head 3 ("abc"). The tail loop stops at 3
    // ("def"), so only "X" in [3, 4) is selected and replaced by after.mid(3, 2), which is "YY".
    const qsizetype shortest = qMin(before.size(), after.size());
    qsizetype head = 0;
    while (head < shortest && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    // Tail is bounded by shortest - head so the common head and tail never overlap; for "aa" to
    // "aaa", head is 2, tail stays 0, and one "a" is inserted at position 2.
    while (tail < shortest - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    QTextCursor c(box->document());
    c.setPosition(int(head));
    c.setPosition(int(before.size() - tail), QTextCursor::KeepAnchor);
    // The edit block groups removing the selection and inserting the new part into one undo step.
    c.beginEditBlock();
    c.insertText(after.mid(head, after.size() - tail - head));
    c.endEditBlock();
}

// plural(1, "text", "texts") gives "1 text"; any other count, zero included, takes the second
// form, such as "0 texts" or "3 texts".
QString plural(int n, const char* one, const char* many) {
    return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
}

} // namespace

// The bar gets no parent here; buildWindow puts it into the window's layout right after this
// constructor returns.
BookFinder::BookFinder(MainWindow& window) : QObject(&window), m_window(window) {
    setObjectName(QStringLiteral("BookFinder"));
    m_bar = new FindBar;
    connect(m_bar, &FindBar::nextWanted, this, &BookFinder::findNext);
    connect(m_bar, &FindBar::previousWanted, this, &BookFinder::findPrevious);
    connect(m_bar, &FindBar::replaceWanted, this, &BookFinder::replaceOne);
    connect(m_bar, &FindBar::replaceAllWanted, this, &BookFinder::replaceAll);
    // On close the focus returns to the box that would be searched, but only if that box is
    // visible.
    connect(m_bar, &FindBar::closed, this, [this] {
        if (QPlainTextEdit* b = box(targetField()); b && b->isVisible())
            b->setFocus(Qt::OtherFocusReason);
    });
    // The search starts in the box worked in last.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only a focus change into one of the four boxes updates m_lastBox; focus moving to any
        // other widget leaves it as it was.
        for (Field f : {Field::Header, Field::FrontMatter, Field::Chapter, Field::EndMatter})
            if (now && now == box(f))
                m_lastBox = f;
    });

    // The shortcuts belong to the window with a window-wide context, so they fire from any page or
    // control in it, including the find bar itself.
    const auto shortcut = [this](const QKeySequence& keys, void (BookFinder::*slot)()) {
        auto* s = new QShortcut(keys, &m_window);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_F), &BookFinder::openFind);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_H), &BookFinder::openReplace);
    shortcut(QKeySequence(Qt::Key_F3), &BookFinder::findNext);
    shortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3), &BookFinder::findPrevious);
}

// Returns null for any field that is not one of the four long-text boxes.
QPlainTextEdit* BookFinder::box(Field field) const {
    switch (field) {
    case Field::Header:
        return m_window.m_header;
    case Field::FrontMatter:
        return m_window.m_frontMatter;
    case Field::EndMatter:
        return m_window.m_endMatter;
    case Field::Chapter:
        return m_window.m_chapter;
    default:
        return nullptr;
    }
}

// Tabs without a long-text box, such as Project Info or Settings, fall back to m_lastBox, so F3
// there still searches the box used last.
Field BookFinder::targetField() const {
    switch (m_window.m_tabs->currentIndex()) {
    case TabHeader:
        return Field::Header;
    case TabFrontMatter:
        return Field::FrontMatter;
    case TabChapters:
        return Field::Chapter;
    case TabEndMatter:
        return Field::EndMatter;
    default:
        return m_lastBox;
    }
}

// The Header has no place in the whole-book order and gets -1; a chapter number is its own index,
// which fieldAt reads back as Chapter.
int BookFinder::bookIndex(Field field, int chapter) {
    switch (field) {
    case Field::FrontMatter:
        return kFrontIndex;
    case Field::EndMatter:
        return kEndIndex;
    case Field::Chapter:
        return chapter;
    default:
        return -1;
    }
}

// The text in the form searches and match positions use, taken from the box's document through
// crlf::fromDocument.
QString BookFinder::boxText(const QPlainTextEdit* box) {
    return crlf::fromDocument(*box->document());
}

// The chapter on screen is read from its box so unsaved edits are searched; other chapters come
// from the store, converted with crlf::toWidget into the same form as box text.
QString BookFinder::textAt(int index) const {
    const Field field = fieldAt(index);
    if (field != Field::Chapter || index == m_window.m_session.currentChapter())
        return boxText(box(field));
    return crlf::toWidget(m_window.m_store.projectText(m_window.projectName(), schema::chapterColumn(index)));
}

void BookFinder::openBar(bool withReplace) {
    const QPlainTextEdit* b = box(targetField());
    // Selected text seeds the bar only when the focus is in the box being searched, so a selection
    // left in another box is ignored.
    const bool fromBox = b && QApplication::focusWidget() == b;
    m_bar->open(withReplace, fromBox ? b->textCursor().selectedText() : QString());
}

// Checks run in order (empty find text, invalid pattern, whole book with no project), and only the
// first failure is reported in the bar.
std::optional<find::Finder> BookFinder::finder() {
    if (m_bar->findText().isEmpty()) {
        m_bar->say(QStringLiteral("Type the text to find."));
        return std::nullopt;
    }
    find::Finder f(m_bar->findText(), m_bar->options());
    if (!f.isValid()) {
        m_bar->say(f.error());
        return std::nullopt;
    }
    if (m_bar->wholeBook() && !m_window.m_session.hasProject()) {
        m_bar->say(QStringLiteral("No project is open."));
        return std::nullopt;
    }
    return f;
}

void BookFinder::step(bool forward) {
    // With nothing to find, F3 opens the bar instead; the replace row stays only if the bar was
    // already open with it.
    if (m_bar->findText().isEmpty()) {
        openBar(m_bar->isVisible() && m_bar->replaceShown());
        return;
    }
    // F3 after the bar was closed searches again, and shows the bar for what it has to say.
    m_bar->setVisible(true);
    const std::optional<find::Finder> f = finder();
    if (!f)
        return;
    const Field start = targetField();
    const QTextCursor cursor = box(start)->textCursor();
    const auto search = [&](const QString& text, qsizetype from) {
        return forward ? f->next(text, from) : f->previous(text, from);
    };
    m_bar->say(QString());
    if (!m_bar->wholeBook()) {
        const QString text = boxText(box(start));
        // Forward searches start at the selection's end so the match already selected is not found
        // again; backward searches start at its start.
        find::Match m = search(text, forward ? cursor.selectionEnd() : cursor.selectionStart());
        if (!m.found())
            m = search(text, forward ? 0 : text.size()); // round to the other end
        if (m.found())
            goTo(start, m_window.m_session.currentChapter(), m);
        else
            m_bar->say(QStringLiteral("\u201c%1\u201d was not found in this text.").arg(m_bar->findText()));
        return;
    }
    const int chapter = m_window.m_session.currentChapter();
    // here is the starting text's slot in the book order, or -1 for the Header.
    int here = bookIndex(start, chapter);
    if (here >= 0) {
        // Only this first search starts at the cursor; if it fails, the loop below takes over with
        // whole texts.
        const find::Match m = search(textAt(here), forward ? cursor.selectionEnd() : cursor.selectionStart());
        if (m.found()) {
            goTo(start, chapter, m);
            return;
        }
    } else {
        // From the Header, which the book's search leaves out: the book from its start, or back
        // from its end.
        here = forward ? -1 : kBookTexts;
    }
    // Every text once, the one started in last again, from its other end.
    for (int k = 1; k <= kBookTexts; ++k) {
        // Wraps the slot into 0..100. Forward from 99, k 1 gives 100 (End Matter) and k 2 gives 0
        // (Front Matter); back from 0, k 1 gives 100. At k = 101 the starting text comes round
        // again and is searched from its other end, which covers the part before the cursor.
        const int index = ((forward ? here + k : here - k) % kBookTexts + kBookTexts) % kBookTexts;
        const QString text = textAt(index);
        // Empty texts, such as unused chapter slots, are skipped without a search.
        if (text.isEmpty())
            continue;
        const find::Match m = search(text, forward ? 0 : text.size());
        if (m.found()) {
            goTo(fieldAt(index), index, m);
            return;
        }
    }
    m_bar->say(QStringLiteral("\u201c%1\u201d was not found in the book.").arg(m_bar->findText()));
}

bool BookFinder::goTo(Field field, int chapter, const find::Match& match) {
    MainWindow& w = m_window;
    // QPointer becomes null if the focused widget is destroyed while the chapter or tab changes
    // below.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    const bool boxHadFocus = w.longTextField(focused.data()).has_value();
    if (field == Field::Chapter && chapter != w.m_session.currentChapter()) {
        ChapterStep moved = w.m_session.goToChapter(chapter, w.screenTexts());
        // A refused save that the user settled lets the move go on, as the chapter buttons do.
        if (!moved.save.ok && w.reportSaveFailure(moved.save))
            moved = w.m_session.goToChapter(chapter, w.screenTexts());
        // If the chapter could not be left, nothing else changes: the tab, the selection and
        // m_lastBox stay as they were.
        if (!moved.moved)
            return false;
        w.putChapterOnScreen(moved.chapter, moved.text);
    }
    const int tab = tabOf(field);
    if (w.m_tabs->currentIndex() != tab) {
        // As a click on the tab bar does: the box on the page being left saves as it loses the
        // focus, before the new page's box could take it.
        if (QWidget* page = w.m_tabs->currentWidget(); focused && page && page->isAncestorOf(focused))
            w.m_tabs->tabBar()->setFocus(Qt::OtherFocusReason);
        w.m_tabs->setCurrentIndex(tab);
    }
    QPlainTextEdit* b = box(field);
    QTextCursor c = b->textCursor();
    // Match positions are in widget form, the same form as boxText and textAt, so they apply to
    // the box's cursor directly.
    c.setPosition(int(match.start));
    c.setPosition(int(match.end()), QTextCursor::KeepAnchor);
    b->setTextCursor(c);
    b->ensureCursorVisible();
    // Later searches from a tab without a box start from this box.
    m_lastBox = field;
    // The focus goes back to a box only if a box had it before; otherwise the widget that had it,
    // such as the find bar, keeps it if it is still visible.
    if (boxHadFocus)
        b->setFocus(Qt::OtherFocusReason);
    else if (focused && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
    return true;
}

// Replaces the selected match through the cursor, so Ctrl+Z undoes it, then moves on to the next
// match with step(true).
void BookFinder::replaceOne() {
    const std::optional<find::Finder> f = finder();
    if (!f)
        return;
    QPlainTextEdit* b = box(targetField());
    QTextCursor c = b->textCursor();
    if (c.hasSelection()) {
        const QString text = boxText(b);
        // Searching forward from the selection's start finds the selection itself first when it is
        // a match, which the comparison below checks.
        const find::Match m = f->next(text, c.selectionStart());
        // Only a selection that is a match is replaced; any other selection is left as it is and
        // the next match is selected.
        if (m.start == c.selectionStart() && m.end() == c.selectionEnd()) {
            c.insertText(f->replacementFor(text, m, m_bar->replaceText()));
            b->setTextCursor(c);
        }
    }
    step(true);
}

void BookFinder::replaceAll() {
    const std::optional<find::Finder> f = finder();
    if (!f)
        return;
    MainWindow& w = m_window;
    const QString replacement = m_bar->replaceText();
    const int current = w.m_session.currentChapter();
    int replaced = 0;
    QList<TextWrite> writes;
    struct Changed {
        int chapter;
        QString before;
        QString after;
    };
    QList<Changed> offScreen;

    QList<Field> boxes;
    if (m_bar->wholeBook()) {
        boxes = {Field::FrontMatter, Field::Chapter, Field::EndMatter};
        // The chapter on screen is skipped here; Field::Chapter in boxes handles it through its
        // box, including edits not yet stored.
        for (int n = 1; n <= kMaxChapters; ++n) {
            if (n == current)
                continue;
            QString before = textAt(n);
            if (before.isEmpty())
                continue;
            find::Replaced r = f->replaceAll(before, replacement);
            if (r.count == 0)
                continue;
            replaced += r.count;
            // writes holds the stored form for the session, while offScreen keeps widget forms for
            // remember.
            writes.append({Field::Chapter, n, crlf::toStored(r.text)});
            offScreen.append({n, std::move(before), std::move(r.text)});
        }
    } else {
        boxes = {targetField()};
    }
    // The boxes change through their cursors, one undo step each; they are marked edited as any
    // change is, and stored below with the rest.
    for (Field field : boxes) {
        QPlainTextEdit* b = box(field);
        const QString before = boxText(b);
        const find::Replaced r = f->replaceAll(before, replacement);
        if (r.count == 0)
            continue;
        // Only the span from the first match's start to the last match's end is replaced, keeping
        // the caret and layout outside it. Example: "a cat, a cat" with "cat" to "lion" gives
        // firstStart 2 and lastEnd 12; r.text has 14 characters, so 14 - 0 - 2 = 12 characters,
        // "lion, a lion", replace [2, 12).
        QTextCursor c(b->document());
        c.setPosition(int(r.firstStart));
        c.setPosition(int(r.lastEnd), QTextCursor::KeepAnchor);
        c.beginEditBlock();
        c.insertText(r.text.mid(r.firstStart, r.text.size() - (before.size() - r.lastEnd) - r.firstStart));
        c.endEditBlock();
        replaced += r.count;
        // The stored text is read back from the box after the edit, with the current chapter
        // number attached.
        writes.append({field, current, w.storedTextOf(field)});
    }
    if (writes.isEmpty()) {
        m_bar->say(
            QStringLiteral("\u201c%1\u201d was not found; nothing was replaced.").arg(m_bar->findText()));
        return;
    }
    // Without a project the boxes are changed but nothing is stored; offScreen is empty here,
    // because finder refuses a whole-book search when no project is open.
    if (!w.m_session.hasProject()) {
        m_bar->say(plural(replaced, "replacement", "replacements"));
        return;
    }
    SaveResult saved = w.m_session.storeTexts(writes);
    // A stale result means the project was stored by another program meanwhile; the window decides
    // how to settle it.
    if (saved.stale) {
        switch (w.resolveConflict(saved)) {
        case MainWindow::Conflict::Reloaded:
            m_bar->say(
                QStringLiteral("Nothing was replaced: the project is shown as another program stored it."));
            return;
        case MainWindow::Conflict::Kept:
            // Keeping this program's version stores the same writes once more; that result is
            // checked below like the first.
            saved = w.m_session.storeTexts(writes);
            break;
        case MainWindow::Conflict::Unresolved:
            m_bar->say(QStringLiteral("The replacements were not stored."));
            return;
        }
    }
    if (!saved.ok) {
        w.reportSaveFailure(saved);
        m_bar->say(QStringLiteral("The replacements were not stored; those on screen will be saved when "
                                  "you next leave their text."));
        return;
    }
    // Versions are remembered and outline names updated only after the texts were stored.
    for (const Changed& c : offScreen) {
        remember(c.chapter, c.before, c.after);
        // A replacement may have renamed a chapter that is not on screen.
        w.m_outline->setChapterName(c.chapter, chapterName(QStringView(c.after), c.chapter, w.projectType()));
    }
    m_bar->say(
        QStringLiteral("%1 in %2")
            .arg(plural(replaced, "replacement", "replacements"), plural(writes.size(), "text", "texts")));
}

// The version chain resets when the project changes. It continues only when the chapter's last
// remembered text is this replace's starting text: two Replace Alls A to B and B to C give [A, B,
// C], but if the chapter was D before the next replace, the chain starts again as [D, E].
void BookFinder::remember(int chapter, const QString& before, const QString& after) {
    if (m_versionsProject != m_window.projectName()) {
        m_versions.clear();
        m_versionsProject = m_window.projectName();
    }
    QStringList& versions = m_versions[chapter];
    if (versions.isEmpty() || versions.last() != before)
        versions = {before};
    versions << after;
}

bool BookFinder::showReplacedChapter(int chapter, const QString& shown) {
    // take removes the entry, so a chapter's history is replayed at most once.
    if (m_versionsProject != m_window.projectName() || !m_versions.contains(chapter))
        return false;
    const QStringList versions = m_versions.take(chapter);
    // If the shown text is not the last remembered one, the chapter changed since; the versions
    // are dropped and the caller shows the text as usual.
    if (versions.last() != shown)
        return false;
    QPlainTextEdit* b = box(Field::Chapter);
    // The oldest text is set plainly and each later version is applied as one cursor edit, so [A,
    // B, C] leaves two undo steps back to A.
    b->setPlainText(versions.first());
    for (qsizetype i = 1; i < versions.size(); ++i)
        changeThroughCursor(b, versions[i - 1], versions[i]);
    b->moveCursor(QTextCursor::Start);
    return true;
}

} // namespace qs
