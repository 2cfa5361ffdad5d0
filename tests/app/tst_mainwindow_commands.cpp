// The command buttons through the window: what each handler takes from the boxes, and what it
// shows and stores afterwards. The operations themselves are tested in their own folders.
#include "support/requiretool.h"
#include "support/windowfixture.h"

#include "app/mainwindow.h"
#include "app/tabviews.h"
#include "builders/header.h"
#include "epub/epubtestproject.h"
#include "project/projectfolders.h"
#include "store/projectrecord.h"
#include "text/crlftext.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

using Fixture = WindowFixture;

// Joins the data folder, the family followed by " Projects", the project name and the file name
// with slashes; for family "Kindle", name "Tale" and file "Tale.html" it gives the data folder
// followed by "/Kindle Projects/Tale/Tale.html", which is the path the handlers are expected to
// write and show.
QString projectFile(const TestEnv& env, const QString& family, const QString& name, const QString& file) {
    return env.paths.dataFolder + QLatin1Char('/') + family + QStringLiteral(" Projects/") + name +
           QLatin1Char('/') + file;
}

} // namespace

// Each test slot other than the _data one builds its own Fixture, with its own window and store,
// so no slot depends on what another left behind; the _data slot feeds one run of its partner for
// each row.
class TestMainWindowCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tagButtonWrapsChapterSelection_data();
    void tagButtonWrapsChapterSelection();
    void tagButtonTargetsTheViewThatLastHadTheFocus();
    void fontSizeButtonStepsByClickAndShiftClick();
    void headerBuildStoredBeforeTheHandlerReturns();
    void frontMatterBuildStoredAndOfferedForPrint();
    void pagePreviewWritesTheShownUnsavedChapter();
    void kindleMakeShowsTheFile();
    void epubMakeEndToEnd();
    void pdfLinkStoresTheBoxText();
    void printMakeFillsTheFileBoxes();
};

// Each row gives the button's object name, the chapter text as the box shows it, the selection as
// a start and a length in box positions, the box text expected after the click and the caret
// position expected after it.
void TestMainWindowCommands::tagButtonWrapsChapterSelection_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text"); // widget form
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    // For the indent row, start 10 is just after "Para one" and its two line ends, and length 9
    // takes "Para two" with one line end; caret 42 is 10, plus 18 for the opening p tag, 8 for the
    // text, 4 for "</p>" and 2 line ends, which is the start of "Para three".
    QTest::addColumn<int>("caret");
    // "two" starts at 4 and runs 3; the caret lands at 14, which is 4 plus 3 for "<b>", 3 for
    // "two" and 4 for "</b>", right after the end tag.
    QTest::newRow("bold word") << "CmdBold"
                               << "One two three" << 4 << 3 << "One <b>two</b> three" << 14;
    // An empty selection at 3 gets an empty pair, and the caret goes to 3 + 3 + 4 = 10, after
    // "</b>" rather than between the tags.
    QTest::newRow("bold at caret") << "CmdBold"
                                   << "One two" << 3 << 0 << "One<b></b> two" << 10;
    // The line end stays outside and the caret moves on to the next paragraph; positions are
    // counted in the box's one-character line ends, the stored text has two.
    QTest::newRow("indent line with its end")
        << "CmdIndentParagraph"
        << "Para one\n\nPara two\n\nPara three" << 10 << 9
        << "Para one\n\n<p class=\"indent\">Para two</p>\n\nPara three" << 42;
    // The break goes in at caret 4 on a line of its own; caret 35 is 4 for "Left", 1 line end, 23
    // for the opening div tag, 6 for "</div>" and 1 more line end, which leaves it just before "
    // right".
    QTest::newRow("page break splits line")
        << "CmdPageBreak"
        << "Left right" << 4 << 0 << "Left\n<div class=\"breakhere\"></div>\n right" << 35;
    // The button leaves the text as it was; the caret at 7 is the end of the 4 + 3 selection, and
    // the test below skips its focus and clipboard checks for this row.
    QTest::newRow("empty row inserts nothing") << "CmdUserDef1"
                                               << "One two" << 4 << 3 << "One two" << 7;
}

