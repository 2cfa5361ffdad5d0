// `quillstead-cli copy-books TARGET` between a book database file and a database on the test
// server: a round trip gives back every column exactly (Null stays Null, an empty text stays empty,
// numbers stay numbers), names the target already holds are left out and reported, and a target that
// cannot be reached gets nothing.
#include "support/runcli.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "support/testserver.h"

#include "project/projecttype.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

QVariant nullText() {
    return QVariant(QMetaType::fromType<QString>());
}

// A stored value as a test message shows it: Null and the empty text, and the type of a number,
// are told apart.
QString described(const QVariant& v) {
    if (!v.isValid())
        return QStringLiteral("(invalid)");
    const QString type = QString::fromLatin1(v.metaType().name());
    if (v.isNull())
        return QStringLiteral("Null %1").arg(type);
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        return QStringLiteral("QString of %1 characters \"%2\"").arg(text.size()).arg(text.left(40));
    }
    return QStringLiteral("%1 %2").arg(type, v.toString());
}

// Whether two stored values are the same: both Null or neither, of the same type, equal.
bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isValid() != b.isValid() || a.metaType() != b.metaType() || a.isNull() != b.isNull())
        return false;
    return a.isNull() || a == b;
}

// The first column in which two rows differ, said in words; the empty text when they are the same.
QString rowDifference(const ColumnValues& expected, const ColumnValues& actual) {
    if (expected.size() != actual.size())
        return QStringLiteral("%1 columns, expected %2").arg(actual.size()).arg(expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (expected[i].first != actual[i].first)
            return QStringLiteral("column %1 is '%2', expected '%3'")
                .arg(i)
                .arg(actual[i].first, expected[i].first);
        const QVariant& e = expected[i].second;
        const QVariant& a = actual[i].second;
        if (sameValue(e, a))
            continue;
        QString where;
        if (e.typeId() == QMetaType::QString && a.typeId() == QMetaType::QString) {
            const QString et = e.toString(), at = a.toString();
            qsizetype k = 0;
            while (k < et.size() && k < at.size() && et[k] == at[k])
                ++k;
            where = QStringLiteral(" (first difference at character %1)").arg(k);
        }
        return QStringLiteral("column '%1' holds %2, expected %3%4")
            .arg(expected[i].first, described(a), described(e), where);
    }
    return {};
}

// Every row of a book database, by project name.
QMap<QString, ColumnValues> rowsOf(Store& store, QString* failed) {
    QMap<QString, ColumnValues> rows;
    for (const QString& name : store.projectNames()) {
        QString error;
        const std::optional<ColumnValues> row = store.projectRow(name, &error);
        if (!row) {
            *failed = QStringLiteral("the row of '%1' cannot be read: %2").arg(name, error);
            return {};
        }
        rows.insert(name, *row);
    }
    return rows;
}

// Each project of `expected` in `actual` with the same row: the empty text, or what differs.
QString sameRows(const QMap<QString, ColumnValues>& expected, const QMap<QString, ColumnValues>& actual) {
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key()))
            return QStringLiteral("'%1' is missing").arg(it.key());
        const QString difference = rowDifference(it.value(), actual.value(it.key()));
        if (!difference.isEmpty())
            return QStringLiteral("'%1': %2").arg(it.key(), difference);
    }
    return {};
}

// What copy-books prints for the names it copied.
QString copiedLines(const QStringList& names) {
    QString out;
    for (const QString& name : names)
        out += QStringLiteral("copied\t") + name + QLatin1Char('\n');
    return out;
}

// Pieces of a manuscript that a database could get wrong: Windows and bare line ends, tabs,
// straight and curly quotes, SQL's own marks, letters of several scripts, emoji made of several
// code points, and spaces at the ends of lines.
const QStringList& textPieces() {
    static const QStringList pieces{
        QStringLiteral("She said, \"It's late\" — and “left” at once.\r\n"),
        QStringLiteral("Name\tDate\tPlace\r\nO'Brien\t1921\tCork\r\n"),
        QStringLiteral("Ærøskøbing, Київ, "
                       "東京, القاهرة, "
                       "Αθήνα\r\n"),
        QStringLiteral("A book 📚, a pen ✍️, a flag "
                       "🏳️‍🌈, a family "
                       "👩‍👩‍👧.\n"),
        QStringLiteral("'); DROP TABLE Books; -- [brackets] {braces} \\backslash\\ %percent% _under_\r\n"),
        QStringLiteral("     Indented with five spaces, and two after   \r\n\r\n"),
        QStringLiteral("<p class=\"center\">&nbsp;&amp;&lt;&gt;</p>\r\n"),
    };
    return pieces;
}

