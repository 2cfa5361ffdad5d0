// The print book's layout and build, with a stand-in for LibreOffice where the test is
// about our side of the conversion; the real conversion is in tst_printbook_pdf.
#include "print/fontcheck.h"
#include "print/pdfexport.h"
#include "print/pdflink.h"
#include "print/printbook.h"
#include "print/rtfwriter.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace qs;
using namespace qs::print;
using namespace qs::test;

namespace {

// Stored texts use CR LF line ends throughout.
const QString kCrLf = QStringLiteral("\r\n");

// A stored print chapter as the import writes it: blank lines, title, an empty line, body lines.
QString chapter(const QString& title, const QStringList& body, int blankLines = 2) {
    // For example, chapter("A", {"x"}) gives "\r\n\r\nA\r\n\r\nx\r\n": two blank lines, the title,
    // an empty line, then the body.
    return kCrLf.repeated(blankLines) + title + kCrLf + kCrLf + body.join(kCrLf) + kCrLf;
}

ProjectRecord project() {
    ProjectRecord p;
    p.projectName = QStringLiteral("Winter");
    p.projectType = QStringLiteral("Print Book");
    p.title = QStringLiteral("Winter Tales");
    p.subtitle = QStringLiteral("Stories");
    p.author = QStringLiteral("Ann Northway"); // 12 characters
    p.fontName = QStringLiteral("Liberation Serif");
    p.fontSize = 11;
    p.titleFontSize = 24;
    p.authorFontSize = 18;
    p.chapterTitleFontSize = 16;
    p.frontMatterTextAlign = QStringLiteral("Center");
    p.endMatterTextAlign = QStringLiteral("Left");
    p.chapterTitleAlign = QStringLiteral("Center");
    p.showContents = true;
    p.showHeaderText = true;
    p.frontMatter = kCrLf + QStringLiteral("For Ann") + kCrLf;
    // Body lines open with five blanks, which the build turns into a first-line indent, and
    // straight quotes, which it turns into curly ones (see chaptersAndEndMatter).
    p.chapters[1] = chapter(QStringLiteral("One"),
                            {QStringLiteral("     First \"line\"."), QStringLiteral("     Second.")});
    p.chapters[2] = chapter(QStringLiteral("Two"), {QStringLiteral("     Only.")});
    // The end matter has no blank lines before its heading and no final line end.
    p.endMatter = QStringLiteral("About") + kCrLf + kCrLf + QStringLiteral("     Bio.");
    return p;
}

// Collects each paragraph's text in section order, so tests can compare a whole section at once.
QStringList texts(const Section& s) {
    QStringList t;
    for (const Paragraph& p : s.paragraphs)
        t << p.text;
    return t;
}

// A PDF as a layout by LibreOffice gives it, reduced to what the build reads back: `pages` empty
// 6 x 9 inch pages and the named destination of each chapter's title, on the pages given.
QByteArray layoutPdf(int pages, const QList<int>& chapterPages) {
    // Builds a minimal classic PDF: a header, numbered objects, a cross-reference table whose
    // offsets are recorded as each object is written, and a trailer.
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    // Each call appends the object's offset first, so offsets.size() is then its number: the first
    // object is 1, the next 2, and so on.
    auto object = [&](const QByteArray& body) {
        offsets << out.size();
        out += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
    };
    // Page i (counting from 1) becomes object firstPage + i - 1.
    const int firstPage = 3; // 1 catalogue, 2 page tree
    QByteArray dests;
    for (int i = 0; i < chapterPages.size(); ++i)
        dests += "/" + chapterBookmark(i + 1).toLatin1() + " [" +
                 QByteArray::number(firstPage + chapterPages[i] - 1) + " 0 R /XYZ 0 648 0] ";
    object("<< /Type /Catalog /Pages 2 0 R /Dests << " + dests + ">> >>");
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(firstPage + i) + " 0 R ";
    // /Count gives the page total that the page count is read from.
    object("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    for (int i = 0; i < pages; ++i)
        object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 432 648] >>");
    const qsizetype xref = out.size();
    // Entry 0 is the free head of the table, so the table holds offsets.size() + 1 entries. Each
    // offset is padded to ten digits.
    out += "xref\n0 " + QByteArray::number(offsets.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    // startxref gives the byte offset of the xref keyword recorded above.
    out += "trailer\n<< /Size " + QByteArray::number(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// A program that stands in for LibreOffice: it writes a PDF for its input into the --outdir
// folder, or fails, or hangs. With "pdf" the PDF has `pages` pages and no bookmark; with
// "layouts" its n-th run copies the file "layout-n.pdf" of its own folder (or the last there is).
QString fakeOffice(const QString& folder, const QString& behaviour, int pages = 5) {
    // The script is written into `folder`, and the layouts mode reads its files and its run
    // counter from that same folder.
    const QString path = folder + QStringLiteral("/fake-soffice");
    QString script = QStringLiteral("#!/bin/sh\n");
    // The shell loop keeps the argument after --outdir as the output folder and the last argument
    // as the input file. base is the input's name without folder or extension, so the PDF is
    // written as <outdir>/<base>.pdf.
    const QString args = QStringLiteral("out=''; last=''\n"
                                        "while [ $# -gt 0 ]; do\n"
                                        "  if [ \"$1\" = --outdir ]; then shift; out=\"$1\"; fi\n"
                                        "  last=\"$1\"; shift\n"
                                        "done\n"
                                        "base=$(basename \"$last\"); base=${base%.*}\n");
    if (behaviour == QLatin1String("fail")) {
        // The build's message quotes this stderr line and exit code 3 (see officeProblems_data).
        script += QStringLiteral("echo 'Error: source file could not be loaded' >&2\nexit 3\n");
    } else if (behaviour == QLatin1String("hang")) {
        // Thirty seconds is far longer than the one-second time limit that officeProblems sets.
        script += QStringLiteral("sleep 30\n");
    } else if (behaviour == QLatin1String("layouts")) {
        // Each run reads the counter in "runs", adds one and writes it back. It then steps n down
        // to the highest layout-n.pdf that exists, stopping at 1, so layout-1.pdf must be there.
        script += args + QStringLiteral(
                             "here=$(dirname \"$0\")\n"
                             "n=$(( $(cat \"$here/runs\" 2>/dev/null || echo 0) + 1 ))\n"
                             "echo $n > \"$here/runs\"\n"
                             "while [ $n -gt 1 ] && [ ! -f \"$here/layout-$n.pdf\" ]; do n=$((n-1)); done\n"
                             "cp \"$here/layout-$n.pdf\" \"$out/$base.pdf\"\n");
    } else {
        // This PDF has an empty Kids array and /Count set to `pages`, with no xref table. printf
        // turns %% into %, so "%%%%EOF" becomes "%%EOF"; arg fills only %1.
        script += args +
                  QStringLiteral("printf '%%PDF-1.4\\n1 0 obj\\n<< /Type /Catalog /Pages 2 0 R >>\\nendobj\\n"
                                 "2 0 obj\\n<< /Type /Pages /Kids [] /Count %1 >>\\nendobj\\ntrailer\\n"
                                 "<< /Root 1 0 R >>\\n%%%%EOF\\n' > \"$out/$base.pdf\"\n")
                      .arg(pages);
    }
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(script.toUtf8());
    f.close();
    // Owner execute permission lets the build run the script as its office program.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The stand-in's layouts, one per run, and how many runs it made.
void writeLayouts(const QString& folder, const QList<QByteArray>& layouts) {
    // Removing the counter makes the first run of each test count as 1. Layouts are stored as
    // layout-1.pdf, layout-2.pdf and so on, in list order.
    QFile::remove(folder + QStringLiteral("/runs"));
    for (int i = 0; i < layouts.size(); ++i)
        QVERIFY(TestEnv::writeAll(folder + QStringLiteral("/layout-%1.pdf").arg(i + 1), layouts[i]));
}
// Reads the run counter; a missing file gives an empty string, which toInt turns into 0.
int runsMade(const QString& folder) {
    return TestEnv::readAll(folder + QStringLiteral("/runs")).trimmed().toInt();
}

// Writes a project through the store the way the window would. TrimSize is always 6x9 and both
// show flags are always 1, whatever the ProjectRecord holds.
void storePrintProject(TestEnv& env, const ProjectRecord& p) {
    env.addProject(p.projectName, p.projectType);
    ColumnValues v{{QStringLiteral("Title"), p.title},
                   {QStringLiteral("Subtitle"), p.subtitle},
                   {QStringLiteral("Author"), p.author},
                   {QStringLiteral("TrimSize"), QStringLiteral("6x9")},
                   {QStringLiteral("FontName"), p.fontName},
                   {QStringLiteral("FontSize"), p.fontSize},
                   {QStringLiteral("Title FontSize"), p.titleFontSize},
                   {QStringLiteral("Author FontSize"), p.authorFontSize},
                   {QStringLiteral("Chapter Title FontSize"), p.chapterTitleFontSize},
                   {QStringLiteral("ShowContents"), 1},
                   {QStringLiteral("ShowHeaderText"), 1},
                   {QStringLiteral("Front Matter"), p.frontMatter},
                   {QStringLiteral("End Matter"), p.endMatter}};
    // Only non-empty chapters get a column, so an emptied chapter leaves its ChapterN column
    // unset.
    for (int n = 1; n <= 99; ++n) {
        if (!p.chapters[n].isEmpty())
            v.append({QStringLiteral("Chapter%1").arg(n), p.chapters[n]});
    }
    QVERIFY(env.store->editProjectRow(p.projectName, v));
}

} // namespace

class TestPrintBook : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Titles are collected in chapter order until the first chapter that has no title.
    void chapterTitles_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("two chapters")
            << QStringList{chapter("A", {"x"}), chapter("B", {"y"})} << QStringList{"A", "B"};
        QTest::newRow("no blank lines ahead") << QStringList{chapter("A", {"x"}, 0)} << QStringList{"A"};
        // An empty chapter 1 ends the list at once, so later chapters give no titles.
        QTest::newRow("first chapter empty") << QStringList{QString(), chapter("B", {"y"})} << QStringList{};
        // Line ends alone give no title line.
        QTest::newRow("only line ends") << QStringList{kCrLf + kCrLf, chapter("B", {"y"})} << QStringList{};
        // "Lonely" has no line end, so it gives no title; the book ends there and chapter C is not
        // listed.
        QTest::newRow("a single line without a line end ends the book")
            << QStringList{chapter("A", {"x"}), QStringLiteral("Lonely"), chapter("C", {"z"})}
            << QStringList{"A"};
        QTest::newRow("a gap ends the book")
            << QStringList{chapter("A", {"x"}), QString(), chapter("C", {"z"})} << QStringList{"A"};
        // The blank before the title is kept.
        QTest::newRow("title with a leading blank")
            << QStringList{chapter(" Prologue", {"x"})} << QStringList{" Prologue"};
    }
    void chapterTitles() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, titles);
        ProjectRecord p;
        for (int i = 0; i < stored.size(); ++i)
            p.chapters[i + 1] = stored[i];
        QCOMPARE(print::chapterTitles(p), titles);
    }

