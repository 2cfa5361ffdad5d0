// End to end: a book made from a manuscript, in the markup the import, the tagging pass and
// the title page and front matter builders give it, passes EPUBCheck without an error or a
// warning; and the headless tool makes the same book.
#include "epub/epubbuild.h"
#include "epub/zippackager.h"
#include "epubtestproject.h"
#include "support/fixtures.h"
#include "support/runcli.h"
#include "text/templatefill.h"
#include "text/textcodec.h"

#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

const QString kName = QStringLiteral("The Quiet Garden");
const QString kCrLf = QStringLiteral("\r\n");

struct Manuscript {
    QStringList front;
    QList<QPair<QString, QStringList>> chapters; // title line, body lines
    QString endLine;
    QStringList endLines;
};

bool isChapterMarker(const QString& line) {
    const QString t = line.trimmed();
    return t.startsWith(QLatin1String("*C*")) ||
           (t + QStringLiteral("        ")).left(8).toUpper() == QLatin1String("CHAPTER ");
}

Manuscript readManuscript(const QString& fixture) {
    Manuscript m;
    const QStringList lines = decodeTextFile(readFixture(fixture)).split(kCrLf);
    int section = 0; // 0 front, 1 chapters, 2 end matter
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (section < 2 && line.startsWith(QLatin1String("*E*"))) {
            section = 2;
            m.endLine = line;
        } else if (section < 2 && isChapterMarker(line)) {
            section = 1;
            m.chapters.append({line, {}});
        } else if (line.isEmpty()) {
            continue;
        } else if (section == 0) {
            m.front << line;
        } else if (section == 1) {
            // A one-character line is a drop capital that the import joins to the next line.
            if (!m.chapters.last().second.isEmpty() && m.chapters.last().second.last().size() == 1)
                m.chapters.last().second.last() += line;
            else
                m.chapters.last().second << line;
        } else {
            m.endLines << line;
        }
    }
    return m;
}

// The body escapes of the import: ampersands, angle brackets and em dashes.
QString escapeBody(QString line) {
    line.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    line.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    line.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    line.replace(QChar(0x2014), QLatin1String("&mdash;"));
    return line;
}

// The tagging pass: every paragraph line becomes an indented paragraph.
QString tagged(const QString& line) {
    return QStringLiteral("<p class=\"indent\">") + line + QStringLiteral("</p>");
}

QString chapterTitle(const QString& marker) {
    return marker.startsWith(QLatin1String("*C*")) ? marker.mid(3) : marker;
}

// Chapter k as the import (blank lines between paragraphs) and the tagging pass leave it:
// a whole page made from the content-page template.
QString chapterPage(Store& store, int k, const QString& title, const QStringList& body) {
    QString text =
        QStringLiteral("<h2 id=\"chap%1\">").arg(k) + title + QStringLiteral("</h2>") + kCrLf + kCrLf;
    for (const QString& line : body)
        text += tagged(escapeBody(line)) + kCrLf + kCrLf;
    return pageHead(store, title) + kCrLf + text + kCrLf + QStringLiteral("</body>") + kCrLf +
           QStringLiteral("</html>") + kCrLf;
}

QString endMatterText(Store& store, const Manuscript& m) {
    const QString r = m.endLine.mid(3);
    const QString id = r.left(r.indexOf(QLatin1Char(' ')));
    QString text = pageHead(store, QStringLiteral("End Matter")) + kCrLf + QStringLiteral("<h2 id=\"") + id +
                   QStringLiteral("\">") + r + QStringLiteral("</h2>") + kCrLf + kCrLf;
    for (const QString& line : m.endLines)
        text += tagged(line) + kCrLf + kCrLf;
    text += kCrLf + QStringLiteral("<p>&nbsp;</p>") + kCrLf + QStringLiteral("<p>&nbsp;</p>") + kCrLf +
            kCrLf +
            QStringLiteral("<p class=\"center\">Compilation created by Bramblecote Quillstead v4.0<br />"
                           "https://quillstead.example.org/</p>") +
            kCrLf;
    return text;
}