// Select a word in the chapter, click a tag button: the box holds the tags around it, the caret
// follows the end tag, and the chapter is stored on the next navigation.
void TestMainWindowCommands::tagButtonWrapsChapterSelection() {
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);
    QFETCH(int, caret);
    Fixture f;
    const QString name = QStringLiteral("Tale");
    // The stored chapter gets the two-character line ends of crlf::toStored, while the box
    // compared below shows one-character ends; the second chapter gives Next somewhere to go.
    f.add(name, ProjectType::Kindle,
          {{QStringLiteral("Chapter1"), crlf::toStored(text)},
           {QStringLiteral("Chapter2"), QStringLiteral("Two")}});
    f.open(name);
    f.tabs()->setCurrentIndex(TabChapters);
    // selectIn takes box positions, counted the same way as the row's start and length.
    f.selectIn(QStringLiteral("Chapter"), start, length);
    f.click(button);

    QPlainTextEdit* chapter = f.box(QStringLiteral("Chapter"));
    QCOMPARE(chapter->toPlainText(), expected);
    QCOMPARE(chapter->textCursor().position(), caret);
    QCOMPARE(f.stored(name, QStringLiteral("Chapter1")), crlf::toStored(text)); // not yet
    // The focus, selection and clipboard checks apply only to rows where the click changed the
    // text.
    if (expected != text) {
        QVERIFY(!chapter->textCursor().hasSelection());
        QVERIFY(chapter->hasFocus());
        // Exactly one clipboard clear is expected for the one click.
        QCOMPARE(f.env.prompter.clipboardClears, 1);
    }

    // Next stores the edited chapter before moving on, so the stored first chapter now matches the
    // expected box text in stored line ends, while the box shows the second chapter.
    f.click(QStringLiteral("CommandNext"));
    QCOMPARE(f.stored(name, QStringLiteral("Chapter1")), crlf::toStored(expected));
    QCOMPARE(chapter->toPlainText(), QStringLiteral("Two"));
    // Neither the tag step nor the store step may show a message.
    QVERIFY(f.env.prompter.messages.isEmpty());
}

void TestMainWindowCommands::tagButtonTargetsTheViewThatLastHadTheFocus() {
    Fixture f;
    const QString name = QStringLiteral("Tale");
    // The Front Matter is stored with "\r\n", which the box shows as "\n", as the comparison after
    // the italic click checks.
    f.add(name, ProjectType::Kindle,
          {{QStringLiteral("Chapter1"), QStringLiteral("One")},
           {QStringLiteral("Front Matter"), QStringLiteral("Title\r\nBy me")}});
    f.open(name);

    // No view has had the focus yet: nothing changes, the clipboard is emptied all the same.
    f.tabs()->setCurrentIndex(TabChapters);
    f.click(QStringLiteral("CmdBold"));
    QCOMPARE(f.box(QStringLiteral("Chapter"))->toPlainText(), QStringLiteral("One"));
    QCOMPARE(f.env.prompter.clipboardClears, 1);

    // The Front Matter view: its first line wrapped, saved when the tab is left.
    f.tabs()->setCurrentIndex(TabFrontMatter);
    // Positions 0 to 5 select "Title", the first line without its line end.
    f.selectIn(QStringLiteral("Front_Matter"), 0, 5);
    f.click(QStringLiteral("CmdItalic"));
    QCOMPARE(f.box(QStringLiteral("Front_Matter"))->toPlainText(), QStringLiteral("<i>Title</i>\nBy me"));
    // The session keeps the Front Matter field dirty until the box is left.
    QVERIFY(f.window->session().isDirty(Field::FrontMatter));
    QVERIFY(f.box(QStringLiteral("Front_Matter"))->hasFocus());

    // Moving the focus to Quit leaves the box, which stores its text with the line end turned back
    // into "\r\n".
    f.focus(QStringLiteral("CommandQuit"));
    QCOMPARE(f.stored(name, QStringLiteral("Front Matter")), QStringLiteral("<i>Title</i>\r\nBy me"));

    // On the Chapters tab, before the chapter view is entered, the Front Matter is still the target.
    f.tabs()->setCurrentIndex(TabChapters);
    // Changing the tab does not change the remembered control, so the Front Matter box stays the
    // target of the tag buttons.
    QCOMPARE(f.window->previousControl(), QStringLiteral("Front_Matter"));
    f.click(QStringLiteral("CmdBold"));
    // The caret was left after "</i>" at 12, so the empty bold pair goes there and the Chapter box
    // is untouched.
    QCOMPARE(f.box(QStringLiteral("Front_Matter"))->toPlainText(),
             QStringLiteral("<i>Title</i><b></b>\nBy me"));
    QCOMPARE(f.box(QStringLiteral("Chapter"))->toPlainText(), QStringLiteral("One"));
}

