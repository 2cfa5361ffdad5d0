// The store: lookups, row edits, project list and counting, on a freshly installed data folder.
#include "support/testenv.h"

#include "project/installation.h"
#include "store/schema.h"

#include <QSqlQuery>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace qs;
using namespace qs::test;

// Qt Test runs each private slot below as its own test. A slot with a _data partner runs once for
// each row that partner adds, and reads the row's values with QFETCH. Every test except
// nullToEmpty and fileExists builds its own TestEnv, so no test sees another's edits.
class TestStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void installationSeedsTables();
    void lookupValue_data();
    void lookupValue();
    void lookupOfMissingColumnShowsError();
    void namesWithApostrophesAreBoundNotSpliced();
    void countProjectsNamedIgnoresCase();
    void editOfMissingProjectFails();
    void killedWriterLeavesOldOrNewText_data();
    void killedWriterLeavesOldOrNewText();
    void duplicateRowCopiesAllButFirstColumn();
    void textsRoundTripExactly_data();
    void textsRoundTripExactly();
    void bookDatabaseWithFewerColumnsLoads();
    void fieldsOnlyLeavesTheLongTextsOut();
    void everyWriteIsCounted();
    void conditionalEditWritesOnlyTheRowAsRead_data();
    void conditionalEditWritesOnlyTheRowAsRead();
    void deletedProjectLeavesNoTextInTheFile_data();
    void deletedProjectLeavesNoTextInTheFile();
    void nullToEmpty();
    void fileExists();
};

// Checks the seeded state. The project names must equal the sample list, the current project must
// be the sample project, the fixed tables must hold their seeded rows, and opening must raise no
// prompt.
void TestStore::installationSeedsTables() {
    TestEnv env;
    QVERIFY(env.store->isOpen());
    QStringList samples;
    for (const SampleProject& sample : sampleProjects())
        samples << sample.name;
    // QCOMPARE on two QStringLists also compares order, so the names must come back in
    // sampleProjects() order.
    QCOMPARE(env.store->projectNames(), samples);
    QCOMPARE(env.store->currentProject(), sampleProjectName());
    QVERIFY(env.store->tableRows(QStringLiteral("Print Settings")).size() >= 7);
    // HTML Tags must have this exact count, while Print Settings and Font List are only checked
    // for having enough rows.
    QCOMPARE(env.store->tableRows(QStringLiteral("HTML Tags")).size(), 26);
    QVERIFY(!env.store->tableRows(QStringLiteral("Font List")).isEmpty());
    QCOMPARE(env.store->lookupText(QStringLiteral("DefaultImageWidthPct"), QStringLiteral("Settings")),
             QStringLiteral("100"));
    // The prompter records every message the store would show, so an empty list means the install
    // raised no dialog.
    QVERIFY(env.prompter.messages.isEmpty());
}

// Each row gives lookupText a column, a table, an optional key column and key value, and the text
// expected back. An empty expected text covers both a row that is missing and a value that is
// empty.
void TestStore::lookupValue_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // The column is given bracketed and in lower case, yet it still finds the Tag column, so
    // column names match whatever their case.
    QTest::newRow("bracketed column, any case") << "[tag]"
                                                << "HTML Tags"
                                                << "Control Name" << QVariant("CmdBold") << "<b>";
    // A key value that no row has gives empty text and not an error, because the test also
    // requires that no message was shown.
    QTest::newRow("key no row has") << "Tag"
                                    << "HTML Tags"
                                    << "Control Name" << QVariant("CmdNothing") << "";
    QTest::newRow("print setting") << "PageWidth"
                                   << "Print Settings"
                                   << "TrimSize" << QVariant("6x9") << "6";
    // An empty key column and an invalid QVariant ask for a lookup without a key, and the
    // lower-case table name still resolves.
    QTest::newRow("settings without key") << "[adobe previewer]"
                                          << "settings"
                                          << "" << QVariant() << "";
    QTest::newRow("books by exact name")
        << "[Title]"
        << "Books"
        << "ProjectName" << QVariant("Sample ePUB Book") << "The Canterville Ghost";
    // The key value is compared with its case, unlike column names: the lower-case project name
    // matches no row.
    QTest::newRow("books name differing in case") << "[Title]"
                                                  << "Books"
                                                  << "ProjectName" << QVariant("sample epub book") << "";
}

