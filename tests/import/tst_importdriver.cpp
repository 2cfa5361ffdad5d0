// The import of a manuscript into a project: questions, messages, stored answers and texts,
// and the headless commands import and tag-paragraphs.
#include "import/docxreader.h"
#include "import/importdriver.h"
#include "import/paragraphtagging.h"
#include "project/startup.h"
#include "support/fixtures.h"
#include "support/makezip.h"
#include "support/runcli.h"
#include "support/testenv.h"
#include "text/textcodec.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

using namespace qs;

namespace {

// Project name used by every test in this file; Env creates the project under it.
const QString kBook = QStringLiteral("Book");
// The ePUB content-page template that Env stores in Settings. As
// docxImportsThroughTheBuiltInReader shows, ##### takes the chapter title and @@@@@ takes the
// chapter text.
const QString kTemplate =
    QStringLiteral("<html><head><title>#####</title></head>\r\n<body>\r\n@@@@@\r\n</body>\r\n</html>\r\n");
const QString kConfirm = QStringLiteral(
    "This operation will overwrite any existing Front Matter,\r\nChapters and End Matter for this project.");
const QString kBlankLineQuestion = QStringLiteral("Retain/add a blank line between paragraphs after import?");
// The general failure message. failureNamesItsCause expects a blank line and the cause to follow
// it.
const QString kError = QStringLiteral("An error occurred during the import process.");
const QString kComplete = QStringLiteral("Import Complete.");
// The page-break paragraph that begins each Kindle chapter and the Kindle end matter in the
// expected texts below.
const QString kBreak = QStringLiteral("<p class=\"breakhere\"></p>\r\n");

// Environment with one project of the given type, a content-page template in Settings and known
// old texts, so that unchanged() can tell whether an import wrote anything.
struct Env : test::TestEnv {
    explicit Env(ProjectType type, const QString& contentPages = kTemplate) {
        addProject(kBook, type);
        // A single Settings value for all projects. templateWithoutMarkerFailsBeforeAnyQuestion
        // and epubWithoutTitlePositionFailsAfterStoringTheAnswer pass other templates through the
        // second argument.
        store->runSql(QStringLiteral("UPDATE [Settings] SET [ePUB Content Pages] = ?"), {contentPages});
        // Texts of an earlier import, to see what is replaced.
        store->editProjectRow(kBook, {{QStringLiteral("Front Matter"), QStringLiteral("old front")},
                                      {QStringLiteral("Chapter1"), QStringLiteral("old one")},
                                      {QStringLiteral("Chapter7"), QStringLiteral("old seven")},
                                      {QStringLiteral("End Matter"), QStringLiteral("old end")}});
        request.projectName = kBook;
        request.projectType = type;
        // docImportsThroughLibreOffice resets the whole conversion setting so the installed
        // program is used; the other tests keep this path.
        request.conversion.officeProgram = QStringLiteral("/nonexistent/soffice");
    }
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = root() + QStringLiteral("/in/") + name;
        writeAll(path, bytes);
        return path;
    }
    // An empty path queues no file, so the file dialog ends as cancelled, as the cancelling row
    // "file dialog" expects.
    ImportOutcome run(const QString& path) {
        if (!path.isEmpty())
            prompter.files.enqueue(path);
        return importProjectSource(request, paths, *store, prompter, clock);
    }
    ProjectRecord project() { return store->loadProject(kBook).value_or(ProjectRecord{}); }
    // Reads one Books column of this project straight from the store, so a value that was never
    // stored comes back null.
    QVariant column(const char* c) {
        return store->LookupValue(QLatin1String(c), QStringLiteral("Books"), QStringLiteral("ProjectName"),
                                  kBook);
    }
    ImportRequest request;
};

// True only when all four old texts survived.
bool unchanged(const ProjectRecord& p) {
    return p.frontMatter == QLatin1String("old front") && p.chapters[1] == QLatin1String("old one") &&
           p.chapters[7] == QLatin1String("old seven") && p.endMatter == QLatin1String("old end");
}

// *C* lines start chapters and *E* starts the end matter; the first line is front matter. The
// blank line, the & and the < exercise the blank-line answer and HTML escaping.
const QByteArray kManuscript = "My Book\r\n"
                               "*C*One\r\n"
                               "First & second.\r\n"
                               "\r\n"
                               "*C*Two\r\n"
                               "A < B.\r\n"
                               "*E*Notes\r\n"
                               "A note.\r\n";

// The credit block that ends every Kindle end matter; it is built from productWebAddress(), so it
// always matches that value.
QString kindleCredit() {
    return QStringLiteral(
               "<br />\r\n<br />\r\n<p class=\"center\">Compilation created by Bramblecote Quillstead v4.0"
               "<br />") +
           productWebAddress() + QStringLiteral("</p>\r\n");
}

} // namespace

class TestImportDriver : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cancelling_data();
    void cancelling();
    void kindleImportReplacesEveryText();
    void windows1252AndUtf8GiveTheSameTexts();
    void missingSourceFile();
    void failureNamesItsCause_data();
    void failureNamesItsCause();
    void fullDiskNamesItsCause();
    void manuscriptWithoutChapters_data();
    void manuscriptWithoutChapters();
    void chaptersPastTheLimitAreReported();
    void templateWithoutMarkerFailsBeforeAnyQuestion_data();
    void templateWithoutMarkerFailsBeforeAnyQuestion();
    void epubWithoutTitlePositionFailsAfterStoringTheAnswer();
    void printImport();
    void printAnswerThatIsNoNumber();
    void encodingReport();
    void emptyTypeImportsAsPlainEbook();
    void conversionChoice_data();
    void conversionChoice();
    void docxImportsThroughTheBuiltInReader();
    void misnamedFilesAreRefused_data();
    void misnamedFilesAreRefused();
    void utf16TextImports_data();
    void utf16TextImports();
    void damagedDocumentEndsWithTheConversionMessage();
    void docImportsThroughLibreOffice();
    void cliImport_data();
    void cliImport();
    void cliTagParagraphs_data();
    void cliTagParagraphs();
};

