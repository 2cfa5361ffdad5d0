#pragma once
// The main window: the project list above the tabs, the eight tabs, the markup buttons and the
// command buttons below them. It gathers what the user typed, calls the operations of the core
// and shows their results. Edits are tracked and saved by its ProjectSession: the window tells it
// what changed and when a field is left, and shows what the saves report.
#include "project/findings.h"
#include "project/paths.h"
#include "project/projectsession.h"
#include "project/projecttype.h"
#include "store/clock.h"
#include "store/projectrecord.h"
#include "store/store.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QCheckBox;
class QFileSystemWatcher;
class QTimer;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTemporaryDir;
class QToolButton;

namespace qs {

class BookFinder;
class CoverBox;
class OutlineList;
class Prompter;
struct ProjectRecord;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(const Paths& paths, Prompter& prompter, const Clock& clock, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The main window's load step: link, shared connection, project list. False: the program must end.
    bool load();
    // The Activate step: fills the lists and reopens the last project. Runs once when the window
    // is first shown (main() calls it); after a table window closes it does nothing.
    void activate();

    Store& store() { return m_store; }
    const Paths& paths() const { return m_paths; }
    Prompter& prompter() { return m_prompter; }
    const Clock& clock() const { return m_clock; }

    // The current project's name (the hidden ProjectName field) and the type shown in ProjectType
    // (None while it shows none).
    QString projectName() const;
    ProjectType projectType() const;
    int currentChapter() const { return m_session.currentChapter(); }
    // "Chapter", "Front_Matter" or "End_Matter": the long-text box that last lost the focus, which
    // the markup buttons write into.
    QString previousControl() const { return m_previousControl; }
    // The project being edited: what is dirty, the current chapter.
    const ProjectSession& session() const { return m_session; }

    // Display font size of the five long-text views (zFontSize), applied at once.
    int fontSize() const { return m_fontSize; }
    void setFontSize(int points);

    // Set by a table window when it closes: the next activation and tab change leave things as they are.
    void setTableWindowClosed(bool closed) { m_tableWindowClosed = closed; }
    bool tableWindowClosed() const { return m_tableWindowClosed; }

    // Shows or hides the 26 markup buttons and gives each its hint.
    void SetTagButtons(bool visible);

    // Saves every edit still only on screen, on whichever tab it was made. False when a save
    // failed; the user has been told and the text is still on screen.
    bool flushPendingEdits();

    // Shows chapter n of the current project (1..99) in the chapter box.
    void showChapter(int n);

    // Shows the project as stored when another program changed it and nothing is pending here.
    // Runs when the window is activated and when the book database file changes (a moment after,
    // so that a burst of writes is read once), and after our own operations that write the row.
    void followStore();

public Q_SLOTS:
    void ComboProjectName_Click();
    void SSTab_Click(int previousTab);
    void SaveProjectInfo();
    void SaveChapterIfChanged();

    void CommandNew_Click();
    void CommandDuplicate_Click();
    void CommandDelete_Click();
    void ProjectType_Click();
    void Cover_DblClick();

    void CommandFirst_Click();
    void CommandPrevious_Click();
    void CommandNext_Click();
    void CommandLast_Click();
    void ChapterNum_Change();

    // Operations of other subsystems; each is connected to its button and wired to its operation
    // as that subsystem is added.
    void CommandImport_Click();
    void CommandCreateHeader_Click();
    void CommandCreateFrontMatter_Click();
    void CommandTagParagraphs_Click();
    void CommandTagAllChapters_Click();
    void CommandCursorNext_Click();
    void CommandPagePreview_Click();
    void CommandFontSize_Click();
    void CommandMakeHTML_Click();
    void CommandMakeEpubFiles_Click();
    void CommandPreview_Click();
    void CommandBrowse_Click();
    void CommandBrowsePDF_Click();
    void CommandOpen_Click();
    void CommandOpenPDF_Click();
    void CommandWebBrowser_Click();
    void CommandKindlePreviewer_Click();
    void CommandAdobePreviewer_Click();
    void CommandValidate1_Click();
    // Checks the stored project for what a store or a printer would refuse and lists the findings.
    void CommandCheckBook_Click();
    // Opens the place of a finding: its tab, chapter or field, with its text selected.
    void openFinding(const qs::Finding& finding);
    void CommandUUID_Click();
    void HelpButton_Click();
    // Entering the Help tab: shows the help page in the Help tab (HelpButton_Click when it cannot).
    void HelpTab_Show();
    void CommandQuit_Click();
    // Every markup button: the button is sender().
    void InsertTag();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Find and replace (mainwindow_find.cpp) works with the boxes, the session and the saves.
    friend class BookFinder;

    // Construction, by area of the window.
    void buildWindow();
    QWidget* buildTopBar();
    QWidget* buildProjectInfoTab();
    QLayout* buildCoverColumn();
    QWidget* buildTextTab(const QString& boxName, QPlainTextEdit** box, QLabel** note = nullptr);
    QWidget* buildChaptersTab();
    QWidget* buildMakeFilesTab();
    QWidget* buildProductFilesBox();
    QWidget* buildOpenWithBox();
    QWidget* buildPrintSettingsBox();
    QWidget* buildCheckBox();
    QWidget* buildMarkupRow();
    QWidget* buildCommandRow();
    void connectHandlers();
    // The typed lists that take only what they list (mainwindow_lists.cpp).
    void connectListChecks();
    void projectListLeft();
    void printListLeft(QComboBox* list, const QString& column, const QString& caption);
    // Registers a control under its name (also its objectName) for the visibility rules.
    template <typename W> W* named(W* widget, const QString& name);
    QWidget* control(const QString& name) const { return m_controls.value(name); }
    QPlainTextEdit* longTextBox(const QString& fixedFontName);

    // Project display. `chapter` is the chapter to show.
    void showProject(const ProjectRecord* project, int chapter = 1);
    void clearProjectFields();
    void showCover();
    void setTypeControls(ProjectType type);
    // The Project Info fields that only an ePUB book has (the ePUB version and accessibility),
    // with their labels.
    QList<QWidget*> epubInfoFields() const;
    // Shows a refused Project Info text's stored value again and says why it was refused.
    void reportRefusal(const SaveResult& r);
    // Shows why an operation that needs the project's type stops when its stored type is unknown.
    bool refuseUnknownType();
    void fillPrintLists();

    // Saves through the session. A failure is reported and gives false.
    bool saveField(Field field);
    bool reportSaveFailure(const SaveResult& result);
    // A save was refused because the project changed elsewhere: the user chooses between the stored
    // project (shown at once) and their own text (the session then writes over the other change).
    enum class Conflict { Reloaded, Kept, Unresolved };
    Conflict resolveConflict(const SaveResult& result);
    // A value that is stored as soon as it is chosen (lists, check boxes, file names). Failures
    // other than a conflict are reported only when asked.
    bool storeValue(const QString& column, const QString& text, bool reportFailure);
    // Watches the linked book database file for writes of other programs.
    void watchBooks();
    void scheduleFollow();
    // The texts on screen as the session asks for them (stored form).
    QString storedTextOf(Field field) const;
    ProjectSession::TextSource screenTexts() const;
    // The long-text box of a field (Header, Front Matter, End Matter, Chapter), or of none.
    std::optional<Field> longTextField(const QObject* box) const;
    void putChapterOnScreen(int n, const QString& storedText);
    void listChosen(QComboBox* list, const QString& column);
    void checkChanged(QCheckBox* box, const QString& column);
    void moveChapter(int move);
    void applyTabView(int tab);
    void applyFontSize();
    // The project list box: filled from the store, in table order.
    void refillProjectList();
    // Spelling and markup colouring of the long-text boxes (mainwindow_spelling.cpp): set up once,
    // then following the project's language and type.
    void setUpSpelling();
    void followSpelling();

    // Command handlers' helpers (mainwindow_commands.cpp).
    QString lineText(const char* controlName) const;
    QString multiLineText(const char* controlName) const; // stored form
    // A builder's text (stored form) into its long-text box, stored at once.
    void putBuiltText(QPlainTextEdit* box, const QString& text);
    // The view a tag button writes into, by PreviousControl; nullptr for none.
    QPlainTextEdit* markupTarget() const;
    // What a click of the tag button `controlName` does.
    void insertTagNamed(const QString& controlName);
    void storePdfFileName(const QString& path);
    // Tag All Chapters and the question before an e-book build (mainwindow_tagall.cpp).
    std::optional<ProjectRecord> storedForTagging();
    bool storeTagged(const QList<struct TaggingTarget>& tagged);
    bool tagUntaggedBeforeBuild();
    void storeHtmlFileName(const QString& path);
    void embedSettingsAndHelp();
    void focusBrowseIf(int focusAfter);
    // The checks of the book that run in the window's own thread (mainwindow_check.cpp).
    QList<Finding> ownChecks(const ProjectRecord& project, ProjectType type);
    void finishCheck();
    void startOutsideChecks(const QString& book, const ProjectRecord& project);
    void stopCheck();

    // The tag buttons' shortcuts and the Undo and Redo buttons (mainwindow_keys.cpp).
    void buildEditorKeys();
    void tagShortcut(const QString& controlName);
    // The long-text box of the tab shown, which Undo and Redo act on; nullptr on other tabs.
    QPlainTextEdit* undoTarget() const;
    void updateUndoButtons();

    // The chapter outline (mainwindow_outline.cpp): the outline and the chapter box side by side.
    QWidget* buildOutline(QPlainTextEdit* chapterBox);
    // Every chapter's name from the row the session has just read (a project shown, an import).
    void rebuildOutline();
    // Chapter n is about to be shown with `storedText`; the box still holds the chapter left.
    void outlineShowsChapter(int n, const QString& storedText);
    void outlineChapterChosen(int n);
    void outlineTabChosen(int tab);
    void readOutlineHeading();

    Paths m_paths;
    Prompter& m_prompter;
    const Clock& m_clock;
    Store m_store;
    ProjectSession m_session{m_store};

    QHash<QString, QWidget*> m_controls;
    class SettingsTab* m_settingsTab = nullptr;
    class HelpTab* m_helpTab = nullptr;
    QList<QToolButton*> m_markupButtons;
    BookFinder* m_finder = nullptr;
    class CheckPanel* m_checkPanel = nullptr;
    // The project as the last check read it: the places of its findings are in these texts.
    ProjectRecord m_checked;
    bool m_checkRunning = false;
    bool m_checkStopped = false;                // Stop was pressed while the check ran
    class OutsideChecks* m_outside = nullptr;   // EPUBCheck and Ace while they run
    std::unique_ptr<QTemporaryDir> m_checkWork; // their reports' folder
    class SpellingSupport* m_spelling = nullptr;

    QTabWidget* m_tabs = nullptr;
    QComboBox* m_projectList = nullptr;
    QLineEdit* m_projectName = nullptr; // hidden
    QComboBox* m_projectType = nullptr;
    // The loaded project's stored type when it names none of the types (the list then shows none).
    QString m_unknownType;
    CoverBox* m_cover = nullptr;
    QPlainTextEdit* m_header = nullptr;
    QPlainTextEdit* m_frontMatter = nullptr;
    QPlainTextEdit* m_endMatter = nullptr;
    QPlainTextEdit* m_chapter = nullptr;
    QLineEdit* m_chapterNum = nullptr;
    QLabel* m_headerLabel = nullptr;
    QPushButton* m_quit = nullptr;
    QPushButton* m_import = nullptr;

    // The box of each field the session tracks.
    std::array<QWidget*, kFieldCount> m_fieldBoxes{};
    QString m_previousControl;
    int m_shownTab = 0;
    bool m_loading = false;          // texts are being put on screen by us, not typed
    bool m_inTabChange = false;      // the tab is being changed by our own code
    bool m_reportingFailure = false; // a save failure is on screen: no further saves from focus changes
    bool m_tableWindowClosed = false;
    bool m_activated = false;
    QToolButton* m_undo = nullptr;
    QToolButton* m_redo = nullptr;
    OutlineList* m_outline = nullptr;
    QTimer* m_outlineTimer = nullptr; // the heading is read again once typing stops
    int m_outlineChapter = 0;         // the chapter whose text the chapter box holds
    QFileSystemWatcher* m_booksWatcher = nullptr;
    QMetaObject::Connection m_serverWatch;
    QTimer* m_followTimer = nullptr;
    int m_fontSize = 0; // zFontSize
    // Modifiers of the last mouse release on the font size button (mbCtrlKey).
    Qt::KeyboardModifiers m_fontSizeModifiers = Qt::NoModifier;
};

} // namespace qs
