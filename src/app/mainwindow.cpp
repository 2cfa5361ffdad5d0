/*
 * Runs the main window's project editing. load opens the session and starts watching the book
 * database, then activate fills the lists once and opens the store's current project.
 * ComboProjectName_Click opens a project in m_session and showProject fills the boxes from its
 * record. Edits to the tracked fields reach m_session.edited only while m_loading is false, so
 * filling the boxes is never counted as an edit. Switching tabs, switching, creating, duplicating
 * or deleting projects, changing the type and closing all store pending edits first. Changes
 * another program makes arrive through a file watcher or a server notification, are gathered by
 * m_followTimer and reloaded by followStore.
 */
#include "mainwindow.h"

#include "app/settingstab.h"
#include "app/tabviews.h"
#include "coverbox.h"
#include "epub/cover.h"
#include "epub/epubbuild.h"
#include "epub/outsidecheck.h"
#include "fontlist.h"
#include "icons.h"
#include "markup/tagbuttons.h"
#include "project/projectpaths.h"
#include "project/projects.h"
#include "project/startup.h"
#include "store/appinfo.h"
#include "store/projectrecord.h"
#include "store/prompter.h"
#include "text/crlftext.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSqlDriver>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace qs {

namespace {

// The Project Info fields, each showing one text of the project.
struct TextField {
    // Object name of the widget that shows the field, looked up with control().
    const char* control;
    Field field;
};
// Pairs each Project Info control with the Field it shows; connectHandlers, showProject and
// clearProjectFields all walk this table.
constexpr TextField kInfoFields[] = {
    {"Title", Field::Title},
    {"Subtitle", Field::Subtitle},
    {"Author", Field::Author},
    {"Edition", Field::Edition},
    {"PublicationDate", Field::PublicationDate},
    {"ISBN10", Field::Isbn10},
    {"ISBN13", Field::Isbn13},
    {"UUID", Field::Uuid},
    {"Copyright", Field::Copyright},
    {"Publisher", Field::Publisher},
    {"PublisherNote", Field::PublisherNote},
    {"AuthorNote", Field::AuthorNote},
    {"Language", Field::Language},
    {"EpubVersion", Field::EpubVersion},
    {"AccessibilitySummary", Field::AccessibilitySummary},
    {"AccessibilityCertifier", Field::AccessibilityCertifier},
};

} // namespace

MainWindow::MainWindow(const Paths& paths, Prompter& prompter, const Clock& clock, QWidget* parent)
    : QMainWindow(parent), m_paths(paths), m_prompter(prompter), m_clock(clock), m_store(prompter) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(mainWindowTitle());
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    ensureIconTheme();
    buildWindow();
    setUpSpelling();
    connectHandlers();
    buildEditorKeys();
    // The status bar is there from the start: made at the first progress text, it would push the
    // whole window up while the author works.
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Until the first project is loaded the window shows the Project Info tab with its buttons.
    applyTabView(TabProjectInfo);
    setMinimumSize(960, 640);
    resize(1180, 800);
}

MainWindow::~MainWindow() {
    // Validators still running end before the folder of their reports goes.
    delete m_outside;
}

bool MainWindow::load() {
    // A fresh load starts with no table window pending, so the next activate does the full first
    // activation.
    m_tableWindowClosed = false;
    if (!startSession(m_paths, m_store, m_prompter))
        return false;
    // The watch starts only once startSession has succeeded; on failure main ends the program.
    watchBooks();
    // The Settings page was made before the database was open: show its first template now.
    m_settingsTab->reload();
    return true;
}

QString MainWindow::projectName() const {
    return m_projectName->text();
}
ProjectType MainWindow::projectType() const {
    // The list holds each type as its item data: its texts are only shown.
    return m_projectType->currentIndex() < 0 ? ProjectType::None
                                             : ProjectType(m_projectType->currentData().toInt());
}

bool MainWindow::refuseUnknownType() {
    // Only a project whose stored type text could not be parsed, and which still shows no type, is
    // refused. Once a type is chosen, the actions go ahead.
    if (m_unknownType.isEmpty() || projectType() != ProjectType::None)
        return false;
    m_prompter.message(unknownProjectTypeMessage(projectName(), m_unknownType));
    return true;
}

