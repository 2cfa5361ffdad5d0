// Project operations without the window: folders per type, type choice, new / duplicate /
// delete with their folders and messages, the cover copy, and the rules of chapter navigation.
#include "support/fixtures.h"
#include "support/testenv.h"

#include "epub/cover.h"
#include "project/chapters.h"
#include "project/installation.h"
#include "project/projectfolders.h"
#include "project/projectpaths.h"
#include "project/projects.h"
#include "store/projectrecord.h"

#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// Builds the folder a project of the given type would have: the data folder, then the type's
// family folder, then the name. The parts are joined as plain strings with no checks, so tests can
// also compute where an escaping name like ".." would land.
QString folderOf(const TestEnv& env, ProjectType type, const QString& name) {
    return env.paths.dataFolder + QLatin1Char('/') + familyName(type) + QLatin1Char('/') + name;
}

// Gives false for a missing path as well as for a file, so it also serves to check that a folder
// is gone.
bool isDir(const QString& p) {
    return QFileInfo(p).isDir();
}

// Gives the same refusal text the name prompt shows for a forbidden character, with c as it
// appears in the message.
QString forbiddenMessage(const QString& c) {
    return QStringLiteral("This character:   ") + c +
           QStringLiteral(
               "\r\nis not permitted in the Project Name field.\r\n\r\nYou MAY use it in any of the "
               "remaining fields on this page.");
}

} // namespace

// Project operations are called directly with a TestEnv and its scripted prompter. Text inputs,
// answers and file picks are queued before a call, and the messages it shows are read back
// afterwards.
class TestProjectOps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void makeProjectFolders_data();
    void makeProjectFolders();
    void makeProjectFoldersKeepsExistingZipAndRefreshesAfterBuild();
    void makeProjectFoldersWithoutShell();
    void typeChoiceAsksOnlyWhenReplacing_data();
    void typeChoiceAsksOnlyWhenReplacing();
    void newProjectRefusesNames_data();
    void newProjectRefusesNames();
    void defaultLanguageFollowsTheLocale_data();
    void defaultLanguageFollowsTheLocale();
    void duplicateKindleProjectRenamesItsFiles();
    void duplicateRefusesEscapingNamesAndUntypedProjects();
    void deleteRemovesOnlyTheProjectFolder();
    void deleteRefusals();
    void deleteOfEscapingNameTouchesNoFiles();
    void coverCopy();
    void chapterFromText_data();
    void chapterFromText();
    void chapterMoves_data();
    void chapterMoves();
};

// Each row gives the type, the project name, whether its folder exists before the call, and the
// one message expected (empty for none). The rows show that the messages differ by type: EPUB
// names its subfolder structure, Kindle stays silent once its folder exists, and Print repeats its
// message every time.
void TestProjectOps::makeProjectFolders_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folderExisted");
    QTest::addColumn<QString>("message"); // empty: no message
    // The EPUB message ends in a space, and the comparison is exact, so that space must stay.
    const QString epubMsg =
        QStringLiteral("Subfolder '%1' and ePUB subfolder\r\nstructure now present in the 'ePUB "
                       "Projects' folder. ");
    QTest::newRow("epub first") << ProjectType::Epub << "Tale" << false << epubMsg.arg("Tale");
    QTest::newRow("epub dotted name")
        << ProjectType::Epub << "My Book 2.0" << false << epubMsg.arg("My Book 2.0");
    QTest::newRow("kindle first") << ProjectType::Kindle << "Tale" << false
                                  << "Subfolder 'Tale' now present in the 'Kindle Projects' folder.";
    QTest::newRow("kindle again: silent") << ProjectType::Kindle << "Tale" << true << "";
    QTest::newRow("print first") << ProjectType::Print << "Tale" << false
                                 << "Subfolder 'Tale' now present in the 'Print Projects' folder.";
    QTest::newRow("print again: told again")
        << ProjectType::Print << "Tale" << true
        << "Subfolder 'Tale' now present in the 'Print Projects' folder.";
}