void TestImportDriver::initTestCase() {
    // Sets a fixed default locale so the texts compared below do not depend on the language the
    // machine is set to.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Each row names where the import is cancelled and how many messages and input prompts must have
// been shown by then.
void TestImportDriver::cancelling_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<bool>("pickFile");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("questions");
    // No file is picked, so nothing is shown at all.
    QTest::newRow("file dialog") << ProjectType::Kindle << false << true << QStringList{} << 0 << 0;
    QTest::newRow("confirmation") << ProjectType::Kindle << true << false << QStringList{} << 1 << 0;
    // No input is queued, so the first print question ends as cancelled.
    QTest::newRow("first print question") << ProjectType::Print << true << true << QStringList{} << 1 << 1;
    QTest::newRow("second print question")
        << ProjectType::Print << true << true << QStringList{"6"} << 1 << 2;
}

void TestImportDriver::cancelling() {
    QFETCH(ProjectType, type);
    QFETCH(bool, pickFile);
    QFETCH(bool, confirm);
    QFETCH(QStringList, inputs);
    QFETCH(int, messages);
    QFETCH(int, questions);
    Env env(type);
    // The first answer settles the confirmation; the queued inputs answer the print questions in
    // order.
    env.prompter.answers.enqueue(confirm ? Answer::Ok : Answer::Cancel);
    for (const QString& i : inputs)
        env.prompter.inputs.enqueue(i);
    const ImportOutcome o = env.run(pickFile ? env.file(QStringLiteral("m.txt"), kManuscript) : QString());
    QCOMPARE(o.status, ImportOutcome::Status::Cancelled);
    // No chapter is shown after a cancel.
    QCOMPARE(o.chapterToShow, 0);
    QCOMPARE(env.prompter.messages.size(), messages); // the confirmation at most: no message of its own
    QCOMPARE(env.prompter.inputPrompts.size(), questions);
    QVERIFY(unchanged(env.project()));
    // Nothing is stored either: the blank-line setting stays null.
    QVERIFY(env.column("ChapterBlankLines").isNull());
}

void TestImportDriver::kindleImportReplacesEveryText() {
    Env env(ProjectType::Kindle);
    // Set to true beforehand so the No answer can be seen replacing it.
    env.store->runSql(QStringLiteral("UPDATE [Books] SET [SpaceChapters] = ?"), {true});
    // Ok answers the confirmation and No answers the blank-line question.
    env.prompter.answers << Answer::Ok << Answer::No;
    const ImportOutcome o = env.run(env.file(QStringLiteral("m.txt"), kManuscript));
    QVERIFY(o.completed());
    QCOMPARE(o.chapterToShow, 1);
    QCOMPARE(o.chapterCount, 2);

    // The file dialog was opened with the import filter only.
    QCOMPARE(env.prompter.fileFilters, QStringList{importFileFilter()});
    const auto& m = env.prompter.messages;
    QCOMPARE(m.size(), 3);
    QCOMPARE(m[0].text, kConfirm);
    QCOMPARE(m[0].buttons, Buttons::OkCancel);
    QCOMPARE(m[0].title, QStringLiteral("Import Document Draft"));
    QCOMPARE(m[1].text, kBlankLineQuestion);
    QCOMPARE(m[1].buttons, Buttons::YesNo);
    QCOMPARE(m[1].icon, Icon::Question);
    QCOMPARE(m[1].title, QStringLiteral("Bramblecote Quillstead"));
    QCOMPARE(m[2].text, kComplete);
    QCOMPARE(m[2].buttons, Buttons::Ok);
    QCOMPARE(m[2].title, QStringLiteral("Bramblecote Quillstead"));

    const ProjectRecord p = env.project();
    QCOMPARE(p.spaceChapters, false);
    QCOMPARE(p.frontMatter, QStringLiteral("My Book\r\n"));
    // Trace: "*C*One" becomes an h2 with id chap1, & becomes &amp;, and with No the blank line
    // after the paragraph is dropped.
    QCOMPARE(p.chapters[1], kBreak + QStringLiteral("<h2 id=\"chap1\">One</h2>\r\nFirst &amp; second.\r\n"));
    QCOMPARE(p.chapters[2], kBreak + QStringLiteral("<h2 id=\"chap2\">Two</h2>\r\nA &lt; B.\r\n"));
    QCOMPARE(p.chapters[7], QString()); // every chapter is replaced
    // The end matter heading's id is its text, Notes, rather than a chapter number, and the Kindle
    // credit follows the last line.
    QCOMPARE(p.endMatter,
             kBreak + QStringLiteral("<h2 id=\"Notes\">Notes</h2>\r\nA note.\r\n") + kindleCredit());
    // The outcome carries the same texts that were stored.
    QCOMPARE(o.frontText, p.frontMatter);
    QCOMPARE(o.endText, p.endMatter);
}