void MainWindow::connectHandlers() {
    connect(m_projectList, &QComboBox::activated, this, [this] { ComboProjectName_Click(); });
    connectListChecks();
    // m_inTabChange is set around the window's own setCurrentIndex calls, so those do not run
    // SSTab_Click a second time. m_shownTab remembers the tab being left, because currentIndex
    // already names the new one.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int) {
        if (m_inTabChange)
            return;
        const int previous = m_shownTab;
        m_shownTab = m_tabs->currentIndex();
        SSTab_Click(previous);
    });

    // A change of a tracked field marks it edited, unless it is our own loading that made it.
    for (const TextField& f : kInfoFields)
        m_fieldBoxes[size_t(f.field)] = control(QLatin1String(f.control));
    m_fieldBoxes[size_t(Field::Header)] = m_header;
    m_fieldBoxes[size_t(Field::FrontMatter)] = m_frontMatter;
    m_fieldBoxes[size_t(Field::EndMatter)] = m_endMatter;
    m_fieldBoxes[size_t(Field::Chapter)] = m_chapter;
    for (int i = 0; i < kFieldCount; ++i) {
        // The field is captured by value, so each box's handler marks its own field.
        const auto edited = [this, field = Field(i)] {
            if (!m_loading)
                m_session.edited(field);
        };
        // Each kind of box connects its own change signal; for a combo box, a change of its
        // current text counts.
        if (auto* line = qobject_cast<QLineEdit*>(m_fieldBoxes[size_t(i)]))
            connect(line, &QLineEdit::textChanged, this, edited);
        else if (auto* box = qobject_cast<QPlainTextEdit*>(m_fieldBoxes[size_t(i)]))
            connect(box, &QPlainTextEdit::textChanged, this, edited);
        else if (auto* list = qobject_cast<QComboBox*>(m_fieldBoxes[size_t(i)]))
            connect(list, &QComboBox::currentTextChanged, this, edited);
    }

    connect(m_projectType, &QComboBox::activated, this, [this] { ProjectType_Click(); });
    connect(m_cover, &CoverBox::doubleClicked, this, &MainWindow::Cover_DblClick);

    // A name that is not a button connects nothing.
    const auto click = [this](const char* name, void (MainWindow::*slot)()) {
        if (auto* b = qobject_cast<QAbstractButton*>(control(QLatin1String(name))))
            connect(b, &QAbstractButton::clicked, this, slot);
    };
    click("CommandNew", &MainWindow::CommandNew_Click);
    click("CommandDuplicate", &MainWindow::CommandDuplicate_Click);
    click("CommandDelete", &MainWindow::CommandDelete_Click);
    click("CommandFirst", &MainWindow::CommandFirst_Click);
    click("CommandPrevious", &MainWindow::CommandPrevious_Click);
    click("CommandNext", &MainWindow::CommandNext_Click);
    click("CommandLast", &MainWindow::CommandLast_Click);
    click("CommandImport", &MainWindow::CommandImport_Click);
    click("CommandCreateHeader", &MainWindow::CommandCreateHeader_Click);
    click("CommandCreateFrontMatter", &MainWindow::CommandCreateFrontMatter_Click);
    click("CommandTagParagraphs", &MainWindow::CommandTagParagraphs_Click);
    click("CommandTagAllChapters", &MainWindow::CommandTagAllChapters_Click);
    control(QStringLiteral("CommandTagAllChapters"))
        ->setToolTip(QStringLiteral("Adds paragraph tags to the untagged paragraphs of every chapter and "
                                    "the End Matter, with one question for the style"));
    click("CommandCursorNext", &MainWindow::CommandCursorNext_Click);
    click("CommandPagePreview", &MainWindow::CommandPagePreview_Click);
    click("CommandFontSize", &MainWindow::CommandFontSize_Click);
    click("CommandMakeHTML", &MainWindow::CommandMakeHTML_Click);
    click("CommandMakeEpubFiles", &MainWindow::CommandMakeEpubFiles_Click);
    click("CommandPreview", &MainWindow::CommandPreview_Click);
    click("CommandBrowse", &MainWindow::CommandBrowse_Click);
    click("CommandBrowsePDF", &MainWindow::CommandBrowsePDF_Click);
    click("CommandOpen", &MainWindow::CommandOpen_Click);
    click("CommandOpenPDF", &MainWindow::CommandOpenPDF_Click);
    click("CommandWebBrowser", &MainWindow::CommandWebBrowser_Click);
    click("CommandKindlePreviewer", &MainWindow::CommandKindlePreviewer_Click);
    click("CommandAdobePreviewer", &MainWindow::CommandAdobePreviewer_Click);
    click("CommandValidate1", &MainWindow::CommandValidate1_Click);
    click("CommandUUID", &MainWindow::CommandUUID_Click);
    click("HelpButton", &MainWindow::HelpButton_Click);
    click("CommandQuit", &MainWindow::CommandQuit_Click);
    // Every markup button goes to the one InsertTag slot.
    for (QToolButton* b : m_markupButtons)
        connect(b, &QToolButton::clicked, this, &MainWindow::InsertTag);

    connect(m_chapterNum, &QLineEdit::textChanged, this, [this] { ChapterNum_Change(); });

    // activated fires only when the author picks an item, so filling or setting the list in code
    // never writes the column through listChosen.
    const auto listChoice = [this](const char* name, const char* column) {
        auto* list = qobject_cast<QComboBox*>(control(QLatin1String(name)));
        connect(list, &QComboBox::activated, this,
                [this, list, column] { listChosen(list, QLatin1String(column)); });
    };
    listChoice("Title_FontSize", "Title FontSize");
    listChoice("Author_FontSize", "Author FontSize");
    listChoice("Chapter_Title_FontSize", "Chapter Title FontSize");
    listChoice("Font_Size", "FontSize");
    listChoice("Font_Name", "FontName");
    listChoice("TrimSize", "TrimSize");
    listChoice("ChapterTitleAlign", "ChapterTitleAlign");
    listChoice("FrontMatterTextAlign", "FrontMatterTextAlign");
    listChoice("EndMatterTextAlign", "EndMatterTextAlign");
    // A check box is stored when it loses the focus; storing it on the click as well means a
    // change is never left unsaved when the window closes while the box still has the focus.
    const auto checkChoice = [this](const char* name, const char* column) {
        auto* box = qobject_cast<QCheckBox*>(control(QLatin1String(name)));
        connect(box, &QCheckBox::clicked, this,
                [this, box, column] { checkChanged(box, QLatin1String(column)); });
    };
    checkChoice("CheckBlankPage", "BlankPageBeforeChap1");
    checkChoice("CheckHeaderText", "ShowHeaderText");
    checkChoice("CheckTOC", "ShowContents");
}