// When folderExisted is set, the folder is made first, to see what a repeated call does. Every
// call must leave the folder in place and show only the expected message. For EPUB, the OEBPS tree
// and a <name>.zip copied byte for byte from the shell must exist; for other types they must be
// absent.
void TestProjectOps::makeProjectFolders() {
    QFETCH(ProjectType, type);
    QFETCH(QString, name);
    QFETCH(bool, folderExisted);
    QFETCH(QString, message);
    TestEnv env;
    const QString folder = folderOf(env, type, name);
    if (folderExisted)
        QVERIFY(QDir().mkpath(folder));
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, name, type));
    QVERIFY(isDir(folder));
    QCOMPARE(env.prompter.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    const bool epub = type == ProjectType::Epub;
    // Comparing against epub checks both ways: these subfolders appear for EPUB and never for
    // Kindle or Print.
    for (const char* sub : {"OEBPS", "OEBPS/images", "OEBPS/content"})
        QCOMPARE(isDir(folder + QLatin1Char('/') + QLatin1String(sub)), epub);
    const QString zip = folder + QLatin1Char('/') + name + QStringLiteral(".zip");
    QCOMPARE(QFileInfo::exists(zip), epub);
    // The zip holds the same bytes as the shell file rather than a newly built archive.
    if (epub)
        QCOMPARE(TestEnv::readAll(zip), TestEnv::readAll(env.paths.epubShell()));
}

// The EPUB folder already holds a zip whose name differs only in letter case. The call must treat
// it as the project's zip and neither overwrite it nor add a second. Once that zip is gone and
// only a built .epub remains, a second call copies the shell again and leaves the .epub alone.
void TestProjectOps::makeProjectFoldersKeepsExistingZipAndRefreshesAfterBuild() {
    TestEnv env;
    const QString folder = folderOf(env, ProjectType::Epub, QStringLiteral("Tale"));
    QVERIFY(TestEnv::writeAll(folder + QStringLiteral("/tale.ZIP"), "being assembled"));
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Epub));
    // The zip is found whatever its letter case and left alone.
    QCOMPARE(TestEnv::readAll(folder + QStringLiteral("/tale.ZIP")), QByteArray("being assembled"));
    // No second zip may be written under the project's own spelling.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Tale.zip")));

    // After a build only the .epub is there: a fresh shell copy goes beside it.
    QVERIFY(QFile::remove(folder + QStringLiteral("/tale.ZIP")));
    QVERIFY(TestEnv::writeAll(folder + QStringLiteral("/Tale.epub"), "book"));
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Epub));
    QCOMPARE(TestEnv::readAll(folder + QStringLiteral("/Tale.zip")), TestEnv::readAll(env.paths.epubShell()));
    QCOMPARE(TestEnv::readAll(folder + QStringLiteral("/Tale.epub")), QByteArray("book"));
}

// With the shell file removed, the EPUB folder tree is still made and the call still succeeds. No
// zip appears, and exactly one message is shown.
void TestProjectOps::makeProjectFoldersWithoutShell() {
    TestEnv env;
    QVERIFY(QFile::remove(env.paths.epubShell()));
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Epub));
    const QString folder = folderOf(env, ProjectType::Epub, QStringLiteral("Tale"));
    QVERIFY(isDir(folder + QStringLiteral("/OEBPS/content")));
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Tale.zip")));
    QCOMPARE(env.prompter.messages.size(), 1);

    // Names that would leave the family folder make nothing at all.
    env.prompter.clear();
    // Each of these names resolves to the family folder itself, to the data folder, or out of or
    // below the family folder. Every call returns false and shows no message. The checks after the
    // loop confirm that no OEBPS was made at the data folder level, where ".." would have put it,
    // and that no Evil folder was made.
    for (const QString& bad :
         {QStringLiteral(".."), QStringLiteral("."), QStringLiteral("../Evil"), QStringLiteral("a/b")}) {
        QVERIFY(!MakeProjectFolders(env.paths, env.prompter, bad, ProjectType::Epub));
    }
    QVERIFY(!QFileInfo::exists(env.paths.dataFolder + QStringLiteral("/OEBPS")));
    QVERIFY(!QFileInfo::exists(env.paths.dataFolder + QStringLiteral("/Evil")));
    QVERIFY(env.prompter.messages.isEmpty());
}

