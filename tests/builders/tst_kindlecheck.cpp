// The Kindle project's check: each fault of a small clean book found at the stored text and the
// place the author mends, and the clean book itself found faultless.
#include "builders/header.h"
#include "builders/kindlecheck.h"
#include "support/fixtures.h"
#include "support/testenv.h"

#include <QFile>
#include <QtTest>

// Q_INIT_RESOURCE stands outside any namespace.
static void initSeedResource() {
    Q_INIT_RESOURCE(seed);
}

using namespace qs;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString kindleStyleSheet() {
    QFile f(QStringLiteral(":/seed/templates/Kindle Style Sheet.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll())
        .replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1String("\n"), kCrLf);
}

QString chapter(int n, const QString& body) {
    return QStringLiteral("<p class=\"breakhere\"></p>\r\n<h2 id=\"chap%1\">Chapter %1</h2>\r\n\r\n").arg(n) +
           body;
}

// A book of ten chapters that the check finds nothing in: characters Windows-1252 holds and ones
// it does not (written as references), a contents of links to every chapter and a start bookmark.
ProjectRecord cleanBook() {
    ProjectRecord p;
    p.projectName = QStringLiteral("Harbour Lights");
    p.projectType = QStringLiteral("Kindle");
    p.title = QStringLiteral("Harbour Lights");
    p.author = QStringLiteral("Ann Łęcka");
    p.language = QStringLiteral("en-GB");
    p.header = BuildKindleHeader(p.title, kindleStyleSheet());
    QString contents;
    for (int n = 1; n <= 10; ++n)
        contents += QStringLiteral("<p class=\"center\"><a href=\"#chap%1\">Chapter %1</a></p>\r\n").arg(n);
    p.frontMatter =
        QStringLiteral("<body>\r\n\r\n<p class=\"large\" id=\"start\">Harbour Lights</p>\r\n"
                       "<p class=\"small\">Ann Łęcka</p>\r\n\r\n<p class=\"breakhere\"></p>\r\n") +
        contents;
    for (int n = 1; n <= 10; ++n)
        p.chapters[n] = chapter(n, QStringLiteral("<p class=\"indent\">“Good morning,” she said — and wrote "
                                                  "αβγ on the board.</p>\r\n\r\n<p class=\"indent\">Café "
                                                  "prices were €4 &amp; the road was long…</p>\r\n"));
    p.endMatter =
        QStringLiteral("<p class=\"breakhere\"></p>\r\n<h2 id=\"about\">About the Author</h2>\r\n\r\n"
                       "<p class=\"indent\">Ann Łęcka writes <i>in Kraków</i>. "
                       "<a href=\"#start\">Back to the start</a></p>\r\n");
    return p;
}

QString describe(const QList<Finding>& findings) {
    QStringList lines;
    for (const Finding& f : findings)
        lines << formatFinding(f);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestKindleCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanBookHasNoFinding();
    void oneFault_data();
    void oneFault();
    void emptyChapterLeavesTheRestOut();
    void duplicateIdIsAWarning();
    void sampleBookIsClean();
};

void TestKindleCheck::initTestCase() {
    // The seed's templates live in the core library, which the test links statically.
    initSeedResource();
}

void TestKindleCheck::cleanBookHasNoFinding() {
    const ProjectRecord p = cleanBook();
    QVERIFY(!p.header.isEmpty());
    QVERIFY(p.header.contains(QLatin1String("charset=windows-1252")));
    const QList<Finding> findings = checkKindleBook(p);
    QVERIFY2(findings.isEmpty(), qPrintable(describe(findings)));
}

// Each row changes one stored text of the clean book. The check must report an Error at that
// text, at the line given, selecting `selected` there (the whole line when it is empty), with
// the message naming the fault; and no Error anywhere else.
void TestKindleCheck::oneFault_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QString>("before"); // the text the fault replaces, in the clean book's text
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("field"); // ProjectInfo: the emptied field
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("message");

    const int chapterKind = int(PlaceKind::Chapter);
    QTest::newRow("broken markup in chapter 7")
        << chapterKind << 7 << QStringLiteral("<p class=\"indent\">Café")
        << QStringLiteral("<p class=\"indent\">Caf<i>é</b>") << QString() << 6 << QString()
        << QStringLiteral("does not read as HTML");
    QTest::newRow("unclosed attribute quote in chapter 2")
        << chapterKind << 2 << QStringLiteral("<p class=\"indent\">Café")
        << QStringLiteral("<p class=\"indent>Café") << QString() << 6 << QString()
        << QStringLiteral("does not read as HTML");
    QTest::newRow("dangling link in chapter 3")
        << chapterKind << 3 << QStringLiteral("she said")
        << QStringLiteral("<a href=\"#nowhere\">she said</a>") << QString() << 4 << QStringLiteral("#nowhere")
        << QStringLiteral("no id or name \"nowhere\"");
    QTest::newRow("dangling contents entry in the Front Matter")
        << int(PlaceKind::FrontMatter) << 0 << QStringLiteral("#chap9\"") << QStringLiteral("#chap09\"")
        << QString() << 0 << QStringLiteral("#chap09") << QStringLiteral("leads nowhere");
    QTest::newRow("control character in the End Matter")
        << int(PlaceKind::EndMatter) << 0 << QStringLiteral("writes") << QStringLiteral("wri\u000Btes")
        << QString() << 4 << QStringLiteral("\u000B") << QStringLiteral("U+000B");
    QTest::newRow("C1 control character in chapter 5")
        << chapterKind << 5 << QStringLiteral("the board") << QStringLiteral("the\u0085board") << QString()
        << 4 << QStringLiteral("\u0085") << QStringLiteral("U+0085");
    QTest::newRow("half of a surrogate pair in chapter 1")
        << chapterKind << 1 << QStringLiteral("αβγ")
        << QStringLiteral("α") + QChar(0xD83D) + QStringLiteral("γ") << QString() << 4
        << QString(QChar(0xD83D)) << QStringLiteral("U+D83D");
    QTest::newRow("noncharacter in chapter 10")
        << chapterKind << 10 << QStringLiteral("αβγ") << QStringLiteral("α\uFFFEγ") << QString() << 4
        << QStringLiteral("\uFFFE") << QStringLiteral("U+FFFE");
    QTest::newRow("character Windows-1252 lacks in the style sheet")
        << int(PlaceKind::Header) << 0 << QStringLiteral("</style>")
        << QStringLiteral("h2:before { content: \"→ \"; }\r\n</style>") << QString() << 0
        << QStringLiteral("→") << QStringLiteral("inside <style>");
    // The build puts the language on the Header's <html> tag: the lines stay where they were.
    QTest::newRow("broken markup in the Header")
        << int(PlaceKind::Header) << 0 << QStringLiteral("</head>")
        << QStringLiteral("<meta name=\"generator\" content=\"x\"></b>\r\n</head>") << QString() << 0
        << QString() << QStringLiteral("does not read as HTML");
    QTest::newRow("Header declares UTF-8")
        << int(PlaceKind::Header) << 0 << QStringLiteral("charset=windows-1252")
        << QStringLiteral("charset=utf-8") << QString() << 0 << QStringLiteral("utf-8")
        << QStringLiteral("declares it utf-8");
    QTest::newRow("no title") << int(PlaceKind::ProjectInfo) << 0 << QString() << QString()
                              << QStringLiteral("Title") << 0 << QString() << QStringLiteral("no title");
    QTest::newRow("no author") << int(PlaceKind::ProjectInfo) << 0 << QString() << QString()
                               << QStringLiteral("Author") << 0 << QString() << QStringLiteral("no author");
}