void TestStore::lookupValue() {
    QFETCH(QString, column);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TestEnv env;
    // lookupText returns text, so a missing row and an empty value both compare equal to the
    // expected empty string.
    QCOMPARE(env.store->lookupText(column, table, key, value), expected);
    QVERIFY(env.prompter.messages.isEmpty());
}

// For an unknown column, LookupValue returns an invalid QVariant and shows exactly one message.
// That message carries the app title and names the column.
void TestStore::lookupOfMissingColumnShowsError() {
    TestEnv env;
    const QVariant v = env.store->LookupValue(QStringLiteral("[NoSuchColumn]"), QStringLiteral("Settings"));
    QVERIFY(!v.isValid());
    // NullToEmpty turns the invalid result into an empty string, which is what callers read.
    QCOMPARE(NullToEmpty(v), QString());
    QCOMPARE(env.prompter.messages.size(), 1);
    QVERIFY(env.prompter.lastMessage().contains(QStringLiteral("NoSuchColumn"), Qt::CaseInsensitive));
    QCOMPARE(env.prompter.messages.first().title, appTitle());
    // A name that cannot be quoted safely never reaches the database.
    env.store->LookupValue(QStringLiteral("x] FROM Settings; DROP TABLE [Settings"),
                           QStringLiteral("Settings"));
    // The injected name raises a second message instead of running. Settings still having rows
    // afterwards shows the DROP never ran.
    QCOMPARE(env.prompter.messages.size(), 2);
    QVERIFY(!env.store->tableRows(QStringLiteral("Settings")).isEmpty());
}

// The name mixes apostrophes, double quotes, a semicolon and a comment marker, so splicing it into
// SQL text would break or change the statement. addProject, runSql with ? placeholders,
// lookupText, editProjectRow and loadProject must all find the same row.
void TestStore::namesWithApostrophesAreBoundNotSpliced() {
    TestEnv env;
    const QString name = QStringLiteral("O'Brien's \"Best\" Book; --");
    env.addProject(name, ProjectType::Kindle);
    QVERIFY(env.store->runSql(QStringLiteral("UPDATE [Books] SET [Subtitle] = ? WHERE [ProjectName] = ?"),
                              {QStringLiteral("It's here"), name}));
    QCOMPARE(env.store->lookupText(QStringLiteral("Subtitle"), QStringLiteral("Books"),
                                   QStringLiteral("ProjectName"), name),
             QStringLiteral("It's here"));
    // A CR LF pair inside the value must come back unchanged.
    QVERIFY(env.store->editProjectRow(name, {{QStringLiteral("Header"), QStringLiteral("a\r\nb")}}));
    const auto rec = env.store->loadProject(name);
    QVERIFY(rec.has_value());
    QCOMPARE(rec->header, QStringLiteral("a\r\nb"));
    // ProjectType::Kindle is stored in the row as the text "Kindle eBook".
    QCOMPARE(rec->projectType, QStringLiteral("Kindle eBook"));
}

// The test requires case-insensitive matching beyond ASCII: the lower-case accented name must
// match the project added with an upper-case accented letter.
void TestStore::countProjectsNamedIgnoresCase() {
    TestEnv env;
    env.addProject(QStringLiteral("Émile's Story"));
    QCOMPARE(env.store->CountProjectsNamed(QStringLiteral("ProjectName"), QStringLiteral("SAMPLE epub BOOK")),
             1);
    QCOMPARE(env.store->CountProjectsNamed(QStringLiteral("ProjectName"), QStringLiteral("émile's story")),
             1);
    // A name that no project has counts as 0 and does not fail.
    QCOMPARE(env.store->CountProjectsNamed(QStringLiteral("ProjectName"), QStringLiteral("Other")), 0);
}