// Each row gives the ProjectType text stored before the choice (empty for a project with no type
// yet), the chosen type, and the answer queued for the replace question. It also gives the text
// expected afterwards and whether the chosen family's project folder is made. "../../x Book" is a
// stored text that names no type and looks like a path.
void TestProjectOps::typeChoiceAsksOnlyWhenReplacing_data() {
    QTest::addColumn<QString>("stored"); // the text in the row before the choice
    QTest::addColumn<ProjectType>("chosen");
    QTest::addColumn<int>("answer"); // Answer to the question, if one is asked
    QTest::addColumn<QString>("expectedType");
    QTest::addColumn<bool>("folderMade");
    QTest::newRow("new project: no question")
        << "" << ProjectType::Epub << int(Answer::Ok) << "ePUB Book" << true;
    QTest::newRow("replace, cancelled")
        << "ePUB Book" << ProjectType::Print << int(Answer::Cancel) << "ePUB Book" << false;
    QTest::newRow("replace, confirmed")
        << "ePUB Book" << ProjectType::Kindle << int(Answer::Ok) << "Kindle eBook" << true;
    // The question is asked here too: the stored text is not empty, even though it names the same
    // type.
    QTest::newRow("same type again") << "Print Book" << ProjectType::Print << int(Answer::Ok) << "Print Book"
                                     << true;
    // A stored text that names no type is replaced like any earlier type, and nothing is made from it.
    QTest::newRow("unknown type, cancelled")
        << "../../x Book" << ProjectType::Epub << int(Answer::Cancel) << "../../x Book" << false;
    QTest::newRow("unknown type, replaced")
        << "../../x Book" << ProjectType::Kindle << int(Answer::Ok) << "Kindle eBook" << true;
}

// An answer is queued for every row, but the row with no stored type must show no question. Where
// a type was stored, the replace question comes first, with its title and Ok/Cancel buttons. The
// callback must run only when that replacement went ahead. A cancel returns Cancelled, keeps the
// old text and ends with a message asking to re-select the old type.
void TestProjectOps::typeChoiceAsksOnlyWhenReplacing() {
    QFETCH(QString, stored);
    QFETCH(ProjectType, chosen);
    QFETCH(int, answer);
    QFETCH(QString, expectedType);
    QFETCH(bool, folderMade);
    TestEnv env;
    env.useOlderSample(); // no family folder yet
    env.addProject(QStringLiteral("Tale"), stored);
    env.prompter.answers.enqueue(Answer(answer));
    bool confirmed = false;
    const TypeChoice r = chooseProjectType(*env.store, env.paths, env.prompter, QStringLiteral("Tale"),
                                           chosen, [&] { confirmed = true; });
    QCOMPARE(env.store->projectText(QStringLiteral("Tale"), QStringLiteral("ProjectType")), expectedType);
    QCOMPARE(isDir(folderOf(env, chosen, QStringLiteral("Tale"))), folderMade);
    const QString question = QStringLiteral(
        "Your will need to re-import the project source file if you change your original Project Type.");
    if (stored.isEmpty()) {
        QVERIFY(!env.prompter.messageTexts().contains(question));
    } else {
        QCOMPARE(env.prompter.messages.first().text, question);
        QCOMPARE(env.prompter.messages.first().title, QStringLiteral("Quillstead"));
        QCOMPARE(env.prompter.messages.first().buttons, Buttons::OkCancel);
    }
    // The empty row queues Ok, so only rows with a stored type can reach the cancelled branch.
    if (Answer(answer) == Answer::Cancel && !stored.isEmpty()) {
        QCOMPARE(r, TypeChoice::Cancelled);
        QCOMPARE(env.prompter.lastMessage(), QStringLiteral("Re-select your original Project Type."));
    } else {
        QCOMPARE(r, TypeChoice::Stored);
        QCOMPARE(confirmed, !stored.isEmpty());
    }
    // ProjectType::None is refused as Invalid whatever the row holds. The folder listing after it
    // shows that None made nothing.
    QCOMPARE(
        chooseProjectType(*env.store, env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::None),
        TypeChoice::Invalid);
    // Only the chosen type's family folder is ever made.
    QCOMPARE(QDir(env.paths.dataFolder).entryList({QStringLiteral("* Projects")}, QDir::Dirs),
             folderMade ? QStringList{familyName(chosen)} : QStringList{});
    // Nothing may be made at paths built from the unknown stored text, either under the family
    // name it would give or under the text itself.
    QVERIFY(!QFileInfo::exists(env.paths.dataFolder + QStringLiteral("/../../x Projects")));
    QVERIFY(!QFileInfo::exists(env.paths.dataFolder + QStringLiteral("/../../x Book")));
}

// Each row is a first answer New must refuse, paired with the message it shows. " . " is refused
// for its dot, and "Why?"" reports only the question mark, the first forbidden character in that
// name. "sample BOOK" clashes with "Sample Book" although the case differs, and the message quotes
// the typed text.
void TestProjectOps::newProjectRefusesNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("dot") << " . " << forbiddenMessage(".");
    QTest::newRow("dot dot") << ".." << forbiddenMessage(".");
    QTest::newRow("slash") << "../Evil" << forbiddenMessage("/");
    QTest::newRow("backslash") << "a\\b" << forbiddenMessage("\\");
    QTest::newRow("question mark before quote") << "Why?\"" << forbiddenMessage("?");
    QTest::newRow("taken, other case") << "sample BOOK"
                                       << "There is already Book or Project Named 'sample BOOK' in the "
                                          "database.\r\n\r\nEnter a different Project Name.";
}

