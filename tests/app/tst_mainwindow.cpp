// What only the main window shows: controls per tab and type, the saves driven by focus and
// tab changes, the type choice, New / Duplicate / Delete, the cover, and chapter navigation.
#include "support/windowfixture.h"

#include "app/coverbox.h"
#include "app/mainwindow.h"
#include "app/qtprompter.h"
#include "app/tabviews.h"
#include "project/installation.h"
#include "project/projectfolders.h"
#include "project/projectpaths.h"
#include "store/projectrecord.h"
#include "store/schema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// Object names of every markup tool button. In the visibility rows the single word MARKUP stands
// for this whole list, and the names test checks that each one exists as a QToolButton.
const QStringList kMarkupButtons{
    "CmdHyperlink",  "CmdBookmark",  "CmdBold",      "CmdFlushParagraph", "CmdIndentParagraph",
    "CmdItalic",     "CmdPageBreak", "CmdUnderline", "CmdAfterBlock",     "CmdLeft",
    "CmdCenter",     "CmdRight",     "CmdSmall",     "CmdMedium",         "CmdLarge",
    "CmdH2",         "CmdH3",        "CmdH1",        "CmdBlockQuote",     "CmdSuperscript",
    "CmdComment",    "CmdLineBreak", "CmdBlankLine", "CmdUserDef1",       "CmdUserDef2",
    "CmdInsertImage"};

using Fixture = WindowFixture;

// Builds a 20 by 30 dark-green picture and returns it encoded as JPEG in memory. The cover test
// writes one call's bytes to disk and compares a copied file against a fresh call, so it depends
// on two calls giving identical bytes.
QByteArray jpeg() {
    QImage img(20, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray bytes;
    // The QBuffer writes straight into the byte array, so saving the image fills the array that is
    // returned.
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "JPG");
    return bytes;
}

} // namespace

// Each private slot runs as one test case with its own Fixture. A slot ending in _data supplies
// rows for the slot of the same name without the suffix.
class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void controlsCarryTheirNamesAndCaptions();
    void statusBarIsThereBeforeAnyProgress();
    // Each row gives a tab index, a project type and two space-separated lists of object names:
    // those that must be visible and those that must be hidden.
    void visibilityPerTabAndType_data();
    void visibilityPerTabAndType();
    void headerBoxComesBackAfterPrintProject();
    void makeFilesWithoutFolderReturnsToProjectInfo();
    void leavingProjectInfoStoresItBeforeTheNextTab();
    void loadingOrEnteringABoxIsNoEdit();
    void longTextSavedOnFocusLossOnlyWhenChanged();
    void failedSaveKeepsTextAndTells();
    void editsSavedOnProjectChangeAndClose();
    void listsAndCheckBoxesStoreAtOnce();
    void typeChoiceWithAndWithoutEarlierType();
    void newDuplicateDelete();
    void unknownStoredTypeRefusesDuplicateAndDelete_data();
    void unknownStoredTypeRefusesDuplicateAndDelete();
    void coverShownAndChosen();
    void staleCurrentProjectShowsEmptyFields();
    void tableWindowClosedKeepsTheWindowAsItWas();
    void chapterNavigation();
    void chapterEditsSavedWhenLeavingByAnyRoute();
};

// The first progress text of a build does not move the window's contents: the status bar is
// there from the start.
void TestMainWindow::statusBarIsThereBeforeAnyProgress() {
    // A fresh fixture per test keeps projects, stored values and prompter records apart between
    // cases.
    Fixture f;
    f.open();
    auto* bar = f.window->findChild<QStatusBar*>(QStringLiteral("StatusBar"));
    QVERIFY(bar);
    QVERIFY(bar->isVisible());
    // The central widget's geometry is taken before any progress, so a status bar that appeared
    // only on the first progress call would shift it and fail the later compare.
    const QRect before = f.window->centralWidget()->geometry();
    QtPrompter prompter(f.window.get());
    // Step 1 of 3 with the text Packing is expected to read "Packing (1 of 3)" in the bar.
    prompter.progress(1, 3, QStringLiteral("Packing"));
    QCOMPARE(bar->currentMessage(), QStringLiteral("Packing (1 of 3)"));
    // QMainWindow::statusBar() makes a new bar if none exists, so getting the same pointer back
    // shows the bar was already installed under that name.
    QCOMPARE(f.window->statusBar(), bar);
    QCOMPARE(f.window->centralWidget()->geometry(), before);
}