void TestMainWindowCommands::fontSizeButtonStepsByClickAndShiftClick() {
    Fixture f;
    f.add(QStringLiteral("Tale"), ProjectType::Kindle);
    f.open(QStringLiteral("Tale"));
    f.tabs()->setCurrentIndex(TabHeader);
    QWidget* button = f.get(QStringLiteral("CommandFontSize"));
    const auto click = [&](Qt::KeyboardModifiers held) { QTest::mouseClick(button, Qt::LeftButton, held); };
    // Reads the Chapter box's point size, so the check covers the size being applied to the boxes
    // and not only held by the window.
    const auto shown = [&] { return f.box(QStringLiteral("Chapter"))->font().pointSize(); };

    // A new window starts at 9.
    QCOMPARE(f.window->fontSize(), 9);
    click(Qt::NoModifier);
    QCOMPARE(f.window->fontSize(), 10);
    QCOMPARE(shown(), 10);
    // Two Shift clicks from 10 step down to 8.
    click(Qt::ShiftModifier);
    click(Qt::ShiftModifier);
    QCOMPARE(f.window->fontSize(), 8);
    click(Qt::ShiftModifier); // the floor
    QCOMPARE(f.window->fontSize(), 8);
    click(Qt::NoModifier); // the modifier of the earlier click is not remembered
    QCOMPARE(f.window->fontSize(), 9);
    // The Header box follows the same size, so the size reaches more than the Chapter box.
    QCOMPARE(f.box(QStringLiteral("Header"))->font().pointSize(), 9);
    // setFontSize puts the size straight at 18, so the next plain click tests the ceiling.
    f.window->setFontSize(18);
    click(Qt::NoModifier); // the ceiling
    QCOMPARE(f.window->fontSize(), 18);
    // A click from the keyboard is a plain click.
    static_cast<QPushButton*>(button)->click();
    // At the ceiling the plain click leaves the size at 18.
    QCOMPARE(f.window->fontSize(), 18);
    // Ctrl steps down just as Shift does: 18 becomes 17.
    click(Qt::ControlModifier);
    QCOMPARE(f.window->fontSize(), 17);
}