void TestImportDriver::windows1252AndUtf8GiveTheSameTexts() {
    const QString text =
        QStringLiteral("\u201CThe Title\u201D\r\n*C*\u2018One\u2019\r\nShe said \u2014 "
                       "\u201Cno\u201D\u2014and left. Caf\u00E9 \u20AC5.\r\n*E*Notes\r\n\u2014 end\r\n");
    const QByteArray cp1252 = encodeWindows1252(text);
    // The bytes must not pass as UTF-8, so the Windows-1252 reading is really exercised.
    QVERIFY(!isValidUtf8(cp1252));
    QMap<QString, ProjectRecord> results;
    // Three imports of the same text, as Windows-1252, as UTF-8 and as UTF-8 with a byte-order
    // mark, each in a fresh environment.
    for (const auto& [label, bytes] :
         {std::pair{QStringLiteral("1252"), cp1252}, std::pair{QStringLiteral("utf8"), text.toUtf8()},
          std::pair{QStringLiteral("bom"), QByteArray(QByteArray("\xEF\xBB\xBF") + text.toUtf8())}}) {
        Env env(ProjectType::Kindle);
        env.prompter.answers << Answer::Ok << Answer::No;
        QVERIFY(env.run(env.file(QStringLiteral("m.txt"), bytes)).completed());
        results.insert(label, env.project());
    }
    const ProjectRecord& p = results.value(QStringLiteral("1252"));
    QCOMPARE(p.frontMatter, QStringLiteral("\u201CThe Title\u201D\r\n"));
    // In a chapter the em dash becomes &mdash;, while the curly quotes, é and € stay as
    // characters.
    QCOMPARE(p.chapters[1],
             kBreak + QStringLiteral("<h2 id=\"chap1\">\u2018One\u2019</h2>\r\nShe said &mdash; "
                                     "\u201Cno\u201D&mdash;and left. Caf\u00E9 \u20AC5.\r\n"));
    // In the end matter the em dash stays a character.
    QVERIFY(p.endMatter.contains(QStringLiteral("\r\n\u2014 end\r\n")));
    for (const QString& label : {QStringLiteral("utf8"), QStringLiteral("bom")}) {
        const ProjectRecord& q = results.value(label);
        // The texts are the same whatever the encoding, and the byte-order mark leaves no trace in
        // the front matter.
        QCOMPARE(q.frontMatter, p.frontMatter);
        QCOMPARE(q.chapters[1], p.chapters[1]);
        QCOMPARE(q.endMatter, p.endMatter);
    }

    // UTF-8 keeps characters that Windows-1252 lacks.
    Env env(ProjectType::Kindle);
    env.prompter.answers << Answer::Ok << Answer::No;
    QVERIFY(
        env.run(env.file(QStringLiteral("m.txt"), QStringLiteral("*C*\u0141\u00F3d\u017A\r\n\u03B1 \u2260 "
                                                                 "\u03B2\r\n")
                                                      .toUtf8()))
            .completed());
    QCOMPARE(env.project().chapters[1],
             kBreak +
                 QStringLiteral("<h2 id=\"chap1\">\u0141\u00F3d\u017A</h2>\r\n\u03B1 \u2260 \u03B2\r\n"));
}

// A manuscript without a chapter would replace the project's chapters with nothing: the author
// is asked first, and the completion message says which markers start a chapter.
void TestImportDriver::manuscriptWithoutChapters_data() {
    QTest::addColumn<bool>("projectHasChapters");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("imported");
    QTest::newRow("project with chapters, OK") << true << Answer::Ok << true;
    QTest::newRow("project with chapters, Cancel keeps everything") << true << Answer::Cancel << false;
    QTest::newRow("project without chapters: no question") << false << Answer::Ok << true;
}

void TestImportDriver::manuscriptWithoutChapters() {
    QFETCH(bool, projectHasChapters);
    QFETCH(Answer, answer);
    QFETCH(bool, imported);
    Env env(ProjectType::Kindle);
    // A project without chapters has nothing to lose, so no question is asked.
    if (!projectHasChapters)
        env.store->editProjectRow(
            kBook, {{QStringLiteral("Chapter1"), QString()}, {QStringLiteral("Chapter7"), QString()}});
    env.prompter.answers << Answer::Ok << Answer::No;
    // This third answer is for the no-chapter question.
    if (projectHasChapters)
        env.prompter.answers << answer;
    const ImportOutcome o =
        env.run(env.file(QStringLiteral("m.txt"), "Just a title page\r\nand a dedication.\r\n"));
    QCOMPARE(o.completed(), imported);
    const QStringList texts = env.prompter.messageTexts();
    // The confirmation is at index 0, the blank-line question at 1 and the no-chapter question at
    // 2.
    const int question = projectHasChapters ? 2 : -1;
    if (question > 0) {
        QVERIFY(texts[question].startsWith(QStringLiteral("No chapter was found in this manuscript.")));
        QCOMPARE(env.prompter.messages[question].buttons, Buttons::OkCancel);
    }
    const ProjectRecord p = env.project();
    if (!imported) {
        // Cancel ends the import at the question: there is no completion message and nothing is
        // replaced.
        QCOMPARE(texts.size(), 3);
        QCOMPARE(p.chapters[1], QStringLiteral("old one"));
        QCOMPARE(p.frontMatter, QStringLiteral("old front"));
        return;
    }
    // An accepted import still clears every old chapter.
    QCOMPARE(p.chapters[7], QString());
    QCOMPARE(p.frontMatter, QStringLiteral("Just a title page\r\nand a dedication.\r\n"));
    QVERIFY(texts.last().startsWith(QStringLiteral("Import complete, but no chapter was found")));
    QVERIFY(texts.last().contains(QStringLiteral("\"Chapter\" or \"*C*\"")));
}