// The title page from the installed template, with the four fields of the project.
QString titlePage(Store& store, const EpubBook& in, const QString& subtitle) {
    const QString templ = store.lookupText(QStringLiteral("ePUB Title Page"), QStringLiteral("Settings"));
    const QList<TemplateField> fields{{QStringLiteral("<!--tit"), escapeBareAmpersands(in.title), false},
                                      {QStringLiteral("<!--sub"), escapeBareAmpersands(subtitle), true},
                                      {QStringLiteral("<!--aut"), escapeBareAmpersands(in.author), true},
                                      {QStringLiteral("<!--pub"), escapeBareAmpersands(in.publisher), true}};
    return FillTemplateLines(templ, fields).text;
}

// The ePUB front matter: copyright, the page break and the contents page.
QString frontMatter(Store& store, const QStringList& chapterTitles, const QString& copyright) {
    const QChar q = QLatin1Char('"');
    QString t = pageHead(store, QStringLiteral("Front Matter")) + kCrLf;
    t += QStringLiteral("<p class=\"center\">Copyright&copy; ") + copyright + QStringLiteral("</p>") + kCrLf +
         kCrLf;
    t += QStringLiteral("<p class=\"breakhere\"></p>") + kCrLf + kCrLf;
    t += kCrLf + kCrLf + kCrLf + QStringLiteral("   <!--contents page-->") + kCrLf + kCrLf;
    t += QStringLiteral("   <p class=\"center\">CONTENTS</p>") + kCrLf;
    for (int n = 1; n <= chapterTitles.size(); ++n)
        t += QStringLiteral("   <p class=\"center\"><a href=") + q + QStringLiteral("chap%1.xhtml").arg(n) +
             q + QStringLiteral(">") + chapterTitles[n - 1] + QStringLiteral("</a></p>") + kCrLf;
    t += QStringLiteral("   <p class=\"center\"><a href=\"end_matter.xhtml\">End Matter</a></p>") + kCrLf +
         kCrLf;
    t += QStringLiteral("</body>") + kCrLf + QStringLiteral("</html>");
    return t;
}

EpubBook bookFromManuscript(Store& store) {
    const Manuscript m = readManuscript(QStringLiteral("epub/manuscript.txt"));
    EpubBook in;
    in.projectName = kName;
    in.projectType = ProjectType::Epub;
    in.title = QStringLiteral("Roses & Rain: \u201cThe Quiet Garden\u201d");
    in.author = QStringLiteral("Ann O'Hara");
    in.publisher = QStringLiteral("Bramble & Vine Press") + kCrLf + QStringLiteral("Portland, Oregon");
    QStringList titles;
    for (int k = 1; k <= m.chapters.size(); ++k) {
        const QString title = chapterTitle(m.chapters[k - 1].first);
        titles << title;
        in.chapters[k] = chapterPage(store, k, title, m.chapters[k - 1].second);
    }
    in.endMatter = endMatterText(store, m);
    in.header = titlePage(store, in, m.front.value(1));
    in.frontMatter = frontMatter(store, titles, QStringLiteral("2026 Ann O'Hara"));
    return in;
}

// EPUBCheck as Debian installs it (a jar at /usr/bin/epubcheck run by Java), or a launcher
// named epubcheck elsewhere. Empty when there is none.
QStringList epubCheckCommand() {
    const QString java = findProgram(QStringLiteral("java"));
    const QString jar = QStringLiteral("/usr/bin/epubcheck");
    if (!java.isEmpty() && QFileInfo(jar).isFile() && TestEnv::readAll(jar).startsWith("PK"))
        return {java, QStringLiteral("-jar"), jar};
    const QString launcher = findProgram(QStringLiteral("epubcheck"));
    if (!launcher.isEmpty() && !TestEnv::readAll(launcher).startsWith("PK"))
        return {launcher};
    return {};
}

} // namespace

class TestEpubCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bookFromManuscriptPassesEpubCheck();
    void headlessMakePrintsTheBook();
};