// A chapter of about `bytes` bytes of UTF-8, different for each chapter number.
QString chapterText(int n, qsizetype bytes) {
    QString text = QStringLiteral("<h2 id=\"chap%1\">Chapter %1</h2>\r\n").arg(n);
    qsizetype size = text.toUtf8().size();
    const QStringList& pieces = textPieces();
    for (int i = 0; size < bytes; ++i) {
        const QString piece = QString::number(i) + QLatin1Char(' ') + pieces[(n + i) % pieces.size()];
        size += piece.toUtf8().size();
        text += piece;
    }
    return text;
}

// The long book: 99 chapters of about 8 MB in all, chapters 7 and 50 empty, 13 and 98 Null.
ColumnValues longBook(const QString& name, qsizetype* textBytes) {
    ColumnValues row{{QStringLiteral("ProjectName"), name},
                     {QStringLiteral("Title"), QStringLiteral("“Best” \t[Draft]")},
                     {QStringLiteral("Subtitle"), QString(QLatin1String(""))},
                     {QStringLiteral("Author"), QStringLiteral("Seán O'Brien")},
                     {QStringLiteral("ProjectType"), projectTypeText(ProjectType::Epub)},
                     {QStringLiteral("Front Matter"), chapterText(0, 4000)},
                     {QStringLiteral("End Matter"), QStringLiteral("The end.\r\n\r\n\r\n")},
                     {QStringLiteral("Title FontSize"), qlonglong(24)},
                     {QStringLiteral("Author FontSize"), qlonglong(0)},
                     {QStringLiteral("FontSize"), qlonglong(-3)},
                     {QStringLiteral("ChapterBlankLines"), qlonglong(2147483647)},
                     {QStringLiteral("ShowContents"), qlonglong(0)},
                     {QStringLiteral("SpaceChapters"), qlonglong(1)},
                     {QStringLiteral("Language"), nullText()},
                     {QStringLiteral("ePUB Version"), QStringLiteral("3")}};
    *textBytes = 0;
    for (int n = 1; n <= 99; ++n) {
        QVariant text;
        if (n == 7 || n == 50)
            text = QString(QLatin1String(""));
        else if (n == 13 || n == 98)
            text = nullText();
        else
            text = chapterText(n, 84000 + 37 * n);
        *textBytes += text.toString().toUtf8().size();
        row.append({schema::chapterColumn(n), text});
    }
    return row;
}

// Short projects: fields Null, empty or set, number columns unset, set, or at the ends of their range.
QList<ColumnValues> shortBooks() {
    return {
        {{QStringLiteral("ProjectName"), QStringLiteral("Ærøskøbing")},
         {QStringLiteral("Title"), QString(QLatin1String(""))},
         {QStringLiteral("Subtitle"), nullText()},
         {QStringLiteral("Author"), QStringLiteral("Søren Kierkegård")},
         {QStringLiteral("Front Matter"), QStringLiteral("\r\n")},
         {QStringLiteral("Chapter1"), chapterText(1, 3000)}},
        {{QStringLiteral("ProjectName"), QStringLiteral("中文书")},
         {QStringLiteral("Title"), QStringLiteral("红楼梦")},
         {QStringLiteral("ProjectType"), projectTypeText(ProjectType::Kindle)},
         {QStringLiteral("Chapter1"), QStringLiteral("第一回\r\n\t“")},
         {QStringLiteral("Title FontSize"), qlonglong(-2147483647 - 1)},
         {QStringLiteral("BlankPageBeforeChap1"), qlonglong(1)},
         {QStringLiteral("ShowHeaderText"), qlonglong(0)},
         {QStringLiteral("Chapter Title FontSize"), qlonglong(18)}},
        {{QStringLiteral("ProjectName"), QStringLiteral("Книга")},
         {QStringLiteral("Title"), QStringLiteral("Война и "
                                                  "мир")},
         {QStringLiteral("ProjectType"), projectTypeText(ProjectType::Print)},
         {QStringLiteral("Language"), QStringLiteral("ru")},
         {QStringLiteral("Buffer"), QStringLiteral("NULL")},
         {QStringLiteral("ISBN13"), QStringLiteral("0")},
         {QStringLiteral("SpaceChapters"), qlonglong(0)}},
    };
}