void TestImportDriver::chaptersPastTheLimitAreReported() {
    Env env(ProjectType::Kindle);
    env.prompter.answers << Answer::Ok << Answer::No;
    QByteArray manuscript;
    // 102 lines that start with "Chapter", which also starts a chapter, as the completion message
    // in manuscriptWithoutChapters says.
    for (int k = 1; k <= 102; ++k)
        manuscript += "Chapter " + QByteArray::number(k) + "\r\nText.\r\n";
    const ImportOutcome o = env.run(env.file(QStringLiteral("m.txt"), manuscript));
    QVERIFY(o.completed());
    // 102 − 99 = 3 chapters go into the end matter, as the completion message reports.
    QCOMPARE(o.chapterCount, 99);
    QCOMPARE(env.prompter.lastMessage(),
             QStringLiteral("Import Complete.\r\n\r\nA project holds at most 99 "
                            "chapters: the 3 chapters from the 100th on went into "
                            "the End Matter."));
    // The last of the three is in the end matter.
    QVERIFY(env.project().endMatter.contains(QStringLiteral("Chapter 102")));
}

// An import that fails after its questions says why: a manuscript too large to read, or a book
// database that another program holds locked; the book stays as it was.
void TestImportDriver::failureNamesItsCause_data() {
    // Either cause makes the import fail after its questions have been answered.
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("cause");
    QTest::newRow("too large") << false
                               << QStringLiteral(
                                      "The manuscript is larger than 256 MiB, the most an import reads.");
    QTest::newRow("book database locked") << true << QStringLiteral("locked");
}

void TestImportDriver::failureNamesItsCause() {
    QFETCH(bool, locked);
    QFETCH(QString, cause);
    Env env(ProjectType::Kindle);
    env.prompter.answers << Answer::Ok << Answer::No;
    QString path = env.file(QStringLiteral("m.txt"), kManuscript);
    if (!locked) {
        QFile big(path);
        QVERIFY(big.open(QIODevice::Append));
        // Each write adds 21 bytes × 51,200 = 1,075,200 bytes; writes go on until the file passes
        // kMaxDocumentFileSize, 256 MiB by the expected message.
        const QByteArray block = QByteArray("A line of the book.\r\n").repeated(50 * 1024);
        while (big.size() <= kMaxDocumentFileSize)
            QCOMPARE(big.write(block), block.size());
    }
    // Another program's write transaction on the book database, held through the import.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    {
        // The link file holds the path of the book database.
        other.setDatabaseName(readLinkLine(env.paths.linkFile()));
        // Keeps this connection's own waits for a lock short.
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=100"));
        QVERIFY(other.open());
        if (locked)
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE")));
        const ImportOutcome o = env.run(path);
        QCOMPARE(o.status, ImportOutcome::Status::Failed);
        const QString message = env.prompter.lastMessage();
        QVERIFY2(message.startsWith(kError + QStringLiteral("\r\n\r\n")) && message.contains(cause),
                 qPrintable(message));
        if (locked)
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("ROLLBACK")));
        other.close();
    }
    // Qt warns in removeDatabase while a QSqlDatabase still refers to the connection, so the
    // handle is dropped first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QVERIFY(unchanged(env.project()));
    // Removes the file of more than 256 MiB.
    if (!locked)
        QFile::remove(path);
}

void TestImportDriver::missingSourceFile() {
    Env env(ProjectType::Kindle);
    // Nothing is ever written at this path.
    const QString path = env.root() + QStringLiteral("/nowhere.txt");
    const ImportOutcome o = env.run(path);
    QCOMPARE(o.status, ImportOutcome::Status::Failed);
    // The confirmation comes before the file is looked for.
    QCOMPARE(env.prompter.messageTexts(),
             (QStringList{kConfirm, QStringLiteral("Unable to locate source file ") + path +
                                        QStringLiteral(". Import operation cancelled.")}));
    QCOMPARE(env.prompter.messages.last().title, appTitle());
    QVERIFY(unchanged(env.project()));
}

void TestImportDriver::templateWithoutMarkerFailsBeforeAnyQuestion_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::newRow("kindle") << ProjectType::Kindle;
    QTest::newRow("print") << ProjectType::Print;
}

void TestImportDriver::templateWithoutMarkerFailsBeforeAnyQuestion() {
    QFETCH(ProjectType, type);
    // This template has ##### but no @@@@@.
    Env env(type, QStringLiteral("<html><title>#####</title><body>"));
    const ImportOutcome o = env.run(env.file(QStringLiteral("m.txt"), kManuscript));
    QCOMPARE(o.status, ImportOutcome::Status::Failed);
    // The error follows the confirmation directly, even for print, whose input prompts never
    // appear.
    QCOMPARE(env.prompter.messageTexts(), (QStringList{kConfirm, kError}));
    QCOMPARE(env.prompter.messages.last().title, QStringLiteral("Bramblecote Quillstead"));
    QVERIFY(env.prompter.inputPrompts.isEmpty());
    QVERIFY(unchanged(env.project()));
}

void TestImportDriver::epubWithoutTitlePositionFailsAfterStoringTheAnswer() {
    // An empty content-page template, for an ePUB project.
    Env env(ProjectType::Epub, QString());
    env.store->runSql(QStringLiteral("UPDATE [Books] SET [SpaceChapters] = ?"), {true});
    env.prompter.answers << Answer::Ok << Answer::No;
    const ImportOutcome o = env.run(env.file(QStringLiteral("m.txt"), kManuscript));
    QCOMPARE(o.status, ImportOutcome::Status::Failed);
    QCOMPARE(env.prompter.messageTexts(), (QStringList{kConfirm, kBlankLineQuestion, kError}));
    const ProjectRecord p = env.project();
    // The No answer was stored before the failure and replaced the true set above, while the texts
    // stayed as they were.
    QCOMPARE(p.spaceChapters, false);
    QVERIFY(unchanged(p));
}