void TestMainWindow::controlsCarryTheirNamesAndCaptions() {
    Fixture f;
    f.open();
    // Captions include their & mnemonic markers. A doubled && is a literal ampersand, and the
    // leading space before Font Size is part of the expected caption.
    const QList<QPair<const char*, const char*>> captions{
        {"CommandNew", "&New Project"},
        {"CommandDuplicate", "Duplicate &Project"},
        {"CommandImport", "&Import Project Source File"},
        {"CommandDelete", "&Delete Project"},
        {"CommandPagePreview", "Page Previe&w"},
        {"CommandCreateFrontMatter", "&Build Front Matter"},
        {"CommandTagParagraphs", "&Add Paragraph Tags to all Untagged Paragraphs"},
        {"CommandTagAllChapters", "Tag All Chapter&s"},
        {"CommandFontSize", " Font Si&ze (+/-)"},
        {"CommandQuit", "&Quit"},
        {"CommandUUID", "&Get a UUID"},
        {"CommandCursorNext", "Advance &Cursor to Next Paragraph"},
        {"CommandOpen", "&Open"},
        {"CommandOpenPDF", "Open PD&F"},
        {"CommandMakeHTML", "&Make Kindle Upload File"},
        {"CommandMakeEpubFiles", "Make eP&UB File Set"},
        {"CommandWebBrowser", "Web &Browser"},
        {"CommandKindlePreviewer", "&Kindle Previewer"},
        {"CommandAdobePreviewer", "Adobe\u00ae D&igital Editions"},
        {"CommandValidate1", "Online &Validators"},
        {"CommandPreview", "Make &Print Book Document File"},
        {"CheckBlankPage", "Add Blank Page Before Chapter 1"},
        {"CheckHeaderText", "Print Author Name && Title in Page Headers"},
        {"CheckTOC", "Include Table of Contents"},
    };
    for (const auto& [name, caption] : captions) {
        // QAbstractButton covers push buttons, tool buttons and check boxes alike, so one lookup
        // serves every entry in the list.
        auto* b = f.get<QAbstractButton>(QLatin1String(name));
        QVERIFY2(b, name);
        // fromUtf8 matters for the registered-sign entry, whose narrow literal holds that
        // character as UTF-8 bytes.
        QCOMPARE(b->text(), QString::fromUtf8(caption));
    }
    for (const QString& name : kMarkupButtons)
        QVERIFY2(f.get<QToolButton>(name), qPrintable(name));
    for (const char* name :
         {"Title", "Subtitle", "Author", "Edition", "PublicationDate", "ISBN10", "ISBN13", "UUID",
          "Copyright", "ProjectName", "HTML_File_Name", "PDF_File_Name", "ChapterNum"})
        QVERIFY2(f.get<QLineEdit>(QLatin1String(name)), name);
    for (const char* name :
         {"Publisher", "PublisherNote", "AuthorNote", "Header", "Front_Matter", "Chapter", "End_Matter"})
        QVERIFY2(f.get<QPlainTextEdit>(QLatin1String(name)), name);
    for (const char* name : {"ComboProjectName", "ProjectType", "TrimSize", "Font_Name",
                             "FrontMatterTextAlign", "EndMatterTextAlign", "ChapterTitleAlign",
                             "Title_FontSize", "Author_FontSize", "Chapter_Title_FontSize", "Font_Size"})
        QVERIFY2(f.get<QComboBox>(QLatin1String(name)), name);
    QStringList tabNames;
    // Collects tab captions in index order, so the compare below also fixes the order that the Tab
    // constants rely on.
    for (int i = 0; i < f.tabs()->count(); ++i)
        tabNames << f.tabs()->tabText(i);
    QCOMPARE(tabNames, (QStringList{"Project Info", "Header", "Front Matter", "Chapters", "End Matter",
                                    "Make Files", "Settings", "Help"}));
    // TabSettings and TabHelp must index the pages with these object names, tying the constants to
    // the real tab order.
    QCOMPARE(f.tabs()->widget(TabSettings)->objectName(), QStringLiteral("SettingsPage"));
    QCOMPARE(f.tabs()->widget(TabHelp)->objectName(), QStringLiteral("HelpPage"));
    QCOMPARE(f.window->windowTitle(),
             QStringLiteral("Print & Electronic Publishing Software from Larkmoor Press"));
    QCOMPARE(f.get(QStringLiteral("CommandQuit"))->toolTip(), QStringLiteral("Exit this application"));
    QCOMPARE(f.get(QStringLiteral("CmdInsertImage"))->toolTip(), QStringLiteral("Insert Image"));
    QCOMPARE(f.get(QStringLiteral("Cover"))->toolTip(),
             QStringLiteral("Double-click to add cover image from file"));
    // The long texts and the templates are shown in DejaVu Sans Mono (fonts-dejavu-core, installed
    // to build), not in whatever the machine's "monospace" is, at the starting display size.
    for (const char* name : {"Header", "Front_Matter", "Chapter", "End_Matter", "Setting"}) {
        // The loop includes the Setting box as well as the four long-text boxes.
        const QFont font = f.get<QPlainTextEdit>(QLatin1String(name))->font();
        // QFontInfo reports the font actually resolved on this machine, so a substituted fallback
        // family would fail the family compare even though the requested font is right.
        const QFontInfo shown(font);
        QCOMPARE(shown.family(), QStringLiteral("DejaVu Sans Mono"));
        QVERIFY2(shown.fixedPitch(), name);
        // The Monospace style hint lets font matching still pick a fixed-pitch face if the named
        // family were absent.
        QCOMPARE(font.styleHint(), QFont::Monospace);
        QCOMPARE(font.pointSize(), 9);
    }
    // The window's own font size setting must agree with the 9 point size of the boxes.
    QCOMPARE(f.window->fontSize(), 9);
}

void TestMainWindow::visibilityPerTabAndType_data() {
    // Tab is a plain index in the order checked by the names test: 0 Project Info, 1 Header, 2
    // Front Matter, 3 Chapters, 4 End Matter, 5 Make Files, 6 Settings, 7 Help.
    QTest::addColumn<int>("tab");
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hidden");
    // Controls that appear on the Make Files tab only for ProjectType::Print. The string is
    // appended to the hidden list of the ePUB and Kindle rows and to the shown list of the print
    // row.
    const QString print =
        "TrimSize LabelTrimSize Font_Name LabelFontName FrontMatterTextAlign EndMatterTextAlign "
        "ChapterTitleAlign LabelChapterTitleAlign FrameFontSizes Title_FontSize Author_FontSize "
        "Chapter_Title_FontSize Font_Size LabelFontSize CheckBlankPage CheckTOC CheckHeaderText "
        "CommandPreview";
    // On Project Info an ePUB project shows the UUID controls and the project commands; markup and
    // the editing commands stay hidden.
    QTest::newRow("info epub")
        << 0 << ProjectType::Epub
        << "CommandNew CommandDuplicate CommandDelete CommandImport UUID LabelUUID CommandUUID "
           "CommandQuit HelpButton ComboProjectName"
        << "MARKUP CommandFontSize CommandPagePreview CommandCreateHeader "
           "CommandCreateFrontMatter CommandTagParagraphs";
    // A print project on Project Info keeps New and Import but hides all three UUID controls.
    QTest::newRow("info print") << 0 << ProjectType::Print << "CommandNew CommandImport"
                                << "UUID LabelUUID CommandUUID MARKUP CommandFontSize";
    // For print the Header tab shows only its label (and the font-size command); the header box
    // and its build command are hidden.
    QTest::newRow("header print") << 1 << ProjectType::Print << "HeaderLabel CommandFontSize"
                                  << "Header CommandCreateHeader CommandPagePreview MARKUP CommandNew";
    QTest::newRow("header kindle") << 1 << ProjectType::Kindle
                                   << "Header HeaderLabel CommandCreateHeader CommandFontSize"
                                   << "CommandPagePreview MARKUP CommandNew CommandImport";
    QTest::newRow("header epub") << 1 << ProjectType::Epub
                                 << "Header CommandCreateHeader CommandPagePreview CommandFontSize"
                                 << "MARKUP CommandCreateFrontMatter";
    // A project with no type shows the header box and its commands like the ePUB row; the label
    // check below treats it as ePUB too.
    QTest::newRow("header no type") << 1 << ProjectType::None
                                    << "Header CommandCreateHeader CommandPagePreview"
                                    << "MARKUP";
    QTest::newRow("front epub")
        << 2 << ProjectType::Epub
        << "Front_Matter MARKUP CommandFontSize CommandPagePreview CommandCreateFrontMatter"
        << "CommandTagParagraphs CommandCursorNext CommandCreateHeader CommandNew";
    // Print hides markup and page preview even on the Front Matter tab, while the box and its
    // build command stay.
    QTest::newRow("front print") << 2 << ProjectType::Print
                                 << "Front_Matter CommandFontSize CommandCreateFrontMatter"
                                 << "MARKUP CommandPagePreview";
    QTest::newRow("chapters kindle")
        << 3 << ProjectType::Kindle
        << "Chapter ChapterNum CommandFirst CommandPrevious CommandNext CommandLast MARKUP CommandFontSize "
           "CommandPagePreview CommandTagParagraphs CommandTagAllChapters CommandCursorNext"
        << "CommandCreateFrontMatter CommandNew";
    // Print keeps the chapter box and the next-paragraph command but hides markup, preview and the
    // tagging commands.
    QTest::newRow("chapters print") << 3 << ProjectType::Print << "Chapter CommandCursorNext CommandFontSize"
                                    << "MARKUP CommandPagePreview CommandTagParagraphs CommandTagAllChapters";
    QTest::newRow("end epub") << 4 << ProjectType::Epub
                              << "End_Matter MARKUP CommandFontSize CommandPagePreview"
                              << "CommandCreateFrontMatter CommandTagParagraphs CommandTagAllChapters "
                                 "CommandCursorNext";
    QTest::newRow("end print") << 4 << ProjectType::Print << "End_Matter CommandFontSize"
                               << "MARKUP CommandPagePreview";
    // For ePUB the Make Files tab offers the file-set command and the validators, and hides the
    // single-file, web browser and PDF controls together with all print-only controls.
    QTest::newRow("make epub")
        << 5 << ProjectType::Epub
        << "HTML_File_Name CommandBrowse CommandMakeEpubFiles CommandKindlePreviewer "
           "CommandAdobePreviewer CommandValidate1"
        << "CommandMakeHTML CommandWebBrowser CommandOpen PDF_File_Name CommandBrowsePDF "
           "CommandOpenPDF MARKUP CommandFontSize CommandPagePreview " +
               print;
    QTest::newRow("make kindle") << 5 << ProjectType::Kindle
                                 << "HTML_File_Name CommandBrowse CommandMakeHTML CommandWebBrowser "
                                    "CommandKindlePreviewer"
                                 << "CommandMakeEpubFiles CommandAdobePreviewer CommandValidate1 CommandOpen "
                                    "PDF_File_Name CommandBrowsePDF CommandOpenPDF MARKUP CommandFontSize " +
                                        print;
    // Print shows the PDF controls and every print-only control, while hiding the HTML-making and
    // web commands.
    QTest::newRow("make print")
        << 5 << ProjectType::Print
        << "HTML_File_Name CommandBrowse CommandAdobePreviewer CommandOpen PDF_File_Name "
           "CommandBrowsePDF CommandOpenPDF " +
               print
        << "CommandMakeHTML CommandMakeEpubFiles CommandWebBrowser CommandKindlePreviewer "
           "CommandValidate1 MARKUP CommandFontSize CommandNew";
    QTest::newRow("settings") << 6 << ProjectType::Epub << "CommandFontSize CommandQuit"
                              << "MARKUP CommandNew";
    QTest::newRow("help") << 7 << ProjectType::Kindle << "CommandQuit"
                          << "MARKUP CommandFontSize CommandPagePreview";
}

