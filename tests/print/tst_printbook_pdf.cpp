// The print book from a manuscript to its PDF, laid out by LibreOffice and read back with
// poppler's pdfinfo and pdftotext.
#include "print/printbook.h"
#include "printimport.h"
#include "project/paths.h"
#include "support/fixtures.h"
#include "support/pdftext.h"
#include "support/runcli.h"
#include "support/testenv.h"

#include <QRegularExpression>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// The top of each word of a page, as pdftotext places it (points from the top of the page), with
// the page's height.
struct PageWords {
    double height = 0;
    QList<QPair<QString, double>> words; // word, yMin
    double top(const QString& word) const {
        for (const auto& w : words)
            if (w.first == word)
                return w.second;
        return -1;
    }
};

PageWords pageWords(const QString& pdf, int page) {
    const QString html =
        runProgram(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                    QStringLiteral("-bbox"), pdf, QStringLiteral("-")})
            .outText();
    PageWords r;
    const auto height =
        QRegularExpression(QStringLiteral("<page width=\"[\\d.]+\" height=\"([\\d.]+)\"")).match(html);
    r.height = height.hasMatch() ? height.captured(1).toDouble() : 0;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        r.words.append({m.captured(2), m.captured(1).toDouble()});
    }
    return r;
}

} // namespace

class TestPrintBookPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QS_REQUIRE_LIBREOFFICE();
        QS_REQUIRE_PROGRAM("pdfinfo", QStringLiteral("scripts/install-deps.sh test installs poppler-utils"));
        QS_REQUIRE_PROGRAM("pdftotext",
                           QStringLiteral("scripts/install-deps.sh test installs poppler-utils"));
    }

    // A chapter with an italic phrase, a bold phrase and two footnotes: LibreOffice sets the
    // italic in an italic face and the notes at the foot of the page, below the body text.
    void formattingAndFootnotes() {
        QS_REQUIRE_PROGRAM("pdffonts", QStringLiteral("scripts/install-deps.sh test installs poppler-utils"));
        TestEnv env;
        const QString name = env.addProject(QStringLiteral("Squall"), ProjectType::Print);
        const QString crlf = QStringLiteral("\r\n");
        const QString chapter =
            crlf + crlf + QStringLiteral("The Storm") + crlf + crlf +
            QStringLiteral("     The keeper heard <i>a distant rumble</i> over the water and <b>ran for the "
                           "lamp</b> at once.<footnote>The lamp was lit at dusk.</footnote>") +
            crlf +
            QStringLiteral("     He climbed the stairs two at a time.<footnote>There were <i>ninety-nine</i> "
                           "steps.</footnote>") +
            crlf + QStringLiteral("     The squall passed by morning.") + crlf;
        ColumnValues values{
            {QStringLiteral("Title"), QStringLiteral("Squall")},
            {QStringLiteral("Author"), QStringLiteral("Jane Example")},
            {QStringLiteral("TrimSize"), QStringLiteral("6x9")},
            {QStringLiteral("FontName"), QStringLiteral("Liberation Serif")},
            {QStringLiteral("FontSize"), 11},
            {QStringLiteral("Chapter Title FontSize"), 18},
            {QStringLiteral("ShowContents"), 0},
            {QStringLiteral("Front Matter"), crlf + QStringLiteral("For the keepers") + crlf},
            {QStringLiteral("ShowHeaderText"), 1},
            {QStringLiteral("Chapter1"), chapter},
            {QStringLiteral("Chapter2"), crlf + crlf + QStringLiteral("The Calm") + crlf + crlf +
                                             QStringLiteral("     All was <i>still</i>.") + crlf},
            {QStringLiteral("End Matter"), QStringLiteral("About")}};
        QVERIFY(env.store->editProjectRow(name, values));
        const print::CreateBookResult r = print::CreateBook(*env.store, env.paths, env.prompter, name);
        QVERIFY(r.saved);
        QCOMPARE(r.pdf.status, print::PdfResult::Made);

        const QString fonts = runProgram(QStringLiteral("pdffonts"), {r.pdf.pdfPath}).outText();
        QVERIFY2(fonts.contains(QRegularExpression(QStringLiteral("Italic|Oblique"))), qPrintable(fonts));

        int page = 0;
        for (int p = 1; p <= r.pdf.pageCount && page == 0; ++p)
            if (pdfPageLines(r.pdf.pdfPath, p).join(' ').contains(QStringLiteral("rumble")))
                page = p;
        QVERIFY2(page > 0, "no page holds the chapter");
        // Reading order: the body, then the two notes with their numbers, then the page number.
        const QStringList lines = pdfPageLines(r.pdf.pdfPath, page);
        const auto lineOf = [&](const QString& pattern) {
            return int(lines.indexOf(QRegularExpression(pattern)));
        };
        const int lastBody = lineOf(QStringLiteral(".*passed by morning\\.$"));
        const int note1 = lineOf(QStringLiteral("^1\\s*The lamp was lit at dusk\\.$"));
        const int note2 = lineOf(QStringLiteral("^2\\s*There were ninety-nine steps\\.$"));
        QVERIFY2(lastBody >= 0 && note1 > lastBody && note2 > note1, qPrintable(lines.join('|')));
        QVERIFY2(lineOf(QStringLiteral(".*at once\\.1$")) >= 0, qPrintable(lines.join('|')));
        QCOMPARE(lines.last(), lines[note2]); // a chapter's opening page carries no page number
        // On the page: the notes sit in its lower part, below the last line of the body.
        const PageWords words = pageWords(r.pdf.pdfPath, page);
        const double body = words.top(QStringLiteral("morning.")), dusk = words.top(QStringLiteral("dusk.")),
                     steps = words.top(QStringLiteral("steps."));
        QVERIFY2(body > 0 && dusk > body && steps > dusk,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(body).arg(dusk).arg(steps)));
        QVERIFY2(dusk > words.height * 0.6,
                 qPrintable(QStringLiteral("%1 of %2").arg(dusk).arg(words.height)));

        // Notes numbered in each chapter make each chapter a section of its own; the book looks
        // the same page for page (the second chapter has no notes whose numbers could differ).
        QList<QStringList> continuous;
        for (int p = 1; p <= r.pdf.pageCount; ++p)
            continuous << pdfPageLines(r.pdf.pdfPath, p);
        const print::CreateBookResult sections =
            print::CreateBook(*env.store, env.paths, env.prompter, name, {}, {}, true);
        QCOMPARE(sections.pdf.status, print::PdfResult::Made);
        QVERIFY(TestEnv::readAll(sections.documentPath).contains("\\ftnrestart"));
        QCOMPARE(sections.pdf.pageCount, r.pdf.pageCount);
        for (int p = 1; p <= sections.pdf.pageCount; ++p)
            QCOMPARE(pdfPageLines(sections.pdf.pdfPath, p), continuous[p - 1]);
    }

    void sixByNineBookWithContentsAndRunningHeads() {
        TestEnv env;
        const QString name = env.addProject(QStringLiteral("Lighthouse"), ProjectType::Print);
        const PrintImport imported = printImport(
            QString::fromUtf8(readFixture(QStringLiteral("print/manuscript.txt"))), 5, 2, env.clock.now());
        QCOMPARE(imported.chapters.size(), 3);

        ColumnValues values{{QStringLiteral("Title"), QStringLiteral("The Lighthouse Keeper")},
                            {QStringLiteral("Subtitle"), QStringLiteral("A Short Novel")},
                            {QStringLiteral("Author"), QStringLiteral("Jane Example")},
                            {QStringLiteral("TrimSize"), QStringLiteral("6x9")},
                            {QStringLiteral("FontName"), QStringLiteral("Liberation Serif")},
                            {QStringLiteral("Title FontSize"), 24},
                            {QStringLiteral("Author FontSize"), 18},
                            {QStringLiteral("Chapter Title FontSize"), 18},
                            {QStringLiteral("FontSize"), 11},
                            {QStringLiteral("ChapterTitleAlign"), QStringLiteral("Center")},
                            {QStringLiteral("FrontMatterTextAlign"), QStringLiteral("Center")},
                            {QStringLiteral("EndMatterTextAlign"), QStringLiteral("Left")},
                            {QStringLiteral("ShowContents"), 1},
                            {QStringLiteral("ShowHeaderText"), 1},
                            {QStringLiteral("BlankPageBeforeChap1"), 0},
                            {QStringLiteral("ChapterBlankLines"), 2},
                            {QStringLiteral("Front Matter"), imported.frontMatter},
                            {QStringLiteral("End Matter"), imported.endMatter}};
        for (int n = 1; n <= imported.chapters.size(); ++n)
            values.append({QStringLiteral("Chapter%1").arg(n), imported.chapters[n - 1]});
        QVERIFY(env.store->editProjectRow(name, values));

        const print::CreateBookResult r = print::CreateBook(*env.store, env.paths, env.prompter, name);
        QVERIFY(r.saved);
        QCOMPARE(r.pdf.status, print::PdfResult::Made);
        const QString folder = env.paths.dataFolder + QStringLiteral("/Print Projects/Lighthouse/");
        QCOMPARE(r.documentPath, folder + QStringLiteral("Lighthouse.doc"));
        QCOMPARE(r.pdf.pdfPath, folder + QStringLiteral("Lighthouse.pdf"));
        QVERIFY(TestEnv::readAll(r.documentPath).startsWith("{\\rtf1"));

        // The completion message reports the PDF's page count; pdfinfo agrees and sees 6 x 9 inch pages.
        QCOMPARE(env.prompter.messages.size(), 1);
        const Shown done = env.prompter.messages.last();
        QCOMPARE(done.title, QStringLiteral("Quillstead"));
        const auto m = QRegularExpression(QStringLiteral("\r\n\r\n(\\d+) Pages\r\n\r\nPrinter's check: "))
                           .match(done.text);
        QVERIFY2(m.hasMatch(), qPrintable(done.text));
        // The printer's check ends the message: a book this short is below the printers' least
        // page count, and that is the one rule it fails.
        QVERIFY(done.text.endsWith(r.preflightReport.trimmed()));
        QVERIFY2(r.preflightReport.contains(
                     QStringLiteral("FAILED: page count %1 is below 24").arg(m.captured(1))),
                 qPrintable(r.preflightReport));
        QCOMPARE(r.preflightReport.count(QStringLiteral("FAILED")), 2); // the heading line and the rule
        QCOMPARE(r.preflightReport.count(QStringLiteral("Passed: ")), 5);
        QVERIFY(done.text.startsWith(QStringLiteral("Document File 'Lighthouse ' has been created\r\n")));
        const int reported = m.captured(1).toInt();
        const QString info = runProgram(QStringLiteral("pdfinfo"), {r.pdf.pdfPath}).outText();
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+432 x 648 pts"))),
                 qPrintable(info));
        const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        QVERIFY(pages.hasMatch());
        QCOMPARE(pages.captured(1).toInt(), reported);
        QCOMPARE(r.pdf.pageCount, reported);

        // Lasting effects on the project and the data folder.
        QCOMPARE(env.store->projectText(name, QStringLiteral("HTML File Name")), r.documentPath);
        QCOMPARE(env.store->projectText(name, QStringLiteral("PDF File Name")), r.pdf.pdfPath);
        QVERIFY(r.pdfFileNameChanged);
        QCOMPARE(env.store->projectText(name, QStringLiteral("Buffer")),
                 print::chapterBody(imported.chapters[2]));
        QVERIFY(!QFileInfo::exists(env.paths.dataFolder + QStringLiteral("/tempwrite.rtf")));

        // Page by page.
        QList<QStringList> text;
        for (int p = 1; p <= reported; ++p)
            text << pdfPageLines(r.pdf.pdfPath, p);
        const QString all = [&] {
            QStringList joined;
            for (const QStringList& page : text)
                joined << page.join(QLatin1Char('\n'));
            return joined.join(QLatin1Char('\n'));
        }();
        QVERIFY2(text[0].contains(QStringLiteral("The Lighthouse Keeper")), qPrintable(text[0].join('|')));
        QVERIFY(text[0].contains(QStringLiteral("A Short Novel")));
        QVERIFY(text[0].contains(QStringLiteral("Jane Example")));
        QVERIFY(text[0].contains(QStringLiteral("____________")));

        int contents = -1, chapter1 = -1;
        for (int p = 0; p < text.size(); ++p) {
            if (contents < 0 && text[p].contains(QStringLiteral("CONTENTS")))
                contents = p;
            if (contents >= 0 && p > contents && chapter1 < 0 &&
                text[p].contains(QStringLiteral("The Keeper\u2019s Lamp")))
                chapter1 = p;
        }
        QVERIFY(contents > 0);
        QVERIFY(chapter1 > contents);
        QVERIFY2(chapter1 % 2 == 0, "chapter 1 must start on an odd (right-hand) page"); // 0-based index

        // The contents: each title, a dotted leader and the number printed on the page where the
        // chapter's title stands.
        const QStringList titles{QStringLiteral("The Keeper\u2019s Lamp"),
                                 QStringLiteral("Margaret\u2019s Letter"), QStringLiteral("The Last Watch")};
        QList<int> openers;
        for (const QString& t : titles) {
            const auto entry = QRegularExpression(
                QStringLiteral("^%1\\s*\\.{3,}\\s*(\\d+)$").arg(QRegularExpression::escape(t)));
            int number = -1;
            for (const QString& line : text[contents])
                if (const auto m = entry.match(line); m.hasMatch())
                    number = m.captured(1).toInt();
            QVERIFY2(number > 0, qPrintable(t + QLatin1Char('|') + text[contents].join('|')));
            int page = -1;
            for (int p = chapter1; p < text.size() && page < 0; ++p)
                if (text[p].contains(t))
                    page = p;
            QVERIFY2(page >= chapter1, qPrintable(t));
            QCOMPARE(number, page - chapter1 + 1);
            openers << page;
        }
        int endMatter = -1;
        for (int p = chapter1; p < text.size() && endMatter < 0; ++p)
            if (text[p].contains(QStringLiteral("About the Author")))
                endMatter = p;
        QVERIFY(endMatter > openers.last());
        openers << endMatter;

        // Section 1: no running head, no page number.
        for (int p = 0; p < chapter1; ++p) {
            QVERIFY2(!text[p].contains(QStringLiteral("THE LIGHTHOUSE KEEPER")),
                     qPrintable(QString::number(p + 1)));
            QVERIFY(!text[p].contains(QStringLiteral("JANE EXAMPLE")));
            for (const QString& line : text[p])
                QVERIFY2(!QRegularExpression(QStringLiteral("^\\d+$")).match(line).hasMatch(),
                         qPrintable(line));
        }
        // Section 2: numbered from 1 in the footer, title on odd pages, author on even pages,
        // except on the pages that open a chapter or the end matter, which carry neither, and on
        // a blank last page.
        const bool blankLast = text.last().isEmpty();
        QCOMPARE(reported % 2, 0);
        for (int p = chapter1; p < text.size() - (blankLast ? 1 : 0); ++p) {
            const int number = p - chapter1 + 1;
            QVERIFY2(!text[p].isEmpty(), qPrintable(QStringLiteral("page %1 is empty").arg(p + 1)));
            if (openers.contains(p)) {
                QVERIFY2(!QRegularExpression(QStringLiteral("^\\d+$")).match(text[p].last()).hasMatch(),
                         qPrintable(text[p].join('|')));
                QVERIFY(!text[p].contains(QStringLiteral("THE LIGHTHOUSE KEEPER")));
                QVERIFY(!text[p].contains(QStringLiteral("JANE EXAMPLE")));
                continue;
            }
            QCOMPARE(text[p].last(), QString::number(number));
            QCOMPARE(text[p].first(),
                     number % 2 ? QStringLiteral("THE LIGHTHOUSE KEEPER") : QStringLiteral("JANE EXAMPLE"));
        }
        // The end matter ends the book, on its last page or before a blank last page.
        QVERIFY(
            text[text.size() - (blankLast ? 2 : 1)].join(' ').contains(QStringLiteral("About the Author")));

        // Typographic quotes and apostrophes, the indent kept.
        QVERIFY(all.contains(
            QStringLiteral("\u201CYou\u2019ll catch your death up there,\u201D his sister said")));
        QVERIFY(all.contains(QStringLiteral("\u201Cwhat happens next?\u201D")));
        QVERIFY(!all.contains(QLatin1Char('"')));
        QVERIFY(!all.contains(QLatin1Char('\'')));
        QVERIFY(all.contains(QStringLiteral("\u201CThat\u2019s the worst of it.")));

        // The headless tool makes the same book and prints the two paths, the page count and the
        // printer's check, a rule a line.
        QS_REQUIRE_CLI();
        const ProgramRun cli = runCli({QStringLiteral("make"), name});
        QCOMPARE(cli.status, 0);
        QCOMPARE(cli.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 (QStringList{r.documentPath, r.pdf.pdfPath, QString::number(reported)} +
                  r.preflightReport.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)));
    }
};

QTEST_GUILESS_MAIN(TestPrintBookPdf)
#include "tst_printbook_pdf.moc"