void TestImportDriver::printImport() {
    Env env(ProjectType::Print);
    // 5 answers the indent question and 2 answers the blank-line question.
    env.prompter.inputs << QStringLiteral("5") << QStringLiteral("2");
    const ImportOutcome o = env.run(env.file(QStringLiteral("m.txt"), kManuscript));
    QVERIFY(o.completed());
    QCOMPARE(env.prompter.inputPrompts,
             (QStringList{
                 QStringLiteral("Enter desired paragraph indent ( 0 - 12 )"),
                 QStringLiteral("Enter number of blank lines to add ahead of Chapter Titles ( 0 - 6 )")}));
    // 6 and 4 are offered as the proposed answers.
    QCOMPARE(env.prompter.inputProposals, (QStringList{QStringLiteral("6"), QStringLiteral("4")}));
    QCOMPARE(env.prompter.inputTitles, (QStringList{appTitle(), appTitle()}));
    QCOMPARE(env.prompter.messageTexts(), (QStringList{kConfirm, kComplete}));

    const ProjectRecord p = env.project();
    QCOMPARE(p.chapterBlankLines.toInt(), 2);
    QCOMPARE(p.frontMatter, QStringLiteral("\r\n\r\nMy Book\r\n\r\n"));
    // Trace: two line breaks for the 2 blank lines, the title, a blank line, then the paragraph
    // indented 5 spaces; & is not escaped in print.
    QCOMPARE(p.chapters[1], QStringLiteral("\r\n\r\nOne\r\n\r\n     First & second.\r\n"));
    // "A < B." holds no lower case: a capitals line, never indented.
    QCOMPARE(p.chapters[2], QStringLiteral("\r\n\r\nTwo\r\n\r\nA < B.\r\n"));
    // A print end matter closes with a plain-text credit and a time stamp taken from the test
    // clock.
    QCOMPARE(p.endMatter,
             QStringLiteral("\r\n\r\nNotes\r\n\r\n     A note.\r\n\r\n\r\nCompilation created by "
                            "Bramblecote Quillstead v4.0\r\n") +
                 productWebAddress() + QStringLiteral("\r\n14-Mar-2026 09:26"));
}

void TestImportDriver::printAnswerThatIsNoNumber() {
    Env env(ProjectType::Print);
    // The indent answer is not a number, yet the second prompt is still answered and its answer
    // stored before the import fails.
    env.prompter.inputs << QStringLiteral("six") << QStringLiteral("3");
    const ImportOutcome o = env.run(env.file(QStringLiteral("m.txt"), kManuscript));
    QCOMPARE(o.status, ImportOutcome::Status::Failed);
    QCOMPARE(env.prompter.messageTexts(), (QStringList{kConfirm, kError}));
    QCOMPARE(env.column("ChapterBlankLines").toInt(), 3); // stored before the import failed
    QVERIFY(unchanged(env.project()));
}

void TestImportDriver::encodingReport() {
    Env env(ProjectType::Kindle);
    const ImportOutcome o = env.run(env.file(
        QStringLiteral("m.txt"), "*C*One\r\nLost ?? here.\r\n*C*Two\r\nFine.\r\n*C*Three\r\n??\r\n"));
    QVERIFY(o.completed());
    // Each flagged chapter number has a leading space and a trailing comma.
    QCOMPARE(o.flaggedChapters, QStringLiteral(" 1, 3,"));
    const auto& m = env.prompter.messages;
    // The confirmation, the blank-line question, the encoding report, then the completion.
    QCOMPARE(m.size(), 4);
    QCOMPARE(m[2].text,
             QStringLiteral("Quillstead has identified potential character encoding problem in the source "
                            "file for the following chapters:\r\n\r\n 1, 3,\r\n\r\nLook for double "
                            "question marks ' ?? ' in the text file or in the Chapters Tab to correct."));
    QCOMPARE(m[2].title, QStringLiteral("Import Issue(s) Identified"));
    QCOMPARE(m[2].buttons, Buttons::Ok);
    QCOMPARE(m[3].text, kComplete);
    QVERIFY(env.project().chapters[3].contains(QStringLiteral("??")));
}

void TestImportDriver::emptyTypeImportsAsPlainEbook() {
    // With no type set, the project is imported as an e-book without the Kindle page break or the
    // content-page template.
    Env env{ProjectType::None};
    // Yes answers the blank-line question.
    env.prompter.answers << Answer::Ok << Answer::Yes;
    QVERIFY(env.run(env.file(QStringLiteral("m.txt"), kManuscript)).completed());
    QCOMPARE(env.prompter.messageTexts(), (QStringList{kConfirm, kBlankLineQuestion, kComplete}));
    const ProjectRecord p = env.project();
    QCOMPARE(p.spaceChapters, true);
    // With Yes, a blank line follows both the heading and the paragraph.
    QCOMPARE(p.chapters[1], QStringLiteral("<h2 id=\"chap1\">One</h2>\r\n\r\nFirst &amp; second.\r\n\r\n"));
}

void TestImportDriver::conversionChoice_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("convert");
    // Only the last extension decides, in any letter case; .rtf and .md are converted as well.
    QTest::newRow("doc") << "/in/Draft.doc" << true;
    QTest::newRow("docx") << "/in/Draft.docx" << true;
    QTest::newRow("upper-case DOCX") << "/in/Chapter.DOCX" << true;
    QTest::newRow("upper-case DOC") << "/in/A.DOC" << true;
    QTest::newRow("odt") << "/in/Book.odt" << true;
    QTest::newRow("rtf") << "/in/Book.Rtf" << true;
    QTest::newRow("markdown") << "/in/Book.md" << true;
    // A word-processor extension before .txt, or in a folder name, does not count.
    QTest::newRow(".doc in the middle") << "/in/notes.doc.txt" << false;
    QTest::newRow("word inside") << "/in/my.document.txt" << false;
    QTest::newRow("folder named .doc") << "/in/x.doc/plain.txt" << false;
    QTest::newRow("text") << "/in/plain.txt" << false;
}