void TestEpubCheck::bookFromManuscriptPassesEpubCheck() {
    TestEnv env;
    env.addProject(kName, ProjectType::Epub);
    QVERIFY(makeEpubProjectOnDisk(env, kName));
    // A picture the author inserted, whose name is no XML id as it stands (spaces in file
    // names are left to the author: EPUBCheck warns about them whatever the package says).
    QVERIFY(writeJpeg(epubProjectFolder(env, kName) + QStringLiteral("/OEBPS/images/2-garden_map.jpg"),
                      Qt::blue));
    EpubBook in = bookFromManuscript(*env.store);
    QCOMPARE(epubChapterCount(in.chapters), 3);
    in.chapters[2].replace(QLatin1String("<p class=\"indent\">* * *</p>"),
                           QLatin1String("<p class=\"center\"><img src=\"../images/2-garden_map.jpg\" "
                                         "alt=\"Map of the garden\" /></p>"));
    QVERIFY(in.chapters[2].contains(QLatin1String("2-garden_map.jpg")));
    in.uuid.clear(); // a new project: the build gives it its identifier

    const EpubBuildOutcome r = buildBook(env, *env.store, env.prompter, in);
    QVERIFY2(r.completed, qPrintable(env.prompter.messageTexts().join(QLatin1String(" | "))));

    const QStringList entries = zipEntryNames(r.epubPath);
    QCOMPARE(entries.mid(0, 3), (QStringList{QStringLiteral("mimetype"), QStringLiteral("META-INF/"),
                                             QStringLiteral("META-INF/container.xml")}));
    for (const QString& e : entries.mid(3))
        QVERIFY2(e.startsWith(QLatin1String("OEBPS/")), qPrintable(e));
    QVERIFY(entries.contains(QStringLiteral("OEBPS/content/chap3.xhtml")));
    QVERIFY(entries.contains(QStringLiteral("OEBPS/images/2-garden_map.jpg")));
    // Every placeholder of the installed templates was filled: a marker that is not found leaves
    // "#####" in a document that is still well-formed, which EPUBCheck would not notice.
    const QString oebps = epubProjectFolder(env, kName) + QStringLiteral("/OEBPS/");
    for (const QString& doc : {QStringLiteral("content.opf"), QStringLiteral("toc.ncx"),
                               QStringLiteral("content/title_page.xhtml")}) {
        const QByteArray text = TestEnv::readAll(oebps + doc);
        QVERIFY2(!text.contains("#####"), qPrintable(doc));
        QVERIFY2(text.contains("Roses &amp; Rain: \u201cThe Quiet Garden\u201d"), qPrintable(doc));
        QVERIFY2(text.contains("Ann O'Hara"), qPrintable(doc));
    }
    QVERIFY(TestEnv::readAll(oebps + QStringLiteral("content.opf"))
                .contains("<dc:identifier id=\"BookId\" opf:scheme=\"UUID\">urn:uuid:"));

    const QStringList command = epubCheckCommand();
    QS_REQUIRE_TOOL(
        !command.isEmpty(), QStringLiteral("EPUBCheck (run by Java)"),
        QStringLiteral("scripts/install-deps.sh test installs epubcheck and default-jre-headless"));
    const ProgramRun check = runProgram(command.first(), command.mid(1) << r.epubPath);
    const QString report = QString::fromLocal8Bit(check.out + check.err);
    QVERIFY2(check.status == 0, qPrintable(report));
    QVERIFY2(report.contains(QLatin1String("No errors or warnings detected")), qPrintable(report));
    QVERIFY2(!report.contains(QLatin1String("WARNING")) && !report.contains(QLatin1String("ERROR")),
             qPrintable(report));
}

void TestEpubCheck::headlessMakePrintsTheBook() {
    TestEnv env;
    env.addProject(kName, ProjectType::Epub);
    QVERIFY(makeEpubProjectOnDisk(env, kName));
    const EpubBook in = bookFromManuscript(*env.store);
    QVERIFY(storeBook(*env.store, in));

    QS_REQUIRE_CLI();
    const ProgramRun make = runCli({QStringLiteral("make"), kName});
    const QString book = epubProjectFolder(env, kName) + QStringLiteral("/The Quiet Garden.epub");
    QCOMPARE(make.status, 0);
    QCOMPARE(make.outText(), book + QLatin1Char('\n'));
    QVERIFY(make.errText().contains(QLatin1String("The Quiet Garden.epub")));
    QVERIFY(FileExists(book));
    QCOMPARE(env.store->projectText(kName, QStringLiteral("HTML File Name")), book);
    QVERIFY(env.store->projectText(kName, QStringLiteral("UUID")).startsWith(QLatin1String("urn:uuid:")));

    // A second make asks before it replaces the book; --no answers Cancel and keeps it.
    const QByteArray before = TestEnv::readAll(book);
    QCOMPARE(runCli({QStringLiteral("--no"), QStringLiteral("make"), kName}).status, 1);
    QCOMPARE(TestEnv::readAll(book), before);
}

QTEST_GUILESS_MAIN(TestEpubCheck)
#include "tst_epubcheck.moc"