    void chapterBody_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("tooMany");
        // The body starts at the line end that ends the title, so it keeps the empty line between
        // title and body.
        QTest::newRow("import form") << chapter("T", {"     a", "     b"})
                                     << QStringLiteral("\r\n     a\r\n     b\r\n") << false;
        // A title line with nothing after its line end gives an empty body.
        QTest::newRow("title only line") << QStringLiteral("\r\nT\r\n") << QString() << false;
        // Without a line end there is no title end to start the body from.
        QTest::newRow("no line end") << QStringLiteral("T") << QString() << false;
        // 100 blank lines are skipped without a flag.
        QTest::newRow("100 blank lines")
            << kCrLf.repeated(100) + QStringLiteral("T\r\nbody") << QStringLiteral("body") << false;
        // Counting stops after 101 line ends; the next line end is taken for the title's.
        QTest::newRow("103 blank lines")
            << kCrLf.repeated(103) + QStringLiteral("T\r\nbody") << QStringLiteral("\r\nT\r\nbody") << true;
    }
    void chapterBody() {
        QFETCH(QString, stored);
        QFETCH(QString, body);
        QFETCH(bool, tooMany);
        // The flag starts opposite to the expected value, so the compare below proves chapterBody
        // set it.
        bool flagged = !tooMany;
        QCOMPARE(print::chapterBody(stored, &flagged), body);
        QCOMPARE(flagged, tooMany);
    }

    void titlePageAndFrontSection() {
        ProjectRecord p = project();
        // With the subtitle cleared, the test checks that its paragraph still exists.
        p.subtitle.clear();
        // Justify applies to the front matter only; the title page stays centred.
        p.frontMatterTextAlign = QStringLiteral("Justify");
        const Document doc = buildPrintDocument(p, PrintLayout{});
        QCOMPARE(doc.sections.size(), 4); // front, two chapters, end matter
        const Section& s1 = doc.sections[0];
        const QStringList t = texts(s1);
        // Four empty paragraphs, the title, the empty subtitle, a rule of underscores, then the
        // author.
        QCOMPARE(t.mid(0, 8),
                 (QStringList{"", "", "", "", "Winter Tales", "", "____________", "Ann Northway"}));
        for (int i = 0; i < 8; ++i)
            QCOMPARE(s1.paragraphs[i].format.align, Align::Center);
        QCOMPARE(s1.paragraphs[4].format.size, 24.0);
        // The test expects 23 here while titleFontSize is 24.
        QCOMPARE(s1.paragraphs[5].format.size, 23.0); // the subtitle paragraph is there, empty
        QCOMPARE(s1.paragraphs[7].format.size, 18.0);
        QCOMPARE(s1.paragraphs[7].format.font, QStringLiteral("Liberation Serif"));
        // Front matter on its own page, one paragraph per line, body size + 1, justified, no space after.
        QVERIFY(s1.paragraphs[8].pageBreakBefore);
        QCOMPARE(t.mid(8, 2), (QStringList{"", "For Ann"}));
        QCOMPARE(s1.paragraphs[9].format.align, Align::Justify);
        // The body size 11 plus 1 gives 12.
        QCOMPARE(s1.paragraphs[9].format.size, 12.0);
        QCOMPARE(s1.paragraphs[9].format.spaceAfter, std::optional<double>(0));
        // Contents on its own page.
        QVERIFY(s1.paragraphs[10].pageBreakBefore);
        // Two empty paragraphs, the heading, then one entry per chapter title, each opened by five
        // blanks.
        QCOMPARE(t.mid(10), (QStringList{"", "", "CONTENTS", "     One", "     Two"}));
        QCOMPARE(s1.paragraphs[12].format.align, Align::Center);
        QCOMPARE(s1.paragraphs[13].format.align, Align::Left);
        // Contents entries get spaceAfter 1, while front matter lines get 0.
        QCOMPARE(s1.paragraphs[13].format.spaceAfter, std::optional<double>(1));
        QCOMPARE(s1.paragraphs[13].format.size, 11.0);
        // The front section has no page numbers, no running heads and no restart.
        QVERIFY(!s1.pageNumbers);
        QVERIFY(s1.oddHeader.isEmpty() && s1.evenHeader.isEmpty());
        QVERIFY(!s1.restartNumbering);
    }

    void chaptersAndEndMatter() {
        ProjectRecord p = project();
        PrintLayout layout;
        // Three blank lines give three empty paragraphs ahead of each chapter title.
        layout.chapterBlankLines = 3;
        QStringList bodies;
        // The callback gets each chapter's number and its body as chapterBody gives it, in chapter
        // order.
        const Document doc = buildPrintDocument(p, layout, [&](int n, const QString& body) {
            bodies << QString::number(n) + QLatin1Char(':') + body;
        });
        QCOMPARE(bodies,
                 (QStringList{"1:\r\n     First \"line\".\r\n     Second.\r\n", "2:\r\n     Only.\r\n"}));
        const Section& s2 = doc.sections[1];
        QVERIFY(!s2.startOnOddPage); // the front section is evened out instead
        // Numbering restarts at 1 with chapter 1.
        QVERIFY(s2.restartNumbering);
        QCOMPARE(s2.firstPageNumber, 1);
        QVERIFY(s2.pageNumbers);
        QVERIFY(s2.plainFirstPage); // no head and no number on a chapter's opening page
        QCOMPARE(s2.footerFormat.align, Align::Center);
        // The odd-page head is the title in capitals, the even-page head the author in capitals.
        QCOMPARE(s2.oddHeader, QStringLiteral("WINTER TALES"));
        QCOMPARE(s2.evenHeader, QStringLiteral("ANN NORTHWAY"));
        QCOMPARE(s2.headerFormat.size, 9.0);
        QCOMPARE(s2.headerFormat.align, Align::Center);
        // Each chapter and the end matter in a section of its own; the blanks that open a line
        // are its first-line indent.
        QCOMPARE(doc.sections.size(), 4);
        QCOMPARE(texts(s2),
                 (QStringList{"", "", "", "One", "", QStringLiteral("First \u201Cline\u201D."), "Second."}));
        QCOMPARE(texts(doc.sections[2]), (QStringList{"", "", "", "Two", "", "Only."}));
        QCOMPARE(texts(doc.sections[3]), (QStringList{"About", "", "Bio."}));
        QVERIFY(!s2.paragraphs[0].pageBreakBefore); // the section break starts the page
        QCOMPARE(s2.paragraphs[3].format.size, 16.0);
        QCOMPARE(s2.paragraphs[3].format.align, Align::Center);
        // This bookmark is the name that the PDF's /Dests carries, as layoutPdf builds it.
        QCOMPARE(s2.paragraphs[3].bookmark, chapterBookmark(1));
        QCOMPARE(doc.sections[2].paragraphs[3].bookmark, chapterBookmark(2));
        QCOMPARE(s2.paragraphs[5].format.align, Align::Justify);
        QCOMPARE(s2.paragraphs[5].format.size, 11.0);
        QCOMPARE(s2.paragraphs[5].format.spaceAfter, std::optional<double>(0));
        // Five blanks of a font whose blank is a quarter of an em, at 11 points.
        QCOMPARE(s2.paragraphs[5].firstLineIndent, 13.75);
        // The second body line gets the same indent.
        QCOMPARE(s2.paragraphs[6].firstLineIndent, 13.75);
        // Paragraph 4 is the empty line after the title, and it gets no indent.
        QCOMPARE(s2.paragraphs[4].firstLineIndent, 0.0);
        // The second chapter and the end matter carry on the numbering and still open on a plain
        // first page.
        for (int i = 2; i < 4; ++i) {
            const Section& s = doc.sections[i];
            QVERIFY(s.plainFirstPage && s.pageNumbers && !s.restartNumbering && !s.startOnOddPage);
            QVERIFY(!s.paragraphs.first().pageBreakBefore);
        }
        QCOMPARE(doc.sections[3].paragraphs[0].format.align, Align::Left);
        // End matter lines with opening blanks get the same indent.
        QCOMPARE(doc.sections[3].paragraphs[2].firstLineIndent, 13.75);
    }

    // What a first layout found, built into the book: the contents' page numbers, a blank page
    // ending the front section, a blank last page without head or number, and the indent in
    // the width of the font's own blank.
    void layoutFindings() {
        ProjectRecord p = project();
        p.frontMatter.clear();
        PrintLayout layout;
        // A space of 0.318 em makes five blanks at 11 points 5 * 0.318 * 11 = 17.49 pt.
        layout.spaceWidthEm = 0.318;
        // Chapter 1 on page 1 and chapter 2 on page 6, as the contents show them.
        layout.chapterPages = {1, 6};
        layout.blankPageEndsFront = true;
        layout.blankLastPage = true;
        const Document doc = buildPrintDocument(p, layout);
        const QStringList front = texts(doc.sections[0]);
        // No front matter: the contents follow the title page with no empty page between them.
        QCOMPARE(front.mid(8), (QStringList{"", "", "CONTENTS", "     One", "     Two", ""}));
        QVERIFY(doc.sections[0].paragraphs[8].pageBreakBefore);
        QVERIFY(!doc.sections[0].paragraphs[9].pageBreakBefore);
        // Paragraph 11 is "     One" and paragraph 12 "     Two". The PAGEREF field points at the
        // bookmark and shows the page from the layout.
        QCOMPARE(doc.sections[0].paragraphs[11].pageRef, chapterBookmark(1));
        QCOMPARE(doc.sections[0].paragraphs[11].pageRefShown, QStringLiteral("1"));
        QCOMPARE(doc.sections[0].paragraphs[12].pageRefShown, QStringLiteral("6"));
        QVERIFY(doc.sections[0].paragraphs.last().pageBreakBefore); // the blank page
        // Front, two chapters, end matter, and a section for the blank last page.
        QCOMPARE(doc.sections.size(), 5);
        const Section& last = doc.sections.last();
        QVERIFY(!last.pageNumbers && !last.startOnOddPage);
        QVERIFY(last.oddHeader.isEmpty() && last.evenHeader.isEmpty());
        QCOMPARE(texts(last), QStringList{QString()});
        QCOMPARE(texts(doc.sections[1]).mid(0, 4), (QStringList{"", "One", "", "First \u201Cline\u201D."}));
        QCOMPARE(doc.sections[1].paragraphs[3].firstLineIndent, 5 * 0.318 * 11);

        // The end matter, when empty, leaves no page: the book ends with its last chapter.
        p.endMatter = QStringLiteral("\r\n  \r\n");
        QCOMPARE(buildPrintDocument(p, PrintLayout{}).sections.size(), 3);
    }

    void options_data() {
        QTest::addColumn<int>("blankLines");
        QTest::addColumn<bool>("contents");
        QTest::addColumn<bool>("heads");
        QTest::addColumn<bool>("blankPage");
        QTest::addColumn<QString>("titleAlign");
        // Zero blank lines still gives one empty paragraph ahead of the title.
        QTest::newRow("no blank lines counts as one") << 0 << false << false << false << "Left";
        QTest::newRow("three blank lines, blank page") << 3 << true << true << true << "Center";
    }
    void options() {
        QFETCH(int, blankLines);
        QFETCH(bool, contents);
        QFETCH(bool, heads);
        QFETCH(bool, blankPage);
        QFETCH(QString, titleAlign);
        ProjectRecord p = project();
        p.showContents = contents;
        p.showHeaderText = heads;
        p.blankPageBeforeChap1 = blankPage;
        p.chapterTitleAlign = titleAlign;
        PrintLayout layout;
        layout.chapterBlankLines = blankLines;
        const Document doc = buildPrintDocument(p, layout);
        const QStringList s1 = texts(doc.sections[0]);
        QCOMPARE(s1.contains(QStringLiteral("CONTENTS")), contents);
        const Paragraph& last = doc.sections[0].paragraphs.last();
        // The front section ends in an empty paragraph with a page break exactly when a blank page
        // before chapter 1 is asked for.
        QCOMPARE(last.pageBreakBefore && last.text.isEmpty(), blankPage);
        const Section& s2 = doc.sections[1];
        const int lines = qMax(1, blankLines);
        for (int i = 0; i < lines; ++i)
            QVERIFY(s2.paragraphs[i].text.isEmpty());
        QCOMPARE(s2.paragraphs[lines].text, QStringLiteral("One"));
        // Only "Center" and "Left" are tried here.
        QCOMPARE(s2.paragraphs[lines].format.align, titleAlign == "Center" ? Align::Center : Align::Left);
        QCOMPARE(s2.oddHeader.isEmpty(), !heads);
        QVERIFY(s2.pageNumbers); // with or without running heads
        QVERIFY(!doc.sections[0].pageNumbers);
    }

    void firstChapterEmpty() {
        ProjectRecord p = project();
        // With chapter 1 empty the book has no chapters.
        p.chapters[1].clear();
        int told = 0;
        const Document doc = buildPrintDocument(p, PrintLayout{}, [&](int, const QString&) { ++told; });
        QCOMPARE(told, 0);
        const QStringList s1 = texts(doc.sections[0]);
        // The contents heading is still written, but no entries follow it.
        QCOMPARE(s1.last(), QStringLiteral("CONTENTS"));
        // The end matter becomes the second section and still opens on a plain first page.
        QCOMPARE(texts(doc.sections[1]), (QStringList{"About", "", "Bio."}));
        QVERIFY(doc.sections[1].plainFirstPage);
    }

    // A chapter after the first empty one is not in the book, and the completion message says so.
    void createBookNamesChaptersLeftOut() {
        TestEnv env;
        QTemporaryDir tools;
        ProjectRecord p = project();
        // Chapters 3 and 4 are empty, so storePrintProject leaves them unset and chapter 3 ends
        // the book.
        p.chapters[5] = QStringLiteral("Lost\r\n\r\n     Far away.\r\n");
        storePrintProject(env, p);
        PdfOptions office;
        // The script from fakeOffice reports seven pages, which the message shows.
        office.officeProgram = fakeOffice(tools.path(), QStringLiteral("pdf"), 7);
        const CreateBookResult r = CreateBook(*env.store, env.paths, env.prompter, p.projectName, office);
        QVERIFY(r.saved);
        QCOMPARE(r.chapters, 2);
        QVERIFY(env.prompter.lastMessage().contains(QStringLiteral("\r\n\r\n7 Pages\r\n\r\n")));
        QVERIFY2(env.prompter.lastMessage().endsWith(QStringLiteral(
                     "\r\n\r\nChapter 3 is empty, so the book ends before it: chapter 5 is not in it.")),
                 qPrintable(env.prompter.lastMessage()));
    }

    // The build with a stand-in for LibreOffice: every lasting effect and the completion message.
    void createBook() {
        TestEnv env;
        QTemporaryDir tools;
        ProjectRecord p = project();
        storePrintProject(env, p);
        // A leftover scratch file, which the build must remove.
        const QString scratch = env.paths.dataFolder + QStringLiteral("/tempwrite.rtf");
        QVERIFY(TestEnv::writeAll(scratch, "stale"));
        PdfOptions office;
        office.officeProgram = fakeOffice(tools.path(), QStringLiteral("pdf"), 8);

        // -1 shows whether the callback ran at all.
        int messagesBefore = -1;
        const CreateBookResult r = CreateBook(*env.store, env.paths, env.prompter, p.projectName, office,
                                              [&](const CreateBookResult& saved) {
                                                  QVERIFY(saved.saved);
                                                  messagesBefore = int(env.prompter.messages.size());
                                              });
        QCOMPARE(messagesBefore, 0); // the window fills its boxes before the completion message
        // The document goes to Print Projects/<project>/<project>.doc under the data folder.
        const QString doc = env.paths.dataFolder + QStringLiteral("/Print Projects/Winter/Winter.doc");
        QVERIFY(r.saved);
        QCOMPARE(r.documentPath, doc);
        QCOMPARE(r.chapters, 2);
        const QByteArray rtf = TestEnv::readAll(doc);
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // 6 in and 9 in at 1440 twips per inch.
        QVERIFY(rtf.contains("\\paperw8640\\paperh12960"));
        QVERIFY(rtf.contains("First \\u8220\"line\\u8221\"."));
        QVERIFY(!QFileInfo::exists(scratch));
        // The HTML File Name column holds the document's path.
        QCOMPARE(env.store->projectText(p.projectName, QStringLiteral("HTML File Name")), doc);
        // Buffer holds the last chapter's body.
        QCOMPARE(env.store->projectText(p.projectName, QStringLiteral("Buffer")),
                 QStringLiteral("\r\n     Only.\r\n"));
        QCOMPARE(r.pdf.status, PdfResult::Made);
        // The page count comes from the /Count that the script wrote.
        QCOMPARE(r.pdf.pageCount, 8);
        QCOMPARE(r.pdf.pdfPath, env.paths.dataFolder + QStringLiteral("/Print Projects/Winter/Winter.pdf"));
        QCOMPARE(env.store->projectText(p.projectName, QStringLiteral("PDF File Name")), r.pdf.pdfPath);
        QCOMPARE(env.prompter.messages.size(), 1);
        QCOMPARE(env.prompter.messages[0].title, QStringLiteral("Quillstead"));
        // A PDF without pages to read: no printer's check, and the book is as first laid out.
        QVERIFY(r.preflight.isEmpty() || !preflightPassed(r.preflight));
        // The quoted name carries a space before the closing quote.
        QVERIFY2(env.prompter.messages[0].text.startsWith(QStringLiteral(
                     "Document File 'Winter ' has been created\r\nand saved at the file location shown at "
                     "the top of this page.\r\n\r\n8 Pages")),
                 qPrintable(env.prompter.messages[0].text));
        // The busy indicator is turned on and off once each.
        QCOMPARE(env.prompter.busyOn, 1);
        QCOMPARE(env.prompter.busyOff, 1);
        // This PDF has no pages to read, so the book is not laid out again.
        QCOMPARE(r.layout.officeRuns, 1);

        // A second build replaces the document and keeps a PDF File Name that still exists.
        env.store->runSql(QStringLiteral("UPDATE [Books] SET [PDF File Name] = ? WHERE [ProjectName] = ?"),
                          {tools.path() + QStringLiteral("/fake-soffice"), p.projectName});
        office.officeProgram = fakeOffice(tools.path(), QStringLiteral("pdf"), 4);
        const CreateBookResult again = CreateBook(*env.store, env.paths, env.prompter, p.projectName, office);
        QVERIFY(again.saved);
        QVERIFY(!again.pdfFileNameChanged);
        QCOMPARE(env.store->projectText(p.projectName, QStringLiteral("PDF File Name")),
                 tools.path() + QStringLiteral("/fake-soffice"));
    }

    // What the first layout tells decides the book: a front section of odd length gets a blank
    // page, so that chapter 1 opens on a right-hand page; an odd page count a blank last page;
    // the contents the page numbers the chapters start on. A book that needs neither is laid out
    // once.
    void layoutPasses_data() {
        QTest::addColumn<QList<QByteArray>>("layouts");
        QTest::addColumn<int>("runs");
        QTest::addColumn<int>("frontPages");
        QTest::addColumn<bool>("blankFront");
        QTest::addColumn<bool>("blankLast");
        QTest::addColumn<QList<int>>("chapterPages");
        QTest::addColumn<int>("pages");
        QTest::newRow("fits at once")
            << QList<QByteArray>{layoutPdf(8, {5, 7})} << 1 << 4 << false << false << QList<int>{1, 3} << 8;
        // In the first layout chapter 1 opens on page 4, so the front section has 3 pages and gets
        // a blank one. The second layout then puts it on page 5, and its chapter pages 5 and 8
        // become 1 and 4.
        QTest::newRow("odd front section") << QList<QByteArray>{layoutPdf(9, {4, 7}), layoutPdf(10, {5, 8})}
                                           << 2 << 4 << true << false << QList<int>{1, 4} << 10;
        // 9 pages is odd, so a blank last page is added and the second layout has 10.
        QTest::newRow("odd page count") << QList<QByteArray>{layoutPdf(9, {5, 7}), layoutPdf(10, {5, 7})} << 2
                                        << 4 << false << true << QList<int>{1, 3} << 10;
    }
    void layoutPasses() {
        QFETCH(QList<QByteArray>, layouts);
        QFETCH(int, runs);
        QFETCH(int, frontPages);
        QFETCH(bool, blankFront);
        QFETCH(bool, blankLast);
        QFETCH(QList<int>, chapterPages);
        QFETCH(int, pages);
        TestEnv env;
        QTemporaryDir tools;
        storePrintProject(env, project());
        writeLayouts(tools.path(), layouts);
        PdfOptions office;
        office.officeProgram = fakeOffice(tools.path(), QStringLiteral("layouts"));
        const CreateBookResult r =
            CreateBook(*env.store, env.paths, env.prompter, QStringLiteral("Winter"), office);
        QVERIFY(r.saved);
        QCOMPARE(runsMade(tools.path()), runs);
        QCOMPARE(r.layout.officeRuns, runs);
        QCOMPARE(r.layout.frontPages, frontPages);
        QCOMPARE(r.layout.chapterPages, chapterPages);
        QCOMPARE(r.pdf.pageCount, pages);
        // 0 means the inside margin was not widened.
        QCOMPARE(r.layout.widenedFromInches, 0.0);
        const QByteArray rtf = TestEnv::readAll(r.documentPath);
        // The front section is the RTF up to the first section break.
        const QByteArray front = rtf.left(rtf.indexOf("\\sect\n"));
        // A blank paragraph with a page break before it, at \fs22 half-points, which is 11 pt.
        const QByteArray blankPage = "\\pard\\plain\\ql\\sa20\\pagebb\\f0\\fs22\\cf0 \\par\n";
        QCOMPARE(front.endsWith(blankPage), blankFront);
        for (int n = 1; n <= chapterPages.size(); ++n)
            QVERIFY(rtf.contains("PAGEREF " + chapterBookmark(n).toLatin1() + " \\\\h }{\\fldrslt " +
                                 QByteArray::number(chapterPages[n - 1]) + "}}"));
        // The blank last page is a section without head or number.
        const QByteArray lastSection = rtf.mid(rtf.lastIndexOf("\\sect\n"));
        // Without a blank last page the final section is end matter, which has page numbers and
        // heads.
        QCOMPARE(!lastSection.contains("PAGE") && !lastSection.contains("ANN NORTHWAY"), blankLast);
        // The completion message: the page count, then the printer's check.
        const QString done = env.prompter.lastMessage();
        // The printer's check follows the page count in the message.
        QVERIFY2(done.contains(QStringLiteral("\r\n\r\n%1 Pages\r\n\r\n").arg(pages) +
                               r.preflightReport.trimmed()),
                 qPrintable(done));
        QVERIFY(!r.preflight.isEmpty());
    }

    // An inside margin narrower than the page count asks for is widened, the book laid out again,
    // and the author told.
    void marginWidenedForPageCount() {
        TestEnv env;
        QTemporaryDir tools;
        storePrintProject(env, project());
        // LeftMargin 0.3 with no gutter gives the 6x9 book an inside margin of 0.3 in.
        env.store->runSql(QStringLiteral("UPDATE [Print Settings] SET [LeftMargin] = 0.3, [Gutter] = 0 "
                                         "WHERE [TrimSize] = '6x9'"));
        // 200 pages need 0.5 in, so the second run uses the wider margin. Its 202 pages are even
        // and still in the 0.5 in band.
        writeLayouts(tools.path(), {layoutPdf(200, {5, 100}), layoutPdf(202, {5, 101})});
        PdfOptions office;
        office.officeProgram = fakeOffice(tools.path(), QStringLiteral("layouts"));
        const CreateBookResult r =
            CreateBook(*env.store, env.paths, env.prompter, QStringLiteral("Winter"), office);
        QVERIFY(r.saved);
        QCOMPARE(runsMade(tools.path()), 2);
        QCOMPARE(r.layout.widenedFromInches, 0.3);
        QCOMPARE(r.layout.insideMarginInches, 0.5);
        QCOMPARE(r.pdf.pageCount, 202);
        // 0.5 in is 720 twips.
        QVERIFY(TestEnv::readAll(r.documentPath).contains("\\margl720"));
        QVERIFY2(env.prompter.lastMessage().contains(QStringLiteral(
                     "The inside margin was widened from 0.3 in to 0.5 in, the least a printer "
                     "accepts for a book of 202 pages.")),
                 qPrintable(env.prompter.lastMessage()));
    }

    // No page size to lay the book out on: a message, and nothing written.
    void noTrimSize_data() {
        QTest::addColumn<QString>("trim");
        QTest::addColumn<QString>("says");
        // An empty TrimSize.
        QTest::newRow("none") << QString() << "The project 'Winter' has no trim size";
        // A trim size with no Print Settings row.
        QTest::newRow("not in the table") << "4x4"
                                          << "The trim size '4x4' of the project 'Winter' is not in";
    }
    void noTrimSize() {
        QFETCH(QString, trim);
        QFETCH(QString, says);
        TestEnv env;
        storePrintProject(env, project());
        env.store->editProjectRow(QStringLiteral("Winter"), {{QStringLiteral("TrimSize"), trim}});
        PdfOptions office;
        // A path where no program exists. The test expects nothing written and only the one
        // message.
        office.officeProgram = QStringLiteral("/nonexistent/soffice");
        const CreateBookResult r =
            CreateBook(*env.store, env.paths, env.prompter, QStringLiteral("Winter"), office);
        QVERIFY(!r.saved);
        QCOMPARE(env.prompter.messages.size(), 1);
        QVERIFY2(env.prompter.lastMessage().startsWith(says), qPrintable(env.prompter.lastMessage()));
        QVERIFY(
            !QFileInfo::exists(env.paths.dataFolder + QStringLiteral("/Print Projects/Winter/Winter.doc")));
        // HTML File Name stays empty because nothing was saved.
        QCOMPARE(env.store->projectText(QStringLiteral("Winter"), QStringLiteral("HTML File Name")),
                 QString());
    }

    // A font the machine does not have: the build names the stand-in before LibreOffice runs.
    void missingFontNamed() {
        TestEnv env;
        ProjectRecord p = project();
        p.fontName = QStringLiteral("No Such Font 123");
        storePrintProject(env, p);
        PdfOptions office;
        office.officeProgram = QStringLiteral("/nonexistent/soffice");
        const CreateBookResult r =
            CreateBook(*env.store, env.paths, env.prompter, QStringLiteral("Winter"), office);
        QVERIFY(r.saved);
        // The font note comes first, then the completion message.
        QCOMPARE(env.prompter.messages.size(), 2);
        // The note names the family that matchFont settles on for the missing font.
        const FontMatch match = matchFont(p.fontName);
        QVERIFY(!match.installed);
        QCOMPARE(env.prompter.messages[0].text, missingFontNote(match));
        QVERIFY(env.prompter.messages[0].text.contains(match.family));
    }

    void pdfFileNameRule_data() {
        QTest::addColumn<QString>("before"); // "exists", "missing" or empty
        QTest::addColumn<bool>("replaced");
        // An empty PDF File Name is replaced with the new PDF's path.
        QTest::newRow("empty") << QString() << true;
        // A name whose file is gone is replaced as well.
        QTest::newRow("names a missing file") << QStringLiteral("missing") << true;
        // A name whose file exists is kept.
        QTest::newRow("names an existing file") << QStringLiteral("exists") << false;
    }
    void pdfFileNameRule() {
        QFETCH(QString, before);
        QFETCH(bool, replaced);
        TestEnv env;
        QTemporaryDir tools;
        storePrintProject(env, project());
        QString old;
        if (before == QLatin1String("exists")) {
            old = tools.path() + QStringLiteral("/Printer Proof.pdf");
            QVERIFY(TestEnv::writeAll(old, "%PDF-1.4"));
        } else if (before == QLatin1String("missing")) {
            old = tools.path() + QStringLiteral("/Gone.pdf");
        }
        env.store->editProjectRow(QStringLiteral("Winter"), {{QStringLiteral("PDF File Name"), old}});
        PdfOptions office;
        office.officeProgram = fakeOffice(tools.path(), QStringLiteral("pdf"), 4);
        const CreateBookResult r =
            CreateBook(*env.store, env.paths, env.prompter, QStringLiteral("Winter"), office);
        QCOMPARE(r.pdfFileNameChanged, replaced);
        // The result and the stored column agree on the name.
        QCOMPARE(r.pdfFileName, replaced ? r.pdf.pdfPath : old);
        QCOMPARE(env.store->projectText(QStringLiteral("Winter"), QStringLiteral("PDF File Name")),
                 r.pdfFileName);
    }

    // LibreOffice missing, failing or hanging: the document is saved, the completion message says
    // why there is no page count, no PDF is made and PDF File Name stays as it was.
    void officeProblems_data() {
        QTest::addColumn<QString>("behaviour");
        QTest::addColumn<QString>("says");
        QTest::newRow("missing")
            << "missing"
            << "The page count is not known: LibreOffice was not found on this workstation, "
               "so no PDF was made.";
        QTest::newRow("fails")
            << "fail"
            << "The page count is not known: LibreOffice could not convert the document (exit "
               "code 3): Error: source file could not be loaded, so no PDF was made.";
        QTest::newRow("hangs")
            << "hang"
            << "The page count is not known: LibreOffice did not finish within 1 seconds, so no "
               "PDF was made.";
    }
    void officeProblems() {
        QFETCH(QString, behaviour);
        QFETCH(QString, says);
        TestEnv env;
        QTemporaryDir tools;
        storePrintProject(env, project());
        PdfOptions office;
        // No file exists at this path in the temporary folder.
        office.officeProgram = behaviour == QLatin1String("missing")
                                   ? tools.path() + QStringLiteral("/no-soffice")
                                   : fakeOffice(tools.path(), behaviour);
        // The one-second limit is the "1 seconds" that the hang message quotes.
        office.timeLimitMs = 1000;
        const CreateBookResult r =
            CreateBook(*env.store, env.paths, env.prompter, QStringLiteral("Winter"), office);
        QVERIFY(r.saved);
        QVERIFY(QFileInfo::exists(r.documentPath));
        // A missing program gives OfficeMissing; a failing or hanging one gives Failed.
        QCOMPARE(r.pdf.status,
                 behaviour == QLatin1String("missing") ? PdfResult::OfficeMissing : PdfResult::Failed);
        // No PDF is left beside the document.
        QVERIFY(!QFileInfo::exists(QFileInfo(r.documentPath).absolutePath() + QStringLiteral("/Winter.pdf")));
        QCOMPARE(env.store->projectText(QStringLiteral("Winter"), QStringLiteral("PDF File Name")),
                 QString());
        QCOMPARE(env.prompter.messages.size(), 1);
        QVERIFY2(env.prompter.lastMessage().endsWith(QStringLiteral("\r\n\r\n") + says),
                 qPrintable(env.prompter.lastMessage()));
    }

    // The existing document cannot be removed: the "already open" message, nothing saved.
    void documentAlreadyOpen() {
        TestEnv env;
        storePrintProject(env, project());
        const QString doc = env.paths.dataFolder + QStringLiteral("/Print Projects/Winter/Winter.doc");
        // A folder in the document's place cannot be deleted as a file, whoever runs the test.
        QVERIFY(QDir().mkpath(doc + QStringLiteral("/inside")));
        // The office program is never reached, since the build stops at the document.
        PdfOptions office;
        office.officeProgram = QStringLiteral("/nonexistent/soffice");
        const CreateBookResult r =
            CreateBook(*env.store, env.paths, env.prompter, QStringLiteral("Winter"), office);
        QVERIFY(!r.saved);
        QCOMPARE(env.prompter.messages.size(), 1);
        QCOMPARE(env.prompter.messages[0].text,
                 QStringLiteral("The document Winter.doc is already open.\r\n\r\nClose it; then try again."));
        QCOMPARE(env.prompter.messages[0].title, QStringLiteral("Quillstead"));
        QCOMPARE(env.store->projectText(QStringLiteral("Winter"), QStringLiteral("HTML File Name")),
                 QString());
        // The busy indicator is turned off even though the build stopped.
        QCOMPARE(env.prompter.busyOff, 1);
    }

    // A chapter with more than 100 blank lines ahead of its title: the warning, then the build goes on.
    void tooManyBlankLines() {
        TestEnv env;
        ProjectRecord p = project();
        // 120 blank lines is more than chapterBody accepts ahead of a title.
        p.chapters[2] = kCrLf.repeated(120) + QStringLiteral("Two\r\n\r\nOnly.\r\n");
        storePrintProject(env, p);
        PdfOptions office;
        office.officeProgram = QStringLiteral("/nonexistent/soffice");
        const CreateBookResult r =
            CreateBook(*env.store, env.paths, env.prompter, QStringLiteral("Winter"), office);
        QVERIFY(r.saved);
        // The warning comes first, then the completion message.
        QCOMPARE(env.prompter.messages.size(), 2);
        QCOMPARE(
            env.prompter.messages[0].text,
            QStringLiteral("Verify that no text characters or spaces\r\nappear before the Chapter Title for "
                           "Chapter 2"));
        QCOMPARE(env.prompter.messages[0].title, appTitle());
    }

    void pageSetupFromSettings() {
        TestEnv env;
        // Reads the Print Settings row for 6x9.
        const PageSetup six = pageSetupFor(*env.store, QStringLiteral("6x9"));
        QCOMPARE(pointsToTwips(six.width), 8640);
        QCOMPARE(pointsToTwips(six.height), 12960);
        // 288 twips is 0.2 in.
        QCOMPARE(pointsToTwips(six.gutter), 288);
        QVERIFY(six.mirrorMargins);
        // A trim size without a row keeps the writer's defaults, without a message.
        const PageSetup none = pageSetupFor(*env.store, QStringLiteral("4x4"));
        // Without a row, both width and top margin stay at a default-built PageSetup's values.
        QCOMPARE(none.width, PageSetup{}.width);
        QCOMPARE(none.top, PageSetup{}.top);
        QVERIFY(env.prompter.messages.isEmpty());
    }

    void pdfPageCount_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<int>("pages");
        // The count is read from the Pages object that the trailer's /Root catalogue points to.
        const QByteArray simple = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                                  "2 0 obj\n<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>\nendobj\n"
                                  "trailer\n<< /Size 5 /Root 1 0 R >>\n%%EOF\n";
        QTest::newRow("simple") << simple << 2;
        // Objects 12 and 2 both end in 2. Object 2, the one the catalogue names, must be read,
        // giving 40 rather than 9.
        QTest::newRow("numbers that end alike")
            << QByteArray("%PDF-1.4\n12 0 obj\n<< /Type /Pages /Count 9 >>\nendobj\n"
                          "2 0 obj\n<< /Type /Pages /Count 40 >>\nendobj\n"
                          "1 0 obj\n<< /Pages 2 0 R >>\nendobj\n"
                          "trailer << /Root 1 0 R >>\n")
            << 40;
        // An appended object 2 and a new trailer: the later definition wins, giving 3.
        QTest::newRow("incremental update")
            << simple + "2 0 obj\n<< /Type /Pages /Kids [] /Count 3 >>\nendobj\n"
                        "trailer\n<< /Size 5 /Root 1 0 R /Prev 9 >>\n%%EOF\n"
            << 3;
        // Not a PDF gives -1 and an error.
        QTest::newRow("not a PDF") << QByteArray("{\\rtf1}") << -1;
        // With no plain trailer to find /Root in, the count is -1.
        QTest::newRow("no plain trailer")
            << QByteArray("%PDF-1.5\n1 0 obj\n<< /Type /XRef >>\nendobj\n") << -1;
    }
    void pdfPageCount() {
        QFETCH(QByteArray, pdf);
        QFETCH(int, pages);
        QString error;
        QCOMPARE(print::pdfPageCount(pdf, &error), pages);
        // The error is set exactly when the count is -1.
        QCOMPARE(error.isEmpty(), pages >= 0);
    }

    void openPdf() {
        // A path in the box opens at once, without a dialog.
        ScriptedPrompter prompter;
        // The returned string is what the box holds afterwards.
        QCOMPARE(CommandOpenPDF_Click(QStringLiteral("/books/Winter.pdf"), prompter),
                 QStringLiteral("/books/Winter.pdf"));
        QCOMPARE(prompter.shellOpened, QStringList{"/books/Winter.pdf"});
        QVERIFY(prompter.fileFilters.isEmpty());

        // An empty box and a cancelled dialog: nothing opens, the box stays empty.
        prompter.clear();
        QCOMPARE(CommandOpenPDF_Click(QString(), prompter), QString());
        // For an empty box the file dialog is shown with this filter, in description|pattern|
        // form.
        QCOMPARE(prompter.fileFilters, QStringList{"PDF Files (*.pdf)|*.pdf|"});
        QVERIFY(prompter.shellOpened.isEmpty());

        // An empty box and a chosen file: the file lands in the box and opens.
        prompter.clear();
        // The queued file is what the scripted dialog returns.
        prompter.files.enqueue(QStringLiteral("/proofs/Winter proof.pdf"));
        QCOMPARE(CommandOpenPDF_Click(QString(), prompter), QStringLiteral("/proofs/Winter proof.pdf"));
        QCOMPARE(prompter.shellOpened, QStringList{"/proofs/Winter proof.pdf"});
        QVERIFY(prompter.messages.isEmpty());
    }
};

// The tests need no GUI, so a core application runs them.
QTEST_GUILESS_MAIN(TestPrintBook)
#include "tst_printbook.moc"