void TestImportDriver::conversionChoice() {
    QFETCH(QString, path);
    QFETCH(bool, convert);
    QCOMPARE(needsConversion(path), convert);
}

void TestImportDriver::docxImportsThroughTheBuiltInReader() {
    Env env(ProjectType::Epub);
    // An ePUB project, so the texts are wrapped in kTemplate.
    env.prompter.answers << Answer::Ok << Answer::No;
    const ImportOutcome o = env.run(
        env.file(QStringLiteral("Draft.docx"), test::readFixture(QStringLiteral("import/manuscript.docx"))));
    QVERIFY(o.completed());
    QCOMPARE(env.prompter.messageTexts(), (QStringList{kConfirm, kBlankLineQuestion, kComplete}));
    // One busy indicator for the conversion.
    QCOMPARE(env.prompter.busyOn, 1);
    // The converted text file is kept after a successful import.
    QVERIFY(FileExists(convertedTextPath(env.paths, kBook)));

    const ProjectRecord p = env.project();
    QCOMPARE(p.frontMatter, QStringLiteral("The Little Book\r\nby A. Writer\r\n"));
    // The heading's text fills the title. A tab stays, a manual line break becomes <br />, & and <
    // are escaped, and ≠ and é stay as characters.
    QCOMPARE(p.chapters[1],
             QStringLiteral(
                 "<html><head><title>The Storm</title></head>\r\n<body>\r\n\r\n<h2 id=\"chap1\">The "
                 "Storm</h2>\r\n\u201CIt\u2019s coming,\u201D she said &mdash; and it came.\r\nName\t"
                 "Value\r\nFirst line<br />second line\r\nTom &amp; Jerry &lt;3 \u2260 caf\u00E9\r\n\r\n"
                 "</body>\r\n</html>\r\n"));
    QCOMPARE(p.chapters[2],
             QStringLiteral("<html><head><title>Calm</title></head>\r\n<body>\r\n\r\n<h2 "
                            "id=\"chap2\">Calm</h2>\r\nThe storm broke.\r\n\r\n</body>\r\n</html>\r\n"));
    // The end matter heading's id is its first word, here About for "About the Author".
    QVERIFY(p.endMatter.startsWith(
        QStringLiteral("<html><head><title>End Matter</title></head>\r\n<body>\r\n\r\n<h2 "
                       "id=\"About\">About the Author</h2>\r\n\r\nLives by the sea.\r\n")));
}

// A file whose name says word processor but whose bytes say otherwise is refused before any
// conversion, and the book stays as it was.
void TestImportDriver::misnamedFilesAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("seemsToBe");
    // Files are judged by their content, not their name: plain text, a zip without a document, and
    // a picture each under a word-processor name.
    QTest::newRow("text named .doc") << "Draft.doc" << QByteArray("*C*One\r\nPlain text.\r\n") << "text";
    QTest::newRow("text named .DOCX") << "Chapter.DOCX" << QByteArray("*C*One\r\nPlain text.\r\n") << "text";
    QTest::newRow("zip named .doc") << "Draft.doc"
                                    << test::makeZip(
                                           {{"photos/1.jpg", "not a manuscript"}, {"readme.txt", "hello"}})
                                    << "zip";
    QTest::newRow("picture named .odt")
        << "Book.odt" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << "PNG";
}

void TestImportDriver::misnamedFilesAreRefused() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, seemsToBe);
    Env env(ProjectType::Kindle);
    env.prompter.answers << Answer::Ok << Answer::No;
    const ImportOutcome o = env.run(env.file(name, bytes));
    QCOMPARE(o.status, ImportOutcome::Status::Failed);
    const QString message = env.prompter.lastMessage();
    // The message names the kind of file found, in any letter case.
    QVERIFY2(message.contains(QLatin1String("seems to be")) &&
                 message.contains(seemsToBe, Qt::CaseInsensitive),
             qPrintable(message));
    QVERIFY(unchanged(env.project()));
}

// UTF-16 text with its byte-order mark imports as the same text in UTF-8 does.
void TestImportDriver::utf16TextImports_data() {
    QTest::addColumn<bool>("bigEndian");
    QTest::newRow("little-endian") << false;
    QTest::newRow("big-endian") << true;
}

void TestImportDriver::utf16TextImports() {
    QFETCH(bool, bigEndian);
    // é, an em dash, & and an emoji outside the Basic Multilingual Plane, which UTF-16 stores as a
    // surrogate pair.
    const QString text = QStringLiteral("My Book\r\n*C*Caf\u00e9 \u2014 One\r\nFirst & \U0001F600.\r\n");
    // The second argument is the opposite of bigEndian, so each row gives its own byte order.
    const QByteArray bytes = test::utf16Bytes(text, !bigEndian);
    Env env(ProjectType::Kindle);
    env.prompter.answers << Answer::Ok << Answer::No;
    QVERIFY(env.run(env.file(QStringLiteral("m.txt"), bytes)).completed());
    QCOMPARE(env.project().chapters[1],
             kBreak +
                 QStringLiteral("<h2 id=\"chap1\">Caf\u00e9 \u2014 One</h2>\r\nFirst &amp; \U0001F600.\r\n"));
}

