/*
 * Implements the Prompter with Qt widgets: message boxes, a text input dialog, a file dialog whose
 * start folder is remembered per kind of file, the desktop's opener, detached processes, the
 * clipboard, a busy cursor and progress in the status bar. Message and prompt texts are written
 * with "\r\n" line breaks and become "\n" before a widget shows them. The parent is held in a
 * QPointer, so it reads as null once the parent widget is destroyed. Busy calls nest through a
 * depth counter.
 */
#include "qtprompter.h"

#include "project/foldermemory.h"
#include "project/paths.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProcess>
#include <QStatusBar>
#include <QUrl>

namespace qs {

namespace {
QString widgetText(const QString& text) {
    QString t = text;
    // A lone "\r" is left as it is; only the pair is turned into "\n".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}
} // namespace

Answer QtPrompter::message(const QString& text, Buttons buttons, Icon icon, const QString& title,
                           Default def) {
    QMessageBox box(m_parent);
    box.setWindowTitle(title.isEmpty() ? QStringLiteral(" ") : title);
    box.setText(widgetText(text));
    switch (icon) {
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::None:
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    box.setDefaultButton(defaultButton(buttons, def));
    const int r = box.exec();
    switch (r) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        // Closing the box (Escape, the title bar) answers Cancel where there is one, and No
        // to a Yes/No question: never the answer that goes ahead.
        if (r == QMessageBox::Ok)
            return Answer::Ok;
        if (buttons == Buttons::YesNo)
            return Answer::No;
        return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    }
}

// With Default::Safe, Enter picks the answer that does not go ahead, for example Cancel for
// OkCancel and No for YesNo; otherwise it picks Ok or Yes.
QMessageBox::StandardButton QtPrompter::defaultButton(Buttons buttons, Default def) {
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return def == Default::Safe ? QMessageBox::Cancel : QMessageBox::Ok;
    case Buttons::YesNo:
        return def == Default::Safe ? QMessageBox::No : QMessageBox::Yes;
    case Buttons::YesNoCancel:
        return def == Default::Safe ? QMessageBox::Cancel : QMessageBox::Yes;
    }
    // Reached only for a value outside the four button sets.
    return QMessageBox::Ok;
}

QString QtPrompter::input(const QString& prompt, const QString& title, const QString& proposed) {
    bool ok = false;
    const QString t = QInputDialog::getText(m_parent, title.isEmpty() ? appTitle() : title,
                                            widgetText(prompt), QLineEdit::Normal, proposed, &ok);
    // A cancelled dialog gives a null string, which callers cannot tell from an empty answer.
    return ok ? t : QString();
}

QStringList QtPrompter::nameFilters(const QString& filter, QString* preselected) {
    // Pairs of description and patterns. "Text (*.txt)|*.txt|All (*.*)|*.*|" splits into five
    // parts, and the trailing empty one is dropped. That gives "Text (*.txt)" and "All (*.*)", and
    // the second is preselected. A description left without patterns is skipped.
    QStringList parts = filter.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        // "*.b;*.c" becomes "*.b *.c", the separator Qt expects.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString desc = parts[i];
        // Qt reads the patterns from the parentheses; keep the description and give it ours.
        const qsizetype paren = desc.indexOf(QLatin1Char('('));
        if (paren >= 0)
            desc = desc.left(paren).trimmed();
        filters << desc + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    // The second filter when there are two or more, otherwise the first, or an empty string when
    // there are none.
    if (preselected)
        *preselected = filters.size() >= 2 ? filters.at(1) : filters.value(0);
    return filters;
}

QString QtPrompter::configFolder() const {
    return m_configFolder.isEmpty() ? Paths::fromEnvironment().configFolder : m_configFolder;
}

QString QtPrompter::pickFile(const QString& filter, FileKind kind) {
    QFileDialog dialog(m_parent);
    const QString config = configFolder();
    dialog.setDirectory(startFolder(config, kind));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ReadOnly, false);
    QString preselected;
    const QStringList filters = nameFilters(filter, &preselected);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(preselected);
    }
    // A cancelled dialog returns an empty path and remembers nothing.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QString picked = dialog.selectedFiles().value(0);
    // A folder that cannot be remembered only means the next dialog starts elsewhere.
    rememberPickedFile(config, kind, picked);
    return picked;
}

bool QtPrompter::openWithShell(const QString& target) {
    // An empty target names nothing; made absolute it would open the current folder.
    if (target.isEmpty())
        return false;
    QUrl url;
    // Anything containing "://" is opened as a URL. Otherwise it is a file path, made absolute
    // against the current folder.
    if (target.contains(QLatin1String("://")))
        url = QUrl(target);
    else
        url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

bool QtPrompter::startProgram(const QString& program, const QString& argument) {
    // The program runs on its own with one argument; the result only says whether it could be
    // started.
    return QProcess::startDetached(program, {argument});
}

void QtPrompter::beep() {
    QApplication::beep();
}

void QtPrompter::setBusy(bool busy) {
    if (busy) {
        // Nested calls keep one wait cursor: two true calls need two false calls before it goes,
        // and a false call at depth zero is ignored.
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0 && --m_busyDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}

void QtPrompter::clearClipboard() {
    if (QClipboard* c = QApplication::clipboard())
        c->clear();
}

void QtPrompter::processEvents() {
    // User input is held back, so clicks and keys are not acted on in the middle of a running
    // operation.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtPrompter::progress(int done, int total, const QString& what) {
    // The message shows only when the parent is a main window. progress(3, 10, "Tagging") shows
    // "Tagging (3 of 10)", and done reaching total clears it.
    if (auto* w = qobject_cast<QMainWindow*>(m_parent.data())) {
        if (done >= total)
            w->statusBar()->clearMessage();
        else
            w->statusBar()->showMessage(QStringLiteral("%1 (%2 of %3)").arg(what).arg(done).arg(total));
    }
    // Events are processed whatever the parent is, so the window repaints during long work.
    processEvents();
}

} // namespace qs