void TestKindleCheck::oneFault() {
    QFETCH(int, kind);
    QFETCH(int, chapter);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, field);
    QFETCH(int, line);
    QFETCH(QString, selected);
    QFETCH(QString, message);

    ProjectRecord p = cleanBook();
    const PlaceKind where = PlaceKind(kind);
    QString* text = nullptr;
    switch (where) {
    case PlaceKind::Header:
        text = &p.header;
        break;
    case PlaceKind::FrontMatter:
        text = &p.frontMatter;
        break;
    case PlaceKind::EndMatter:
        text = &p.endMatter;
        break;
    case PlaceKind::Chapter:
        text = &p.chapters[chapter];
        break;
    case PlaceKind::ProjectInfo:
        (field == QLatin1String("Title") ? p.title : p.author).clear();
        break;
    default:
        QFAIL("no such place in the table");
    }
    if (text) {
        // The fault goes in at the first place only, so that the row says where it is.
        const qsizetype at = text->indexOf(before);
        QVERIFY2(at >= 0, qPrintable(before));
        text->replace(at, before.size(), after);
    }

    const QList<Finding> findings = checkKindleBook(p);
    QVERIFY2(hasErrors(findings), qPrintable(describe(findings)));
    const Finding* match = nullptr;
    for (const Finding& f : findings) {
        if (f.severity != Severity::Error)
            continue;
        // No Error elsewhere: the rest of the book is clean.
        QVERIFY2(f.place.kind == where && f.place.chapter == chapter, qPrintable(describe(findings)));
        if (!match && f.message.contains(message))
            match = &f;
    }
    QVERIFY2(match, qPrintable(describe(findings)));
    if (where == PlaceKind::ProjectInfo) {
        QCOMPARE(match->place.field, field);
        return;
    }
    Place faulty;
    faulty.kind = where;
    faulty.chapter = chapter;
    const QString& stored = textOfPlace(p, faulty);
    // Unless the row gives it: the line where the fault (or, when the row selects the whole
    // line, the changed text) begins.
    const QString at = selected.isEmpty() ? after : selected;
    const qint64 expectedLine =
        line > 0 ? line : stored.left(stored.indexOf(at)).count(QLatin1Char('\n')) + 1;
    QCOMPARE(match->place.line, expectedLine);
    QVERIFY(match->place.offset >= 0);
    if (selected.isEmpty()) {
        // The whole line, without its line end.
        const Place whole = lineOfText(where, stored, expectedLine, chapter);
        QCOMPARE(match->place.offset, whole.offset);
        QCOMPARE(match->place.length, whole.length);
    } else {
        QCOMPARE(stored.mid(match->place.offset, match->place.length), selected);
        QCOMPARE(match->place.offset, stored.indexOf(selected));
    }
}