const QString kLongName = QStringLiteral("O'Brien's \"Best\" [Draft]; 2");

// Opens a store on a book database alone; a failure fails the test.
bool openBooks(Store& store, const QString& books, bool create = false) {
    QString error;
    if (store.openBooksOnly(books, create, &error))
        return true;
    QTest::qFail(qPrintable(QStringLiteral("cannot open %1: %2").arg(books, error)), __FILE__, __LINE__);
    return false;
}

// A name the test server has no database of.
QString missingServerDatabase() {
    QUrl url(testServerAddress());
    url.setPath(QStringLiteral("/qs_test_no_such_database"));
    return url.toString();
}

} // namespace

class TestServerCopyBooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void roundTripKeepsEveryColumn();
    void namesAlreadyThereAreLeftOut_data();
    void namesAlreadyThereAreLeftOut();
    void unreachableTargetGetsNothing_data();
    void unreachableTargetGetsNothing();
};

void TestServerCopyBooks::initTestCase() {
    QString error;
    QVERIFY2(!testServerAddress(&error).isEmpty(), qPrintable(error));
    QVERIFY2(cliBuilt(), qPrintable(cliPath()));
}

// File -> server -> new file: every column of every project, the installed samples' and ours, is
// the same on the server and in the new file as in the first file.
void TestServerCopyBooks::roundTripKeepsEveryColumn() {
    TestEnv source(true, BooksKept::InAFile);
    qsizetype textBytes = 0;
    QString error;
    QVERIFY2(source.store->insertProjectRow(longBook(kLongName, &textBytes), &error), qPrintable(error));
    // The fixture is as large as its comment says.
    QVERIFY2(textBytes > 7'500'000 && textBytes < 8'500'000, qPrintable(QString::number(textBytes)));
    for (const ColumnValues& row : shortBooks())
        QVERIFY2(source.store->insertProjectRow(row, &error), qPrintable(error));
    const QStringList names = source.store->projectNames();
    QVERIFY2(names.size() >= 7, qPrintable(names.join(QLatin1String(" | "))));
    QString failed;
    const QMap<QString, ColumnValues> original = rowsOf(*source.store, &failed);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY(original.contains(kLongName));

    ServerDatabase server;
    QVERIFY2(!server.address().isEmpty(), qPrintable(server.error()));
    const ProgramRun toServer = runCli({QStringLiteral("copy-books"), server.address()});
    QVERIFY2(toServer.status == 0, qPrintable(toServer.errText()));
    QCOMPARE(toServer.outText(), copiedLines(names));
    {
        ScriptedPrompter prompter;
        Store onServer(prompter);
        QVERIFY(openBooks(onServer, server.address()));
        QCOMPARE(onServer.projectNames(), names);
        const QString difference = sameRows(original, rowsOf(onServer, &failed));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("on the server: ") + difference));
    }

    // The headless tool now runs on a data folder whose link names the server database.
    TestEnv back(true, BooksKept::InAFile);
    QVERIFY(TestEnv::writeAll(back.paths.linkFile(), server.address().toUtf8() + "\r\n"));
    QVERIFY(back.open());
    QVERIFY(back.store->booksOnServer());
    back.store->close();
    const QString file = back.root() + QStringLiteral("/Copied Books.sqlite");
    QVERIFY(!QFileInfo::exists(file));
    const ProgramRun toFile = runCli({QStringLiteral("copy-books"), file});
    QVERIFY2(toFile.status == 0, qPrintable(toFile.errText()));
    QCOMPARE(toFile.outText(), copiedLines(names));
    ScriptedPrompter prompter;
    Store copied(prompter);
    QVERIFY(openBooks(copied, file));
    QCOMPARE(copied.projectNames(), names);
    const QString difference = sameRows(original, rowsOf(copied, &failed));
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("in the new file: ") + difference));
}

// A target holding books already: the names it holds (the letter case of A to Z aside) are left out
// and named on standard error, the status is 1, and the rest are copied beside what was there.
// Letters outside A to Z in another case make another name.
void TestServerCopyBooks::namesAlreadyThereAreLeftOut_data() {
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("refused");
    const QStringList others{QStringLiteral("Earlier Book"), QStringLiteral("КНИГА"),
                             QStringLiteral("ærøskøbing")};
    const QStringList clashing{QStringLiteral("Sample Kindle Book"), QStringLiteral("SAMPLE EPUB BOOK"),
                               QStringLiteral("o'brien's \"BEST\" [draft]; 2")};
    const QStringList refused{QStringLiteral("Sample ePUB Book"), QStringLiteral("Sample Kindle Book"),
                              kLongName};
    for (const bool onServer : {false, true}) {
        const char* where = onServer ? "server" : "file";
        QTest::addRow("%s, other names", where) << onServer << others << QStringList();
        QTest::addRow("%s, names already there", where) << onServer << (others + clashing) << refused;
    }
}

