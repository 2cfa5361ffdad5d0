// The Kindle upload file: its layout, its Windows-1252 bytes, and the button's checks.
#include "builders/frontmatter.h"
#include "builders/header.h"
#include "builders/kindleupload.h"
#include "support/fixtures.h"
#include "support/testenv.h"
#include "text/textcodec.h"

#include <QDir>
#include <QRegularExpression>
#include <QtTest>

using namespace qs;

// Covers the stamp, the fixed layout of the upload text, a full imported book written as
// Windows-1252, and the cases where makeKindleUpload refuses, asks or fails.
class TestKindleUpload : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stamp_data();
    void stamp();
    void layout();
    void importedBook();
    void refusals_data();
    void refusals();
    void overwrite_data();
    void overwrite();
    void writeFailure();
    void emptyHeaderIsRefused();
};

// A fixed locale keeps the stamp's month names the same on every machine.
static const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
// The apostrophe shows the project name reaching the file name unchanged.
static const QString kName = QStringLiteral("Tide's Turn");

// The fixtures are read with bare LF line ends and turned into the CR LF that stored texts use. A
// fixture already in CR LF would end up with CR CR LF.
static QString fixture(const QString& file) {
    return QString::fromUtf8(test::readFixture(QStringLiteral("builders/kindle-book/") + file))
        .replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

// Kindle project folder as the type choice creates it.
static QString makeFolders(test::TestEnv& env, const QString& name) {
    // The same path makeKindleUpload looks for: data folder, "Kindle Projects", then the project
    // name.
    const QString folder = env.paths.dataFolder + QStringLiteral("/Kindle Projects/") + name;
    QDir().mkpath(folder);
    return folder;
}

// The text a browser reads from the file: Windows-1252 bytes decoded, numeric references resolved.
static QString browserText(const QByteArray& bytes) {
    // Brings the file back to the text kindleUploadText built, so the two can be compared. Only
    // hexadecimal numeric references with uppercase digits are resolved, such as "&#x41;" becoming
    // "A". Named references like &amp; stay as written.
    QString s = decodeWindows1252(bytes);
    static const QRegularExpression ref(QStringLiteral("&#x([0-9A-F]+);"));
    QString out;
    qsizetype last = 0;
    // Copies the text between matches and puts the referenced character in place of each match.
    for (auto it = ref.globalMatch(s); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(s).mid(last, m.capturedStart() - last);
        const char32_t c = m.captured(1).toUInt(nullptr, 16);
        // One code point gives one or two UTF-16 units.
        out += QString::fromUcs4(&c, 1);
        last = m.capturedEnd();
    }
    // The tail after the last reference, or the whole text if there is none.
    out += QStringView(s).mid(last);
    return out;
}

void TestKindleUpload::stamp_data() {
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    // The stamp has the day without a leading zero, a short month name, a four-digit year and a
    // 24-hour time.
    QTest::newRow("afternoon") << QDateTime(QDate(2024, 3, 5), QTime(14, 7)) << kEnglish
                               << "5-Mar-2024 14:07";
    // Seconds are dropped, not rounded: 9:05:59 gives "09:05", and the hour keeps its leading
    // zero.
    QTest::newRow("early, two-digit day")
        << QDateTime(QDate(2025, 12, 24), QTime(9, 5, 59)) << kEnglish << "24-Dec-2025 09:05";
    QTest::newRow("midnight") << QDateTime(QDate(2025, 1, 1), QTime(0, 0)) << kEnglish << "1-Jan-2025 00:00";
    // The short month name comes from the locale passed in, so the expected text is built with the
    // same QLocale call.
    QTest::newRow("German month") << QDateTime(QDate(2025, 3, 1), QTime(23, 59)) << QLocale(QLocale::German)
                                  << "1-" + QLocale(QLocale::German).monthName(3, QLocale::ShortFormat) +
                                         "-2025 23:59";
}

void TestKindleUpload::stamp() {
    QFETCH(QDateTime, at);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(kindleStamp(at, locale), expected);
}

// Each piece is followed by a fixed run of line ends. The header and the front matter get two CR
// LF each, and so does every chapter. The end matter gets one before the stamp paragraph. A piece
// that already ends in CR LF keeps it, so the first chapter, which ends "</h2>\r\n", is followed
// by three CR LF.
void TestKindleUpload::layout() {
    KindleUploadParts parts;
    parts.header = QStringLiteral("<html>\r\n<head></head>");
    parts.frontMatter = QStringLiteral("<body>\r\n<p>F</p>\r\n");
    parts.chapters = {QStringLiteral("<h2 id=\"chap1\">One</h2>\r\n"),
                      QStringLiteral("<h2 id=\"chap2\">Two</h2>")};
    parts.endMatter = QStringLiteral("<p>E</p>\r\n");
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7));
    // A project without a language is an English book.
    const QString body =
        QStringLiteral("<head></head>\r\n\r\n"
                       "<body>\r\n<p>F</p>\r\n\r\n\r\n"
                       "<h2 id=\"chap1\">One</h2>\r\n\r\n\r\n"
                       "<h2 id=\"chap2\">Two</h2>\r\n\r\n"
                       "<p>E</p>\r\n\r\n"
                       "<p class=\"center\">5-Mar-2024 14:07</p>\r\n</body>\r\n</html>\r\n\r\n");
    // The language is set on the header's <html> tag in the file only.
    QCOMPARE(kindleUploadText(parts, at, kEnglish), QStringLiteral("<html lang=\"en\">\r\n") + body);
    // A language that is given is used exactly as written.
    parts.language = QStringLiteral("pt-BR");
    QCOMPARE(kindleUploadText(parts, at, kEnglish), QStringLiteral("<html lang=\"pt-BR\">\r\n") + body);
    // Without chapters and with empty pieces the frame stays the same.
    QCOMPARE(
        kindleUploadText({}, at, kEnglish),
        QStringLiteral(
            "\r\n\r\n\r\n\r\n\r\n<p class=\"center\">5-Mar-2024 14:07</p>\r\n</body>\r\n</html>\r\n\r\n"));
}