void TestMainWindow::visibilityPerTabAndType() {
    // QFETCH reads the current row's columns by name and type; ProjectType must be a registered
    // metatype for its column to work.
    QFETCH(int, tab);
    QFETCH(ProjectType, type);
    QFETCH(QString, shown);
    QFETCH(QString, hidden);
    Fixture f;
    // Only the project type varies per row; the name Book is the same in each.
    f.add(QStringLiteral("Book"), type);
    f.open(QStringLiteral("Book"));
    f.tabs()->setCurrentIndex(tab);
    // Changing tab can be refused (the Make Files tab sends a project without a folder back to
    // Project Info), so the tab is checked before any visibility.
    QCOMPARE(f.tabs()->currentIndex(), tab);
    // Any message here would mean the tab change was turned away or a save failed, and would make
    // the visibility checks meaningless.
    QVERIFY2(f.env.prompter.messages.isEmpty(), qPrintable(f.env.prompter.lastMessage()));
    // Splits a list on spaces, dropping empty parts, and replaces each MARKUP with the full markup
    // list. For example "Front_Matter MARKUP" becomes Front_Matter followed by all markup button
    // names.
    const auto expand = [](const QString& list) {
        QStringList names;
        for (const QString& n : list.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            names << (n == QLatin1String("MARKUP") ? kMarkupButtons : QStringList{n});
        return names;
    };
    for (const QString& name : expand(shown))
        QVERIFY2(f.get(name) && f.get(name)->isVisible(), qPrintable(name + " should be shown"));
    for (const QString& name : expand(hidden))
        QVERIFY2(f.get(name) && !f.get(name)->isVisible(), qPrintable(name + " should be hidden"));

    // The Header tab's label and build caption change with the type. ProjectType::None falls to
    // the last branch and so expects the ePUB texts.
    if (tab == TabHeader) {
        const QString label = f.get<QLabel>(QStringLiteral("HeaderLabel"))->text();
        const QString caption = f.get<QPushButton>(QStringLiteral("CommandCreateHeader"))->text();
        // No caption is checked for print, since the build button is hidden there.
        if (type == ProjectType::Print) {
            QCOMPARE(label, QStringLiteral("This tab is NOT used for Print Book Projects."));
        } else if (type == ProjectType::Kindle) {
            QCOMPARE(label,
                     QStringLiteral("For Kindle Projects, this tab will contain the HTML header with style "
                                    "sheet for this title."));
            QCOMPARE(caption, QStringLiteral("&Build HTML Header"));
        } else {
            QCOMPARE(label,
                     QStringLiteral(
                         "For ePUB Projects, this tab will contain content of the title_ page.xhtml file."));
            QCOMPARE(caption, QStringLiteral("&Build ePUB Title Page"));
        }
    }
}

void TestMainWindow::headerBoxComesBackAfterPrintProject() {
    Fixture f;
    f.add(QStringLiteral("Printed"), ProjectType::Print);
    f.add(QStringLiteral("Kindled"), ProjectType::Kindle);
    f.open(QStringLiteral("Printed"));
    f.tabs()->setCurrentIndex(TabHeader);
    // The print project leaves the header box hidden; the steps below check that this state is not
    // carried over.
    QVERIFY(!f.get(QStringLiteral("Header"))->isVisible());
    f.select(QStringLiteral("Kindled"));
    // Choosing another project returns the window to Project Info.
    QCOMPARE(f.tabs()->currentIndex(), int(TabProjectInfo));
    f.tabs()->setCurrentIndex(TabHeader);
    // On coming back to the Header tab for a Kindle project, visibility is worked out again and
    // the box shows.
    QVERIFY(f.get(QStringLiteral("Header"))->isVisible());
}

void TestMainWindow::makeFilesWithoutFolderReturnsToProjectInfo() {
    Fixture f;
    // The false argument leaves the project without its local folder, as the message below
    // confirms.
    f.add(QStringLiteral("Gone Folder"), ProjectType::Epub, false);
    f.open(QStringLiteral("Gone Folder"));
    f.tabs()->setCurrentIndex(TabMakeFiles);
    // The refusal names the project and its type; line breaks in messages are written as CR LF.
    QCOMPARE(f.env.prompter.messageTexts(),
             QStringList{QStringLiteral(
                 "There is no local folder for the 'Gone Folder' ePUB Book Project.\r\n\r\n"
                 "Reselect the 'Project Type' from the Project Info Tab to create the required "
                 "folder structure.")});
    QCOMPARE(f.tabs()->currentIndex(), int(TabProjectInfo));
    // Focus goes to the type list, the control that makes the folder.
    QCOMPARE(QApplication::focusWidget(), f.get(QStringLiteral("ProjectType")));
    QVERIFY(f.get(QStringLiteral("CommandNew"))->isVisible());

    // Choosing the type again makes the folder; then the tab opens.
    f.env.prompter.clear();
    auto* type = f.get<QComboBox>(QStringLiteral("ProjectType"));
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    Q_EMIT type->activated(type->findText(QStringLiteral("ePUB Book")));
    // Re-choosing the same type creates the missing folder.
    QVERIFY(QFileInfo(projectFolder(f.env.paths, ProjectType::Epub, QStringLiteral("Gone Folder"))).isDir());
    f.tabs()->setCurrentIndex(TabMakeFiles);
    QCOMPARE(f.tabs()->currentIndex(), int(TabMakeFiles));
}

void TestMainWindow::leavingProjectInfoStoresItBeforeTheNextTab() {
    Fixture f;
    f.add(QStringLiteral("Tale"), ProjectType::Epub);
    f.open(QStringLiteral("Tale"));
    // The title is cleared first, so the stored value below is only the typed text.
    f.get<QLineEdit>(QStringLiteral("Title"))->clear();
    f.type(QStringLiteral("Title"), QStringLiteral("A New Title"));
    f.type(QStringLiteral("Publisher"), QStringLiteral("Larkmoor"));
    // Return inside the Publisher box starts a new line; that line break is stored as CR LF.
    QTest::keyClick(f.get(QStringLiteral("Publisher")), Qt::Key_Return);
    QTest::keyClicks(f.get(QStringLiteral("Publisher")), QStringLiteral("Bristol"));
    f.type(QStringLiteral("UUID"), QStringLiteral("urn:uuid:1"));
    // All three edited fields are pending before the tab change. The expected order differs from
    // the typing order (Publisher was typed before UUID), so the list follows the field order, not
    // the order of editing.
    QCOMPARE(f.window->session().dirtyFields(), (QList<Field>{Field::Title, Field::Uuid, Field::Publisher}));
    // Nothing is written while the fields are only pending.
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Title")), QStringLiteral("Tale"));
    f.tabs()->setCurrentIndex(TabHeader); // no event loop turn in between: nothing drawn yet
    // The save happens inside the tab change itself, before the Header tab is drawn.
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Title")), QStringLiteral("A New Title"));
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Publisher")),
             QStringLiteral("Larkmoor\r\nBristol"));
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("UUID")), QStringLiteral("urn:uuid:1"));
    // A successful save clears every pending field.
    QVERIFY(!f.window->session().hasDirtyFields());
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// Showing a project and entering its boxes changes nothing: no save writes the texts on screen
// over what someone else stored since. (A load used to mark the Project Info changed, and entering
// the chapter box marked the chapter changed.)
void TestMainWindow::loadingOrEnteringABoxIsNoEdit() {
    Fixture f;
    // The project starts with a title and a chapter 1, so both the Project Info route and the
    // chapter routes have text on screen that could be written back.
    f.add(QStringLiteral("Tale"), ProjectType::Kindle,
          {{QStringLiteral("Title"), QStringLiteral("Tale")},
           {QStringLiteral("Chapter1"), QStringLiteral("One")}});
    f.add(QStringLiteral("Other"), ProjectType::Kindle);
    f.open(QStringLiteral("Tale"));
    QVERIFY(!f.window->session().hasDirtyFields());
    // The row is changed behind the window after loading. Any save from the routes below would
    // overwrite these outside values.
    QVERIFY(f.env.store->editProjectRow(QStringLiteral("Tale"),
                                        {{QStringLiteral("Title"), QStringLiteral("outside")},
                                         {QStringLiteral("Chapter1"), QStringLiteral("outside")}}));
    // Each step leaves a box by a different route: focus into a field, tab change, the Next
    // button, and selecting another project.
    f.focus(QStringLiteral("Title"));
    f.tabs()->setCurrentIndex(TabChapters); // leaving Project Info
    f.focus(QStringLiteral("Chapter"));
    f.click(QStringLiteral("CommandNext")); // leaving the chapter by a button
    // Next really moved on, so the chapter-leaving route was taken.
    QCOMPARE(f.window->currentChapter(), 2);
    f.click(QStringLiteral("CommandPrevious"));
    f.focus(QStringLiteral("Chapter"));
    f.select(QStringLiteral("Other")); // leaving the project
    QCOMPARE(f.window->projectName(), QStringLiteral("Other"));
    // The outside values survive every route, showing that loading and focusing alone never mark a
    // field as changed.
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Title")), QStringLiteral("outside"));
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Chapter1")), QStringLiteral("outside"));
    QVERIFY(f.env.prompter.messages.isEmpty());
}

