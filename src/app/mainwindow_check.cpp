// Check Book on the Make Files tab: our own checks of the stored project, listed with their
// places; double-clicking a finding opens the tab, chapter or field and selects the text.
#include "builders/kindlecheck.h"
#include "checkpanel.h"
#include "coverbox.h"
#include "epub/bookcheck.h"
#include "epub/outsidecheck.h"
#include "mainwindow.h"
#include "mainwindow_find.h"
#include "print/printcheck.h"
#include "project/findings.h"
#include "store/prompter.h"
#include "tabviews.h"
#include "text/crlftext.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

namespace qs {

namespace {

// The long-text field a place of a stored text is shown in.
std::optional<Field> longField(PlaceKind kind) {
    switch (kind) {
    case PlaceKind::Header:
        return Field::Header;
    case PlaceKind::FrontMatter:
        return Field::FrontMatter;
    case PlaceKind::Chapter:
        return Field::Chapter;
    case PlaceKind::EndMatter:
        return Field::EndMatter;
    default:
        return std::nullopt;
    }
}

} // namespace

QWidget* MainWindow::buildCheckBox() {
    m_checkPanel = new CheckPanel;
    m_controls.insert(m_checkPanel->objectName(), m_checkPanel);
    m_controls.insert(m_checkPanel->checkButton()->objectName(), m_checkPanel->checkButton());
    connect(m_checkPanel->checkButton(), &QPushButton::clicked, this, &MainWindow::CommandCheckBook_Click);
    connect(m_checkPanel->stopButton(), &QPushButton::clicked, this, &MainWindow::stopCheck);
    connect(m_checkPanel, &CheckPanel::findingOpened, this, &MainWindow::openFinding);
    return m_checkPanel;
}

QList<Finding> MainWindow::ownChecks(const ProjectRecord& project, ProjectType type) {
    switch (type) {
    case ProjectType::Epub:
        return checkEpubBook(project, m_paths);
    case ProjectType::Kindle:
        return checkKindleBook(project);
    case ProjectType::Print: {
        // LibreOffice may lay the book out afresh (seconds): the window stays live, shows each
        // stage and takes Stop.
        print::PrintCheckOptions options;
        options.cancelled = [this] {
            QCoreApplication::processEvents();
            return m_checkStopped;
        };
        options.progress = [this](const QString& stage) {
            m_checkPanel->setStatus(stage);
            statusBar()->showMessage(stage);
            QCoreApplication::processEvents();
        };
        const print::PrintCheckResult r = print::checkPrintBook(m_store, m_paths, project, options);
        if (r.cancelled)
            return {};
        return r.findings + QList<Finding>{print::judgedPdfNote(r)};
    }
    case ProjectType::None:
        break;
    }
    return {};
}

void MainWindow::CommandCheckBook_Click() {
    if (m_checkRunning)
        return;
    const QString name = projectName();
    if (name.isEmpty() || refuseUnknownType())
        return;
    const ProjectType type = projectType();
    if (type == ProjectType::None)
        return;
    // The check reads the project as stored: what is on screen is stored first.
    if (!flushPendingEdits())
        return;
    const std::optional<ProjectRecord> project = m_store.loadProject(name);
    if (!project) {
        m_prompter.message(QStringLiteral("The project '%1' could not be read.").arg(name));
        return;
    }
    m_checkPanel->clear();
    m_checked = *project;
    m_checkRunning = true;
    m_checkStopped = false;
    m_checkPanel->setRunning(true);
    const QString checking = QStringLiteral("Checking the book...");
    m_checkPanel->setStatus(checking);
    statusBar()->showMessage(checking);
    m_prompter.setBusy(true);
    m_prompter.processEvents(); // shows the above before the work starts
    const QList<Finding> found = ownChecks(*project, type);
    m_prompter.setBusy(false);
    m_checkPanel->add(found);
    if (type == ProjectType::Epub && !m_checkStopped) {
        QString why;
        const QString book = currentEpubBook(*project, m_paths, &why);
        if (!book.isEmpty()) {
            startOutsideChecks(book, *project);
            return;
        }
        m_checkPanel->add({epubNotValidatedNote(why)});
    }
    finishCheck();
}

// EPUBCheck and Ace run in the background; the window stays usable, the status line shows which
// one runs, and Stop ends it. Their findings join the list when they are done.
void MainWindow::startOutsideChecks(const QString& book, const ProjectRecord& project) {
    m_checkWork = std::make_unique<QTemporaryDir>();
    if (!m_checkWork->isValid()) {
        m_checkPanel->add({epubNotValidatedNote(QStringLiteral("no temporary folder could be made"))});
        m_checkWork.reset();
        finishCheck();
        return;
    }
    auto* run = new OutsideChecks(this);
    m_outside = run;
    connect(run, &OutsideChecks::progress, this, [this](const QString& text) {
        m_checkPanel->setStatus(text);
        statusBar()->showMessage(text);
    });
    connect(run, &OutsideChecks::finished, this, [this, run] {
        m_checkPanel->add(run->findings());
        run->deleteLater();
        m_outside = nullptr;
        m_checkWork.reset();
        finishCheck();
    });
    run->start(book, project, m_checkWork->path(), outsideValidatorsFor(project));
}

void MainWindow::finishCheck() {
    m_checkRunning = false;
    m_checkPanel->setRunning(false);
    const QString said = m_checkStopped ? QStringLiteral("The check was stopped. ") + m_checkPanel->summary()
                                        : m_checkPanel->summary();
    m_checkPanel->setStatus(said);
    statusBar()->showMessage(QStringLiteral("Book check: ") + said, 5000);
}

void MainWindow::stopCheck() {
    if (!m_checkRunning)
        return;
    m_checkStopped = true;
    if (m_outside)
        m_outside->cancel();
}

void MainWindow::openFinding(const Finding& finding) {
    const Place& place = finding.place;
    // A project changed since the check: its positions no longer hold, the place still does.
    const bool sameProject = m_checked.projectName == projectName();
    if (const std::optional<Field> field = longField(place.kind)) {
        const QString& stored = textOfPlace(m_checked, place);
        qsizetype start = 0, length = 0;
        if (sameProject && place.offset >= 0 && place.offset <= stored.size()) {
            start = crlf::toWidgetPos(stored, int(place.offset));
            length =
                crlf::toWidgetPos(stored, int(qMin<qint64>(place.offset + place.length, stored.size()))) -
                start;
        }
        if (*field == Field::Chapter && (place.chapter < 1 || place.chapter > kMaxChapters))
            return;
        // The box takes the focus, so that the author can mend the text at once.
        if (m_finder->showText(*field, place.chapter, start, length))
            m_fieldBoxes[std::size_t(*field)]->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The Project Info tab for its fields and the cover; the Make Files tab for the rest.
    const int tab = place.kind == PlaceKind::ProjectInfo || place.kind == PlaceKind::Cover ? TabProjectInfo
                                                                                           : TabMakeFiles;
    if (m_tabs->currentIndex() != tab) {
        // As a click on the tab bar does: the box being left saves as it loses the focus.
        m_tabs->tabBar()->setFocus(Qt::OtherFocusReason);
        m_tabs->setCurrentIndex(tab);
    }
    QWidget* target = nullptr;
    if (place.kind == PlaceKind::ProjectInfo)
        // A field is named by its column ("Publication Date"), its box without the blanks.
        target = control(QString(place.field).remove(QLatin1Char(' ')));
    else if (place.kind == PlaceKind::Cover)
        target = m_cover;
    else if (place.kind == PlaceKind::ProductFile)
        target = control(projectType() == ProjectType::Print ? QStringLiteral("PDF_File_Name")
                                                             : QStringLiteral("HTML_File_Name"));
    if (!target || !target->isVisible())
        return;
    target->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(target); line && place.offset >= 0)
        line->setSelection(int(place.offset), int(place.length));
}

} // namespace qs
