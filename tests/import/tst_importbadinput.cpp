// Manuscripts the import may be given by mistake or by bad luck (empty, binary, huge, badly
// encoded, one endless line, far too many chapters) and a word processor that is missing, fails
// or hangs. Each ends with a clear message or the import's usual result, and a failed import
// leaves the texts stored before as they were.
#include "import/importdriver.h"
#include "store/projectrecord.h"
#include "support/fixtures.h"
#include "support/testenv.h"

#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

using namespace qs;

namespace {

// Project name shared by every test in this file; Env creates the project under it and unchanged()
// reads it back.
const QString kBook = QStringLiteral("Book");
// The overwrite confirmation, which is the first message of every import below, including the
// refused ones.
const QString kConfirm = QStringLiteral(
    "This operation will overwrite any existing Front Matter,\r\nChapters and End Matter for this project.");
// When this question appears in a test's message list, the import got past its file checks to its
// questions.
const QString kBlankLineQuestion = QStringLiteral("Retain/add a blank line between paragraphs after import?");
const QString kComplete = QStringLiteral("Import Complete.");

// Test environment holding one project of the given type (Kindle unless stated), with known old
// texts and the request that importProjectSource is called with.
struct Env : test::TestEnv {
    explicit Env(ProjectType type = ProjectType::Kindle) {
        addProject(kBook, type);
        // Chapter7 lies beyond any chapter these manuscripts produce. An empty Chapter7 afterwards
        // shows that an import cleared every chapter, and an unchanged one shows that nothing was
        // written.
        store->editProjectRow(kBook, {{QStringLiteral("Front Matter"), QStringLiteral("old front")},
                                      {QStringLiteral("Chapter1"), QStringLiteral("old one")},
                                      {QStringLiteral("Chapter7"), QStringLiteral("old seven")},
                                      {QStringLiteral("End Matter"), QStringLiteral("old end")}});
        request.projectName = kBook;
        request.projectType = type;
        // wordProcessorProblems clears this so that the word processor is looked up on PATH
        // instead.
        request.conversion.officeProgram = QStringLiteral("/nonexistent/soffice");
    }
    // Writes the bytes under the environment's in/ folder and returns the path to hand to run().
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = root() + QStringLiteral("/in/") + name;
        writeAll(path, bytes);
        return path;
    }
    // Queues the path as the file dialog's answer, then runs the whole import with the
    // environment's store, prompter and clock. Any other answer must already be queued on the
    // prompter.
    ImportOutcome run(const QString& path) {
        prompter.files.enqueue(path);
        return importProjectSource(request, paths, *store, prompter, clock);
    }
    ProjectRecord project() { return store->loadProject(kBook).value_or(ProjectRecord{}); }
    // True only when all four texts set in the constructor are still in place.
    bool unchanged() {
        const ProjectRecord p = project();
        return p.frontMatter == QLatin1String("old front") && p.chapters[1] == QLatin1String("old one") &&
               p.chapters[7] == QLatin1String("old seven") && p.endMatter == QLatin1String("old end");
    }
    ImportRequest request;
};

// Restores PATH when a test ends, whichever way it ends.
struct PathGuard {
    // Copied when the guard is built, so the guard must exist before the test changes PATH.
    QByteArray old = qgetenv("PATH");
    ~PathGuard() { qputenv("PATH", old); }
};

} // namespace

class TestImportBadInput : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedManuscripts_data();
    void refusedManuscripts();
    void docxWithoutText();
    void invalidUtf8IsReadAsWindows1252();
    void oneLineOfTenMegabytes();
    void fiftyMegabyteManuscript();
    void fiveHundredChapterMarkers();
    void wordProcessorProblems_data();
    void wordProcessorProblems();
};