void TestKindleUpload::importedBook() {
    test::TestEnv env;
    env.addProject(kName, ProjectType::Kindle);
    const QString folder = makeFolders(env, kName);
    // Chapter 4 is never set, so the stored chapters are 1, 2, 3 and 5.
    QVERIFY(env.store->editProjectRow(
        kName, {{QStringLiteral("Title"), QStringLiteral("Zażółć — “Tide’s” Turn")},
                {QStringLiteral("Author"), QStringLiteral("Ann Łęcka")},
                {QStringLiteral("Copyright"), QStringLiteral("2026 Ann Łęcka")},
                {QStringLiteral("Chapter1"), fixture(QStringLiteral("chapter1.txt"))},
                {QStringLiteral("Chapter2"), fixture(QStringLiteral("chapter2.txt"))},
                {QStringLiteral("Chapter3"), fixture(QStringLiteral("chapter3.txt"))},
                {QStringLiteral("Chapter5"), fixture(QStringLiteral("chapter5.txt"))},
                {QStringLiteral("End Matter"), fixture(QStringLiteral("endmatter.txt"))},
                {QStringLiteral("Language"), QStringLiteral("pl")}}));
    std::optional<ProjectRecord> p = env.store->loadProject(kName);
    QVERIFY(p);

    // The header and front matter as the buttons build them, with the installed style sheet.
    const BuildOutcome header = createHeader(
        *env.store, env.prompter, {ProjectType::Kindle, {}, p->title, p->subtitle, p->author, p->publisher});
    QVERIFY(header.changed);
    QVERIFY(header.text.contains(QLatin1String("charset=windows-1252")));
    // createFrontMatter reads one typed input from the prompter, and this queues it.
    env.prompter.inputs.enqueue(QStringLiteral("center"));
    FrontMatterInputs fm;
    fm.projectName = kName;
    fm.projectType = ProjectType::Kindle;
    fm.fields.title = p->title;
    fm.fields.author = p->author;
    fm.fields.copyright = p->copyright;
    fm.endMatter = p->endMatter;
    const BuildOutcome front = createFrontMatter(*env.store, env.prompter, fm, kEnglish);
    QVERIFY(front.changed);
    QVERIFY(env.store->editProjectRow(
        kName, {{QStringLiteral("Header"), header.text}, {QStringLiteral("Front Matter"), front.text}}));
    // Clears the messages and inputs so that only the upload's messages are checked below.
    env.prompter.clear();

    const KindleUploadResult r =
        makeKindleUpload(*env.store, env.prompter, env.paths, env.clock, kName, kEnglish);
    QVERIFY(r.written);
    // The file goes in the project folder, named after the project with ".html".
    QCOMPARE(r.path, folder + QStringLiteral("/Tide's Turn.html"));
    // The path written is stored back in the project's "HTML File Name".
    QCOMPARE(env.store->projectText(kName, QStringLiteral("HTML File Name")), r.path);
    // Chapter 5 follows the empty chapter 4: it is not in the book, and the message says so.
    QCOMPARE(
        env.prompter.messageTexts(),
        QStringList{QStringLiteral("Kindle HTML File Ready to Preview with Web Browser or Kindle Previewer."
                                   "\r\n\r\nChapter 4 is empty, so the book ends before it: chapter 5 is "
                                   "not in it.")});

    const QByteArray bytes = test::TestEnv::readAll(r.path);
    // Every character is there, as its Windows-1252 byte or as a reference; chapter 5 follows
    // the empty chapter 4 and is left out.
    KindleUploadParts expectedParts{header.text,
                                    front.text,
                                    {p->chapters[1], p->chapters[2], p->chapters[3]},
                                    p->endMatter,
                                    QStringLiteral("pl")};
    // The text here matches only when every character in the code page was written as its byte and
    // every other one as a numeric reference. The expected parts hold chapters 1 to 3 and the same
    // clock time.
    QCOMPARE(browserText(bytes), kindleUploadText(expectedParts, env.clock.now(), kEnglish));
    QVERIFY(!bytes.contains("Orphan"));
    QVERIFY(bytes.contains("<p class=\"center\"><a href='#chap3'>Ending</a></p>\r\n"
                           "<p class=\"center\"><a href='#About'>About the Author</a></p>"));
    QVERIFY(!bytes.contains("chap4"));
    // No character was swapped for a question mark, as a lossy encoder would do.
    QVERIFY(!bytes.contains('?'));

    // Characters of the code page keep their single byte; the others become references.
    QVERIFY(bytes.contains("<title>Za&#x17C;\xF3&#x142;&#x107; \x97 \x93Tide\x92s\x94 Turn</title>"));
    QVERIFY(
        bytes.contains("\x93Good morning,\x94 she said&mdash;and wrote &#x3B1;&#x3B2;&#x3B3; on the board."));
    QVERIFY(bytes.contains("\x91&#x141;\xF3"
                           "d&#x17A; is far,\x92 he answered, \x91"
                           "and the road is cold &amp; long\x85\x92"));
    QVERIFY(bytes.contains("&#x3A9; marks the end; \x93na\xEFve\x94 caf\xE9 prices were \x80"
                           "4&mdash;or \xA3"
                           "3."));
    QVERIFY(
        bytes.contains("Ann &#x141;&#x119;cka writes \x97 in Krak\xF3w \x97 about \x93small\x94 things."));
    QVERIFY(bytes.contains("<p class=\"small\">Ann &#x141;&#x119;cka</p>"));

    // The frame: lines end with CR LF only, the stamp comes from the clock, the file ends as required.
    QVERIFY(!QString::fromLatin1(bytes).contains(QRegularExpression(QStringLiteral("[^\\r]\\n|\\r[^\\n]"))));
    // The Header as stored has no language; the file has the project's.
    QVERIFY(header.text.startsWith(QLatin1String("<!DOCTYPE html>\r\n<html>\r\n")));
    // The bytes on disk start with the language inserted, while the stored Header kept its bare
    // <html>.
    QVERIFY(bytes.startsWith("<!DOCTYPE html>\r\n<html lang=\"pl\">\r\n<head>\r\n\r\n<title>"));
    // The stamp comes from the test clock, so the file's ending is fixed.
    QVERIFY(bytes.endsWith("<p class=\"center\">14-Mar-2026 09:26</p>\r\n</body>\r\n</html>\r\n\r\n"));
}