void TestMainWindow::longTextSavedOnFocusLossOnlyWhenChanged() {
    Fixture f;
    f.add(QStringLiteral("Tale"), ProjectType::Kindle);
    f.open(QStringLiteral("Tale"));
    // The Header box is only shown for non-print types, hence the Kindle project.
    f.tabs()->setCurrentIndex(TabHeader);
    QVERIFY(!f.window->session().hasDirtyFields());
    // Changed behind the window's back: an unchanged box must not write its old text over it.
    QVERIFY(f.env.store->editProjectRow(QStringLiteral("Tale"),
                                        {{QStringLiteral("Header"), QStringLiteral("outside")}}));
    // The box gets focus and then loses it without any edit.
    f.focus(QStringLiteral("Header"));
    f.leaveToQuit();
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Header")), QStringLiteral("outside"));
    // With nothing pending, the window shows the outside change.
    QTRY_COMPARE(f.box(QStringLiteral("Header"))->toPlainText(), QStringLiteral("outside"));
    // The box is emptied so that the typed text below is the whole content stored.
    f.box(QStringLiteral("Header"))->clear();

    f.type(QStringLiteral("Header"), QStringLiteral("<head>"));
    QTest::keyClick(f.get(QStringLiteral("Header")), Qt::Key_Return);
    QTest::keyClicks(f.get(QStringLiteral("Header")), QStringLiteral("</head>"));
    f.leaveToQuit();
    // The Return typed between the two parts is stored as CR LF.
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Header")), QStringLiteral("<head>\r\n</head>"));
    QVERIFY(f.window->previousControl().isEmpty()); // the Header box does not set it

    f.tabs()->setCurrentIndex(TabFrontMatter);
    f.type(QStringLiteral("Front_Matter"), QStringLiteral("Dedication"));
    f.leaveToQuit();
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Front Matter")), QStringLiteral("Dedication"));
    // Leaving the Front Matter box records it as the previous control, unlike the Header box.
    QCOMPARE(f.window->previousControl(), QStringLiteral("Front_Matter"));
    QVERIFY(f.env.prompter.messages.isEmpty());
}