void MainWindow::activate() {
    // After a table window closed, the first activation only clears the flag; the window keeps
    // what it shows.
    if (m_tableWindowClosed) {
        m_tableWindowClosed = false;
        return;
    }
    // Everything below runs once for each window.
    if (m_activated)
        return;
    m_activated = true;
    // A font size of 0 means none was set yet; 9 points is then the default.
    if (m_fontSize == 0)
        m_fontSize = 9;
    // Project Info is chosen inside m_inTabChange, so SSTab_Click does not try to store a project
    // that is not shown yet.
    m_inTabChange = true;
    m_tabs->setCurrentIndex(TabProjectInfo);
    m_shownTab = TabProjectInfo;
    m_inTabChange = false;
    refillProjectList();
    // The store's current project becomes the edit text, which ComboProjectName_Click then reads
    // as the wanted project.
    m_projectList->setEditText(m_store.currentProject());
    ComboProjectName_Click();
    applyFontSize();
    setTypeControls(projectType());
    fillPrintLists();
    m_quit->setToolTip(QStringLiteral("Exit this application"));
    control(QStringLiteral("CommandFontSize"))
        ->setToolTip(QStringLiteral("Click to increase displayed font size; Shift-Click to decrease"));
}

void MainWindow::refillProjectList() {
    // Blocked, so refilling does not look like the author choosing a project. The typed text is
    // put back after clear() emptied it.
    const QSignalBlocker block(m_projectList);
    const QString text = m_projectList->currentText();
    m_projectList->clear();
    m_projectList->addItems(m_store.projectNames());
    m_projectList->setEditText(text);
}