// The second answer has blanks on both sides, and the project is made with them trimmed. The
// selection callback gets the same name. The prompt shows no proposal the first time and the
// refused answer the second time. The new row comes after the sample, with its Title set to the
// name, and becomes current; nothing named Evil appears.
void TestProjectOps::newProjectRefusesNames() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TestEnv env;
    env.useOlderSample();
    env.prompter.inputs << typed << QStringLiteral("  Baker's Dozen  ");
    QString selected;
    const ProjectOutcome r = newProject(*env.store, env.prompter, [&](const QString& n) { selected = n; });
    QVERIFY(r.completed);
    QCOMPARE(r.name, QStringLiteral("Baker's Dozen"));
    QCOMPARE(selected, r.name);
    QCOMPARE(env.prompter.messages.first().text, message);
    // The second question proposes the answer given before.
    QCOMPARE(env.prompter.inputProposals, (QStringList{QString(), typed}));
    QCOMPARE(env.store->projectNames(),
             (QStringList{QStringLiteral("Sample Book"), QStringLiteral("Baker's Dozen")}));
    QCOMPARE(env.store->projectText(r.name, QStringLiteral("Title")), r.name);
    QCOMPARE(env.store->currentProject(), r.name);
    QVERIFY(!QFileInfo::exists(env.paths.dataFolder + QStringLiteral("/Evil")));
    // A new book is written in the machine's language, as an EPUB 3 book with a summary to adapt.
    const auto made = env.store->loadProject(r.name, Store::Texts::FieldsOnly);
    QVERIFY(made);
    QCOMPARE(made->language, defaultBookLanguage());
    QCOMPARE(made->epubVersion, QStringLiteral("3"));
    QCOMPARE(made->accessibilitySummary, defaultAccessibilitySummary());
}

// Each row maps a locale name to the language tag expected for a new book; the C locale gives
// plain "en".
void TestProjectOps::defaultLanguageFollowsTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("language");
    QTest::newRow("C locale") << QStringLiteral("C") << QStringLiteral("en");
    QTest::newRow("British English") << QStringLiteral("en_GB") << QStringLiteral("en-GB");
    // The region is named only where it is not the language's own.
    QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("de");
    QTest::newRow("Austrian German") << QStringLiteral("de_AT") << QStringLiteral("de-AT");
    QTest::newRow("Brazilian Portuguese") << QStringLiteral("pt_BR") << QStringLiteral("pt");
    QTest::newRow("European Portuguese") << QStringLiteral("pt_PT") << QStringLiteral("pt-PT");
    QTest::newRow("Japanese") << QStringLiteral("ja_JP") << QStringLiteral("ja");
}

// The process-wide default locale is set for the call and put back before the comparison. A
// failing QCOMPARE returns from the function, and restoring afterwards would leave the changed
// locale to later tests.
void TestProjectOps::defaultLanguageFollowsTheLocale() {
    QFETCH(QString, locale);
    QFETCH(QString, language);
    const QLocale before = QLocale();
    QLocale::setDefault(QLocale(locale));
    const QString got = defaultBookLanguage();
    QLocale::setDefault(before);
    QCOMPARE(got, language);
}