// editProjectRow reports a missing project through its return value and its error text. runSql
// treats an UPDATE that matches no row as success and shows no message.
void TestStore::editOfMissingProjectFails() {
    TestEnv env;
    QString error;
    // error is an optional out parameter, and passing its address asks for the reason of the
    // failure.
    QVERIFY(!env.store->editProjectRow(QStringLiteral("Nobody"),
                                       {{QStringLiteral("Title"), QStringLiteral("x")}}, &error));
    QVERIFY(!error.isEmpty());
    // RunSql on a missing project changes nothing and says nothing.
    env.store->runSql(QStringLiteral("UPDATE [Books] SET [Title] = ? WHERE [ProjectName] = ?"),
                      {"x", "Nobody"});
    QVERIFY(env.prompter.messages.isEmpty());
}

// In one case the child is killed after its save has committed. In the other it is killed while
// the save sits in a transaction it never commits.
void TestStore::killedWriterLeavesOldOrNewText_data() {
    QTest::addColumn<bool>("committed");
    QTest::newRow("killed after the save") << true;
    QTest::newRow("killed inside the save's transaction") << false;
}

// A program killed outright (no clean close of the database, the log not folded back into the
// file) leaves a book-sized chapter either as it was or as saved, never in between.
void TestStore::killedWriterLeavesOldOrNewText() {
    // A committed save must read back newText, and an uncommitted one oldText, never a mix of the
    // two.
    QFETCH(bool, committed);
    TestEnv env;
    const QString name = sampleProjectName();
    const QString column = QStringLiteral("Chapter7");
    // 200000 lines of 10 characters make about 2,000,000 bytes, and the new text has 2,100,000
    // characters. The chapter therefore spans many pages, so a torn write would show as a mix, and
    // the different words in each line tell the versions apart.
    const QString oldText = QStringLiteral("old line\r\n").repeated(200000); // about 2 MB
    const QString newText = QStringLiteral("new text\r\n").repeated(210000);
    QVERIFY(env.store->editProjectRow(name, {{column, oldText}}));
    // The child opens this same path, so the parent closes its own store first.
    const QString local = env.store->localDatabasePath();
    env.store->close();

    // fork gives a real process that can be ended with SIGKILL. No destructor or handler runs on
    // SIGKILL, so nothing closes the database cleanly.
    const pid_t child = fork();
    QVERIFY(child >= 0);
    // The child uses its own prompter and Store. Each failing step exits with its own code (3, 4
    // or 5), and the parent's failure message prints the status.
    if (child == 0) {
        ScriptedPrompter prompter;
        Store store(prompter);
        if (!store.open(local))
            _exit(3);
        // The save inside a transaction that is never committed: the file's, or the server's.
        if (!committed && (booksOnTestServer() ? !store.booksDatabase().transaction()
                                               : !store.runSql(QStringLiteral("BEGIN IMMEDIATE"))))
            _exit(4);
        // If the save fails, the child exits with 5. Exit code 6 after raise is reached only if
        // the signal did not end the process.
        if (!store.editProjectRow(name, {{column, newText}}))
            _exit(5);
        raise(SIGKILL);
        _exit(6);
    }
    int status = 0;
    // waitpid blocks until the child ends. The status must show death by SIGKILL and not a normal
    // exit with one of the codes above.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL,
             qPrintable(QStringLiteral("child ended with status %1").arg(status)));

    // The text is read after reopening, with whatever recovery opening performs, and it must be
    // exactly one version.
    QVERIFY(env.open());
    QCOMPARE(env.store->projectText(name, column), committed ? newText : oldText);
    // With the books on a test server, the integrity check of the local file below does not apply.
    if (booksOnTestServer())
        return; // the server's own log is not ours to check
    QSqlQuery check(env.store->database());
    // integrity_check on the attached qsbooks schema returns a single row "ok" when the file is
    // sound.
    QVERIFY(check.exec(QStringLiteral("PRAGMA qsbooks.integrity_check")) && check.next());
    QCOMPARE(check.value(0).toString(), QStringLiteral("ok"));
}

