// The four buttons that ask before they insert: hyperlink, bookmark, comment and image,
// run through InsertTag with the installed tag rows and planned answers.
#include "markup/inserttag.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace qs;
using namespace qs::markup;
using namespace qs::test;

namespace {

// Shorthands for the project types that the rows and calls pass to context().
const ProjectType kEpub = ProjectType::Epub;
const ProjectType kKindle = ProjectType::Kindle;
const ProjectType kPrint = ProjectType::Print;

// The exact text expected for the ePUB bookmark location question. It keeps its \r\n line endings,
// so the QCOMPARE in hyperlinkQuestions fails if they become \n.
const QString kLocationQuestion = QStringLiteral(
    "Before the link to your previously set Bookmark can be established, Quillstead needs to first "
    "know where the Bookmark is located. Enter one of the following:\r\n\r\n"
    "Number of the chapter containing the bookmark, or\r\n"
    "f for 'Front Matter', or\r\n"
    "e for 'End Matter'\r\n\r\n"
    "Then click 'OK'.");

// Builds the context for project "My Book" with the shown chapter, the count of selected
// characters and empty shown texts. The default of 5 selected characters lets the hyperlink button
// get past its selection check, which rejects 0.
MarkupContext context(ProjectType type, const QString& chapter = QStringLiteral("1"), int selected = 5) {
    return {QStringLiteral("My Book"), type, chapter, selected, {}};
}

} // namespace

// Qt Test runs each slot in turn. A slot whose name ends in _data fills the rows for the slot of
// the same name without that suffix, and the paired slot runs once per row.
class TestAskingButtons : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hyperlink_data();
    void hyperlink();
    void hyperlinkQuestions();
    void bookmark();
    void bookmarkNameBecomesUniqueId_data();
    void bookmarkNameBecomesUniqueId();
    void comment_data();
    void comment();
    void leadingNumber_data();
    void leadingNumber();
    void imageInEpubProject();
    void imageChosenInsideImageFolderIsNotCopiedAgain();
    void imageReplacesSameNameInAnyCase();
    void imageInKindleProject();
    void imageFolderMissing_data();
    void imageFolderMissing();
    void imageInPrintProjectDoesNothing();
    void imageCancelledOrAltCancelled();
};