// The Kindle project has a filled chapter, two file-name fields and a font size. Its folder holds
// files named after the project, one that is not, and a Converted folder. The first answer "tale"
// is refused as taken although its case differs; the second is trimmed to "Tale Two", and both
// callbacks receive it.
void TestProjectOps::duplicateKindleProjectRenamesItsFiles() {
    TestEnv env;
    env.addProject(QStringLiteral("Tale"), ProjectType::Kindle);
    env.store->editProjectRow(QStringLiteral("Tale"),
                              {{QStringLiteral("Chapter3"), QStringLiteral("Three\r\n")},
                               {QStringLiteral("HTML File Name"), QStringLiteral("/x/Tale.html")},
                               {QStringLiteral("PDF File Name"), QStringLiteral("/x/Tale.pdf")},
                               {QStringLiteral("FontSize"), 11}});
    const QString from = folderOf(env, ProjectType::Kindle, QStringLiteral("Tale"));
    QVERIFY(TestEnv::writeAll(from + QStringLiteral("/Tale.html"), "upload"));
    QVERIFY(TestEnv::writeAll(from + QStringLiteral("/Tale.jpg"), "cover"));
    QVERIFY(TestEnv::writeAll(from + QStringLiteral("/pic.png"), "picture"));
    QVERIFY(TestEnv::writeAll(from + QStringLiteral("/Converted-Tale-html/index.html"), "converted"));
    env.prompter.inputs << QStringLiteral("tale") << QStringLiteral(" Tale Two ");
    QString added, selected;
    const ProjectOutcome r = duplicateProject(
        *env.store, env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Kindle,
        [&](const QString& n) { added = n; }, [&](const QString& n) { selected = n; });
    QVERIFY(r.completed);
    QCOMPARE(added, QStringLiteral("Tale Two"));
    QCOMPARE(selected, QStringLiteral("Tale Two"));
    // The two messages are that refusal and the success report; Duplicate's wording for a taken
    // name differs from New's.
    QCOMPARE(env.prompter.messageTexts(),
             (QStringList{
                 QStringLiteral("There is already a Project named 'tale' in the database. Projects may have "
                                "the same 'Title', but Project Names must be unique.\r\n\r\nEnter a "
                                "different Project Name."),
                 QStringLiteral("Project 'Tale Two' has been added to the database and 'Tale' project folder "
                                "structure and contents copied to the new project location.")}));
    // Entries carrying the old name are renamed for the copy, including the Converted folder.
    // pic.png keeps its name, no Tale.html is copied beside them, and the source folder is left
    // untouched.
    const QString to = folderOf(env, ProjectType::Kindle, QStringLiteral("Tale Two"));
    QCOMPARE(TestEnv::readAll(to + QStringLiteral("/Tale Two.html")), QByteArray("upload"));
    QCOMPARE(TestEnv::readAll(to + QStringLiteral("/Tale Two.jpg")), QByteArray("cover"));
    QCOMPARE(TestEnv::readAll(to + QStringLiteral("/pic.png")), QByteArray("picture"));
    QCOMPARE(TestEnv::readAll(to + QStringLiteral("/Converted-Tale Two-html/index.html")),
             QByteArray("converted"));
    QVERIFY(!QFileInfo::exists(to + QStringLiteral("/Tale.html")));
    // The source stays as it was.
    QCOMPARE(TestEnv::readAll(from + QStringLiteral("/Tale.html")), QByteArray("upload"));

    // The new row has its own id and keeps the chapters, type, font size and the Title "Tale",
    // which is not renamed. The HTML and PDF file names are cleared, and the copy becomes the
    // current project.
    const auto a = env.store->loadProject(QStringLiteral("Tale"));
    const auto b = env.store->loadProject(QStringLiteral("Tale Two"));
    QVERIFY(a && b);
    QVERIFY(a->id != b->id);
    QCOMPARE(b->chapters[3], QStringLiteral("Three\r\n"));
    QCOMPARE(b->projectType, QStringLiteral("Kindle eBook"));
    QCOMPARE(b->fontSize.toInt(), 11);
    QCOMPARE(b->title, QStringLiteral("Tale"));
    QVERIFY(b->htmlFileName.isEmpty() && b->pdfFileName.isEmpty());
    QCOMPARE(env.store->currentProject(), QStringLiteral("Tale Two"));
}

// Two escaping answers come in turn: ".." is refused for its dot and "../../Escaped" for its
// slash. An empty answer then ends the prompt. No row is added, and nothing appears at the data
// folder level or beside the data folder, where those names would resolve.
void TestProjectOps::duplicateRefusesEscapingNamesAndUntypedProjects() {
    TestEnv env;
    env.useOlderSample();
    env.addProject(QStringLiteral("Tale"), ProjectType::Epub);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Epub));
    env.prompter.clear();
    env.prompter.inputs << QStringLiteral("..") << QStringLiteral("../../Escaped") << QString();
    const ProjectOutcome r =
        duplicateProject(*env.store, env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Epub);
    QVERIFY(!r.completed);
    QCOMPARE(env.prompter.messageTexts(), (QStringList{forbiddenMessage("."), forbiddenMessage("/")}));
    QCOMPARE(env.store->projectNames().size(), 2);
    QVERIFY(!QFileInfo::exists(env.paths.dataFolder + QStringLiteral("/OEBPS")));
    QVERIFY(!QFileInfo::exists(QFileInfo(env.paths.dataFolder).absolutePath() + QStringLiteral("/Escaped")));

    // A project without a type has no folder: the failure is shown and no row is added.
    env.prompter.clear();
    // With ProjectType::None the copy has no folder to come from. The name Copy draws no refusal,
    // the single message starts with Path not found, and no Copy row is left.
    env.prompter.inputs << QStringLiteral("Copy");
    const ProjectOutcome untyped = duplicateProject(*env.store, env.paths, env.prompter,
                                                    QStringLiteral("Sample Book"), ProjectType::None);
    QVERIFY(!untyped.completed);
    QCOMPARE(env.prompter.messages.size(), 1);
    QVERIFY(env.prompter.lastMessage().startsWith(QStringLiteral("Path not found")));
    QVERIFY(!env.store->projectNames().contains(QStringLiteral("Copy")));
}