void TestMainWindowCommands::headerBuildStoredBeforeTheHandlerReturns() {
    Fixture f;
    const QString name = QStringLiteral("Tale");
    f.add(name, ProjectType::Kindle, {{QStringLiteral("Title"), QStringLiteral("Sea & Sky")}});
    f.open(name);
    f.tabs()->setCurrentIndex(TabHeader);
    // The expected header comes from the same builder, with the Title and the stored Kindle style
    // sheet, so the test checks where the result goes rather than what it contains.
    const QString expected = BuildKindleHeader(
        QStringLiteral("Sea & Sky"),
        f.env.store->lookupText(QStringLiteral("Kindle Style Sheet"), QStringLiteral("Settings")));
    // The built text has "\r\n", so the box comparison below also checks the change to
    // one-character line ends.
    QVERIFY(expected.contains(QLatin1String("\r\n")));

    // Called directly with no answer queued, because an empty Header brings up no question.
    f.window->CommandCreateHeader_Click(); // empty Header: no question
    QCOMPARE(f.stored(name, QStringLiteral("Header")), expected);
    QCOMPARE(f.box(QStringLiteral("Header"))->toPlainText(), crlf::toWidget(expected));
    // The build is stored at once, so the field is not left dirty.
    QVERIFY(!f.window->session().isDirty(Field::Header));
    QVERIFY(f.env.prompter.messages.isEmpty());

    // A Header the author edited: the question comes first; No keeps the edit, which is stored
    // once the box is left, not replaced.
    f.focus(QStringLiteral("Header"));
    f.box(QStringLiteral("Header"))->setPlainText(QStringLiteral("mine"));
    // The queued No answers the question that comes up now that the Header is no longer empty.
    f.env.prompter.answers.enqueue(Answer::No);
    f.click(QStringLiteral("CommandCreateHeader"));
    QCOMPARE(f.env.prompter.messages.size(), 1);
    QCOMPARE(f.box(QStringLiteral("Header"))->toPlainText(), QStringLiteral("mine"));
    // The stored "mine" shows that the edit was saved rather than replaced by the build.
    QCOMPARE(f.stored(name, QStringLiteral("Header")), QStringLiteral("mine"));

    // Yes: the built text again, stored at once; the focus goes nowhere near Quit.
    f.focus(QStringLiteral("Header"));
    f.window->CommandCreateHeader_Click();
    // The build replaces "mine" in the store before the handler returns.
    QCOMPARE(f.stored(name, QStringLiteral("Header")), expected);
    // The focus stays in the Header box after the build.
    QVERIFY(f.box(QStringLiteral("Header"))->hasFocus());
    QVERIFY(!f.window->session().isDirty(Field::Header));
}

void TestMainWindowCommands::frontMatterBuildStoredAndOfferedForPrint() {
    Fixture f;
    f.add(QStringLiteral("Tale"), ProjectType::Kindle,
          {{QStringLiteral("Title"), QStringLiteral("Tale")},
           {QStringLiteral("Chapter1"), QStringLiteral("<h2 id=\"chap1\">Begin</h2>")}});
    f.add(QStringLiteral("Stone"), ProjectType::Print,
          {{QStringLiteral("Title"), QStringLiteral("Stone")},
           {QStringLiteral("ISBN13"), QStringLiteral("978")}});
    f.open(QStringLiteral("Tale"));

    // The chapter edited on screen is in the contents: it is stored before the build reads it.
    f.tabs()->setCurrentIndex(TabChapters);
    f.focus(QStringLiteral("Chapter"));
    f.box(QStringLiteral("Chapter"))->setPlainText(QStringLiteral("<h2 id=\"chap1\">Beginning</h2>"));
    // The queued input answers the alignment question; it becomes the class of each contents line,
    // as the check below shows.
    f.env.prompter.inputs.enqueue(QStringLiteral("left"));
    // Called directly while the chapter edit is still unsaved; "Beginning" in the built contents
    // shows the handler stored the chapter first.
    f.window->CommandCreateFrontMatter_Click();
    const QString built = f.stored(QStringLiteral("Tale"), QStringLiteral("Front Matter"));
    QVERIFY2(built.contains(QLatin1String("<p class=\"left\"><a href='#chap1'>Beginning</a></p>\r\n")),
             qPrintable(built));
    // The box shows the stored build with one-character line ends.
    QCOMPARE(f.box(QStringLiteral("Front_Matter"))->toPlainText(), crlf::toWidget(built));
    // After the build the Front Matter box is the remembered control, so the tag buttons aim at
    // it.
    QCOMPARE(f.window->previousControl(), QStringLiteral("Front_Matter"));

    // Print projects get the button and the plain layout, without the alignment question.
    f.get<QComboBox>(QStringLiteral("ComboProjectName"))->setEditText(QStringLiteral("Stone"));
    // Setting the combo's text and calling its handler switches the window to the Print project.
    f.window->ComboProjectName_Click();
    f.tabs()->setCurrentIndex(TabFrontMatter);
    QVERIFY(f.get(QStringLiteral("CommandCreateFrontMatter"))->isVisible());
    // clear drops the records of the Kindle build, so the empty inputPrompts below concerns only
    // this click.
    f.env.prompter.clear();
    f.click(QStringLiteral("CommandCreateFrontMatter"));
    QVERIFY(f.env.prompter.inputPrompts.isEmpty());
    // The plain layout: three line ends, the title, three line ends, then "ISBN13: " with the
    // stored number.
    QCOMPARE(f.stored(QStringLiteral("Stone"), QStringLiteral("Front Matter")),
             QStringLiteral("\r\n\r\n\r\nStone\r\n\r\n\r\nISBN13: 978\r\n"));
}