void TestAskingButtons::hyperlink_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QString>("chapterShown");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expectedStart"); // empty: nothing is inserted
    QTest::addColumn<QStringList>("messages");

    // Rows that expect no message box compare against this empty list.
    const QStringList none;
    QTest::newRow("location 3 while chapter 3 is shown")
        << kEpub << "3" << 4 << QStringList{"I", "3", "#intro"} << "<a href=\"#intro\">" << none;
    QTest::newRow("location 3 while chapter 5 is shown")
        << kEpub << "5" << 4 << QStringList{"I", "3", "#intro"} << "<a href=\"chap3.xhtml#intro\">" << none;
    // The shown chapter is 3 and 03 has the same number, yet the link still names chap03.xhtml.
    // The location is compared with the shown chapter as text and goes into the file name exactly
    // as typed.
    QTest::newRow("location 03 is taken as typed")
        << kEpub << "3" << 4 << QStringList{"I", "03", "#intro"} << "<a href=\"chap03.xhtml#intro\">" << none;
    // 3a is accepted because its leading number is 3 (see leadingNumber), and the whole answer 3a
    // goes into the file name.
    QTest::newRow("location 3a has the number 3 at its start")
        << kEpub << "3" << 4 << QStringList{"I", "3a", "#intro"} << "<a href=\"chap3a.xhtml#intro\">" << none;
    // The blanks are trimmed first, so "  3 " with chapter 5 shown becomes chap3.xhtml.
    QTest::newRow("location is trimmed") << kEpub << "5" << 4 << QStringList{"I", "  3 ", "#intro"}
                                         << "<a href=\"chap3.xhtml#intro\">" << none;
    // The letters e and f choose the end and front matter files in either case. The kind answer is
    // also taken in either case, as the lowercase i in the next row shows.
    QTest::newRow("location e is the end matter") << kEpub << "5" << 4 << QStringList{"I", "e", "#notes"}
                                                  << "<a href=\"end_matter.xhtml#notes\">" << none;
    QTest::newRow("location F is the front matter") << kEpub << "5" << 4 << QStringList{"i", "F", "#toc"}
                                                    << "<a href=\"front_matter.xhtml#toc\">" << none;
    // A number location must have a leading number above zero. 0 and x3 both give 0, and -3 gives
    // -3, so all three end with nothing inserted.
    QTest::newRow("location 0 ends") << kEpub << "5" << 4 << QStringList{"I", "0", "#x"} << "" << none;
    QTest::newRow("location that is no number ends")
        << kEpub << "5" << 4 << QStringList{"I", "x3", "#x"} << "" << none;
    QTest::newRow("negative location ends")
        << kEpub << "5" << 4 << QStringList{"I", "-3", "#x"} << "" << none;
    // These rows run out of queued answers, and an answer that is not there stands for clicking
    // Cancel.
    QTest::newRow("cancelled location ends") << kEpub << "5" << 4 << QStringList{"I"} << "" << none;
    // With the bookmark name cancelled, a location other than the shown chapter still links the
    // whole document. For the shown chapter there would be nothing to link to, so row 89 expects
    // nothing.
    QTest::newRow("cancelled bookmark name links the document")
        << kEpub << "5" << 4 << QStringList{"I", "3"} << "<a href=\"chap3.xhtml\">" << none;
    QTest::newRow("cancelled bookmark name in the chapter shown ends")
        << kEpub << "3" << 4 << QStringList{"I", "3"} << "" << none;
    // A Print project is asked the location question and gets a chapter file link, just like an
    // ePUB project.
    QTest::newRow("print project takes the ePUB route")
        << kPrint << "2" << 4 << QStringList{"I", "1", "#a"} << "<a href=\"chap1.xhtml#a\">" << none;
    // Kindle projects skip the location question: the second answer is already the bookmark name.
    QTest::newRow("kindle internal link is the bookmark name")
        << kKindle << "2" << 4 << QStringList{"I", "#intro"} << "<a href=\"#intro\">" << none;
    // The name after # goes through the same id conversion as the bookmark button, so the link
    // matches the id that bookmark received.
    QTest::newRow("kindle link takes the id its bookmark was given")
        << kKindle << "2" << 4 << QStringList{"I", "#my mark"} << "<a href=\"#my-mark\">" << none;
    // Trace: 1st step has a leading digit, so it gets _; the run of two blanks becomes one hyphen,
    // giving _1st-step.
    QTest::newRow("ePUB link takes the id its bookmark was given")
        << kEpub << "5" << 4 << QStringList{"I", "3", "#1st  step"} << "<a href=\"chap3.xhtml#_1st-step\">"
        << none;
    QTest::newRow("answer e counts as E") << kEpub << "1" << 4 << QStringList{"e", "http://example.com/"}
                                          << "<a href=\"http://example.com/\">" << none;
    // In an address, & becomes &amp; and " becomes &quot;, so the href attribute stays well
    // formed.
    QTest::newRow("ampersands of an address are escaped")
        << kKindle << "1" << 4 << QStringList{"E", "http://example.com/?a=1&b=\"2\""}
        << "<a href=\"http://example.com/?a=1&amp;b=&quot;2&quot;\">" << none;
    QTest::newRow("cancelled address ends") << kEpub << "1" << 4 << QStringList{"E"} << "" << none;
    // No answers at all cancels the very first question about the link kind.
    QTest::newRow("cancelled kind ends") << kEpub << "1" << 4 << QStringList{} << "" << none;
    // X is refused with a message and the kind is asked again. The empty answer then cancels, so
    // the queued address is never used and nothing is inserted.
    QTest::newRow("wrong kind is asked again")
        << kEpub << "1" << 4 << QStringList{"X", "", "http://a.example/"} << ""
        << QStringList{"You may enter only E or I or click 'Cancel'"};
    QTest::newRow("wrong kind, then a right one")
        << kEpub << "1" << 4 << QStringList{"link", "E", "http://a.example/"}
        << "<a href=\"http://a.example/\">" << QStringList{"You may enter only E or I or click 'Cancel'"};
    // With 0 characters selected, only the selection message is expected, and nothing is inserted.
    QTest::newRow("nothing selected")
        << kEpub << "1" << 0 << QStringList{"E", "http://a.example/"} << ""
        << QStringList{"You must select at least one character of text for your "
                       "hyperlink."};
}