// Two EPUB projects exist, so deleting one must not touch the other. Tale's folder is filled with
// EPUB parts, build outputs, a cover, and Converted folders whose names differ in case from the
// project name. All of these must go with the folder.
void TestProjectOps::deleteRemovesOnlyTheProjectFolder() {
    TestEnv env;
    env.useOlderSample();
    env.addProject(QStringLiteral("Tale"), ProjectType::Epub);
    env.addProject(QStringLiteral("Tale Two"), ProjectType::Epub);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Epub));
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, QStringLiteral("Tale Two"), ProjectType::Epub));
    const QString folder = folderOf(env, ProjectType::Epub, QStringLiteral("Tale"));
    for (const char* f : {"OEBPS/content/chap1.xhtml", "OEBPS/images/cover.jpg", "OEBPS/content.opf",
                          "META-INF/container.xml", "converted-Tale-epub/x.txt", "Converted-TALE-html/y.txt",
                          "Tale.epub", "Tale.jpg"})
        QVERIFY(TestEnv::writeAll(folder + QLatin1Char('/') + QLatin1String(f), "x"));
    // A link inside the project folder that points outside: the link goes, its target stays.
    QTemporaryDir outside;
    QVERIFY(TestEnv::writeAll(outside.path() + QStringLiteral("/keep.txt"), "keep"));
    // One link points to a folder and one to a file. Deleting must remove the links without
    // deleting what they point to.
    QVERIFY(QFile::link(outside.path(), folder + QStringLiteral("/OEBPS/images/linked")));
    QVERIFY(
        QFile::link(outside.path() + QStringLiteral("/keep.txt"), folder + QStringLiteral("/keep-link.txt")));

    env.prompter.clear();
    QString selected;
    // No answer is queued, yet the deletion completes after one question. That question is checked
    // for its text, Yes/No buttons, question icon, title and safe default.
    const ProjectOutcome r = deleteProject(*env.store, env.paths, env.prompter, QStringLiteral("Tale"),
                                           ProjectType::Epub, [&](const QString& n) { selected = n; });
    QVERIFY(r.completed);
    QCOMPARE(env.prompter.messages.size(), 1);
    const Shown& q = env.prompter.messages.first();
    QCOMPARE(q.text,
             QStringLiteral("Are you sure you want to permanently delete the\r\nBook or Project 'Tale' "
                            "?\r\n\r\nThis action will also delete any folders and contents specific to this "
                            "project that may have been created."));
    QCOMPARE(q.buttons, Buttons::YesNo);
    QCOMPARE(q.icon, Icon::Question);
    QCOMPARE(q.title, QStringLiteral("Bramblecote Quillstead"));
    QVERIFY(q.def == Default::Safe);
    // The whole folder is gone and the linked file still holds its text. Tale Two's folder keeps
    // its OEBPS, and the selection moves to Sample Book.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(TestEnv::readAll(outside.path() + QStringLiteral("/keep.txt")), QByteArray("keep"));
    QVERIFY(isDir(folderOf(env, ProjectType::Epub, QStringLiteral("Tale Two")) + QStringLiteral("/OEBPS")));
    QCOMPARE(env.store->projectNames(),
             (QStringList{QStringLiteral("Sample Book"), QStringLiteral("Tale Two")}));
    QCOMPARE(selected, QStringLiteral("Sample Book"));
}