void TestKindleUpload::refusals_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QString>("folder"); // relative to the data folder; empty: none made
    // With no project type there is no family folder to look for, and the same message is given.
    QTest::newRow("no type") << ProjectType::None << "";
    // The project is Kindle, but there is no "Kindle Projects" folder.
    QTest::newRow("no family folder") << ProjectType::Kindle << "";
    // The family folder exists, but only another project's folder is inside it.
    QTest::newRow("no project folder") << ProjectType::Kindle << "Kindle Projects/Other";
}

void TestKindleUpload::refusals() {
    QFETCH(ProjectType, type);
    QFETCH(QString, folder);
    test::TestEnv env;
    env.addProject(kName, type);
    if (!folder.isEmpty())
        QDir().mkpath(env.paths.dataFolder + QLatin1Char('/') + folder);
    const KindleUploadResult r =
        makeKindleUpload(*env.store, env.prompter, env.paths, env.clock, kName, kEnglish);
    // Each refusal writes nothing, shows just the one message and leaves "HTML File Name" empty.
    QVERIFY(!r.written);
    QCOMPARE(env.prompter.messageTexts(),
             QStringList{
                 QStringLiteral("Necessary Kindle subfolder structure not present.\r\nReselect Kindle as the "
                                "desired 'Project Type' from the 'Project Info' tab and try again.")});
    QCOMPARE(env.prompter.messages.first().title, QStringLiteral("Bramblecote Quillstead"));
    QVERIFY(env.store->projectText(kName, QStringLiteral("HTML File Name")).isEmpty());
}