// Runs the hyperlink button once per row with that row's answers, and checks both tag texts and
// every message shown.
void TestAskingButtons::hyperlink() {
    QFETCH(ProjectType, type);
    QFETCH(QString, chapterShown);
    QFETCH(int, selected);
    QFETCH(QStringList, answers);
    QFETCH(QString, expectedStart);
    QFETCH(QStringList, messages);
    TestEnv env;
    for (const QString& a : answers)
        env.prompter.inputs.enqueue(a);
    const TagTexts texts = InsertTag(QStringLiteral("CmdHyperlink"), context(type, chapterShown, selected),
                                     env.paths, *env.store, env.prompter);
    QCOMPARE(texts.startText, expectedStart);
    // The closing </a> is expected only when an opening tag was produced. A cancelled link gives
    // empty texts on both sides.
    QCOMPARE(texts.endText, expectedStart.isEmpty() ? QString() : QStringLiteral("</a>"));
    QCOMPARE(env.prompter.messageTexts(), messages);
    // A link that was inserted must have used up every queued answer. Leftover answers are allowed
    // only on rows where nothing was inserted.
    QVERIFY(env.prompter.inputs.isEmpty() || expectedStart.isEmpty());
}

// Checks the title, prompt and proposed answer of each question, in the order they are asked.
void TestAskingButtons::hyperlinkQuestions() {
    TestEnv env;
    env.prompter.inputs << QStringLiteral("I") << QStringLiteral("2") << QStringLiteral("#b");
    InsertTag(QStringLiteral("CmdHyperlink"), context(kEpub), env.paths, *env.store, env.prompter);
    QCOMPARE(env.prompter.inputTitles,
             (QStringList{"Insert Hyperlink", "ePUB Bookmark Location", "Internal Hyperlink"}));
    QCOMPARE(
        env.prompter.inputPrompts,
        (QStringList{"Enter E for External Hyperlink or I for Internal Hyperlink, then Click OK >",
                     kLocationQuestion, "Enter the 'GoTo' Bookmark Name preceded by #, then Click OK >"}));
    // Proposals line up with the titles: E for the kind, nothing for the location, # for the
    // bookmark name.
    QCOMPARE(env.prompter.inputProposals, (QStringList{"E", "", "#"}));

    // Clearing resets the recorded questions, so value(1) below refers to the second question of
    // the next run only.
    env.prompter.clear();
    env.prompter.inputs << QStringLiteral("I") << QStringLiteral("#b");
    InsertTag(QStringLiteral("CmdHyperlink"), context(kKindle), env.paths, *env.store, env.prompter);
    QCOMPARE(env.prompter.inputTitles.value(1), QStringLiteral("Internal Hyperlink"));
    // The Kindle prompt writes "Preceded" with a capital P, unlike the ePUB prompt. The comparison
    // is exact, so that letter matters.
    QCOMPARE(env.prompter.inputPrompts.value(1),
             QStringLiteral("Enter the 'GoTo' Bookmark Name Preceded by #, then Click OK >"));
    QCOMPARE(env.prompter.inputProposals.value(1), QStringLiteral("#"));

    env.prompter.clear();
    env.prompter.inputs << QStringLiteral("E");
    InsertTag(QStringLiteral("CmdHyperlink"), context(kKindle), env.paths, *env.store, env.prompter);
    QCOMPARE(env.prompter.inputTitles.value(1), QStringLiteral("External Hyperlink"));
    QCOMPARE(env.prompter.inputPrompts.value(1),
             QStringLiteral("Enter the Complete URL of the Target Webpage, then Click OK >"));
    QCOMPARE(env.prompter.inputProposals.value(1), QStringLiteral("http://"));
}

// A named bookmark becomes an anchor with that id. The question proposes no text.
void TestAskingButtons::bookmark() {
    TestEnv env;
    env.prompter.inputs << QStringLiteral("intro");
    TagTexts texts =
        InsertTag(QStringLiteral("CmdBookmark"), context(kEpub), env.paths, *env.store, env.prompter);
    QCOMPARE(texts.startText, QStringLiteral("<a id=\"intro\">"));
    QCOMPARE(texts.endText, QStringLiteral("</a>"));
    QCOMPARE(env.prompter.inputTitles, QStringList{"Setting a Bookmark . . ."});
    QCOMPARE(env.prompter.inputPrompts, QStringList{"Enter a unique name for this Bookmark and click OK >"});
    QCOMPARE(env.prompter.inputProposals, QStringList{QString()});

    // Without a queued answer the second call is cancelled. It gives empty texts and shows no
    // message.
    texts = InsertTag(QStringLiteral("CmdBookmark"), context(kEpub), env.paths, *env.store, env.prompter);
    QVERIFY(texts.isEmpty());
    QVERIFY(env.prompter.messages.isEmpty());
}