void TestMainWindowCommands::pagePreviewWritesTheShownUnsavedChapter() {
    Fixture f;
    const QString name = QStringLiteral("Tale");
    f.add(name, ProjectType::Kindle,
          {{QStringLiteral("Header"), QStringLiteral("<head>")},
           {QStringLiteral("Chapter1"), QStringLiteral("Old")}});
    f.open(name);
    f.tabs()->setCurrentIndex(TabChapters);
    f.focus(QStringLiteral("Chapter"));
    // The new text is only in the box; nothing stores it before the click.
    f.box(QStringLiteral("Chapter"))->setPlainText(QStringLiteral("New\n\nlines"));
    f.click(QStringLiteral("CommandPagePreview"));

    const QString page =
        projectFile(f.env, QStringLiteral("Kindle"), name, QStringLiteral("KindlePagePreview.html"));
    // A single entry: the page is handed to the shell once.
    QCOMPARE(f.env.prompter.shellOpened, QStringList{page});
    // The page is the stored Header and a line end, then the shown chapter with "\r\n" line ends,
    // so "New\n\nlines" becomes "New\r\n\r\nlines", then the closing tags.
    QCOMPARE(TestEnv::readAll(page), QByteArray("<head>\r\nNew\r\n\r\nlines\r\n\r\n</body>\r\n</html>\r\n"));
    // The preview does not store the chapter: the stored text is still "Old".
    QCOMPARE(f.stored(name, QStringLiteral("Chapter1")), QStringLiteral("Old"));
}

void TestMainWindowCommands::kindleMakeShowsTheFile() {
    Fixture f;
    const QString name = QStringLiteral("Tale");
    f.add(name, ProjectType::Kindle,
          {{QStringLiteral("Header"), QStringLiteral("<html><head></head>")},
           {QStringLiteral("Chapter1"), QStringLiteral("<h2 id=\"chap1\">One</h2>")}});
    f.open(name);
    f.tabs()->setCurrentIndex(TabMakeFiles);
    f.click(QStringLiteral("CommandMakeHTML"));

    // The HTML goes into the project folder, named after the project with ".html".
    const QString file = projectFile(f.env, QStringLiteral("Kindle"), name, name + QStringLiteral(".html"));
    QCOMPARE(f.line(QStringLiteral("HTML_File_Name")), file);
    // The path is both shown in the box and stored as a project field.
    QCOMPARE(f.stored(name, QStringLiteral("HTML File Name")), file);
    QVERIFY(TestEnv::readAll(file).contains("<h2 id=\"chap1\">One</h2>\r\n"));
    QCOMPARE(f.env.prompter.lastMessage(),
             QStringLiteral("Kindle HTML File Ready to Preview with Web Browser or Kindle Previewer."));

    // Cancel at the overwrite question: the box keeps what it showed.
    f.get<QLineEdit>(QStringLiteral("HTML_File_Name"))->setText(QStringLiteral("kept"));
    f.env.prompter.answers.enqueue(Answer::Cancel);
    f.click(QStringLiteral("CommandMakeHTML"));
    // Cancel ends the make without writing the path back into the box.
    QCOMPARE(f.line(QStringLiteral("HTML_File_Name")), QStringLiteral("kept"));
}