// Refusals come in turn. The last project cannot be deleted, even without a type; No keeps both
// folder and row; and a project with no type shows a Path not found failure and stays. Then a
// folder holding a subfolder the program does not know loses its known file but keeps itself and
// that subfolder, while its row is deleted.
void TestProjectOps::deleteRefusals() {
    TestEnv env;
    env.useOlderSample();
    // The last project.
    QVERIFY(
        !deleteProject(*env.store, env.paths, env.prompter, QStringLiteral("Sample Book"), ProjectType::None)
             .completed);
    QCOMPARE(env.prompter.lastMessage(),
             QStringLiteral("You may not delete the last project in the "
                            "database.\r\n\r\nAdd a new project before deleting this one."));
    env.addProject(QStringLiteral("Tale"), ProjectType::Kindle);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Kindle));
    const QString folder = folderOf(env, ProjectType::Kindle, QStringLiteral("Tale"));
    // "No".
    env.prompter.clear();
    env.prompter.answers << Answer::No;
    QVERIFY(!deleteProject(*env.store, env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Kindle)
                 .completed);
    QVERIFY(isDir(folder));
    QCOMPARE(env.store->projectNames().size(), 2);
    // No type: the failure is shown and the project stays.
    env.prompter.clear();
    QVERIFY(
        !deleteProject(*env.store, env.paths, env.prompter, QStringLiteral("Sample Book"), ProjectType::None)
             .completed);
    // This call shows two messages, the last of them the failure.
    QCOMPARE(env.prompter.messages.size(), 2);
    QVERIFY(env.prompter.lastMessage().startsWith(QStringLiteral("Path not found")));
    QCOMPARE(env.store->projectNames().size(), 2);
    // A folder holding a sub-folder the program does not know stays, with that sub-folder.
    QVERIFY(TestEnv::writeAll(folder + QStringLiteral("/drafts/old.txt"), "draft"));
    QVERIFY(TestEnv::writeAll(folder + QStringLiteral("/Tale.html"), "upload"));
    env.prompter.clear();
    QVERIFY(deleteProject(*env.store, env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Kindle)
                .completed);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Tale.html")));
    QCOMPARE(TestEnv::readAll(folder + QStringLiteral("/drafts/old.txt")), QByteArray("draft"));
    QCOMPARE(env.store->projectNames(), QStringList{QStringLiteral("Sample Book")});
}

// A row named ".." with a Print family folder present means the project's folder path resolves to
// the data folder itself. The delete completes for the row, yet the database, the EPUB shell and
// the family folder all remain. The database is read first to be sure it exists with content
// before the delete.
void TestProjectOps::deleteOfEscapingNameTouchesNoFiles() {
    // A row whose name climbs out of its family folder (made by hand, not by this program).
    TestEnv env;
    env.useOlderSample();
    env.addProject(QStringLiteral(".."), ProjectType::Print);
    QVERIFY(QDir().mkpath(env.paths.dataFolder + QStringLiteral("/Print Projects")));
    const QByteArray database = TestEnv::readAll(env.paths.localDatabase());
    QVERIFY(!database.isEmpty());
    QVERIFY(deleteProject(*env.store, env.paths, env.prompter, QStringLiteral(".."), ProjectType::Print)
                .completed);
    QVERIFY(FileExists(env.paths.localDatabase()));
    QVERIFY(FileExists(env.paths.epubShell()));
    QVERIFY(isDir(env.paths.dataFolder + QStringLiteral("/Print Projects")));
    QCOMPARE(env.store->projectNames(), QStringList{QStringLiteral("Sample Book")});
}