// Each row gives a typed bookmark name, the texts of the views and the id expected. The stored
// project rows it is checked against are set up in bookmarkNameBecomesUniqueId.
void TestAskingButtons::bookmarkNameBecomesUniqueId_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown"); // the texts of the views
    QTest::addColumn<QString>("id");
    const QString noText;
    QTest::newRow("blank becomes a hyphen") << "my mark" << noText << "my-mark";
    // Leading and trailing blanks are dropped, and each inner run of blanks and tabs becomes a
    // single hyphen.
    QTest::newRow("blank runs and tabs become one hyphen") << "  my \t  mark " << noText << "my-mark";
    QTest::newRow("leading digit gets an underscore") << "1st" << noText << "_1st";
    QTest::newRow("leading hyphen gets an underscore") << "-x" << noText << "_-x";
    // Characters outside letters, digits, -, _ and . are removed, so this name shrinks to
    // whymeyou.
    QTest::newRow("signs are dropped") << "why?<me>&\"you\"" << noText << "whymeyou";
    QTest::newRow("letters beyond ASCII are kept")
        << "caf\u00e9 \u00e0 deux" << noText << "caf\u00e9-\u00e0-deux";
    // Every character here is dropped, and an empty result falls back to the id "bookmark".
    QTest::newRow("nothing usable left") << "#?!" << noText << "bookmark";
    QTest::newRow("taken in the stored front matter") << "toc" << noText << "toc-2";
    // arrival and arrival-2 are both taken in Chapter1, so the suffix counts on to -3.
    QTest::newRow("taken in a stored chapter, twice") << "arrival" << noText << "arrival-3";
    // Uniqueness is checked on the converted id. "Notes here" becomes Notes-here, which the end
    // matter already holds, so the result is Notes-here-2.
    QTest::newRow("taken in the stored end matter after the change")
        << "Notes here" << noText << "Notes-here-2";
    // An id in the shown texts counts as taken even when it is written in single quotes.
    QTest::newRow("taken only in the shown texts") << "fresh"
                                                   << "<p>x</p>\n<a id='fresh'>y</a>"
                                                   << "fresh-2";
    // TOC? becomes TOC, which does not clash with the stored toc, so ids are compared
    // case-sensitively.
    QTest::newRow("ids differ by case") << "TOC?" << noText << "TOC";
    // Only a plain id attribute counts as taken. xml:id and data-id leave "other" free.
    QTest::newRow("an xml:id or data-id is not an id") << "other!" << noText << "other";
}

// Stores front matter, two chapters and end matter for "My Book". Chapter1 has \r\n and blanks
// around = to show that such forms are still found. The test then asks for one bookmark.
void TestAskingButtons::bookmarkNameBecomesUniqueId() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, id);
    TestEnv env;
    env.addProject(QStringLiteral("My Book"), kEpub);
    QVERIFY(env.store->editProjectRow(
        QStringLiteral("My Book"),
        {{QStringLiteral("Front Matter"), QStringLiteral("<h1 id=\"toc\">Contents</h1>")},
         {QStringLiteral("Chapter1"),
          QStringLiteral("<a id=\"arrival\">A</a>\r\n<p id = \"arrival-2\">B</p>")},
         {QStringLiteral("Chapter2"), QStringLiteral("<p xml:id=\"other\" data-id=\"other\">C</p>")},
         {QStringLiteral("End Matter"), QStringLiteral("<a id=\"Notes-here\">N</a>")}}));
    MarkupContext shownContext = context(kEpub);
    shownContext.shownTexts = shown;
    env.prompter.inputs << name;
    const TagTexts texts =
        InsertTag(QStringLiteral("CmdBookmark"), shownContext, env.paths, *env.store, env.prompter);
    QCOMPARE(texts.startText, QStringLiteral("<a id=\"%1\">").arg(id));
    QCOMPARE(texts.endText, QStringLiteral("</a>"));
    // A message is expected only when the id differs from the typed name. It states the rules and
    // tells how to link to the new id, for example from 1st to _1st.
    const QStringList told =
        id == name
            ? QStringList{}
            : QStringList{QStringLiteral("The bookmark name '%1' was changed to '%2': a bookmark name "
                                         "begins with a letter or '_', holds only letters, digits, '-', "
                                         "'_' and '.', and is used only once in the book. Link to it "
                                         "as '#%2'.")
                              .arg(name, id)};
    QCOMPARE(env.prompter.messageTexts(), told);
}