void TestMainWindow::failedSaveKeepsTextAndTells() {
    Fixture f;
    // The older sample is used so that another project, Sample Book, exists to switch to later in
    // this test.
    f.env.useOlderSample();
    f.add(QStringLiteral("Tale"), ProjectType::Epub);
    f.open(QStringLiteral("Tale"));
    f.tabs()->setCurrentIndex(TabEndMatter);
    f.type(QStringLiteral("End_Matter"), QStringLiteral("The End"));
    // Deleting the row after the edit makes the focus-loss save fail.
    QVERIFY(f.env.store->deleteProject(QStringLiteral("Tale"))); // the row vanishes under the window
    f.leaveToQuit();
    // Exactly one message reports the failure, and the typed text stays in the box, still marked
    // as pending.
    QCOMPARE(f.env.prompter.messages.size(), 1);
    QVERIFY(
        f.env.prompter.lastMessage().startsWith(QStringLiteral("Unable to save the End Matter of the project "
                                                               "'Tale'.")));
    QCOMPARE(f.get<QPlainTextEdit>(QStringLiteral("End_Matter"))->toPlainText(), QStringLiteral("The End"));
    QVERIFY(f.window->session().isDirty(Field::EndMatter));
    // Choosing another project would replace the unsaved text: it is refused.
    f.env.prompter.clear();
    f.select(QStringLiteral("Sample Book"));
    // The project does not change while its End Matter is unsaved, so the typed text is not lost.
    QCOMPARE(f.window->projectName(), QStringLiteral("Tale"));
    QCOMPARE(f.get<QPlainTextEdit>(QStringLiteral("End_Matter"))->toPlainText(), QStringLiteral("The End"));
    QCOMPARE(f.env.prompter.messages.size(), 1);
}

void TestMainWindow::editsSavedOnProjectChangeAndClose() {
    Fixture f;
    f.env.useOlderSample();
    f.add(QStringLiteral("Tale"), ProjectType::Epub);
    f.open(QStringLiteral("Tale"));
    // Tale starts with an empty Author, so the stored value is exactly the typed text.
    f.type(QStringLiteral("Author"), QStringLiteral(" Jr."));
    // Switching projects first saves the pending Author of the project being left.
    f.select(QStringLiteral("Sample Book"));
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Author")), QStringLiteral(" Jr."));
    QCOMPARE(f.window->projectName(), QStringLiteral("Sample Book"));
    // The store also records the newly chosen project as current.
    QCOMPARE(f.env.store->currentProject(), QStringLiteral("Sample Book"));

    // f.type adds to the existing text: Sample Book's subtitle becomes "A Short Novel, Revised".
    f.type(QStringLiteral("Subtitle"), QStringLiteral(", Revised"));
    // close returns true when the window accepts closing, and the pending edit is saved on the
    // way.
    QVERIFY(f.window->close());
    QCOMPARE(f.stored(QStringLiteral("Sample Book"), QStringLiteral("Subtitle")),
             QStringLiteral("A Short Novel, Revised"));
}

void TestMainWindow::listsAndCheckBoxesStoreAtOnce() {
    Fixture f;
    f.add(QStringLiteral("Printed"), ProjectType::Print);
    f.open(QStringLiteral("Printed"));
    f.tabs()->setCurrentIndex(TabMakeFiles);
    auto* trim = f.get<QComboBox>(QStringLiteral("TrimSize"));
    // At least seven trim sizes are expected; the last one is chosen so that the stored value
    // cannot be a default first entry.
    QVERIFY(trim->count() >= 7);
    const int i = trim->count() - 1;
    trim->setCurrentIndex(i);
    // activated is emitted by hand, as setCurrentIndex does not emit it.
    Q_EMIT trim->activated(i);
    QCOMPARE(f.stored(QStringLiteral("Printed"), QStringLiteral("TrimSize")), trim->itemText(i));
    auto* size = f.get<QComboBox>(QStringLiteral("Title_FontSize"));
    size->setCurrentIndex(size->findText(QStringLiteral("22")));
    Q_EMIT size->activated(size->currentIndex());
    // A chosen font size is stored under the column name with a space, not the widget's underscore
    // name.
    QCOMPARE(f.stored(QStringLiteral("Printed"), QStringLiteral("Title FontSize")), QStringLiteral("22"));
    // Text typed into a list without choosing an item is not stored.
    size->setEditText(QStringLiteral("30"));
    f.leaveToQuit();
    QCOMPARE(f.stored(QStringLiteral("Printed"), QStringLiteral("Title FontSize")), QStringLiteral("22"));

    // The check state column starts empty for this project.
    QCOMPARE(f.stored(QStringLiteral("Printed"), QStringLiteral("ShowContents")), QString());
    auto* toc = f.get<QCheckBox>(QStringLiteral("CheckTOC"));
    // The click point sits 8 pixels in, halfway down, inside the check indicator, so QCheckBox
    // treats it as a hit on the box.
    const QPoint onBox(8, toc->height() / 2);
    QTest::mouseClick(toc, Qt::LeftButton, {}, onBox);
    QVERIFY(toc->isChecked());
    f.leaveToQuit();
    // Checked is stored as "1" and unchecked as "0".
    QCOMPARE(f.stored(QStringLiteral("Printed"), QStringLiteral("ShowContents")), QStringLiteral("1"));
    QTest::mouseClick(toc, Qt::LeftButton, {}, onBox);
    f.leaveToQuit();
    QCOMPARE(f.stored(QStringLiteral("Printed"), QStringLiteral("ShowContents")), QStringLiteral("0"));
}

