// Saving edits as the user moves between fields, and chapter navigation: the window reads its
// boxes, the session saves, and the window shows what the session reports.
#include "mainwindow.h"
#include "mainwindow_find.h"
#include "store/prompter.h"
#include "text/crlftext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

namespace qs {

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The font size button learns from the mouse release whether a modifier was held.
    if (type == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("CommandFontSize"))
        m_fontSizeModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    // Before a tab change (a click on the tab bar, or Ctrl+Tab or Ctrl+Shift+Tab reaching the tab
    // widget) the focus goes to the tab bar, so the box being left saves as it loses the focus.
    // Otherwise Qt would move the focus into the new page's text box first, which would make that
    // box the markup target. Only those keys: a text box passes other Ctrl presses up (Ctrl alone,
    // or a shortcut it does not take), and the next keys typed belong to the box.
    const auto tabKey = [&] {
        if (type != QEvent::KeyPress || watched != m_tabs)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        return (key->modifiers() & Qt::ControlModifier) &&
               (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab);
    };
    if ((type == QEvent::MouseButtonPress && watched == m_tabs->tabBar()) || tabKey()) {
        if (QWidget* f = QApplication::focusWidget();
            f && m_tabs->currentWidget() && m_tabs->currentWidget()->isAncestorOf(f))
            m_tabs->tabBar()->setFocus(Qt::OtherFocusReason);
    }
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return QMainWindow::eventFilter(watched, event);
    const QString name = watched->objectName();
    if (type == QEvent::FocusOut) {
        if (watched == m_header || watched == m_frontMatter || watched == m_endMatter) {
            if (watched != m_header)
                m_previousControl = name; // Header_LostFocus leaves it
            if (!m_reportingFailure)
                saveField(*longTextField(watched));
        } else if (watched == m_chapter) {
            m_previousControl = QStringLiteral("Chapter");
        } else if (name == QLatin1String("CheckBlankPage")) {
            checkChanged(qobject_cast<QCheckBox*>(watched), QStringLiteral("BlankPageBeforeChap1"));
        } else if (name == QLatin1String("CheckHeaderText")) {
            checkChanged(qobject_cast<QCheckBox*>(watched), QStringLiteral("ShowHeaderText"));
        } else if (name == QLatin1String("CheckTOC")) {
            checkChanged(qobject_cast<QCheckBox*>(watched), QStringLiteral("ShowContents"));
        }
    } else if (name == QLatin1String("CommandFirst") || name == QLatin1String("CommandPrevious") ||
               name == QLatin1String("CommandNext") || name == QLatin1String("CommandLast")) {
        // Entering the chapter box marks nothing: only a change of its text does.
        if (!m_reportingFailure)
            SaveChapterIfChanged();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::reportRefusal(const SaveResult& r) {
    if (!r.refused)
        return;
    m_loading = true;
    if (auto* list = qobject_cast<QComboBox*>(m_fieldBoxes[size_t(*r.refused)])) {
        if (list->isEditable())
            list->setEditText(r.keptText);
        else
            list->setCurrentIndex(list->findText(r.keptText));
    } else if (auto* line = qobject_cast<QLineEdit*>(m_fieldBoxes[size_t(*r.refused)]))
        line->setText(r.keptText);
    m_loading = false;
    m_prompter.message(r.refusal, Buttons::Ok, Icon::Warning);
}

bool MainWindow::reportSaveFailure(const SaveResult& r) {
    // A refused text is no failure of the save: the other fields went on, and so does the caller.
    reportRefusal(r);
    if (r.ok)
        return true;
    if (m_reportingFailure)
        return false;
    if (r.stale) {
        switch (resolveConflict(r)) {
        case Conflict::Reloaded:
            return true;
        case Conflict::Kept:
            return reportSaveFailure(m_session.flush(screenTexts()));
        case Conflict::Unresolved:
            return false;
        }
    }
    m_reportingFailure = true;
    m_prompter.message(
        QStringLiteral("Unable to save the %1 of the project '%2'.\r\n\r\n%3\r\n\r\nYour text is still "
                       "on screen and will be saved again when you next leave it.")
            .arg(r.what, projectName(), r.error),
        Buttons::Ok, Icon::Warning);
    m_reportingFailure = false;
    return false;
}

namespace {

// How the conflict question names a field.
QString fieldName(Field field, int chapter) {
    return field == Field::Chapter ? QStringLiteral("chapter %1").arg(chapter) : fieldColumn(field);
}

} // namespace

MainWindow::Conflict MainWindow::resolveConflict(const SaveResult& r) {
    QStringList pending;
    for (Field field : m_session.dirtyFields())
        pending << fieldName(field, m_session.currentChapter());
    if (pending.isEmpty())
        pending << r.what;
    m_reportingFailure = true;
    const Answer a = m_prompter.message(
        QStringLiteral("The project '%1' was changed by another program since it was loaded here.\r\n\r\n"
                       "Not yet stored here: %2.\r\n\r\nYes: show the project as it is now stored; "
                       "these changes of yours are lost.\r\nNo: keep your text and store it over the "
                       "other program's version of these texts (nothing else it changed is touched).")
            .arg(projectName(), pending.join(QStringLiteral(", "))),
        Buttons::YesNo, Icon::Warning);
    m_reportingFailure = false;
    if (a == Answer::Yes) {
        m_session.reload();
        if (!m_session.hasProject()) {
            m_prompter.message(
                QStringLiteral("The project '%1' is no longer in the book database.").arg(projectName()));
            return Conflict::Unresolved;
        }
        showProject(m_session.loaded(), m_session.currentChapter());
        return Conflict::Reloaded;
    }
    if (!m_session.keepOwnEdits()) {
        m_prompter.message(QStringLiteral("The project '%1' is no longer in the book database; your text is "
                                          "still on screen.")
                               .arg(projectName()),
                           Buttons::Ok, Icon::Warning);
        return Conflict::Unresolved;
    }
    return Conflict::Kept;
}

bool MainWindow::storeValue(const QString& column, const QString& text, bool reportFailure) {
    SaveResult r = m_session.saveValue(column, text);
    // A list's or check box's choice is no tracked edit: kept, it is written again here.
    if (r.stale) {
        switch (resolveConflict(r)) {
        case Conflict::Reloaded:
            return true;
        case Conflict::Kept:
            r = m_session.saveValue(column, text);
            break;
        case Conflict::Unresolved:
            return false;
        }
    }
    return reportFailure || r.stale ? reportSaveFailure(r) : r.ok;
}

std::optional<Field> MainWindow::longTextField(const QObject* box) const {
    for (int i = int(Field::Header); i < kFieldCount; ++i)
        if (m_fieldBoxes[size_t(i)] == box)
            return Field(i);
    return std::nullopt;
}

QString MainWindow::storedTextOf(Field field) const {
    QWidget* w = m_fieldBoxes[size_t(field)];
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* box = qobject_cast<QPlainTextEdit*>(w))
        return crlf::toStored(crlf::fromDocument(*box->document()));
    if (auto* list = qobject_cast<QComboBox*>(w))
        return list->currentText();
    return {};
}

ProjectSession::TextSource MainWindow::screenTexts() const {
    return [this](Field field) { return storedTextOf(field); };
}

bool MainWindow::saveField(Field field) {
    return reportSaveFailure(m_session.save(field, screenTexts()));
}

void MainWindow::SaveProjectInfo() {
    reportSaveFailure(m_session.saveProjectInfo(screenTexts()));
    followSpelling();
}

void MainWindow::SaveChapterIfChanged() {
    saveField(Field::Chapter);
}

bool MainWindow::flushPendingEdits() {
    return reportSaveFailure(m_session.flush(screenTexts()));
}

void MainWindow::listChosen(QComboBox* list, const QString& column) {
    storeValue(column, list->currentText(), false);
}

void MainWindow::checkChanged(QCheckBox* box, const QString& column) {
    if (box)
        storeValue(column, box->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), false);
}