// The answer is wrapped in a comment on its own lines. Every -- is split into - -, so the text
// cannot close the comment early: a -- b --> c becomes a - - b - -> c.
void TestAskingButtons::comment_data() {
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::newRow("comment text") << "Check this"
                                  << "\r\n   <!-- Check this"
                                  << " -->\r\n";
    QTest::newRow("double hyphens cannot end the comment early") << "a -- b --> c"
                                                                 << "\r\n   <!-- a - - b - -> c"
                                                                 << " -->\r\n";
    // An empty answer counts as cancelled and leaves both texts empty.
    QTest::newRow("cancelled") << ""
                               << ""
                               << "";
}

// The question is always titled Insert Comment and proposes My Comment, whatever the answer.
void TestAskingButtons::comment() {
    QFETCH(QString, answer);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    TestEnv env;
    env.prompter.inputs << answer;
    const TagTexts texts =
        InsertTag(QStringLiteral("CmdComment"), context(kKindle), env.paths, *env.store, env.prompter);
    QCOMPARE(texts.startText, startText);
    QCOMPARE(texts.endText, endText);
    QCOMPARE(env.prompter.inputTitles, QStringList{"Insert Comment"});
    QCOMPARE(env.prompter.inputPrompts, QStringList{"Enter Comment Text >"});
    QCOMPARE(env.prompter.inputProposals, QStringList{"My Comment"});
}

// The value is read from the number at the start of the text, including a fraction and a sign, and
// is 0 when the text does not start with a number. The hyperlink rows follow the same split: 3a
// links and x3 ends.
void TestAskingButtons::leadingNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "12" << 12.0;
    QTest::newRow("leading zero") << "03" << 3.0;
    QTest::newRow("letters after") << "3a" << 3.0;
    QTest::newRow("fraction") << "0.5x" << 0.5;
    QTest::newRow("sign") << "-4" << -4.0;
    QTest::newRow("letters first") << "a3" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestAskingButtons::leadingNumber() {
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(markup::leadingNumber(text), value);
}

namespace {

// Creates the folder with any missing parents and returns its path, so a call can be chained. The
// result of mkpath is not checked.
QString makeFolder(const QString& path) {
    QDir().mkpath(path);
    return path;
}

// The images folder of the ePUB project "My Book", where the image button is expected to put the
// chosen file.
QString epubImages(const TestEnv& env) {
    return env.paths.dataFolder + QStringLiteral("/ePUB Projects/My Book/OEBPS/images");
}

} // namespace

// Copies an image from outside the project into the images folder. The width comes from
// DefaultImageWidthPct in the Settings table, here set to 80.
void TestAskingButtons::imageInEpubProject() {
    TestEnv env;
    const QString images = makeFolder(epubImages(env));
    const QString chosen = env.root() + QStringLiteral("/pictures/photo.jpg");
    QVERIFY(TestEnv::writeAll(chosen, "JPEG bytes"));
    QVERIFY(env.store->runSql(QStringLiteral("UPDATE [Settings] SET [DefaultImageWidthPct] = 80")));
    env.prompter.files << chosen;
    env.prompter.inputs << QStringLiteral("A photo");

    const TagTexts texts =
        InsertTag(QStringLiteral("CmdInsertImage"), context(kEpub), env.paths, *env.store, env.prompter);
    // The title is the file's base name, and src is relative to the content folder:
    // ../images/photo.jpg.
    QCOMPARE(texts.startText,
             QStringLiteral("\r\n<div class=\"image\" title=\"photo\">\r\n"
                            "   <img alt=\"A photo\" width=\"80%\" src=\"../images/photo.jpg\"/>"));
    QCOMPARE(texts.endText, QStringLiteral("\r\n</div>"));
    QCOMPARE(TestEnv::readAll(images + QStringLiteral("/photo.jpg")), QByteArray("JPEG bytes"));
    // The copy must be the only file in the folder; Hidden makes sure no hidden leftover slips by.
    QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"});
    QCOMPARE(env.prompter.fileFilters.size(), 1);
    // The filter text begins with a description, then a | and the patterns after it.
    QVERIFY(
        env.prompter.fileFilters.first().startsWith(QStringLiteral("Image files (*.jpg, *.gif, *.png)|")));
    QCOMPARE(env.prompter.inputTitles, QStringList{"Alt Image Text"});
    QCOMPARE(env.prompter.inputPrompts,
             QStringList{"Enter 'Alternate Image Text' for the image file, photo.jpg"});
    // The proposed alternate text is "Image of" followed by the base name.
    QCOMPARE(env.prompter.inputProposals, QStringList{"Image of photo"});
    QVERIFY(env.prompter.messages.isEmpty());
}

