// Saving edits as the user moves between fields, chapter navigation, and the handlers whose
// operations live in other parts of the program and are still to be wired.
#include "app/tabviews.h"
#include "mainwindow.h"
#include "project/autosave.h"
#include "project/chapters.h"
#include "store/prompter.h"
#include "text/crlftext.h"
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>

namespace qs {

namespace {

QString columnOfBox(const QString& boxName) {
    if (boxName == QLatin1String("Front_Matter"))
        return QStringLiteral("Front Matter");
    if (boxName == QLatin1String("End_Matter"))
        return QStringLiteral("End Matter");
    return QStringLiteral("Header");
}

} // namespace

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The font size button learns from the mouse release whether a modifier was held.
    if (type == QEvent::MouseButtonRelease && watched->objectName() == QLatin1String("CommandFontSize"))
        m_fontSizeModifiers = static_cast<QMouseEvent*>(event)->modifiers();
    // Before a tab change (a click on the tab bar, or Ctrl+Tab reaching the tab widget) the focus
    // goes to Quit, so the box being left saves as it loses the focus. Otherwise Qt would move the
    // focus into the new page's text box first, which would count as the user entering that box.
    if ((type == QEvent::MouseButtonPress && watched == m_tabs->tabBar()) ||
        (type == QEvent::KeyPress && watched == m_tabs &&
         (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier))) {
        if (QWidget* f = QApplication::focusWidget();
            f && m_tabs->currentWidget() && m_tabs->currentWidget()->isAncestorOf(f))
            m_quit->setFocus(Qt::OtherFocusReason);
    }
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return QMainWindow::eventFilter(watched, event);
    const QString name = watched->objectName();
    if (type == QEvent::FocusOut) {
        if (watched == m_header || watched == m_frontMatter || watched == m_endMatter) {
            if (watched != m_header)
                m_previousControl = name; // Header_LostFocus leaves it
            if (m_changeFlag && !m_reportingFailure)
                saveLongTextBox(name);
        } else if (watched == m_chapter) {
            m_previousControl = QStringLiteral("Chapter");
        } else if (name == QLatin1String("CheckBlankPage")) {
            checkChanged(qobject_cast<QCheckBox*>(watched), QStringLiteral("BlankPageBeforeChap1"));
        } else if (name == QLatin1String("CheckHeaderText")) {
            checkChanged(qobject_cast<QCheckBox*>(watched), QStringLiteral("ShowHeaderText"));
        } else if (name == QLatin1String("CheckTOC")) {
            checkChanged(qobject_cast<QCheckBox*>(watched), QStringLiteral("ShowContents"));
        }
    } else {
        if (watched == m_chapter) {
            m_chapterChangeFlag = true;
        } else if (name == QLatin1String("CommandFirst") || name == QLatin1String("CommandPrevious") ||
                   name == QLatin1String("CommandNext") || name == QLatin1String("CommandLast")) {
            m_chapterToSave = m_currentChapter;
            if (!m_reportingFailure)
                SaveChapterIfChanged();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::reportSaveFailure(const QString& what, const QString& error) {
    if (m_reportingFailure)
        return;
    m_reportingFailure = true;
    m_prompter.message(
        QStringLiteral("Unable to save the %1 of the project '%2'.\r\n\r\n%3\r\n\r\nYour text is still "
                       "on screen and will be saved again when you next leave it.")
            .arg(what, projectName(), error),
        Buttons::Ok, Icon::Warning);
    m_reportingFailure = false;
}

bool MainWindow::saveLongTextBox(const QString& boxName) {
    if (projectName().isEmpty()) {
        m_changeFlag = false; // no project row to hold the text
        return true;
    }
    QPlainTextEdit* box = boxName == QLatin1String("Front_Matter") ? m_frontMatter
                          : boxName == QLatin1String("End_Matter") ? m_endMatter
                                                                   : m_header;
    const QString column = columnOfBox(boxName);
    QString error;
    if (!saveLongText(m_store, projectName(), column, crlf::toStored(crlf::fromDocument(*box->document())),
                      &error)) {
        reportSaveFailure(column, error);
        return false;
    }
    m_changeFlag = false;
    return true;
}

void MainWindow::SaveProjectInfo() {
    saveProjectInfoNow();
}

bool MainWindow::saveProjectInfoNow() {
    if (projectName().isEmpty()) {
        m_changeFlag = false;
        return true;
    }
    const auto line = [this](const char* name) {
        return qobject_cast<QLineEdit*>(control(QLatin1String(name)))->text();
    };
    const auto multi = [this](const char* name) {
        return crlf::toStored(
            crlf::fromDocument(*qobject_cast<QPlainTextEdit*>(control(QLatin1String(name)))->document()));
    };
    ProjectInfoTexts t;
    t.title = line("Title");
    t.subtitle = line("Subtitle");
    t.author = line("Author");
    t.edition = line("Edition");
    t.publicationDate = line("PublicationDate");
    t.isbn10 = line("ISBN10");
    t.isbn13 = line("ISBN13");
    t.uuid = line("UUID");
    t.copyright = line("Copyright");
    t.publisher = multi("Publisher");
    t.authorNote = multi("AuthorNote");
    t.publisherNote = multi("PublisherNote");
    QString error;
    if (!qs::SaveProjectInfo(m_store, projectName(), t, &error)) {
        reportSaveFailure(QStringLiteral("Project Info"), error);
        return false;
    }
    m_changeFlag = false;
    return true;
}

void MainWindow::SaveChapterIfChanged() {
    saveChapterNow();
}

bool MainWindow::saveChapterNow() {
    if (!m_chapterChangeFlag)
        return true;
    if (projectName().isEmpty()) {
        m_chapterChangeFlag = false;
        return true;
    }
    QString error;
    if (!saveChapter(m_store, projectName(), m_chapterToSave,
                     crlf::toStored(crlf::fromDocument(*m_chapter->document())), &error)) {
        reportSaveFailure(QStringLiteral("chapter %1").arg(m_chapterToSave), error);
        return false;
    }
    m_chapterChangeFlag = false;
    return true;
}

bool MainWindow::flushPendingEdits() {
    if (projectName().isEmpty()) {
        m_changeFlag = false;
        m_chapterChangeFlag = false;
        return true;
    }
    bool ok = true;
    if (m_changeFlag) {
        switch (m_shownTab) {
        case TabProjectInfo:
            ok = saveProjectInfoNow() && ok;
            break;
        case TabHeader:
            ok = saveLongTextBox(QStringLiteral("Header")) && ok;
            break;
        case TabFrontMatter:
            ok = saveLongTextBox(QStringLiteral("Front_Matter")) && ok;
            break;
        case TabEndMatter:
            ok = saveLongTextBox(QStringLiteral("End_Matter")) && ok;
            break;
        default:
            break; // the tracked fields of the other tabs were saved when their tab was left
        }
    }
    if (m_chapterChangeFlag) {
        m_chapterToSave = m_currentChapter;
        ok = saveChapterNow() && ok;
    }
    return ok;
}

void MainWindow::listChosen(QComboBox* list, const QString& column) {
    if (!projectName().isEmpty())
        saveListChoice(m_store, projectName(), column, list->currentText());
}

void MainWindow::checkChanged(QCheckBox* box, const QString& column) {
    if (box && !projectName().isEmpty())
        saveCheckState(m_store, projectName(), column, box->isChecked());
}

// --- Chapters ---

void MainWindow::showChapter(int n) {
    m_loading = true;
    m_chapter->setPlainText(crlf::toWidget(chapterText(m_store, projectName(), n)));
    m_loading = false;
    {
        const QSignalBlocker block(m_chapterNum);
        m_chapterNum->setText(QString::number(n));
    }
    m_currentChapter = n;
}

void MainWindow::ChapterNum_Change() {
    int n = chapterFromText(m_chapterNum->text());
    if (n == 0) {
        const QSignalBlocker block(m_chapterNum);
        m_chapterNum->setText(QStringLiteral("1"));
        n = 1;
    }
    // The chapter on screen is stored before another one replaces it.
    m_chapterToSave = m_currentChapter;
    if (!saveChapterNow()) {
        const QSignalBlocker block(m_chapterNum);
        m_chapterNum->setText(QString::number(m_currentChapter));
        return;
    }
    showChapter(n);
}

void MainWindow::moveChapter(int move) {
    m_chapterToSave = m_currentChapter;
    if (!saveChapterNow())
        return; // the edited chapter stays on screen
    const auto m = static_cast<ChapterMove>(move);
    const int last = m == ChapterMove::Last ? lastChapterOf(m_store, projectName()) : 0;
    const int target = chapterMoveTarget(m, m_currentChapter, last);
    if (target == 0) {
        m_prompter.beep();
        return;
    }
    showChapter(target);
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