void MainWindow::fillPrintLists() {
    const QString name = projectName();
    auto* trim = qobject_cast<QComboBox*>(control(QStringLiteral("TrimSize")));
    trim->clear();
    for (const QVariantMap& row : m_store.tableRows(QStringLiteral("Print Settings")))
        trim->addItem(row.value(QStringLiteral("TrimSize")).toString());
    // The stored trim size is set as the text after the rows are added, because clear() left the
    // text empty.
    trim->setEditText(m_store.projectText(name, QStringLiteral("TrimSize")));
    auto* font = qobject_cast<QComboBox*>(control(QStringLiteral("Font_Name")));
    QStringList fonts;
    for (const QVariantMap& row : m_store.tableRows(QStringLiteral("Font List")))
        fonts << row.value(QStringLiteral("Font Name")).toString();
    fillFontList(font, fonts);
    font->setEditText(m_store.projectText(name, QStringLiteral("FontName")));
}

void MainWindow::ComboProjectName_Click() {
    // The wanted name is read first, because a failed flush puts the name of the shown project
    // back into the list.
    const QString wanted = m_projectList->currentText();
    // Whatever is still unsaved belongs to the project on screen: store it before it is replaced.
    if (!flushPendingEdits()) {
        const QSignalBlocker block(m_projectList);
        m_projectList->setEditText(projectName());
        return;
    }
    m_inTabChange = true;
    m_tabs->setCurrentIndex(TabProjectInfo);
    m_shownTab = TabProjectInfo;
    m_inTabChange = false;
    // A previous tab of -1 stores nothing, since flushPendingEdits has already done so, but
    // SSTab_Click still applies the font size and the Project Info view.
    SSTab_Click(-1);

    m_session.open(wanted);
    showProject(m_session.loaded());
    m_tabs->tabBar()->setFocus(Qt::OtherFocusReason);
}

namespace {

// A text shown again as it already stands is left alone, so that its cursor, selection and undo
// history stay (the project is shown again after another program changed some of it).
void showText(QLineEdit* line, const QString& text) {
    if (line->text() != text)
        line->setText(text);
}

void showText(QPlainTextEdit* box, const QString& storedText) {
    // The stored text is converted by crlf::toWidget before comparing, so a text that differs from
    // the box only in its line ends is not set again.
    const QString shown = crlf::toWidget(storedText);
    if (box->toPlainText() != shown)
        box->setPlainText(shown);
}

// A typed list shows the stored text as it is; a choice shows the item of that text, or none.
void showText(QComboBox* list, const QString& text) {
    if (list->isEditable()) {
        if (list->currentText() != text)
            list->setEditText(text);
    } else {
        // findText gives -1 for a text not in the list, which leaves the list with no choice.
        list->setCurrentIndex(list->findText(text));
    }
}

void showFieldText(QWidget* w, Field field, const QString& stored) {
    // A row that names no ePUB version was made before there was a choice, and is built as then.
    const QString text = field == Field::EpubVersion && stored.isEmpty()
                             ? QString::fromLatin1(kStoredProjectEpubVersion)
                             : stored;
    if (auto* line = qobject_cast<QLineEdit*>(w))
        showText(line, text);
    else if (auto* box = qobject_cast<QPlainTextEdit*>(w))
        showText(box, text);
    else if (auto* list = qobject_cast<QComboBox*>(w))
        showText(list, text);
}

} // namespace