// A file picked from the images folder itself keeps its bytes and its modification time. Only the
// element is built; the file is not copied again.
void TestAskingButtons::imageChosenInsideImageFolderIsNotCopiedAgain() {
    TestEnv env;
    const QString images = makeFolder(epubImages(env));
    const QString inside = images + QStringLiteral("/map.png");
    QVERIFY(TestEnv::writeAll(inside, "PNG bytes"));
    const QDateTime before = QFileInfo(inside).lastModified();
    env.prompter.files << inside;
    env.prompter.inputs << QStringLiteral("The map");
    const TagTexts texts =
        InsertTag(QStringLiteral("CmdInsertImage"), context(kEpub), env.paths, *env.store, env.prompter);
    QVERIFY(texts.startText.endsWith(QStringLiteral("src=\"../images/map.png\"/>")));
    QCOMPARE(TestEnv::readAll(inside), QByteArray("PNG bytes"));
    QCOMPARE(QFileInfo(inside).lastModified(), before);
    QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden), QStringList{"map.png"});
}

// An existing file whose name differs only in letter case is replaced. Afterwards the folder holds
// just the chosen name with the new bytes.
void TestAskingButtons::imageReplacesSameNameInAnyCase() {
    TestEnv env;
    const QString images = makeFolder(epubImages(env));
    QVERIFY(TestEnv::writeAll(images + QStringLiteral("/Cover.Photo.JPG"), "old"));
    const QString chosen = env.root() + QStringLiteral("/elsewhere/cover.photo.jpg");
    QVERIFY(TestEnv::writeAll(chosen, "new"));
    env.prompter.files << chosen;
    env.prompter.inputs << QStringLiteral("Cover");
    const TagTexts texts =
        InsertTag(QStringLiteral("CmdInsertImage"), context(kEpub), env.paths, *env.store, env.prompter);
    // The base name stops at the first dot; the file keeps the name the element refers to.
    QVERIFY(texts.startText.contains(QStringLiteral("title=\"cover\">")));
    QVERIFY(texts.startText.contains(
        QStringLiteral("alt=\"Cover\" width=\"100%\" src=\"../images/cover.photo.jpg\"")));
    QCOMPARE(QDir(images).entryList(QDir::Files | QDir::Hidden), QStringList{"cover.photo.jpg"});
    QCOMPARE(TestEnv::readAll(images + QStringLiteral("/cover.photo.jpg")), QByteArray("new"));
    // The proposal uses the base name up to the first dot, just as the title does.
    QCOMPARE(env.prompter.inputProposals, QStringList{"Image of cover"});
}

// In a Kindle project, src is the bare file name, with no ../images prefix, and the file is copied
// into the project folder itself.
void TestAskingButtons::imageInKindleProject() {
    TestEnv env;
    env.useOlderSample(); // no "Kindle Projects" folder beside the one made here
    // Folder names below the data folder are found whatever their letter case.
    const QString folder = makeFolder(env.paths.dataFolder + QStringLiteral("/kindle projects/My Book"));
    const QString chosen = env.root() + QStringLiteral("/pictures/a&b.gif");
    QVERIFY(TestEnv::writeAll(chosen, "GIF"));
    env.prompter.files << chosen;
    env.prompter.inputs << QStringLiteral("Say \"cheese\" & <smile>");
    const TagTexts texts =
        InsertTag(QStringLiteral("CmdInsertImage"), context(kKindle), env.paths, *env.store, env.prompter);
    // & and " are escaped in the title, alt and src, and so is <, but > is left as it is.
    QCOMPARE(
        texts.startText,
        QStringLiteral(
            "\r\n<div class=\"image\" title=\"a&amp;b\">\r\n"
            "   <img alt=\"Say &quot;cheese&quot; &amp; &lt;smile>\" width=\"100%\" src=\"a&amp;b.gif\"/>"));
    QCOMPARE(texts.endText, QStringLiteral("\r\n</div>"));
    // The copied file keeps its raw name, a&b.gif; only the element text is escaped.
    QCOMPARE(TestEnv::readAll(folder + QStringLiteral("/a&b.gif")), QByteArray("GIF"));
}