// Sets an HTML file name, a UUID and a chapter on the sample project, then duplicates it. The copy
// gets a new ID and the same title, chapter text and title font size, while its HTML file name and
// UUID read empty.
void TestStore::duplicateRowCopiesAllButFirstColumn() {
    TestEnv env;
    QVERIFY(env.store->editProjectRow(
        sampleProjectName(),
        {{QStringLiteral("HTML File Name"), QStringLiteral("/x.epub")},
         {QStringLiteral("UUID"), QStringLiteral("urn:uuid:6f1c2b1e-0000-4000-8000-000000000001")},
         {QStringLiteral("Chapter7"), QStringLiteral("seven")}}));
    QVERIFY(env.store->duplicateProjectRow(sampleProjectName(), QStringLiteral("Copy")));
    const auto a = env.store->loadProject(sampleProjectName());
    const auto b = env.store->loadProject(QStringLiteral("Copy"));
    QVERIFY(a && b);
    QVERIFY(a->id != b->id);
    QCOMPARE(b->title, a->title);
    QCOMPARE(b->chapters[7], QStringLiteral("seven"));
    QCOMPARE(b->htmlFileName, QString());
    // The original keeps its identifier; the copy's is made new at its first ePUB build.
    QCOMPARE(a->uuid, QStringLiteral("urn:uuid:6f1c2b1e-0000-4000-8000-000000000001"));
    QCOMPARE(b->uuid, QString());
    QCOMPARE(b->titleFontSize, a->titleFontSize);
    // The copy is added at the end of the project list, and the original stays in the list.
    QCOMPARE(env.store->projectNames().last(), QStringLiteral("Copy"));
    QVERIFY(env.store->projectNames().contains(sampleProjectName()));
}

// The rows cover ASCII with CR LF, curly quotes and dashes, and a character outside the Basic
// Multilingual Plane, which is a surrogate pair in QString. They also cover a no-break space with
// a tab, and 50000 repeats of a 12-character line, which is 600,000 characters.
void TestStore::textsRoundTripExactly_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QStringLiteral("Chapter One\r\n\r\nIt was late.\r\n");
    QTest::newRow("quotes and dashes")
        << QStringLiteral("\u201cYes,\u201d she said \u2014 \u2018fine\u2019\u2026");
    QTest::newRow("outside the basic plane")
        << QStringLiteral("\u0141\u00f3d\u017a \u4e2d\u6587 \U0001F600 end");
    QTest::newRow("no-break space and tab") << QStringLiteral("a\u00a0b\tc");
    QTest::newRow("long") << QStringLiteral("\u201cline\u201d \u00e9t\u00e9\r\n").repeated(50000);
}