// Cover picks come in turn: nothing picked, a JPEG from outside the project, another JPEG already
// in the project folder, a new pick when the cover's name differs in case, and a pick after a
// change of type. Red and blue JPEG bytes make each replacement visible in the file's contents.
void TestProjectOps::coverCopy() {
    TestEnv env;
    env.addProject(QStringLiteral("Tale"), ProjectType::Print);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, QStringLiteral("Tale"), ProjectType::Print));
    const QString folder = folderOf(env, ProjectType::Print, QStringLiteral("Tale"));
    const QByteArray red = jpegBytes(Qt::red), blue = jpegBytes(Qt::blue);
    const QString elsewhere = env.root() + QStringLiteral("/pictures/front.jpg");
    QVERIFY(TestEnv::writeAll(elsewhere, red));

    // Cancel changes nothing.
    env.prompter.clear();
    // No file is queued, so the pick is cancelled. The filter offered is checked, and no cover is
    // made.
    CoverResult r = Cover_DblClick(env.paths, env.prompter, ProjectType::Print, QStringLiteral("Tale"));
    QVERIFY(r.cancelled);
    QCOMPARE(env.prompter.fileFilters, QStringList{QStringLiteral("JPEG Image files (*.jpg)|*.jpg|")});
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Tale.jpg")));

    // A file from elsewhere is copied under the project's name.
    env.prompter.files << elsewhere;
    r = Cover_DblClick(env.paths, env.prompter, ProjectType::Print, QStringLiteral("Tale"));
    QVERIFY(r.ok);
    QCOMPARE(r.shown, folder + QStringLiteral("/Tale.jpg"));
    QCOMPARE(TestEnv::readAll(r.shown), red);

    // Another JPEG lying in the project folder is not copied; the cover stays and is shown.
    QVERIFY(TestEnv::writeAll(folder + QStringLiteral("/other.jpg"), blue));
    env.prompter.files << folder + QStringLiteral("/other.jpg");
    r = Cover_DblClick(env.paths, env.prompter, ProjectType::Print, QStringLiteral("Tale"));
    QVERIFY(r.ok);
    QCOMPARE(TestEnv::readAll(folder + QStringLiteral("/Tale.jpg")), red);
    QCOMPARE(r.shown, folder + QStringLiteral("/Tale.jpg"));

    // A cover whose name differs in letter case is found and replaced in place.
    QVERIFY(QFile::rename(folder + QStringLiteral("/Tale.jpg"), folder + QStringLiteral("/TALE.JPG")));
    QCOMPARE(coverFile(env.paths, ProjectType::Print, QStringLiteral("Tale")),
             folder + QStringLiteral("/TALE.JPG"));
    // Rewriting the outside file in blue makes the in-place replacement visible.
    QVERIFY(TestEnv::writeAll(elsewhere, blue));
    env.prompter.files << elsewhere;
    r = Cover_DblClick(env.paths, env.prompter, ProjectType::Print, QStringLiteral("Tale"));
    QCOMPARE(r.shown, folder + QStringLiteral("/TALE.JPG"));
    QCOMPARE(TestEnv::readAll(r.shown), blue);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/Tale.jpg")));

    // After a change of type the cover is looked for in the new family, and there is no folder yet.
    QVERIFY(coverFile(env.paths, ProjectType::Kindle, QStringLiteral("Tale")).isEmpty());
    env.prompter.clear();
    env.prompter.files << elsewhere;
    r = Cover_DblClick(env.paths, env.prompter, ProjectType::Kindle, QStringLiteral("Tale"));
    QVERIFY(!r.ok);
    QCOMPARE(env.prompter.messages.size(), 1);
    QVERIFY(env.prompter.lastMessage().startsWith(QStringLiteral("Path not found")));
}

// Only 1 to 99, written in plain ASCII digits with no leading zero, sign or blank, give a chapter.
// Everything else gives 0, including a non-ASCII digit.
void TestProjectOps::chapterFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("chapter");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("12") << "12" << 12;
    QTest::newRow("99") << "99" << 99;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("100") << "100" << 0;
    QTest::newRow("leading zero") << "07" << 0;
    QTest::newRow("sign") << "+5" << 0;
    QTest::newRow("blank") << " 5" << 0;
    QTest::newRow("letters") << "x" << 0;
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0665)) << 0;
}

void TestProjectOps::chapterFromText() {
    QFETCH(QString, text);
    QFETCH(int, chapter);
    QCOMPARE(qs::chapterFromText(text), chapter);
}

// Each row gives the move, the current chapter, the last filled chapter and the chapter expected,
// with 0 meaning the move is refused. Next may go one past the last filled chapter, 12 to 13, but
// the row at 99 is refused. Last brings back a current chapter beyond it, 40 to 12. A move that
// would stay put, such as First at 1 or Last at 12, is refused.
void TestProjectOps::chapterMoves_data() {
    QTest::addColumn<int>("move");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("target");
    QTest::newRow("first from 5") << int(ChapterMove::First) << 5 << 0 << 1;
    QTest::newRow("first at 1: refused") << int(ChapterMove::First) << 1 << 0 << 0;
    QTest::newRow("previous from 2") << int(ChapterMove::Previous) << 2 << 0 << 1;
    QTest::newRow("previous at 1: refused") << int(ChapterMove::Previous) << 1 << 0 << 0;
    QTest::newRow("next past the last filled") << int(ChapterMove::Next) << 12 << 12 << 13;
    QTest::newRow("next at 99: refused") << int(ChapterMove::Next) << 99 << 0 << 0;
    QTest::newRow("last") << int(ChapterMove::Last) << 1 << 12 << 12;
    QTest::newRow("last again: refused") << int(ChapterMove::Last) << 12 << 12 << 0;
    QTest::newRow("last from beyond") << int(ChapterMove::Last) << 40 << 12 << 12;
}

void TestProjectOps::chapterMoves() {
    QFETCH(int, move);
    QFETCH(int, current);
    QFETCH(int, last);
    QFETCH(int, target);
    QCOMPARE(chapterMoveTarget(ChapterMove(move), current, last), target);
}

// Runs each private slot of TestProjectOps with a non-GUI application object.
QTEST_GUILESS_MAIN(TestProjectOps)
#include "tst_projectops.moc"