void TestKindleUpload::overwrite_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("OK replaces") << int(Answer::Ok);
    QTest::newRow("Cancel keeps") << int(Answer::Cancel);
}

void TestKindleUpload::overwrite() {
    QFETCH(int, answer);
    test::TestEnv env;
    // Without it, a second "Kindle Projects" folder could sit beside the lowercase one made below.
    env.useOlderSample(); // no "Kindle Projects" folder beside the one made here
    env.addProject(kName, ProjectType::Kindle);
    // Folder names inside the data folder are matched ignoring letter case.
    const QString folder = env.paths.dataFolder + QStringLiteral("/kindle projects/") + kName;
    QDir().mkpath(folder);
    // The existing file sits where the upload writes, so the overwrite question is asked.
    const QString old = folder + QStringLiteral("/") + kName + QStringLiteral(".html");
    QVERIFY(test::TestEnv::writeAll(old, "old file"));
    // "HTML File Name" points elsewhere, so the test can tell whether the write updated it. The
    // Header has no <head>, which keeps the expected bytes short.
    QVERIFY(env.store->editProjectRow(
        kName, {{QStringLiteral("HTML File Name"), QStringLiteral("/elsewhere.html")},
                {QStringLiteral("Header"), QStringLiteral("<html><body>")},
                {QStringLiteral("Chapter1"), QStringLiteral("<h2 id=\"chap1\">A</h2>")}}));
    env.prompter.answers.enqueue(Answer(answer));
    const KindleUploadResult r =
        makeKindleUpload(*env.store, env.prompter, env.paths, env.clock, kName, kEnglish);
    QCOMPARE(env.prompter.messages.first().text,
             QStringLiteral("This action will overwrite the existing 'Tide's Turn.html' project file."));
    QCOMPARE(env.prompter.messages.first().buttons, Buttons::OkCancel);
    // Cancel leaves the file, the stored name and the message list as they were, with no "ready"
    // message.
    if (Answer(answer) == Answer::Cancel) {
        QVERIFY(!r.written);
        QCOMPARE(env.prompter.messages.size(), 1);
        QCOMPARE(test::TestEnv::readAll(old), QByteArray("old file"));
        QCOMPARE(env.store->projectText(kName, QStringLiteral("HTML File Name")),
                 QStringLiteral("/elsewhere.html"));
    } else {
        QVERIFY(r.written);
        QCOMPARE(r.path, old);
        // Header, then two CR LF; the empty front matter, then two more; the chapter, then two;
        // the empty end matter, then one. The chapter's CR LF run is three long because the end
        // matter adds nothing.
        QCOMPARE(test::TestEnv::readAll(old),
                 QByteArray("<html lang=\"en\"><body>\r\n\r\n\r\n\r\n<h2 id=\"chap1\">A</h2>\r\n\r\n\r\n<p "
                            "class=\"center\">14-Mar-2026 "
                            "09:26</p>\r\n</body>\r\n</html>\r\n\r\n"));
        // The path returned is the existing file in the lowercase folder, and it is now stored.
        QCOMPARE(env.store->projectText(kName, QStringLiteral("HTML File Name")), old);
    }
}