void MainWindow::showProject(const ProjectRecord* p, int chapter) {
    // While m_loading is true the edited handlers ignore the boxes' change signals. It is cleared
    // before the cover, outline and chapter are shown.
    m_loading = true;
    if (!p) {
        clearProjectFields();
    } else {
        m_projectName->setText(p->projectName);
        for (const TextField& f : kInfoFields)
            showFieldText(control(QLatin1String(f.control)), f.field, fieldText(*p, f.field));
        {
            const std::optional<ProjectType> stored = parseProjectType(p->projectType);
            // A type that does not parse is kept as text so refuseUnknownType can name it. The
            // list then selects the item whose data is ProjectType::None, or none when no item has
            // that data.
            m_unknownType = stored ? QString() : p->projectType;
            const QSignalBlocker block(m_projectType);
            m_projectType->setCurrentIndex(m_projectType->findData(int(stored.value_or(ProjectType::None))));
        }
        showText(m_header, p->header);
        showText(m_frontMatter, p->frontMatter);
        showText(m_endMatter, p->endMatter);
        showText(qobject_cast<QLineEdit*>(control(QStringLiteral("HTML_File_Name"))), p->htmlFileName);
        showText(qobject_cast<QLineEdit*>(control(QStringLiteral("PDF_File_Name"))), p->pdfFileName);
        qobject_cast<QCheckBox*>(control(QStringLiteral("CheckBlankPage")))
            ->setChecked(p->blankPageBeforeChap1);
        qobject_cast<QCheckBox*>(control(QStringLiteral("CheckTOC")))->setChecked(p->showContents);
        qobject_cast<QCheckBox*>(control(QStringLiteral("CheckHeaderText")))->setChecked(p->showHeaderText);
        const auto listText = [this](const char* name, const QString& text) {
            auto* list = qobject_cast<QComboBox*>(control(QLatin1String(name)));
            const QSignalBlocker block(list);
            list->setEditText(text);
        };
        listText("TrimSize", p->trimSize);
        listText("Font_Name", p->fontName);
        listText("FrontMatterTextAlign", p->frontMatterTextAlign);
        listText("EndMatterTextAlign", p->endMatterTextAlign);
        listText("ChapterTitleAlign", p->chapterTitleAlign);
        listText("Title_FontSize", NullToEmpty(p->titleFontSize));
        listText("Author_FontSize", NullToEmpty(p->authorFontSize));
        listText("Chapter_Title_FontSize", NullToEmpty(p->chapterTitleFontSize));
        listText("Font_Size", NullToEmpty(p->fontSize));
    }
    m_loading = false;

    const ProjectType type = projectType();
    // Import needs a known project type.
    m_import->setEnabled(type != ProjectType::None);
    if (type != ProjectType::None)
        setTypeControls(type);
    else
        for (QWidget* w : epubInfoFields())
            w->setVisible(false);
    showCover();
    followSpelling();
    rebuildOutline();
    showChapter(chapter);
}

void MainWindow::clearProjectFields() {
    m_projectName->clear();
    m_unknownType.clear();
    for (const TextField& f : kInfoFields) {
        QWidget* w = control(QLatin1String(f.control));
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->clear();
        else if (auto* box = qobject_cast<QPlainTextEdit*>(w))
            box->clear();
        else if (auto* list = qobject_cast<QComboBox*>(w))
            showText(list, QString());
    }
    {
        const QSignalBlocker block(m_projectType);
        // An index of -1 shows no type; it is blocked so no handler takes it for the author's
        // choice.
        m_projectType->setCurrentIndex(-1);
    }
    for (QPlainTextEdit* box : {m_header, m_frontMatter, m_endMatter})
        box->clear();
    qobject_cast<QLineEdit*>(control(QStringLiteral("HTML_File_Name")))->clear();
    qobject_cast<QLineEdit*>(control(QStringLiteral("PDF_File_Name")))->clear();
}

void MainWindow::setTypeControls(ProjectType type) {
    // The UUID field, its label and its button exist only for ePUB projects.
    const bool epub = type == ProjectType::Epub;
    for (const char* name : {"UUID", "LabelUUID", "CommandUUID"})
        control(QLatin1String(name))->setVisible(epub);
    for (QWidget* w : epubInfoFields())
        w->setVisible(epub);
    followSpelling();
}