// Each row is a manuscript that the import refuses before asking anything, paired with the end of
// the message it must give.
void TestImportBadInput::refusedManuscripts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("says"); // what follows "The file <path>"
    const QString noText = QStringLiteral(" holds no text. Import operation cancelled.");
    const QString notText = QStringLiteral(
        " is not a plain text file. Save the manuscript as plain text (UTF-8 or Windows-1252) or as a Word "
        "document and import that file. Import operation cancelled.");
    // Zero bytes, so there is nothing to read.
    QTest::newRow("empty") << QByteArray() << noText;
    // A byte-order mark, spaces, a tab and line breaks still count as no text.
    QTest::newRow("blank lines and a byte-order mark")
        << QByteArray("\xEF\xBB\xBF\r\n   \r\n\t\r\n\r\n") << noText;
    // The length is given because the bytes hold NULs, which would otherwise end the string early.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // Appends 4096 bytes from a fixed formula, so the file is the same on every run; i = 0 gives 7
    // and i = 1 gives 138.
    for (int i = 0; i < 4096; ++i)
        png.append(char((i * 131 + 7) & 0xff));
    QTest::newRow("binary (a picture)") << png << notText;
    // A NUL far into a file that begins as text: found wherever it is.
    QTest::newRow("text with a NUL after 3 MB")
        << (QByteArray("*C*One\r\n") + QByteArray("Words and more words.\r\n").repeated(140000) +
            QByteArray("\0", 1) + "tail\r\n")
        << notText;
    // UTF-16 is read as text (its NUL bytes are no sign of a picture), and blank UTF-16 is blank.
    QTest::newRow("UTF-16 holding only blanks")
        << QByteArray("\xFF\xFE \0\r\0\n\0\t\0\r\0\n\0", 14) << noText;
}

void TestImportBadInput::refusedManuscripts() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, says);
    Env env;
    // Named .txt, so the bytes themselves decide the outcome and no conversion is tried.
    const QString path = env.file(QStringLiteral("manuscript.txt"), bytes);
    const ImportOutcome o = env.run(path);
    QCOMPARE(o.status, ImportOutcome::Status::Failed);
    // Refused before any question, so nothing of the project changes, not even its stored answer.
    QCOMPARE(env.prompter.messageTexts(), (QStringList{kConfirm, QStringLiteral("The file ") + path + says}));
    QCOMPARE(env.prompter.messages.last().title, appTitle());
    QVERIFY(env.unchanged());
    // The blank-line question was never asked, so SpaceChapters stays false and no value was
    // written for it.
    QCOMPARE(env.project().spaceChapters, false);
    QCOMPARE(env.store->projectText(kBook, QStringLiteral("SpaceChapters")), QString());
}