void TestServerCopyBooks::namesAlreadyThereAreLeftOut() {
    QFETCH(bool, onServer);
    QFETCH(QStringList, present);
    QFETCH(QStringList, refused);
    TestEnv source(true, BooksKept::InAFile);
    QString error;
    QVERIFY2(source.store->insertProjectRow({{QStringLiteral("ProjectName"), kLongName},
                                             {QStringLiteral("Chapter1"), chapterText(1, 2000)}},
                                            &error),
             qPrintable(error));
    for (const ColumnValues& row : shortBooks())
        QVERIFY2(source.store->insertProjectRow(row, &error), qPrintable(error));
    QString failed;
    const QMap<QString, ColumnValues> original = rowsOf(*source.store, &failed);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QStringList expected;
    for (const QString& name : source.store->projectNames()) {
        if (!refused.contains(name))
            expected << name;
    }

    ServerDatabase server;
    const QString target =
        onServer ? server.address() : source.root() + QStringLiteral("/Other Books.sqlite");
    QVERIFY2(!target.isEmpty(), qPrintable(server.error()));
    QMap<QString, ColumnValues> before;
    {
        ScriptedPrompter prompter;
        Store store(prompter);
        QVERIFY(openBooks(store, target, true));
        for (const QString& name : present) {
            QVERIFY2(store.insertProject(name, {{QStringLiteral("Author"), QStringLiteral("kept")}}, &error),
                     qPrintable(error));
        }
        before = rowsOf(store, &failed);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    const ProgramRun run = runCli({QStringLiteral("copy-books"), target});
    QCOMPARE(run.status, refused.isEmpty() ? 0 : 1);
    QCOMPARE(run.outText(), copiedLines(expected));
    for (const QString& name : refused) {
        const QString line =
            QStringLiteral("Not copied: '%1' is already in the book database '%2'.").arg(name, target);
        QVERIFY2(run.errText().contains(line), qPrintable(run.errText()));
    }
    QCOMPARE(run.errText().count(QLatin1String("Not copied:")), refused.size());

    ScriptedPrompter prompter;
    Store store(prompter);
    QVERIFY(openBooks(store, target));
    QCOMPARE(store.projectNames(), present + expected);
    const QMap<QString, ColumnValues> after = rowsOf(store, &failed);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    // What was there is untouched; what came is the source's row.
    QString difference = sameRows(before, after);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    QMap<QString, ColumnValues> came;
    for (const QString& name : expected)
        came.insert(name, original.value(name));
    difference = sameRows(came, after);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// A target that cannot be opened: the status is 1, the message names it, nothing is reported copied
// and nothing is left where it pointed.
void TestServerCopyBooks::unreachableTargetGetsNothing_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("database missing on the server") << QStringLiteral("server");
    QTest::newRow("folder") << QStringLiteral("folder");
    QTest::newRow("file in a missing folder") << QStringLiteral("missing folder");
}

void TestServerCopyBooks::unreachableTargetGetsNothing() {
    QFETCH(QString, kind);
    TestEnv source(true, BooksKept::InAFile);
    const QString folder = source.root() + QStringLiteral("/Target");
    QVERIFY(QDir().mkpath(folder));
    QString target;
    if (kind == QLatin1String("server"))
        target = missingServerDatabase();
    else if (kind == QLatin1String("folder"))
        target = folder;
    else
        target = folder + QStringLiteral("/missing/Books.sqlite");
    QVERIFY(!target.isEmpty());

    const ProgramRun run = runCli({QStringLiteral("copy-books"), target});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.outText(), QString());
    QVERIFY2(run.errText().contains(QStringLiteral("'%1'").arg(target)), qPrintable(run.errText()));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    if (kind == QLatin1String("server")) {
        QString error;
        QVERIFY2(!runOnServer(target, QStringLiteral("SELECT 1"), &error), "the missing database appeared");
    }
}

QTEST_GUILESS_MAIN(TestServerCopyBooks)
#include "tst_servercopybooks.moc"