void MainWindow::showCover() {
    // An empty path from coverFile means there is no cover to show, so the box is cleared.
    const QString file = coverFile(m_paths, projectType(), projectName());
    if (file.isEmpty())
        m_cover->clear();
    else
        m_cover->showFile(file);
}

void MainWindow::SSTab_Click(int previousTab) {
    // What is still being edited on the tab just left is stored, so that no edit depends on where
    // the focus happened to be.
    if (previousTab == TabProjectInfo)
        SaveProjectInfo();
    else if (previousTab == TabHeader)
        saveField(Field::Header);
    else if (previousTab == TabFrontMatter)
        saveField(Field::FrontMatter);
    else if (previousTab == TabEndMatter)
        saveField(Field::EndMatter);
    else if (previousTab == TabChapters)
        SaveChapterIfChanged();
    // After a table window closed, the window goes back to the Settings tab instead of the one
    // clicked. The flag itself is cleared by activate.
    if (m_tableWindowClosed) {
        m_inTabChange = true;
        m_tabs->setCurrentIndex(TabSettings);
        m_shownTab = TabSettings;
        m_inTabChange = false;
        return;
    }
    applyFontSize();
    const int tab = m_tabs->currentIndex();
    if (tab == TabMakeFiles) {
        const QString folder = projectFolder(m_paths, projectType(), projectName());
        // Make Files needs a known type and an existing project folder. Otherwise the author is
        // told why and sent back to Project Info with the type list focused. refuseUnknownType
        // gives its own message for an unparsable stored type, so only one message appears.
        if (projectType() == ProjectType::None || !QFileInfo(folder).isDir()) {
            if (!refuseUnknownType())
                m_prompter.message(missingFolderMessage(projectName(), projectType()));
            m_inTabChange = true;
            m_tabs->setCurrentIndex(TabProjectInfo);
            m_shownTab = TabProjectInfo;
            m_inTabChange = false;
            applyTabView(TabProjectInfo);
            m_projectType->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    applyTabView(tab);
    if (tab == TabHelp)
        HelpTab_Show();
    // The focus rests on the tab bar, off every page: no box of the new page becomes the markup
    // target, and a key typed next changes nothing (the arrow keys move between the tabs).
    m_tabs->tabBar()->setFocus(Qt::OtherFocusReason);
}

void MainWindow::applyTabView(int tab) {
    // tabView decides from the tab and the project type which controls show and what the header
    // label and the create-header button say.
    const TabView view = tabView(tab, projectType());
    for (const auto& [name, shown] : view.visibility) {
        if (QWidget* w = control(name))
            w->setVisible(shown);
    }
    // Labels that belong to a field follow it.
    control(QStringLiteral("LabelPDFFileName"))
        ->setVisible(!control(QStringLiteral("PDF_File_Name"))->isHidden());
    SetTagButtons(view.markupButtons);
    control(QStringLiteral("CommandFontSize"))->setVisible(view.fontSizeButton);
    // An empty text leaves the label and the button caption as they were.
    if (!view.headerLabel.isEmpty())
        m_headerLabel->setText(view.headerLabel);
    if (!view.createHeaderCaption.isEmpty())
        qobject_cast<QPushButton*>(control(QStringLiteral("CommandCreateHeader")))
            ->setText(view.createHeaderCaption);
}

void MainWindow::SetTagButtons(bool visible) {
    for (const markup::TagButton& b : markup::tagButtons()) {
        if (QWidget* w = control(b.controlName)) {
            w->setVisible(visible);
            w->setToolTip(markup::tagButtonToolTip(b.controlName));
        }
    }
}

void MainWindow::setFontSize(int points) {
    m_fontSize = points;
    applyFontSize();
}

void MainWindow::applyFontSize() {
    // A size of 0 or below means none was set, and the boxes keep their fonts.
    if (m_fontSize <= 0)
        return;
    QList<QPlainTextEdit*> views{m_chapter, m_endMatter, m_frontMatter, m_header};
    // The Settings box is found by its object name and sized only when it exists.
    if (auto* setting = findChild<QPlainTextEdit*>(QStringLiteral("Setting")))
        views << setting;
    for (QPlainTextEdit* v : views) {
        QFont f = v->font();
        f.setPointSize(m_fontSize);
        v->setFont(f);
    }
}

// --- New, Duplicate, Delete, type and cover ---

void MainWindow::CommandNew_Click() {
    if (!flushPendingEdits())
        return;
    // The callback gets the new project's name, lists it and opens it as if it had been chosen.
    // Only a completed outcome moves on to the Title and the type list.
    const ProjectOutcome r = newProject(m_store, m_prompter, [this](const QString& name) {
        m_projectList->addItem(name);
        m_projectList->setEditText(name);
        ComboProjectName_Click();
    });
    if (!r.completed)
        return;
    auto* title = qobject_cast<QLineEdit*>(control(QStringLiteral("Title")));
    title->setFocus(Qt::OtherFocusReason);
    title->setText(r.name);
    m_projectType->setFocus(Qt::OtherFocusReason);
}

void MainWindow::CommandDuplicate_Click() {
    // Pending edits are stored before the type is checked.
    if (!flushPendingEdits() || refuseUnknownType())
        return;
    const QString name = projectName();
    // duplicateProject calls back with the added name. The second callback opens the copy and
    // clears its HTML file name, and clears the PDF name only when that field is shown.
    const ProjectOutcome r = duplicateProject(
        m_store, m_paths, m_prompter, name, projectType(),
        [this](const QString& added) {
            m_projectList->addItem(added);
            m_projectList->setFocus(Qt::OtherFocusReason);
            m_projectList->setEditText(added);
            m_import->setEnabled(true);
            m_import->setFocus(Qt::OtherFocusReason);
        },
        [this](const QString& added) {
            m_projectList->setEditText(added);
            ComboProjectName_Click();
            qobject_cast<QLineEdit*>(control(QStringLiteral("HTML_File_Name")))->clear();
            if (control(QStringLiteral("PDF_File_Name"))->isVisible())
                qobject_cast<QLineEdit*>(control(QStringLiteral("PDF_File_Name")))->clear();
        });
    Q_UNUSED(r);
}

void MainWindow::CommandDelete_Click() {
    if (!flushPendingEdits() || refuseUnknownType())
        return;
    deleteProject(m_store, m_paths, m_prompter, projectName(), projectType(), [this](const QString& first) {
        // The project on screen is gone: nothing of it may be saved any more.
        m_session.close();
        m_projectName->clear();
        refillProjectList();
        // The name given to the callback is shown and opened in place of the deleted project.
        m_projectList->setEditText(first);
        ComboProjectName_Click();
    });
}

void MainWindow::ProjectType_Click() {
    const ProjectType type = projectType();
    // The type is written into the row: what is still on screen is stored first, so that the
    // session's next save does not find the row changed by this very window.
    if (!flushPendingEdits()) {
        const QSignalBlocker block(m_projectType);
        // When storing fails, the list goes back to the loaded row's type. It shows no type when
        // no row is loaded or the row's type does not parse.
        const std::optional<ProjectType> stored =
            m_session.loaded() ? parseProjectType(m_session.loaded()->projectType) : std::nullopt;
        m_projectType->setCurrentIndex(m_projectType->findData(int(stored.value_or(ProjectType::None))));
        return;
    }
    const TypeChoice choice = chooseProjectType(m_store, m_paths, m_prompter, projectName(), type,
                                                [this] { m_import->setFocus(Qt::OtherFocusReason); });
    // Any answer other than Stored leaves the window as it was.
    if (choice != TypeChoice::Stored)
        return;
    // followStore brings the session and the screen up to date with the row that chooseProjectType
    // wrote.
    followStore();
    m_unknownType.clear();
    setTypeControls(type);
    m_import->setEnabled(true);
    showCover();
    m_import->setFocus(Qt::OtherFocusReason);
}

void MainWindow::Cover_DblClick() {
    if (refuseUnknownType())
        return;
    const CoverResult r = qs::Cover_DblClick(m_paths, m_prompter, projectType(), projectName());
    // On cancel or failure, the cover shown stays.
    if (r.cancelled || !r.ok)
        return;
    // An empty path means the cover was taken away.
    if (r.shown.isEmpty()) {
        m_cover->clear();
    } else if (!m_cover->showFile(r.shown)) {
        m_prompter.message(QStringLiteral("Invalid picture: '%1' cannot be shown.").arg(r.shown));
    }
}

// --- Changes made elsewhere ---

void MainWindow::watchBooks() {
    const QString books = m_store.linkedBooksPath();
    // The timer is made only once; a later watchBooks only renews the watch.
    if (!m_followTimer) {
        m_followTimer = new QTimer(this);
        m_followTimer->setSingleShot(true);
        // Each change signal restarts the single-shot timer, so a burst of changes leads to one
        // reload, 150 ms after the last.
        m_followTimer->setInterval(150);
        connect(m_followTimer, &QTimer::timeout, this, [this] {
            // Not in the middle of a question or a build of ours: try again once it is over.
            if (QApplication::activeModalWidget() || epubBuildRunning() || m_reportingFailure) {
                m_followTimer->start();
                return;
            }
            followStore();
        });
    }
    // The earlier file watch and server connection are dropped first, so a change is never
    // followed twice.
    delete m_booksWatcher;
    m_booksWatcher = nullptr;
    disconnect(m_serverWatch);
    if (QSqlDriver* server = m_store.booksChangeNotifier()) {
        // A book database on a server tells of every project another program stores there.
        m_serverWatch =
            connect(server, &QSqlDriver::notification, this,
                    [this](const QString&, QSqlDriver::NotificationSource source, const QVariant&) {
                        // Notifications caused by this connection's own writes are ignored; only
                        // other sources lead to a reload.
                        if (source == QSqlDriver::OtherSource)
                            scheduleFollow();
                    });
        return;
    }
    // With no server and no file path, nothing is watched.
    if (books.isEmpty())
        return;
    m_booksWatcher = new QFileSystemWatcher(this);
    m_booksWatcher->addPath(books);
    connect(m_booksWatcher, &QFileSystemWatcher::fileChanged, this, [this, books] {
        // A file replaced by another one drops out of the watch.
        if (!m_booksWatcher->files().contains(books) && QFileInfo::exists(books))
            m_booksWatcher->addPath(books);
        scheduleFollow();
    });
}

void MainWindow::scheduleFollow() {
    // A change that comes before watchBooks has made the timer is not followed.
    if (m_followTimer)
        m_followTimer->start();
}

void MainWindow::followStore() {
    // Only a reload redraws the project; any other outcome leaves the screen as it is.
    if (m_session.syncWithStore() != StoreSync::Reloaded)
        return;
    // Whatever has the focus keeps it; the texts that did not change keep their cursors.
    QWidget* focused = QApplication::focusWidget();
    // The chapter being worked on is shown again rather than the default one.
    showProject(m_session.loaded(), m_session.currentChapter());
    if (focused && focused != QApplication::focusWidget())
        focused->setFocus(Qt::OtherFocusReason);
}

// --- Activation and closing ---

void MainWindow::changeEvent(QEvent* event) {
    // Coming back to the window after a table window closed only clears that flag; the lists
    // and the project are loaded once, so switching between programs never resets the window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_activated) {
        // m_activated keeps this away from the first activation, which main runs itself after
        // showing the window.
        activate();
        // Coming back to the window also checks for changes stored while the author was away.
        scheduleFollow();
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // When everything is stored the window closes without a question. Otherwise only an explicit
    // Yes closes it and drops the unsaved edits.
    if (!flushPendingEdits()) {
        const Answer a = m_prompter.message(
            QStringLiteral(
                "Some of your changes could not be saved and are still on screen.\r\n\r\nClose the "
                "window anyway and lose them?"),
            Buttons::YesNo, Icon::Warning, appTitle(), Default::Safe);
        if (a != Answer::Yes) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace qs