void TestMainWindowCommands::epubMakeEndToEnd() {
    Fixture f;
    const QString name = QStringLiteral("Garden");
    // simpleBook gives a two-chapter book whose chapters are indexed from 1; its parts are stored
    // under the field names below.
    EpubBook book = simpleBook(*f.env.store, name, 2);
    f.add(name, ProjectType::Epub,
          {{QStringLiteral("Title"), book.title},
           {QStringLiteral("Author"), book.author},
           {QStringLiteral("Publisher"), book.publisher},
           {QStringLiteral("Header"), book.header},
           {QStringLiteral("Front Matter"), book.frontMatter},
           {QStringLiteral("End Matter"), book.endMatter},
           {QStringLiteral("Chapter1"), book.chapters[1]},
           {QStringLiteral("Chapter2"), book.chapters[2]}});
    // A cover image in the project folder, named after the project with ".jpg".
    QVERIFY(writeJpeg(epubProjectFolder(f.env, name) + QStringLiteral("/Garden.jpg")));
    f.open(name);
    // No identifier exists before the first build, so the build has to create one.
    QVERIFY(f.line(QStringLiteral("UUID")).isEmpty());
    f.tabs()->setCurrentIndex(TabMakeFiles);
    f.click(QStringLiteral("CommandMakeEpubFiles"));

    const QString epub = epubProjectFolder(f.env, name) + QStringLiteral("/Garden.epub");
    QCOMPARE(
        f.env.prompter.lastMessage(),
        QStringLiteral("File 'Garden.epub' has been created in the 'Garden' Subfolder of the ePUB Projects "
                       "folder."));
    // For ePUB the HTML_File_Name box holds the path of the .epub.
    QCOMPARE(f.line(QStringLiteral("HTML_File_Name")), epub);
    QVERIFY(QFileInfo::exists(epub));
    // The button is enabled again once the build is over.
    QVERIFY(f.get(QStringLiteral("CommandMakeEpubFiles"))->isEnabled());
    // The build leaves its OEBPS folder in the project folder, and chap2.xhtml holds the second
    // chapter's text.
    QVERIFY(TestEnv::readAll(epubProjectFolder(f.env, name) + QStringLiteral("/OEBPS/content/chap2.xhtml"))
                .contains("Text of chapter 2."));

    // The generated identifier is shown and stays stored when Project Info is visited and left.
    const QString uuid = f.line(QStringLiteral("UUID"));
    QVERIFY2(uuid.startsWith(QLatin1String("urn:uuid:")), qPrintable(uuid));
    QCOMPARE(f.stored(name, QStringLiteral("UUID")), uuid);
    f.tabs()->setCurrentIndex(TabProjectInfo);
    f.focus(QStringLiteral("Edition"));
    QTest::keyClicks(f.get(QStringLiteral("Edition")), QStringLiteral("First"));
    f.tabs()->setCurrentIndex(TabHeader); // saves every Project Info box
    QCOMPARE(f.stored(name, QStringLiteral("Edition")), QStringLiteral("First"));
    // Leaving Project Info saves its boxes, and the identifier box saves the same value it showed.
    QCOMPARE(f.stored(name, QStringLiteral("UUID")), uuid);
    // A second build keeps it.
    f.tabs()->setCurrentIndex(TabMakeFiles);
    f.click(QStringLiteral("CommandMakeEpubFiles"));
    // The second build reuses the stored identifier instead of making a new one.
    QCOMPARE(f.line(QStringLiteral("UUID")), uuid);
    QCOMPARE(f.stored(name, QStringLiteral("UUID")), uuid);
}