// Chapter 4 of 10 emptied: the six chapters after it are not in the book, each an Error that names
// chapter 4; the contents' links to them lead out of the book; the chapters before it are fine.
void TestKindleCheck::emptyChapterLeavesTheRestOut() {
    ProjectRecord p = cleanBook();
    p.chapters[4].clear();
    const QList<Finding> findings = checkKindleBook(p);

    QList<int> leftOut, linkedOut;
    for (const Finding& f : findings) {
        QCOMPARE(f.severity, Severity::Error);
        if (f.place.kind == PlaceKind::Chapter) {
            leftOut << f.place.chapter;
            QVERIFY2(f.message.contains(QStringLiteral("chapter 4 is empty")), qPrintable(f.message));
            QCOMPARE(f.place.offset, -1);
        } else {
            // The contents in the Front Matter link to chapters 4 to 10: 4 is nowhere, 5-10 left out.
            QCOMPARE(f.place.kind, PlaceKind::FrontMatter);
            const QString href = p.frontMatter.mid(f.place.offset, f.place.length);
            QVERIFY2(href.startsWith(QLatin1String("#chap")), qPrintable(href));
            const int n = href.mid(5).toInt();
            if (n == 4) {
                QVERIFY2(f.message.contains(QLatin1String("leads nowhere")), qPrintable(f.message));
            } else {
                QVERIFY2(
                    f.message.contains(QStringLiteral("in chapter %1, which the book leaves out").arg(n)),
                    qPrintable(f.message));
                linkedOut << n;
            }
        }
    }
    QCOMPARE(leftOut, (QList<int>{5, 6, 7, 8, 9, 10}));
    QCOMPARE(linkedOut, (QList<int>{5, 6, 7, 8, 9, 10}));
}

// Chapter 6 pasted over chapter 8 keeps chapter 6's heading id: a warning at the repeated id, and
// the contents' link to chapter 8 leads nowhere.
void TestKindleCheck::duplicateIdIsAWarning() {
    ProjectRecord p = cleanBook();
    p.chapters[8] = p.chapters[6];
    const QList<Finding> findings = checkKindleBook(p);
    QCOMPARE(findings.size(), 2);
    const Finding& warning =
        findings.first().severity == Severity::Warning ? findings.first() : findings.last();
    const Finding& error =
        findings.first().severity == Severity::Warning ? findings.last() : findings.first();
    QCOMPARE(warning.severity, Severity::Warning);
    QCOMPARE(warning.place.kind, PlaceKind::Chapter);
    QCOMPARE(warning.place.chapter, 8);
    QCOMPARE(warning.place.line, 2);
    QCOMPARE(p.chapters[8].mid(warning.place.offset, warning.place.length), QStringLiteral("chap6"));
    QVERIFY2(warning.message.contains(QLatin1String("first in chapter 6, line 2")),
             qPrintable(warning.message));
    QCOMPARE(error.severity, Severity::Error);
    QCOMPARE(error.place.kind, PlaceKind::FrontMatter);
    QCOMPARE(p.frontMatter.mid(error.place.offset, error.place.length), QStringLiteral("#chap8"));
}

// The Kindle sample that a new installation brings, a whole book as the import marks it up.
void TestKindleCheck::sampleBookIsClean() {
    test::TestEnv env;
    const std::optional<ProjectRecord> p = env.store->loadProject(QStringLiteral("Sample Kindle Book"));
    QVERIFY(p);
    QVERIFY(p->lastChapter() > 1);
    const QList<Finding> findings = checkKindleBook(*p);
    QVERIFY2(findings.isEmpty(), qPrintable(describe(findings)));
}

QTEST_GUILESS_MAIN(TestKindleCheck)
#include "tst_kindlecheck.moc"