void TestKindleUpload::writeFailure() {
    // A file that cannot be written is reported, not announced as ready.
    test::TestEnv env;
    env.addProject(kName, ProjectType::Kindle);
    const QString folder = makeFolders(env, kName);
    // A folder is made with the upload file's own name, so opening that path as a file fails.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/") + kName + QStringLiteral(".html")));
    QVERIFY(
        env.store->editProjectRow(kName, {{QStringLiteral("HTML File Name"), QStringLiteral("/before.html")},
                                          {QStringLiteral("Header"), QStringLiteral("<html><body>")}}));
    const KindleUploadResult r =
        makeKindleUpload(*env.store, env.prompter, env.paths, env.clock, kName, kEnglish);
    QVERIFY(!r.written);
    QVERIFY(env.prompter.lastMessage().startsWith(
        QStringLiteral("The Kindle upload file could not be written:")));
    QVERIFY(!env.prompter.messageTexts().join('|').contains(QLatin1String("Ready to Preview")));
    // On failure the stored name keeps its old value.
    QCOMPARE(env.store->projectText(kName, QStringLiteral("HTML File Name")), QStringLiteral("/before.html"));
}

// Without its Header the file would have no <html> start: nothing is written, and the author is
// told what to build first.
void TestKindleUpload::emptyHeaderIsRefused() {
    test::TestEnv env;
    env.addProject(kName, ProjectType::Kindle);
    const QString folder = makeFolders(env, kName);
    // A Header of only a blank and a CR LF counts as empty, the same as no Header at all.
    QVERIFY(env.store->editProjectRow(
        kName, {{QStringLiteral("Header"), QStringLiteral(" \r\n")},
                {QStringLiteral("Chapter1"), QStringLiteral("<h2 id=\"chap1\">A</h2>")}}));
    const KindleUploadResult r =
        makeKindleUpload(*env.store, env.prompter, env.paths, env.clock, kName, kEnglish);
    QVERIFY(!r.written);
    // The refusal comes before any file is created.
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/") + kName + QStringLiteral(".html")));
    QVERIFY(env.prompter.lastMessage().startsWith(QStringLiteral("The Header of this project is empty")));
    QVERIFY(!env.prompter.messageTexts().join('|').contains(QLatin1String("Ready to Preview")));
}

// A GUI-less main, so the prompter double answers instead of real dialogs.
QTEST_GUILESS_MAIN(TestKindleUpload)
#include "tst_kindleupload.moc"