void TestMainWindowCommands::pdfLinkStoresTheBoxText() {
    Fixture f;
    const QString name = QStringLiteral("Stone");
    f.add(name, ProjectType::Print);
    f.open(name);
    f.tabs()->setCurrentIndex(TabMakeFiles);
    const QString pdf = f.env.root() + QStringLiteral("/book one.pdf");

    // Empty box: the dialog first, then the file is opened and the path kept with the project.
    f.env.prompter.files.enqueue(pdf);
    f.click(QStringLiteral("CommandOpenPDF"));
    // The filter is given as a description and a pattern, separated by "|" and ending with "|".
    QCOMPARE(f.env.prompter.fileFilters, QStringList{QStringLiteral("PDF Files (*.pdf)|*.pdf|")});
    QCOMPARE(f.line(QStringLiteral("PDF_File_Name")), pdf);
    QCOMPARE(f.stored(name, QStringLiteral("PDF File Name")), pdf);
    QCOMPARE(f.env.prompter.shellOpened, QStringList{pdf});

    // A path in the box opens at once.
    f.click(QStringLiteral("CommandOpenPDF"));
    // Still one filter: the second click opened the stored path without a dialog.
    QCOMPARE(f.env.prompter.fileFilters.size(), 1);
    QCOMPARE(f.env.prompter.shellOpened, (QStringList{pdf, pdf}));

    // Browse and cancel: the box is emptied, and so is the field.
    f.click(QStringLiteral("CommandBrowsePDF"));
    QVERIFY(f.line(QStringLiteral("PDF_File_Name")).isEmpty());
    QVERIFY(f.stored(name, QStringLiteral("PDF File Name")).isEmpty());
}

void TestMainWindowCommands::printMakeFillsTheFileBoxes() {
    // The print build needs LibreOffice, which this macro requires before anything else runs.
    QS_REQUIRE_LIBREOFFICE();
    Fixture f;
    const QString name = QStringLiteral("Stone");
    // A leading line end, the chapter title, then a text line indented by five spaces; kept so the
    // shown chapter can be compared at the end.
    const QString one = QStringLiteral("\r\nThe Quarry\r\n     It was cold.\r\n");
    f.add(name, ProjectType::Print,
          {{QStringLiteral("Title"), QStringLiteral("Stone")},
           {QStringLiteral("Author"), QStringLiteral("Ann")},
           {QStringLiteral("TrimSize"), QStringLiteral("6x9")},
           {QStringLiteral("FontName"), QStringLiteral("Liberation Serif")},
           {QStringLiteral("FontSize"), 11},
           {QStringLiteral("Chapter1"), one},
           {QStringLiteral("Chapter2"), QStringLiteral("\r\nThe Wall\r\n     It was high.\r\n")}});
    f.open(name);
    f.tabs()->setCurrentIndex(TabChapters);
    // Next moves to chapter 2 before the build, so the final check shows that the build brings
    // chapter 1 back.
    f.click(QStringLiteral("CommandNext"));
    QCOMPARE(f.line(QStringLiteral("ChapterNum")), QStringLiteral("2"));
    f.tabs()->setCurrentIndex(TabMakeFiles);
    // Preview makes the .doc and the PDF whose paths are checked below.
    f.click(QStringLiteral("CommandPreview"));

    const QString doc = projectFile(f.env, QStringLiteral("Print"), name, QStringLiteral("Stone.doc"));
    const QString pdf = projectFile(f.env, QStringLiteral("Print"), name, QStringLiteral("Stone.pdf"));
    // The page count, then the printer's check of the PDF.
    QVERIFY2(f.env.prompter.lastMessage().contains(QRegularExpression(QStringLiteral("\r\n\\d+ Pages\r\n\r\n"
                                                                                     "Printer's check: "))),
             qPrintable(f.env.prompter.lastMessage()));
    // For Print the HTML_File_Name box holds the .doc path, while the PDF path goes to its own box
    // and field.
    QCOMPARE(f.line(QStringLiteral("HTML_File_Name")), doc);
    QCOMPARE(f.line(QStringLiteral("PDF_File_Name")), pdf);
    QCOMPARE(f.stored(name, QStringLiteral("PDF File Name")), pdf);
    QVERIFY(QFileInfo::exists(pdf));
    // Afterwards the Chapters tab shows chapter 1.
    QCOMPARE(f.box(QStringLiteral("Chapter"))->toPlainText(), crlf::toWidget(one));
    QCOMPARE(f.line(QStringLiteral("ChapterNum")), QStringLiteral("1"));
}

// QTEST_MAIN makes the application and runs the slots; the moc include supplies the Q_OBJECT code
// for a class defined in this .cpp.
QTEST_MAIN(TestMainWindowCommands)
#include "tst_mainwindow_commands.moc"