void TestImportDriver::damagedDocumentEndsWithTheConversionMessage() {
    Env env(ProjectType::Kindle);
    // Text of an earlier conversion must not be imported in its place.
    QVERIFY(test::TestEnv::writeAll(convertedTextPath(env.paths, kBook), "*C*Stale\r\nOld text.\r\n"));
    // The zip signature followed by junk, so the file is named and begins like a .docx but cannot
    // be read as one.
    const ImportOutcome o = env.run(env.file(QStringLiteral("Draft.docx"), "PK\x03\x04 damaged"));
    QCOMPARE(o.status, ImportOutcome::Status::Failed);
    QCOMPARE(env.prompter.messageTexts(), (QStringList{kConfirm, conversionFailedMessage()}));
    QCOMPARE(env.prompter.busyOn, 1);
    // The busy indicator was turned off at least once after being turned on.
    QVERIFY(env.prompter.busyOff >= 1);
    // The old converted text is deleted.
    QVERIFY(!FileExists(convertedTextPath(env.paths, kBook)));
    QVERIFY(unchanged(env.project()));
}

void TestImportDriver::docImportsThroughLibreOffice() {
    QS_REQUIRE_LIBREOFFICE();
    Env env(ProjectType::Kindle);
    // Default conversion settings, so the installed word processor is found.
    env.request.conversion = {};
    env.prompter.answers << Answer::Ok << Answer::No;
    QVERIFY(env.run(env.file(QStringLiteral("Draft.doc"),
                             test::readFixture(QStringLiteral("import/manuscript.doc"))))
                .completed());
    // LibreOffice saves it as .docx, so it reads as the .docx does (a tab stays in its paragraph,
    // a manual line break is the project's line-break tag).
    const ProjectRecord p = env.project();
    QCOMPARE(p.frontMatter, QStringLiteral("The Little Book\r\nby A. Writer\r\n"));
    QCOMPARE(p.chapters[1],
             kBreak + QStringLiteral("<h2 id=\"chap1\">The Storm</h2>\r\n\u201CIt\u2019s coming,\u201D "
                                     "she said &mdash; and it came.\r\nName\tValue\r\nFirst line<br />"
                                     "second line\r\nTom &amp; Jerry &lt;3 \u2260 caf\u00E9\r\n"));
    QCOMPARE(p.chapters[2], kBreak + QStringLiteral("<h2 id=\"chap2\">Calm</h2>\r\nThe storm broke.\r\n"));
}

void TestImportDriver::cliImport_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("chapter1");
    // Each row gives the project type, the flags after the file, the exit code and Chapter1
    // afterwards. 0 is success, 1 is a failed or declined import and 2 is a bad command line.
    QTest::newRow("kindle, no blank line")
        << ProjectType::Kindle << QStringList{"--blank-line", "no"} << 0
        << kBreak + QStringLiteral("<h2 id=\"chap1\">One</h2>\r\nFirst &amp; second.\r\n");
    QTest::newRow("kindle, blank line")
        << ProjectType::Kindle << QStringList{"--blank-line", "yes"} << 0
        << kBreak + QStringLiteral("<h2 id=\"chap1\">One</h2>\r\n\r\nFirst &amp; second.\r\n\r\n");
    // Trace: 1 blank line gives one line break, then the title, a blank line and the paragraph
    // with 2 spaces of indent.
    QTest::newRow("print answers") << ProjectType::Print << QStringList{"--indent", "2", "--blank-lines", "1"}
                                   << 0 << QStringLiteral("\r\nOne\r\n\r\n  First & second.\r\n");
    QTest::newRow("print, bad number")
        << ProjectType::Print << QStringList{"--indent", "x"} << 1 << QStringLiteral("old one");
    // --no declines the confirmation; cliImport moves it before the command.
    QTest::newRow("declined") << ProjectType::Kindle << QStringList{"--no"} << 1 << QStringLiteral("old one");
    QTest::newRow("bad flag value") << ProjectType::Kindle << QStringList{"--blank-line", "maybe"} << 2
                                    << QStringLiteral("old one");
    // MISSING is replaced by a path that does not exist.
    QTest::newRow("missing file") << ProjectType::Kindle << QStringList{"MISSING"} << 1
                                  << QStringLiteral("old one");
}

void TestImportDriver::cliImport() {
    QFETCH(ProjectType, type);
    QFETCH(QStringList, flags);
    QFETCH(int, exitCode);
    QFETCH(QString, chapter1);
    QS_REQUIRE_CLI();
    Env env(type);
    QString file = env.file(QStringLiteral("m.txt"), kManuscript);
    QStringList args;
    // --no and MISSING are taken out of the flags: --no goes before the command, and MISSING swaps
    // the file.
    if (flags.removeAll(QStringLiteral("--no")))
        args << QStringLiteral("--no");
    if (flags.removeAll(QStringLiteral("MISSING")))
        file = env.root() + QStringLiteral("/missing.txt");
    args << QStringLiteral("import") << kBook << file << flags;
    QCOMPARE(test::runCli(args).status, exitCode);
    QCOMPARE(env.project().chapters[1], chapter1);
}