// Long texts cross to SQLite as UTF-8 bytes. What the file holds must be the very text value the
// driver's own path stores and reads (type text, same characters), and an empty text stays
// empty, not Null.
void TestStore::textsRoundTripExactly() {
    QFETCH(QString, text);
    TestEnv env;
    const QString name = sampleProjectName();
    QVERIFY(env.store->editProjectRow(name, {{QStringLiteral("Chapter3"), text},
                                             {QStringLiteral("Chapter4"), QString()},
                                             {QStringLiteral("Copyright"), QStringLiteral("")}}));
    // Both read paths, the whole project and a single column, must return the exact text.
    QCOMPARE(env.store->loadProject(name)->chapters[3], text);
    QCOMPARE(env.store->projectText(name, QStringLiteral("Chapter3")), text);
    // As bytes: the text's UTF-8, Null as nothing.
    QCOMPARE(env.store->projectBytes(name, {QStringLiteral("Chapter4"), QStringLiteral("Chapter3")}),
             (QList<QByteArray>{QByteArray(), text.toUtf8()}));

    // What the engine itself says of the stored values.
    const auto typeOf = [](const char* column) {
        // pg_typeof reports a column's declared type even for NULL, so a CASE maps NULL to 'null'
        // to match SQLite's typeof. SQLite's typeof gives 'null' or 'text' directly.
        return booksOnTestServer()
                   ? QStringLiteral("CASE WHEN [%1] IS NULL THEN 'null' ELSE pg_typeof([%1])::text END")
                         .arg(column)
                   : QStringLiteral("typeof([%1])").arg(column);
    };
    QSqlQuery q(env.store->booksDatabase());
    // The statement asks for three column types plus Chapter3's value and length. It is passed
    // through booksSql before being prepared on booksDatabase.
    QVERIFY(q.prepare(
        env.store->booksSql(QStringLiteral("SELECT %1, [Chapter3], length([Chapter3]), %2, %3 FROM "
                                           "[Books] WHERE [ProjectName] = ?")
                                .arg(typeOf("Chapter3"), typeOf("Chapter4"), typeOf("Copyright")))));
    q.addBindValue(name);
    QVERIFY(q.exec() && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("text"));
    QCOMPARE(q.value(1).toString(), text); // read through the driver's UTF-16 path
    // SQL length() counts characters and not UTF-16 units, so it is compared with the UCS-4 size.
    // In the emoji row, the emoji is one character but two QString units.
    QCOMPARE(q.value(2).toLongLong(), qlonglong(text.toUcs4().size()));
    QCOMPARE(q.value(3).toString(), QStringLiteral("null"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("text"));
}

// A book database made elsewhere may lack columns of ours: the project still loads, the missing
// columns reading as empty.
void TestStore::bookDatabaseWithFewerColumnsLoads() {
    TestEnv env;
    // The file is created with the QSQLITE driver despite its .mdb name, and relinkBooks is given
    // this path.
    const QString path = env.root() + QStringLiteral("/older.mdb");
    {
        // The file is built on a separate connection named "older", leaving the store's
        // connections alone. The block ends before removeDatabase, so no QSqlDatabase copy is
        // still alive when the connection is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // The table has only four columns, far fewer than the store's own Books table.
        QVERIFY(q.exec(QStringLiteral("CREATE TABLE [Books] ([ID] INTEGER PRIMARY KEY, [ProjectName] TEXT, "
                                      "[Title] TEXT, [Chapter1] TEXT)")));
        QVERIFY(q.exec(
            QStringLiteral("INSERT INTO [Books] VALUES (1, 'Old', 'Old Title', 'It began \u2014 once.')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
    // relinkBooks points the store at this file, and every load below reads through it.
    QVERIFY(env.store->relinkBooks(path));
    const auto p = env.store->loadProject(QStringLiteral("Old"));
    QVERIFY(p);
    QCOMPARE(p->title, QStringLiteral("Old Title"));
    QCOMPARE(p->chapters[1], QStringLiteral("It began \u2014 once."));
    // Columns the old table lacks read as empty strings, and the load does not fail.
    QCOMPARE(p->chapters[2], QString());
    QCOMPARE(p->endMatter, QString());
    // A FieldsOnly load leaves the chapter text empty even though Chapter1 exists in this table.
    const auto fields = env.store->loadProject(QStringLiteral("Old"), Store::Texts::FieldsOnly);
    QVERIFY(fields);
    QCOMPARE(fields->title, QStringLiteral("Old Title"));
    QCOMPARE(fields->chapters[1], QString());
    // It has been given the change counter, and counts from here.
    QCOMPARE(p->changeCount, qint64(0));
    QVERIFY(
        env.store->editProjectRow(QStringLiteral("Old"), {{QStringLiteral("Title"), QStringLiteral("New")}}));
    QCOMPARE(env.store->changeCount(QStringLiteral("Old")), std::optional<qint64>(1));
    QCOMPARE(env.store->editProjectRowIf(p->id, 0, {{QStringLiteral("Title"), QStringLiteral("Stale")}}),
             Store::RowWrite::Stale);
    QCOMPARE(env.store->projectText(QStringLiteral("Old"), QStringLiteral("Title")), QStringLiteral("New"));
    // Its books were made in English as ePUB 2.0.1 books, and are kept so until the author says
    // otherwise; the accessibility fields start empty.
    QCOMPARE(p->language, QStringLiteral("en"));
    QCOMPARE(p->epubVersion, QStringLiteral("2.0.1"));
    QCOMPARE(p->accessibilitySummary, QString());
    QCOMPARE(p->accessibilityCertifier, QString());
    // editProjectRow must accept Language and ePUB Version on a row whose table was made without
    // them, and a FieldsOnly load must return the new values.
    QVERIFY(env.store->editProjectRow(QStringLiteral("Old"),
                                      {{QStringLiteral("Language"), QStringLiteral("de")},
                                       {QStringLiteral("ePUB Version"), QStringLiteral("3")}}));
    const auto changed = env.store->loadProject(QStringLiteral("Old"), Store::Texts::FieldsOnly);
    QCOMPARE(changed->language, QStringLiteral("de"));
    QCOMPARE(changed->epubVersion, QStringLiteral("3"));
}

// Writes a value into each long text and into several ordinary columns, then compares a whole load
// with a FieldsOnly load.
void TestStore::fieldsOnlyLeavesTheLongTextsOut() {
    TestEnv env;
    const QString name = sampleProjectName();
    QVERIFY(env.store->editProjectRow(name, {{QStringLiteral("Chapter1"), QStringLiteral("one")},
                                             {QStringLiteral("Front Matter"), QStringLiteral("front")},
                                             {QStringLiteral("End Matter"), QStringLiteral("end")},
                                             {QStringLiteral("Buffer"), QStringLiteral("buffer")},
                                             {QStringLiteral("Header"), QStringLiteral("head")},
                                             {QStringLiteral("HTML File Name"), QStringLiteral("/b.epub")},
                                             {QStringLiteral("Chapter Title FontSize"), 18},
                                             {QStringLiteral("ChapterTitleAlign"), QStringLiteral("left")}}));
    const auto all = env.store->loadProject(name);
    const auto fields = env.store->loadProject(name, Store::Texts::FieldsOnly);
    QVERIFY(all && fields);
    QCOMPARE(all->chapters[1], QStringLiteral("one"));
    QCOMPARE(fields->chapters[1], QString());
    QCOMPARE(fields->frontMatter, QString());
    QCOMPARE(fields->endMatter, QString());
    QCOMPARE(fields->buffer, QString());
    // Every other column reads as in the whole row, those stored after the chapters too.
    QCOMPARE(fields->header, QStringLiteral("head"));
    QCOMPARE(fields->title, all->title);
    QCOMPARE(fields->htmlFileName, QStringLiteral("/b.epub"));
    QCOMPARE(fields->chapterTitleFontSize.toInt(), 18);
    QCOMPARE(fields->chapterTitleAlign, QStringLiteral("left"));
    QCOMPARE(fields->projectType, all->projectType);
    // Reading columns as bytes asks for a project and columns that exist.
    QCOMPARE(env.store->projectBytes(name, {QStringLiteral("End Matter"), QStringLiteral("Chapter1")}),
             (QList<QByteArray>{"end", "one"}));
    QCOMPARE(env.store->projectBytes(QStringLiteral("No Such Book"), {QStringLiteral("Chapter1")}),
             std::nullopt);
    QCOMPARE(env.store->projectBytes(name, {QStringLiteral("No Such Column")}), std::nullopt);
}

// Saves leave whole freed pages as they are (the next save takes them), but a deleted project
// leaves none of its texts in the book database, not even those an earlier save replaced, and
// saves afterwards go on as before.
void TestStore::deletedProjectLeavesNoTextInTheFile_data() {
    // 0 keeps the page size the new database was made with. 4096 first rebuilds the file with
    // smaller pages, to check that the delete still leaves large pages behind.
    QTest::addColumn<int>("pageSize"); // of the book database before the delete; 0: as made
    QTest::newRow("book database as made") << 0;
    QTest::newRow("older file with 4 KB pages") << 4096;
}

void TestStore::deletedProjectLeavesNoTextInTheFile() {
    QFETCH(int, pageSize);
    // A server keeps no local file to scan, so those runs are skipped.
    if (booksOnTestServer())
        QSKIP("About the pages of a book database file; a server keeps its own.");
    TestEnv env;
    const auto pageSizeNow = [&] {
        QSqlQuery p(env.store->database());
        return p.exec(QStringLiteral("PRAGMA qsbooks.page_size")) && p.next() ? p.value(0).toInt() : -1;
    };
    if (pageSize == 0) {
        // 65536 is SQLite's largest page size.
        QCOMPARE(pageSizeNow(), 65536); // a new book database has SQLite's largest pages
    } else {
        // A new page_size only takes effect once VACUUM rebuilds the file, so both run before the
        // size is checked.
        QVERIFY(env.store->runSql(QStringLiteral("PRAGMA qsbooks.page_size = %1").arg(pageSize)));
        QVERIFY(env.store->runSql(QStringLiteral("VACUUM qsbooks")));
        QCOMPARE(pageSizeNow(), pageSize);
    }
    const QString gone = env.addProject(QStringLiteral("Gone"));
    // Each line carries a numbered marker and a phrase to search for in the raw file. 4000 lines
    // of about 35 bytes come to roughly 140 KB, more than two 64 KB pages.
    const QString secret = QStringLiteral("Lantern-%1 \u2014 the hidden draft.\r\n");
    QString text;
    for (int i = 0; i < 4000; ++i) // well past one page: the text lies in overflow pages
        text += secret.arg(i);
    QVERIFY(env.store->editProjectRow(gone, {{QStringLiteral("Chapter1"), text}}));
    // In SQLite the second save rewrites the whole row, which can leave Chapter1's earlier copy in
    // freed pages. The delete must clear those pages as well.
    QVERIFY(env.store->editProjectRow(gone, {{QStringLiteral("Chapter2"), text}}));
    QVERIFY(env.store->deleteProject(gone));

    QSqlQuery q(env.store->database());
    QVERIFY(q.exec(QStringLiteral("PRAGMA qsbooks.secure_delete")) && q.next());
    // secure_delete reads 2 (FAST) after the delete, so whatever mode the delete used does not
    // carry over to later saves.
    QCOMPARE(q.value(0).toInt(), 2); // FAST again for the saves that follow
    q.finish();
    // After the delete the file has 65536-byte pages, even when it started at 4096.
    QCOMPARE(pageSizeNow(), 65536); // the rebuilt file has the large pages
    QVERIFY(env.store->editProjectRow(sampleProjectName(),
                                      {{QStringLiteral("Chapter1"), QStringLiteral("kept")}}));
    // The path is taken before close, and the raw file is then scanned.
    const QString books = env.store->linkedBooksPath();
    env.store->close();

    // The header confirms a SQLite file. Neither the phrase nor the last marker may appear
    // anywhere in it.
    const QByteArray file = TestEnv::readAll(books);
    QVERIFY(file.startsWith("SQLite format 3"));
    QVERIFY(!file.contains("the hidden draft"));
    QVERIFY(!file.contains("Lantern-3999"));
    // After reopening, the save made after the delete must still be there, and only the sample
    // projects may remain.
    QVERIFY(env.open());
    QCOMPARE(env.store->projectText(sampleProjectName(), QStringLiteral("Chapter1")), QStringLiteral("kept"));
    QVERIFY(!env.store->projectNames().contains(gone));
    QCOMPARE(env.store->projectNames().size(), sampleProjects().size());
}

// NullToEmpty gives an empty string for an invalid QVariant and for a null QString variant.
// Otherwise it gives the value's string form, so 42 becomes "42".
void TestStore::nullToEmpty() {
    QCOMPARE(NullToEmpty(QVariant()), QString());
    QCOMPARE(NullToEmpty(QVariant(QMetaType::fromType<QString>())), QString());
    QCOMPARE(NullToEmpty(QVariant(42)), QStringLiteral("42"));
}

// FileExists is true only for a file that exists. The empty path, a directory and a missing name
// all give false.
void TestStore::fileExists() {
    QTemporaryDir dir;
    QVERIFY(!FileExists(QString()));
    QVERIFY(!FileExists(dir.path()));
    QVERIFY(!FileExists(dir.path() + QStringLiteral("/missing")));
    QVERIFY(TestEnv::writeAll(dir.path() + QStringLiteral("/f.txt"), "x"));
    QVERIFY(FileExists(dir.path() + QStringLiteral("/f.txt")));
}

// Every write of a row moves its counter on, whoever makes it and whatever it writes; a new
// project and a copy start at 0.
void TestStore::everyWriteIsCounted() {
    TestEnv env;
    const QString name = sampleProjectName();
    // changeCount returns an optional, which has a value for an existing project and none for a
    // missing one.
    const auto before = env.store->changeCount(name);
    QVERIFY(before);
    QVERIFY(env.store->editProjectRow(name, {{QStringLiteral("Title"), QStringLiteral("One")}}));
    QVERIFY(env.store->editProjectRow(
        name, {{QStringLiteral("Chapter1"), QStringLiteral("text")}, {QStringLiteral("FontSize"), 11}}));
    // Two edits, one of them with two columns, add exactly 2, so the counter moves once per write
    // and not once per column.
    QCOMPARE(env.store->changeCount(name), std::optional<qint64>(*before + 2));
    QCOMPARE(env.store->loadProject(name)->changeCount, *before + 2);
    // Both a whole load and a FieldsOnly load carry the counter.
    QCOMPARE(env.store->loadProject(name, Store::Texts::FieldsOnly)->changeCount, *before + 2);
    QVERIFY(env.store->insertProject(QStringLiteral("Fresh")));
    QCOMPARE(env.store->changeCount(QStringLiteral("Fresh")), std::optional<qint64>(0));
    QVERIFY(env.store->duplicateProjectRow(name, QStringLiteral("Copy")));
    QCOMPARE(env.store->changeCount(QStringLiteral("Copy")), std::optional<qint64>(0));
    QVERIFY(!env.store->changeCount(QStringLiteral("Nobody")));
    // The counter is ours: no command can set or show it as a project's column.
    QVERIFY(!schema::booksColumns().contains(schema::changeCountColumn()));
}

// Each row changes the id and count passed to editProjectRowIf from the values just read. The same
// pair gives Written, and a count one lower or one higher gives Stale. An id 1000 past the one
// read matches no row and gives Failed.
void TestStore::conditionalEditWritesOnlyTheRowAsRead_data() {
    QTest::addColumn<int>("idOffset");
    QTest::addColumn<int>("countOffset");
    QTest::addColumn<int>("expected");
    QTest::newRow("the row as read") << 0 << 0 << int(Store::RowWrite::Written);
    QTest::newRow("written since") << 0 << -1 << int(Store::RowWrite::Stale);
    QTest::newRow("a later count") << 0 << 1 << int(Store::RowWrite::Stale);
    QTest::newRow("a row that is gone") << 1000 << 0 << int(Store::RowWrite::Failed);
}

void TestStore::conditionalEditWritesOnlyTheRowAsRead() {
    QFETCH(int, idOffset);
    QFETCH(int, countOffset);
    QFETCH(int, expected);
    TestEnv env;
    const QString name = sampleProjectName();
    QVERIFY(env.store->editProjectRow(name, {{QStringLiteral("Title"), QStringLiteral("Stored")}}));
    const auto read = env.store->loadProject(name);
    QVERIFY(read);
    QString error;
    const Store::RowWrite r =
        env.store->editProjectRowIf(read->id + idOffset, read->changeCount + countOffset,
                                    {{QStringLiteral("Title"), QStringLiteral("Mine")}}, &error);
    // The result is compared as an int because the data column holds it as one.
    QCOMPARE(int(r), expected);
    const bool written = r == Store::RowWrite::Written;
    // Only Written changes Title and raises the counter by one. Stale and Failed leave both as
    // they were read and fill error.
    QCOMPARE(env.store->projectText(name, QStringLiteral("Title")),
             written ? QStringLiteral("Mine") : QStringLiteral("Stored"));
    QCOMPARE(env.store->changeCount(name), std::optional<qint64>(read->changeCount + (written ? 1 : 0)));
    QCOMPARE(error.isEmpty(), written);
}

// QTEST_GUILESS_MAIN makes a main without a GUI application. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