// Each row makes only part of the folder path the button needs. The message names the project type
// that lacks its folders.
void TestAskingButtons::imageFolderMissing_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QString>("folderMade");
    QTest::addColumn<QString>("message");
    const QString epubMessage =
        QStringLiteral("Necessary ePUB subfolder structure not present.\r\n"
                       "Reselect desired 'Project Type' from the 'Project Info' tab and try "
                       "again.");
    QTest::newRow("epub without any folder") << kEpub << "" << epubMessage;
    QTest::newRow("epub without OEBPS") << kEpub << "ePUB Projects/My Book" << epubMessage;
    QTest::newRow("epub without images") << kEpub << "ePUB Projects/My Book/OEBPS/content" << epubMessage;
    QTest::newRow("kindle without project folder")
        << kKindle << "Kindle Projects"
        << QStringLiteral("Necessary Kindle eBook subfolder structure not present.\r\n"
                          "Reselect desired 'Project Type' from the 'Project Info' tab and try again.");
}

// The folder check runs before the file dialog. The dialog's filters stay empty, and the one
// message shown has the application title.
void TestAskingButtons::imageFolderMissing() {
    QFETCH(ProjectType, type);
    QFETCH(QString, folderMade);
    QFETCH(QString, message);
    TestEnv env;
    if (!folderMade.isEmpty())
        makeFolder(env.paths.dataFolder + QLatin1Char('/') + folderMade);
    env.prompter.files << env.root() + QStringLiteral("/x.jpg");
    const TagTexts texts =
        InsertTag(QStringLiteral("CmdInsertImage"), context(type), env.paths, *env.store, env.prompter);
    QVERIFY(texts.isEmpty());
    QCOMPARE(env.prompter.messageTexts(), QStringList{message});
    QCOMPARE(env.prompter.messages.first().title, appTitle());
    QVERIFY(env.prompter.fileFilters.isEmpty());
}

// For Print and for no project type, the button asks nothing, shows nothing and opens no dialog.
// This holds even with a Print Projects folder present and a file queued.
void TestAskingButtons::imageInPrintProjectDoesNothing() {
    TestEnv env;
    makeFolder(env.paths.dataFolder + QStringLiteral("/Print Projects/My Book"));
    env.prompter.files << env.root() + QStringLiteral("/x.jpg");
    for (const ProjectType type : {kPrint, ProjectType::None}) {
        const TagTexts texts =
            InsertTag(QStringLiteral("CmdInsertImage"), context(type), env.paths, *env.store, env.prompter);
        QVERIFY(texts.isEmpty());
    }
    QVERIFY(env.prompter.messages.isEmpty());
    QVERIFY(env.prompter.fileFilters.isEmpty());
    QVERIFY(env.prompter.inputPrompts.isEmpty());
}

// Nothing is inserted when no file is chosen. A cancelled alternate text still inserts the image
// with alt="" and copies the file.
void TestAskingButtons::imageCancelledOrAltCancelled() {
    TestEnv env;
    const QString images = makeFolder(epubImages(env));
    // No file chosen: nothing, and no question.
    TagTexts texts =
        InsertTag(QStringLiteral("CmdInsertImage"), context(kEpub), env.paths, *env.store, env.prompter);
    QVERIFY(texts.isEmpty());
    QVERIFY(env.prompter.inputPrompts.isEmpty());

    // A cancelled alternate text is used empty; the image is still inserted.
    const QString chosen = env.root() + QStringLiteral("/p.png");
    QVERIFY(TestEnv::writeAll(chosen, "P"));
    env.prompter.files << chosen;
    texts = InsertTag(QStringLiteral("CmdInsertImage"), context(kEpub), env.paths, *env.store, env.prompter);
    QVERIFY(
        texts.startText.contains(QStringLiteral("<img alt=\"\" width=\"100%\" src=\"../images/p.png\"/>")));
    QVERIFY(QFileInfo::exists(images + QStringLiteral("/p.png")));
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAskingButtons)
#include "tst_askingbuttons.moc"