void TestImportDriver::cliTagParagraphs_data() {
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("texts"); // Chapter1, Chapter2, End Matter afterwards
    // The texts as the import leaves them, untagged.
    const QString one = kBreak + QStringLiteral("<h2 id=\"chap1\">One</h2>\r\nFirst &amp; second.\r\n");
    const QString two = kBreak + QStringLiteral("<h2 id=\"chap2\">Two</h2>\r\nA &lt; B.\r\n");
    // Style B tags paragraphs with the flush paragraph tag set in cliTagParagraphs.
    const QString oneTagged =
        kBreak +
        QStringLiteral("<h2 id=\"chap1\">One</h2>\r\n<p class=\"flush\">First &amp; second.</p>\r\n");
    const QString twoTagged =
        kBreak + QStringLiteral("<h2 id=\"chap2\">Two</h2>\r\n<p class=\"indent\">A &lt; "
                                "B.</p>\r\n");
    const QString end = QStringLiteral("End line one.\r\nEnd line two.\r\n");
    QTest::newRow("one chapter, blocked")
        << QStringList{"--chapter", "1", "--style", "B"} << 0 << QStringList{oneTagged, two, end};
    // With the default style, every chapter's paragraphs get the indent tag.
    QTest::newRow("all chapters")
        << QStringList{"--all"} << 0
        << QStringList{kBreak + QStringLiteral("<h2 id=\"chap1\">One</h2>\r\n<p class=\"indent\">First &amp; "
                                               "second.</p>\r\n"),
                       twoTagged, end};
    // The end matter's first line gets no opening tag, and its second gets the indent tag.
    QTest::newRow("end matter") << QStringList{"--end-matter"} << 0
                                << QStringList{
                                       one, two,
                                       QStringLiteral("End line one.</p>\r\n<p class=\"indent\">End line "
                                                      "two.</p>\r\n")};
    // Usage errors exit with 2 and change nothing: two targets, no target, an unknown style or a
    // chapter past 99.
    QTest::newRow("two targets") << QStringList{"--all", "--end-matter"} << 2 << QStringList{one, two, end};
    QTest::newRow("no target") << QStringList{} << 2 << QStringList{one, two, end};
    QTest::newRow("bad style") << QStringList{"--all", "--style", "i"} << 2 << QStringList{one, two, end};
    QTest::newRow("chapter 100") << QStringList{"--chapter", "100"} << 2 << QStringList{one, two, end};
    // An empty chapter is a failure, exit code 1.
    QTest::newRow("empty chapter") << QStringList{"--chapter", "3"} << 1 << QStringList{one, two, end};
}

void TestImportDriver::cliTagParagraphs() {
    QFETCH(QStringList, flags);
    QFETCH(int, exitCode);
    QFETCH(QStringList, texts);
    QS_REQUIRE_CLI();
    Env env(ProjectType::Kindle);
    env.prompter.answers << Answer::Ok << Answer::No;
    // Imports kManuscript first, so chapters 1 and 2 hold the untagged texts.
    QVERIFY(env.run(env.file(QStringLiteral("m.txt"), kManuscript)).completed());
    // The end matter is replaced with two plain lines, without a heading or a credit.
    env.store->editProjectRow(
        kBook, {{QStringLiteral("End Matter"), QStringLiteral("End line one.\r\nEnd line two.\r\n")}});
    // Known tags for indent and flush paragraphs, so the expected texts can name their classes.
    env.store->runSql(QStringLiteral("UPDATE [HTML Tags] SET [Tag] = ? WHERE [Control Name] = ?"),
                      {QStringLiteral("<p class=\"indent\">"), QStringLiteral("CmdIndentParagraph")});
    env.store->runSql(QStringLiteral("UPDATE [HTML Tags] SET [Tag] = ? WHERE [Control Name] = ?"),
                      {QStringLiteral("<p class=\"flush\">"), QStringLiteral("CmdFlushParagraph")});
    QCOMPARE(test::runCli(QStringList{QStringLiteral("tag-paragraphs"), kBook} + flags).status, exitCode);
    const ProjectRecord p = env.project();
    QCOMPARE(p.chapters[1], texts[0]);
    QCOMPARE(p.chapters[2], texts[1]);
    QCOMPARE(p.endMatter, texts[2]);
}

// The headless import on a disk that is full for the book database: every file the tool writes
// is limited to the size the book database has now (a write past it fails with EFBIG, as one on a
// full disk fails with ENOSPC). The import fails, says that the book database could not take the
// book and why, and leaves the project as it was.
void TestImportDriver::fullDiskNamesItsCause() {
    QS_REQUIRE_CLI();
    Env env(ProjectType::Kindle);
    QByteArray manuscript = kManuscript;
    // 45 bytes × 40,000 lines add 1,800,000 bytes, so storing the row needs the database file to
    // grow.
    manuscript += QByteArray("A line of the book that makes the row grow.\r\n").repeated(40000);
    const QString path = env.file(QStringLiteral("m.txt"), manuscript);
    // The limit is the database's present size, read before the import starts.
    const rlim_t limit = rlim_t(QFileInfo(readLinkLine(env.paths.linkFile())).size());
    QProcess cli;
    cli.setProgram(test::cliPath());
    cli.setArguments({QStringLiteral("import"), kBook, path});
    // Runs in the child process before it executes the tool.
    cli.setChildProcessModifier([limit] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The soft and hard limits are the same.
        const rlimit l{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &l);
    });
    cli.start();
    // Waits up to two minutes.
    QVERIFY(cli.waitForFinished(120000));
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    QCOMPARE(cli.exitCode(), 1);
    // On the console the message's parts are separated by \n\n rather than the dialog's \r\n\r\n.
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    // SQLite names ENOSPC "database or disk is full" and EFBIG "disk I/O error".
    QVERIFY2(
        err.contains(kError + QStringLiteral("\n\nThe book could not be stored in the book database: ")) &&
            (err.contains(QStringLiteral("disk is full")) || err.contains(QStringLiteral("disk I/O error"))),
        qPrintable(err));
    QVERIFY(unchanged(env.project()));
}

QTEST_GUILESS_MAIN(TestImportDriver)
#include "tst_importdriver.moc"