void TestImportBadInput::docxWithoutText() {
    // Empty paragraphs only: the text converted from it is refused like an empty text file.
    QTemporaryDir dir;
    // The archive is built with libzip in a separate temporary folder, then copied into the
    // manuscript folder under another name.
    const QByteArray zipPath = QFile::encodeName(dir.filePath(QStringLiteral("a.docx")));
    const QByteArray xml =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p/><w:p><w:r><w:t> </w:t></w:r></w:p></w:body></w:document>";
    int err = 0;
    // ZIP_TRUNCATE empties any archive already at the path.
    zip_t* z = zip_open(zipPath.constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    QVERIFY(z);
    // With 0 as the last argument, libzip does not free the buffer. The buffer is read when
    // zip_close writes the archive, so xml must stay alive until then. word/document.xml is the
    // archive's only entry.
    zip_file_add(z, "word/document.xml", zip_source_buffer(z, xml.constData(), zip_uint64_t(xml.size()), 0),
                 0);
    QCOMPARE(zip_close(z), 0);
    QFile docx(QFile::decodeName(zipPath));
    QVERIFY(docx.open(QIODevice::ReadOnly));

    Env env;
    const ImportOutcome o = env.run(env.file(QStringLiteral("draft.docx"), docx.readAll()));
    QCOMPARE(o.status, ImportOutcome::Status::Failed);
    // The message names the converted text file rather than draft.docx, because the emptiness is
    // found in the text that the .docx became.
    QCOMPARE(env.prompter.messageTexts(),
             (QStringList{kConfirm, QStringLiteral("The file ") + convertedTextPath(env.paths, kBook) +
                                        QStringLiteral(" holds no text. Import operation cancelled.")}));
    QVERIFY(env.unchanged());
}

void TestImportBadInput::invalidUtf8IsReadAsWindows1252() {
    Env env;
    // Windows-1252 bytes that are no UTF-8: é, è, û, the em dash and curly quotes.
    const QByteArray manuscript = "Front\r\n*C*Caf\xe9\r\nCr\xe8me br\xfbl\xe9\x65 \x97 \x93quoted\x94.\r\n"
                                  "*E*End\r\nNote.\r\n";
    const ImportOutcome o = env.run(env.file(QStringLiteral("cp1252.txt"), manuscript));
    QVERIFY(o.completed());
    const ProjectRecord p = env.project();
    // The chapter title is decoded as well, so the heading ends with é.
    QVERIFY2(p.chapters[1].contains(QStringLiteral("Caf\u00e9</h2>")), qPrintable(p.chapters[1]));
    QVERIFY2(p.chapters[1].contains(QStringLiteral("Cr\u00e8me br\u00fbl\u00e9e")),
             qPrintable(p.chapters[1]));
    QVERIFY(p.chapters[1].contains(QStringLiteral("\u201cquoted\u201d")));
    // No U+FFFD replacement character appears: every byte was mapped to a character rather than
    // dropped.
    QVERIFY(!p.chapters[1].contains(QChar(0xfffd)));
    QCOMPARE(p.chapters[7], QString()); // an import replaces every chapter
}

void TestImportBadInput::oneLineOfTenMegabytes() {
    Env env;
    // The word is 14 bytes, so 10 MiB / 14 gives 748,982 copies and a line of 10,485,748 bytes
    // with no line break in it.
    const QByteArray word("Lorem & ipsum ");
    const QByteArray line = word.repeated(10 * 1024 * 1024 / word.size());
    const QByteArray manuscript =
        "Front\r\n*C*Long\r\n" + line + "\r\n*C*Short\r\nA line.\r\n*E*End\r\nNote.\r\n";
    const ImportOutcome o = env.run(env.file(QStringLiteral("long.txt"), manuscript));
    QVERIFY(o.completed());
    QCOMPARE(o.chapterCount, 2);
    const ProjectRecord p = env.project();
    // Every ampersand of the line escaped, nothing cut.
    QCOMPARE(p.chapters[1].count(QStringLiteral("Lorem &amp; ipsum")), line.size() / word.size());
    QVERIFY(p.chapters[2].contains(QStringLiteral("A line.")));
}

void TestImportBadInput::fiftyMegabyteManuscript() {
    Env env;
    QByteArray manuscript = "The Book\r\nBy Someone\r\n";
    // Reserving about 52 MiB up front spares the array from growing many times while the 99
    // chapters are appended.
    manuscript.reserve(52 * 1024 * 1024);
    const QByteArray para =
        "She said <yes> & walked on, along the shore, for a long time and further on.\r\n";
    // The paragraph is 78 bytes, so 52,428,800 / 99 / 78 gives 6789 paragraphs per chapter and
    // about 52.4 MB of paragraphs in all.
    const int perChapter = 50 * 1024 * 1024 / 99 / para.size();
    for (int k = 1; k <= 99; ++k) {
        manuscript += "*C*Chapter " + QByteArray::number(k) + "\r\n";
        // A line unique to each chapter, so the checks below can tell the chapters apart.
        manuscript += "Marker of chapter " + QByteArray::number(k) + ".\r\n";
        manuscript += para.repeated(perChapter);
    }
    manuscript += "*E*About the Author\r\nLast words.\r\n";
    // Checks the arithmetic above: the manuscript must pass 50 million bytes.
    QVERIFY(manuscript.size() > 50 * 1000 * 1000);
    const ImportOutcome o = env.run(env.file(QStringLiteral("big.txt"), manuscript));
    // Frees the manuscript's memory before the project is loaded back.
    manuscript.clear();
    QVERIFY(o.completed());
    QCOMPARE(o.chapterCount, 99);
    const ProjectRecord p = env.project();
    for (int k : {1, 50, 99}) {
        QVERIFY(p.chapters[k].contains(QStringLiteral("Marker of chapter %1.").arg(k)));
        // Each chapter holds all 6789 paragraphs with <, > and & escaped, none lost or moved into
        // a neighbouring chapter.
        QCOMPARE(p.chapters[k].count(QStringLiteral("&lt;yes&gt; &amp; walked")), perChapter);
    }
    QVERIFY(p.endMatter.contains(QStringLiteral("Last words.")));
    // Only the confirmation, the blank-line question and the completion appear; the size raises no
    // extra message.
    QCOMPARE(env.prompter.messageTexts(), (QStringList{kConfirm, kBlankLineQuestion, kComplete}));
}

void TestImportBadInput::fiveHundredChapterMarkers() {
    Env env;
    // 500 markers, each followed by one line of text, far past the project's 99 chapters.
    QByteArray manuscript = "Front\r\n";
    for (int k = 1; k <= 500; ++k)
        manuscript +=
            "*C*Part " + QByteArray::number(k) + "\r\nText of part " + QByteArray::number(k) + ".\r\n";
    manuscript += "*E*Notes\r\nA note.\r\n";
    const ImportOutcome o = env.run(env.file(QStringLiteral("many.txt"), manuscript));
    QVERIFY(o.completed());
    // The import still completes and reports 99 chapters.
    QCOMPARE(o.chapterCount, 99);
    const ProjectRecord p = env.project();
    QVERIFY(p.chapters[99].contains(QStringLiteral("<h2 id=\"chap99\">Part 99</h2>")));
    QVERIFY(p.chapters[99].contains(QStringLiteral("Text of part 99.")));
    QVERIFY(!p.chapters[99].contains(QStringLiteral("Part 100")));
    // The 100th marker heads the end matter; everything after it, markers included, is end matter.
    QVERIFY2(p.endMatter.contains(QStringLiteral("Part 100</h2>")), qPrintable(p.endMatter.left(400)));
    // Markers after the 100th are not turned into headings: the literal *C* stays in the end
    // matter text.
    QVERIFY(p.endMatter.contains(QStringLiteral("*C*Part 500")));
    QVERIFY(p.endMatter.contains(QStringLiteral("Text of part 500.")));
    QVERIFY(p.endMatter.contains(QStringLiteral("A note.")));
}

void TestImportBadInput::wordProcessorProblems_data() {
    QTest::addColumn<QByteArray>("script"); // empty: no word processor on PATH
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("fails") << QByteArray(
        "#!/bin/sh\necho 'Error: source file could not be loaded' >&2\nexit 3\n");
    // Sleeps 60 s, far beyond the 1000 ms limit that the test sets.
    QTest::newRow("hangs") << QByteArray("#!/bin/sh\nexec /bin/sleep 60\n");
    // Exits with success yet leaves no converted file.
    QTest::newRow("ends without writing") << QByteArray("#!/bin/sh\nexit 0\n");
}

void TestImportBadInput::wordProcessorProblems() {
    QFETCH(QByteArray, script);
    Env env;
    // Must be built before the qputenv below, because it copies PATH when it is built.
    PathGuard path;
    QTemporaryDir tools;
    // The word processor is looked up on PATH, which holds only the stand-in (or nothing).
    if (!script.isEmpty()) {
        const QString program = tools.filePath(QStringLiteral("soffice"));
        QVERIFY(test::TestEnv::writeAll(program, script));
        // The execute bit makes the script runnable through the PATH lookup.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // PATH holds only the temporary folder, which is empty when the row has no script, so no other
    // program on the machine can be found.
    qputenv("PATH", QFile::encodeName(tools.path()));
    // Clearing the configured program makes findOfficeProgram search PATH, and the 1000 ms limit
    // keeps the "hangs" row short.
    env.request.conversion.officeProgram.clear();
    env.request.conversion.timeLimitMs = 1000;
    // A program is found exactly when the row wrote a script.
    QCOMPARE(findOfficeProgram(env.request.conversion).isEmpty(), script.isEmpty());

    // The .doc fixture needs a word processor to convert it, so every row reaches the conversion
    // step.
    const ImportOutcome o = env.run(
        env.file(QStringLiteral("draft.doc"), test::readFixture(QStringLiteral("import/manuscript.doc"))));
    QCOMPARE(o.status, ImportOutcome::Status::Failed);
    QCOMPARE(env.prompter.messageTexts(), (QStringList{kConfirm, conversionFailedMessage()}));
    // Every busy indicator that was turned on is turned off again, even when the conversion hangs
    // or fails.
    QCOMPARE(env.prompter.busyOn, env.prompter.busyOff);
    QVERIFY(env.unchanged());
    // A failed conversion leaves no converted text behind.
    QVERIFY(!QFileInfo::exists(convertedTextPath(env.paths, kBook)));
}

QTEST_GUILESS_MAIN(TestImportBadInput)
#include "tst_importbadinput.moc"