void TestMainWindow::typeChoiceWithAndWithoutEarlierType() {
    Fixture f;
    // ProjectType::None means Import is disabled until a type is chosen.
    f.add(QStringLiteral("Fresh"), ProjectType::None);
    f.open(QStringLiteral("Fresh"));
    QVERIFY(!f.get(QStringLiteral("CommandImport"))->isEnabled());
    auto* type = f.get<QComboBox>(QStringLiteral("ProjectType"));
    type->setCurrentIndex(type->findText(QStringLiteral("ePUB Book")));
    Q_EMIT type->activated(type->currentIndex());
    // The first choice of a type asks nothing; it makes the folders and tells the user so in one
    // message.
    QCOMPARE(f.env.prompter.messageTexts(),
             QStringList{
                 QStringLiteral("Subfolder 'Fresh' and ePUB subfolder\r\nstructure now present in the 'ePUB "
                                "Projects' folder. ")});
    QCOMPARE(f.stored(QStringLiteral("Fresh"), QStringLiteral("ProjectType")), QStringLiteral("ePUB Book"));
    QVERIFY(f.get(QStringLiteral("CommandImport"))->isEnabled());
    // Choosing ePUB reveals the UUID controls.
    QVERIFY(f.get(QStringLiteral("UUID"))->isVisible());
    QVERIFY(f.get(QStringLiteral("LabelUUID"))->isVisible());
    QVERIFY(f.get(QStringLiteral("CommandUUID"))->isVisible());

    // Replacing it: the question, then Cancel keeps the stored type and makes no folder.
    f.env.prompter.clear();
    // Answers queued in the prompter reply to its questions in order, here Cancel to the question
    // about changing the type.
    f.env.prompter.answers << Answer::Cancel;
    type->setCurrentIndex(type->findText(QStringLiteral("Print Book")));
    Q_EMIT type->activated(type->currentIndex());
    // Cancel yields the question followed by a reminder to re-select the original type.
    QCOMPARE(
        f.env.prompter.messageTexts(),
        (QStringList{QStringLiteral("Your will need to re-import the project source file if you change your "
                                    "original Project Type."),
                     QStringLiteral("Re-select your original Project Type.")}));
    QCOMPARE(f.stored(QStringLiteral("Fresh"), QStringLiteral("ProjectType")), QStringLiteral("ePUB Book"));
    // The combo still shows the rejected type while the stored type is unchanged; emitting
    // activated again repeats the question.
    QCOMPARE(type->currentText(), QStringLiteral("Print Book"));
    QVERIFY(!QFileInfo::exists(f.env.paths.dataFolder + QStringLiteral("/Print Projects/Fresh")));

    // ... and OK stores it, hides the UUID controls and moves the focus to the import button.
    f.env.prompter.clear();
    // With no answer queued the question is answered with the prompter's default, which here goes
    // ahead with the change.
    Q_EMIT type->activated(type->currentIndex());
    QCOMPARE(f.stored(QStringLiteral("Fresh"), QStringLiteral("ProjectType")), QStringLiteral("Print Book"));
    QVERIFY(QFileInfo(f.env.paths.dataFolder + QStringLiteral("/Print Projects/Fresh")).isDir());
    QVERIFY(!f.get(QStringLiteral("UUID"))->isVisible());
    // After the switch to print the UUID controls hide and focus moves to Import, the next step
    // for a typed project.
    QCOMPARE(QApplication::focusWidget(), f.get(QStringLiteral("CommandImport")));
}

void TestMainWindow::unknownStoredTypeRefusesDuplicateAndDelete_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("stored");
    // Neither stored value matches a type name exactly: one looks like a relative path, the other
    // differs only in letter case. Both must count as unknown.
    QTest::newRow("duplicate, path-like") << "CommandDuplicate"
                                          << "../../x Book";
    QTest::newRow("duplicate, other case") << "CommandDuplicate"
                                           << "print book";
    QTest::newRow("delete, path-like") << "CommandDelete"
                                       << "../../x Book";
    QTest::newRow("delete, other case") << "CommandDelete"
                                        << "print book";
}

// The window shows a stored type that names no type as no type, and Duplicate and Delete stop
// with the message before asking anything: no folder is made or removed, no row changes.
void TestMainWindow::unknownStoredTypeRefusesDuplicateAndDelete() {
    QFETCH(QString, button);
    QFETCH(QString, stored);
    Fixture f;
    f.add(QStringLiteral("Keep"), ProjectType::Print);
    // addProject stores the raw type string, bypassing any check on the value.
    f.env.addProject(QStringLiteral("Odd"), stored);
    // An Odd folder is made beside Keep under every type's projects folder, so a wrong delete or
    // copy would change the folder listing.
    for (ProjectType type : chosenProjectTypes())
        QVERIFY(QDir().mkpath(projectFolder(f.env.paths, type, QStringLiteral("Keep")) +
                              QStringLiteral("/../Odd")));
    // The directory tree is listed and sorted, because QDirIterator gives no fixed order.
    QDirIterator it(f.env.root(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList before;
    while (it.hasNext())
        before << it.next();
    before.sort();
    // The project names are kept for comparison after the click.
    const QStringList names = f.env.store->projectNames();
    f.open(QStringLiteral("Odd"));
    // The unknown stored type is shown as no type.
    QCOMPARE(f.window->projectType(), ProjectType::None);
    f.env.prompter.clear();
    // An input and a Yes are queued, so the command would go ahead if it asked. The one-message
    // check below proves it stopped before asking.
    f.env.prompter.inputs << QStringLiteral("Copy");
    f.env.prompter.answers << Answer::Yes;
    f.click(button);
    QCOMPARE(f.env.prompter.messageTexts(),
             QStringList{QStringLiteral("The project 'Odd' has an unknown type '%1'.").arg(stored)});
    QDirIterator after(f.env.root(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList now;
    while (after.hasNext())
        now << after.next();
    now.sort();
    // No folder was made or removed, and the project list is unchanged.
    QCOMPARE(now, before);
    QCOMPARE(f.env.store->projectNames(), names);
    QCOMPARE(f.window->projectName(), QStringLiteral("Odd"));
}

void TestMainWindow::newDuplicateDelete() {
    Fixture f;
    f.env.useOlderSample();
    f.add(QStringLiteral("Tale"), ProjectType::Kindle);
    const QString folder = projectFolder(f.env.paths, ProjectType::Kindle, QStringLiteral("Tale"));
    // An uploaded file and its stored path give the duplicate something to copy and a file name to
    // clear.
    QVERIFY(TestEnv::writeAll(folder + QStringLiteral("/Tale.html"), "upload"));
    QVERIFY(f.env.store->editProjectRow(
        QStringLiteral("Tale"), {{QStringLiteral("HTML File Name"), folder + QStringLiteral("/Tale.html")}}));
    f.open(QStringLiteral("Tale"));
    auto* list = f.get<QComboBox>(QStringLiteral("ComboProjectName"));

    // New: trimmed name, selected at once, no type and no folder yet, focus on the type list.
    f.env.prompter.inputs << QStringLiteral("  Fresh Start  ");
    QTest::mouseClick(f.get(QStringLiteral("CommandNew")), Qt::LeftButton);
    QCOMPARE(f.window->projectName(), QStringLiteral("Fresh Start"));
    QCOMPARE(list->currentText(), QStringLiteral("Fresh Start"));
    // The new project is appended at the end of the list.
    QCOMPARE(list->itemText(list->count() - 1), QStringLiteral("Fresh Start"));
    // A new project's title defaults to its name.
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("Title"))->text(), QStringLiteral("Fresh Start"));
    QVERIFY(!f.get(QStringLiteral("CommandImport"))->isEnabled());
    // The closing message has an empty title and tells the user to choose a type.
    QCOMPARE(f.env.prompter.messages.last().title, QString());
    QVERIFY(f.env.prompter.lastMessage().startsWith(QStringLiteral("Click OK, then select 'Print Book'")));
    QCOMPARE(QApplication::focusWidget(), f.get(QStringLiteral("ProjectType")));
    QVERIFY(
        !QFileInfo::exists(projectFolder(f.env.paths, ProjectType::Kindle, QStringLiteral("Fresh Start"))));

    // Duplicate of the Kindle project: folder copied with renamed product, file names cleared.
    f.select(QStringLiteral("Tale"));
    // The stored HTML path is shown for the original project before it is copied.
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("HTML_File_Name"))->text(),
             folder + QStringLiteral("/Tale.html"));
    f.env.prompter.clear();
    f.env.prompter.inputs << QStringLiteral("Tale Copy");
    QTest::mouseClick(f.get(QStringLiteral("CommandDuplicate")), Qt::LeftButton);
    QCOMPARE(f.window->projectName(), QStringLiteral("Tale Copy"));
    // The copy keeps the source's type, so Import is enabled at once.
    QCOMPARE(f.get<QComboBox>(QStringLiteral("ProjectType"))->currentText(), QStringLiteral("Kindle eBook"));
    QVERIFY(f.get<QLineEdit>(QStringLiteral("HTML_File_Name"))->text().isEmpty());
    // The copied folder's file is renamed after the new project.
    QVERIFY(FileExists(projectFolder(f.env.paths, ProjectType::Kindle, QStringLiteral("Tale Copy")) +
                       QStringLiteral("/Tale Copy.html")));
    QCOMPARE(f.env.prompter.lastMessage(),
             QStringLiteral(
                 "Project 'Tale Copy' has been added to the database and 'Tale' project folder structure "
                 "and contents copied to the new project location."));
    QVERIFY(f.get(QStringLiteral("CommandImport"))->isEnabled());

    // Delete of the copy: its folder goes, the first project of the table becomes current.
    f.env.prompter.clear();
    // The delete question is answered with the prompter's default, as nothing is queued.
    QTest::mouseClick(f.get(QStringLiteral("CommandDelete")), Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(projectFolder(f.env.paths, ProjectType::Kindle, QStringLiteral("Tale Copy"))));
    // Only the copy's folder is removed; the original stays.
    QVERIFY(QFileInfo(folder).isDir());
    // After deletion the first project of the table becomes current.
    QCOMPARE(f.window->projectName(), QStringLiteral("Sample Book"));
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    // The list keeps table order with the deleted name removed.
    QCOMPARE(items, (QStringList{QStringLiteral("Sample Book"), QStringLiteral("Tale"),
                                 QStringLiteral("Fresh Start")}));
    QCOMPARE(f.env.prompter.messages.size(),
             1); // only the question: nothing of the deleted project was saved
}