// --- Chapters ---

void MainWindow::putChapterOnScreen(int n, const QString& storedText) {
    outlineShowsChapter(n, storedText);
    m_loading = true;
    // The same text again (the project shown anew after an outside change) keeps its cursor.
    if (const QString shown = crlf::toWidget(storedText);
        (m_chapterNum->text() != QString::number(n) || m_chapter->toPlainText() != shown) &&
        !m_finder->showReplacedChapter(n, shown))
        m_chapter->setPlainText(shown);
    m_loading = false;
    const QSignalBlocker block(m_chapterNum);
    m_chapterNum->setText(QString::number(n));
}

void MainWindow::showChapter(int n) {
    const QString text = m_session.showChapter(n);
    putChapterOnScreen(m_session.currentChapter(), text);
}

void MainWindow::ChapterNum_Change() {
    const QString typed = m_chapterNum->text();
    ChapterStep step = m_session.goToTypedChapter(typed, screenTexts());
    // A refused save that the user settled (the stored chapter shown, or theirs written) lets the
    // move go on.
    if (!step.save.ok && reportSaveFailure(step.save))
        step = m_session.goToTypedChapter(typed, screenTexts());
    if (step.moved) {
        putChapterOnScreen(step.chapter, step.text);
    } else {
        // The edited chapter stays on screen, and so does its number.
        const QSignalBlocker block(m_chapterNum);
        m_chapterNum->setText(QString::number(step.chapter));
    }
}

void MainWindow::moveChapter(int move) {
    ChapterStep step = m_session.moveChapter(ChapterMove(move), screenTexts());
    if (!step.save.ok) {
        if (!reportSaveFailure(step.save))
            return; // the edited chapter stays on screen
        step = m_session.moveChapter(ChapterMove(move), screenTexts());
        if (!reportSaveFailure(step.save))
            return;
    }
    if (step.refused)
        m_prompter.beep();
    else
        putChapterOnScreen(step.chapter, step.text);
}

void MainWindow::CommandFirst_Click() {
    moveChapter(int(ChapterMove::First));
}
void MainWindow::CommandPrevious_Click() {
    moveChapter(int(ChapterMove::Previous));
}
void MainWindow::CommandNext_Click() {
    moveChapter(int(ChapterMove::Next));
}
void MainWindow::CommandLast_Click() {
    moveChapter(int(ChapterMove::Last));
}

// The import, builders, products, PDF link and markup tools are in mainwindow_commands.cpp;
// the hand-overs to other programs, help and Quit in mainwindow_external.cpp.

} // namespace qs