void TestMainWindow::coverShownAndChosen() {
    Fixture f;
    f.env.useOlderSample();
    f.add(QStringLiteral("Covered"), ProjectType::Epub);
    f.add(QStringLiteral("Bare"), ProjectType::Print);
    // The cover file has an upper-case extension and a name unlike the project's, yet it is still
    // found as the cover.
    QVERIFY(TestEnv::writeAll(projectFolder(f.env.paths, ProjectType::Epub, QStringLiteral("Covered")) +
                                  QStringLiteral("/covered.JPG"),
                              jpeg()));
    f.open(QStringLiteral("Covered"));
    auto* cover = f.get<CoverBox>(QStringLiteral("Cover"));
    QVERIFY(cover->hasPicture());
    f.select(QStringLiteral("Bare"));
    QVERIFY(!cover->hasPicture());
    // Sample Book has no type here, so there is no folder to search and no picture.
    f.select(QStringLiteral("Sample Book")); // no type: no picture
    QVERIFY(!cover->hasPicture());

    f.select(QStringLiteral("Bare"));
    const QString picked = f.env.root() + QStringLiteral("/front.jpg");
    QVERIFY(TestEnv::writeAll(picked, jpeg()));
    // The queued path is returned as the file chosen in the dialog that the double-click opens.
    f.env.prompter.files << picked;
    QTest::mouseDClick(cover, Qt::LeftButton);
    QVERIFY(cover->hasPicture());
    // The chosen picture is copied into the print project's folder under the project's name with a
    // .jpg extension.
    QCOMPARE(TestEnv::readAll(projectFolder(f.env.paths, ProjectType::Print, QStringLiteral("Bare")) +
                              QStringLiteral("/Bare.jpg")),
             jpeg());
}

void TestMainWindow::staleCurrentProjectShowsEmptyFields() {
    Fixture f;
    // The store's current project names a row that does not exist.
    f.open(QStringLiteral("Long Gone"));
    QCOMPARE(f.get<QComboBox>(QStringLiteral("ComboProjectName"))->currentText(),
             QStringLiteral("Long Gone"));
    // The list shows the stale name while the window has no project loaded.
    QVERIFY(f.window->projectName().isEmpty());
    QVERIFY(f.get<QLineEdit>(QStringLiteral("Title"))->text().isEmpty());
    QVERIFY(!f.get(QStringLiteral("CommandImport"))->isEnabled());
    // Nothing typed here can be saved anywhere, and no message says otherwise.
    f.type(QStringLiteral("Title"), QStringLiteral("x"));
    f.tabs()->setCurrentIndex(TabHeader);
    QVERIFY(f.env.prompter.messages.isEmpty());
    // The stale current project is left as it was; nothing rewrites it.
    QCOMPARE(f.env.store->currentProject(), QStringLiteral("Long Gone"));
}

void TestMainWindow::tableWindowClosedKeepsTheWindowAsItWas() {
    Fixture f;
    f.add(QStringLiteral("Tale"), ProjectType::Epub);
    f.open(QStringLiteral("Tale"));
    f.tabs()->setCurrentIndex(TabChapters);
    // Typing a number changes the current chapter at once.
    f.get<QLineEdit>(QStringLiteral("ChapterNum"))->setText(QStringLiteral("4"));
    // A table window was closed: the next activation reloads nothing and clears the flag.
    f.window->setTableWindowClosed(true);
    // activate while the flag is set keeps the tab, the chapter and the project list as they were.
    f.window->activate();
    QVERIFY(!f.window->tableWindowClosed());
    QCOMPARE(f.tabs()->currentIndex(), int(TabChapters));
    QCOMPARE(f.window->currentChapter(), 4);
    // The list holds the sample projects plus Tale, so it was not loaded a second time.
    QCOMPARE(f.get<QComboBox>(QStringLiteral("ComboProjectName"))->count(), int(sampleProjects().size()) + 1);
    // While the flag is set a tab change comes back to the Settings tab.
    f.window->setTableWindowClosed(true);
    f.tabs()->setCurrentIndex(TabHeader);
    // While the flag is set, a tab change is redirected to the Settings tab.
    QCOMPARE(f.tabs()->currentIndex(), int(TabSettings));
}

void TestMainWindow::chapterNavigation() {
    Fixture f;
    f.add(QStringLiteral("Tale"), ProjectType::Epub);
    ColumnValues chapters;
    for (int n = 1; n <= 12; ++n)
        chapters.append({schema::chapterColumn(n), QStringLiteral("Chapter %1\r\ntext").arg(n)});
    QVERIFY(f.env.store->editProjectRow(QStringLiteral("Tale"), chapters));
    f.add(QStringLiteral("Empty"), ProjectType::Epub);
    f.open(QStringLiteral("Tale"));
    f.tabs()->setCurrentIndex(TabChapters);
    auto* box = f.get<QPlainTextEdit>(QStringLiteral("Chapter"));
    auto* number = f.get<QLineEdit>(QStringLiteral("ChapterNum"));
    QCOMPARE(box->toPlainText(), QStringLiteral("Chapter 1\ntext"));

    // First and Previous on chapter 1 have nowhere to go, and each beeps once.
    QTest::mouseClick(f.get(QStringLiteral("CommandFirst")), Qt::LeftButton);
    QCOMPARE(f.env.prompter.beeps, 1);
    QTest::mouseClick(f.get(QStringLiteral("CommandPrevious")), Qt::LeftButton);
    QCOMPARE(f.env.prompter.beeps, 2);

    // 99 is accepted as a chapter number even though it is empty here.
    number->setText(QStringLiteral("99"));
    QCOMPARE(f.window->currentChapter(), 99);
    QVERIFY(box->toPlainText().isEmpty());
    // Next from an empty chapter beeps and stays on 99.
    QTest::mouseClick(f.get(QStringLiteral("CommandNext")), Qt::LeftButton);
    QCOMPARE(f.env.prompter.beeps, 3);
    QCOMPARE(f.window->currentChapter(), 99);

    // Each bad value is typed after a valid 5, so it is a real change. Out of range, empty, a
    // leading zero and zero all reset to 1 and show chapter 1.
    for (const QString& bad : {QStringLiteral("150"), QString(), QStringLiteral("07"), QStringLiteral("0")}) {
        number->setText(QStringLiteral("5"));
        number->setText(bad);
        QCOMPARE(number->text(), QStringLiteral("1"));
        QCOMPARE(f.window->currentChapter(), 1);
        QCOMPARE(box->toPlainText(), QStringLiteral("Chapter 1\ntext"));
    }

    // Edit chapter 3, press Next: chapter 3 is stored before chapter 4 is shown.
    number->setText(QStringLiteral("3"));
    f.focus(QStringLiteral("Chapter"));
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("more"));
    // Next saves the edited chapter before showing the following one; the typed Return is stored
    // as CR LF.
    QTest::mouseClick(f.get(QStringLiteral("CommandNext")), Qt::LeftButton);
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Chapter3")),
             QStringLiteral("Chapter 3\r\ntext\r\nmore"));
    QCOMPARE(number->text(), QStringLiteral("4"));
    QCOMPARE(box->toPlainText(), QStringLiteral("Chapter 4\ntext"));
    // Leaving the chapter box records it as the previous control.
    QCOMPARE(f.window->previousControl(), QStringLiteral("Chapter"));

    const int beeps = f.env.prompter.beeps;
    // With all 12 chapters filled, Last goes to 12; a second Last beeps because it is already
    // there.
    QTest::mouseClick(f.get(QStringLiteral("CommandLast")), Qt::LeftButton);
    QCOMPARE(f.window->currentChapter(), 12);
    QTest::mouseClick(f.get(QStringLiteral("CommandLast")), Qt::LeftButton);
    QCOMPARE(f.env.prompter.beeps, beeps + 1);
    QTest::mouseClick(f.get(QStringLiteral("CommandPrevious")), Qt::LeftButton);
    QCOMPARE(f.window->currentChapter(), 11);

    // A project whose chapter 1 is empty: Last stays on chapter 1 (with a beep).
    f.select(QStringLiteral("Empty"));
    QCOMPARE(f.window->currentChapter(), 1);
    f.tabs()->setCurrentIndex(TabChapters);
    // Chapter 1 of Empty is empty, so Last stays on 1 and beeps.
    QTest::mouseClick(f.get(QStringLiteral("CommandLast")), Qt::LeftButton);
    QCOMPARE(f.window->currentChapter(), 1);
    QCOMPARE(f.env.prompter.beeps, beeps + 2);
    QVERIFY(f.env.prompter.messages.isEmpty());
}

void TestMainWindow::chapterEditsSavedWhenLeavingByAnyRoute() {
    Fixture f;
    // The older sample supplies Sample Book as the project to switch to.
    f.env.useOlderSample();
    f.add(QStringLiteral("Tale"), ProjectType::Kindle);
    QVERIFY(f.env.store->editProjectRow(QStringLiteral("Tale"),
                                        {{QStringLiteral("Chapter1"), QStringLiteral("One")},
                                         {QStringLiteral("Chapter2"), QStringLiteral("Two")}}));
    f.open(QStringLiteral("Tale"));
    f.tabs()->setCurrentIndex(TabChapters);
    auto* box = f.get<QPlainTextEdit>(QStringLiteral("Chapter"));
    auto* number = f.get<QLineEdit>(QStringLiteral("ChapterNum"));
    // Focuses the chapter box, moves the cursor to the end and appends the given text.
    const auto edit = [&](const QString& more) {
        f.focus(QStringLiteral("Chapter"));
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, more);
    };

    edit(QStringLiteral(" by number")); // leaving by typing another number
    // Typing another number saves chapter 1 before chapter 2 is loaded.
    number->setText(QStringLiteral("2"));
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Chapter1")), QStringLiteral("One by number"));
    QCOMPARE(box->toPlainText(), QStringLiteral("Two"));

    edit(QStringLiteral(" by tab")); // changing the tab
    f.tabs()->setCurrentIndex(TabEndMatter);
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Chapter2")), QStringLiteral("Two by tab"));

    // Coming back to the tab shows chapter 2 again, so the next edit builds on "Two by tab".
    f.tabs()->setCurrentIndex(TabChapters);
    edit(QStringLiteral(" by project")); // choosing another project
    // Choosing another project saves the current chapter first.
    f.select(QStringLiteral("Sample Book"));
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Chapter2")),
             QStringLiteral("Two by tab by project"));

    // Reselecting Tale starts at chapter 1, so the closing edit lands on chapter 1.
    f.select(QStringLiteral("Tale"));
    f.tabs()->setCurrentIndex(TabChapters);
    edit(QStringLiteral(" by closing")); // closing the window
    QVERIFY(f.window->close());
    QCOMPARE(f.stored(QStringLiteral("Tale"), QStringLiteral("Chapter1")),
             QStringLiteral("One by number by closing"));
    // None of the four routes produced a message.
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// QTEST_MAIN supplies main, creating the application object needed for widgets. The moc include is
// needed because the Q_OBJECT class is defined in this file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
