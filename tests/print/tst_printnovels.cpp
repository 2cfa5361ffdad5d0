// Held-out public-domain novels (tests/data/novels) made into print books by the headless tool as
// an author would (a new print project, its fields, the import of a plain text or a .docx with an
// indent of five blanks, the contents and running heads on) at three trims, and the PDFs read back
// with poppler's pdfinfo, pdffonts and pdftotext: the page is the trim, every font is embedded,
// the contents give the page each chapter's title stands on, no opening page carries the running
// head, first-line indents are equal, no straight apostrophe is left, the page count is even and
// the printer's check passes.
#include "print/fontcheck.h"
#include "support/fixtures.h"
#include "support/pdftext.h"
#include "support/runcli.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// The left edge of every line of every page, as pdftotext lays the page out.
QList<QList<double>> lineStarts(const QString& pdf) {
    const QString html =
        runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")})
            .outText();
    QList<QList<double>> pages;
    static const QRegularExpression line(QStringLiteral("<line xMin=\"([\\d.]+)\""));
    for (const QString& page : html.split(QStringLiteral("<page ")).mid(1)) {
        QList<double> starts;
        for (auto it = line.globalMatch(page); it.hasNext();)
            starts << it.next().captured(1).toDouble();
        pages << starts;
    }
    return pages;
}

} // namespace

class TestPrintNovels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QS_REQUIRE_LIBREOFFICE();
        const QString poppler = QStringLiteral("scripts/install-deps.sh test installs poppler-utils");
        QS_REQUIRE_PROGRAM("pdfinfo", poppler);
        QS_REQUIRE_PROGRAM("pdffonts", poppler);
        QS_REQUIRE_PROGRAM("pdftotext", poppler);
        QS_REQUIRE_CLI();
    }

    void printBook_data() {
        QTest::addColumn<QString>("manuscript");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::addColumn<QString>("trim");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        const QString alice = QStringLiteral("novels/alice.txt"),
                      jekyll = QStringLiteral("novels/jekyll.docx");
        const QString aliceTitle = QStringLiteral("Alice's Adventures in Wonderland"),
                      jekyllTitle = QStringLiteral("Strange Case of Dr Jekyll and Mr Hyde");
        const QString carroll = QStringLiteral("Lewis Carroll"),
                      stevenson = QStringLiteral("Robert Louis Stevenson");
        QTest::newRow("text, 5x8") << alice << aliceTitle << carroll << "5x8" << 360.0 << 576.0;
        QTest::newRow("text, 5.5x8.5") << alice << aliceTitle << carroll << "5.5x8.5" << 396.0 << 612.0;
        QTest::newRow("text, 6x9") << alice << aliceTitle << carroll << "6x9" << 432.0 << 648.0;
        QTest::newRow("docx, 5x8") << jekyll << jekyllTitle << stevenson << "5x8" << 360.0 << 576.0;
        QTest::newRow("docx, 5.5x8.5") << jekyll << jekyllTitle << stevenson << "5.5x8.5" << 396.0 << 612.0;
        QTest::newRow("docx, 6x9") << jekyll << jekyllTitle << stevenson << "6x9" << 432.0 << 648.0;
    }
    void printBook() {
        QFETCH(QString, manuscript);
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(QString, trim);
        QFETCH(double, width);
        QFETCH(double, height);
        QTemporaryDir home;
        RunOptions options;
        options.environment = {{QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data"))},
                               {QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config"))}};
        options.timeoutMs = 600000;
        const QString name = QStringLiteral("Novel");
        const QList<QStringList> steps{
            {QStringLiteral("new"), name},
            {QStringLiteral("set-type"), name, QStringLiteral("Print Book")},
            {QStringLiteral("set"), name, QStringLiteral("Title"), title},
            {QStringLiteral("set"), name, QStringLiteral("Author"), author},
            {QStringLiteral("set"), name, QStringLiteral("TrimSize"), trim},
            {QStringLiteral("set"), name, QStringLiteral("FontName"), QStringLiteral("Liberation Serif")},
            {QStringLiteral("set"), name, QStringLiteral("FontSize"), QStringLiteral("11")},
            {QStringLiteral("set"), name, QStringLiteral("ShowContents"), QStringLiteral("1")},
            {QStringLiteral("set"), name, QStringLiteral("ShowHeaderText"), QStringLiteral("1")},
            {QStringLiteral("import"), name, fixturePath(manuscript), QStringLiteral("--indent"),
             QStringLiteral("5")},
        };
        for (const QStringList& step : steps) {
            const ProgramRun run = runCli(step, options);
            QVERIFY2(run.status == 0, qPrintable(step.join(' ') + QLatin1Char('\n') + run.errText()));
        }
        const ProgramRun made = runCli({QStringLiteral("make"), name}, options);
        QVERIFY2(made.status == 0, qPrintable(made.errText()));
        const QStringList out = made.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(out.size() > 4, qPrintable(made.outText()));
        const QString pdf = out[1];
        const int pages = out[2].toInt();

        // The printer's check, on standard output, passes every rule.
        const QStringList report = out.mid(3);
        QVERIFY2(!report.join('\n').contains(QStringLiteral("FAILED")), qPrintable(report.join('\n')));
        QVERIFY2(report.filter(QStringLiteral("Passed")).size() >= 5, qPrintable(report.join('\n')));

        // Size of every page and the page count.
        const QString info =
            runProgram(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                                   QStringLiteral("-l"), QString::number(pages), pdf})
                .outText();
        static const QRegularExpression size(
            QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
        int sized = 0;
        for (auto it = size.globalMatch(info); it.hasNext(); ++sized) {
            const auto m = it.next();
            QVERIFY2(qAbs(m.captured(1).toDouble() - width) < 0.01 &&
                         qAbs(m.captured(2).toDouble() - height) < 0.01,
                     qPrintable(m.captured(0)));
        }
        QCOMPARE(sized, pages);
        QCOMPARE(pages % 2, 0);

        // Every font embedded.
        const QStringList fonts = runProgram(QStringLiteral("pdffonts"), {pdf})
                                      .outText()
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts) {
            const QStringList columns = font.simplified().split(QLatin1Char(' '));
            QVERIFY2(columns.size() >= 5 && columns[columns.size() - 5] == QLatin1String("yes"),
                     qPrintable(font));
        }

        QList<QStringList> text;
        for (int p = 1; p <= pages; ++p)
            text << pdfPageLines(pdf, p);

        // The contents: each entry starts with a chapter's title and ends with a page number.
        int contents = -1;
        for (int p = 0; p < text.size() && contents < 0; ++p)
            if (text[p].contains(QStringLiteral("CONTENTS")))
                contents = p;
        QVERIFY(contents > 0);
        static const QRegularExpression entry(QStringLiteral("^(.*?)[\\s.]*?(\\d+)$"));
        QList<QPair<QString, int>> entries;
        int p = contents;
        for (; p < text.size(); ++p) {
            bool any = false;
            for (const QString& line : text[p]) {
                const auto m = entry.match(line);
                if (m.hasMatch() && line != QLatin1String("CONTENTS")) {
                    QString t = m.captured(1);
                    while (t.endsWith(QLatin1Char('.')) && !t.endsWith(QStringLiteral("..")))
                        t.chop(1);
                    entries.append({t.trimmed(), m.captured(2).toInt()});
                    any = true;
                }
            }
            if (p > contents && !any)
                break;
        }
        QVERIFY2(entries.size() >= 10, qPrintable(QString::number(entries.size())));

        // Where each title stands as a heading, after the contents: the number printed there.
        // The running heads, in capitals with typographic apostrophes.
        const QString head = QString(title).replace(QLatin1Char('\''), QChar(0x2019)).toUpper(),
                      authorHead = author.toUpper();
        int chapter1 = -1;
        QList<int> openers;
        for (const auto& [entryTitle, number] : entries) {
            int at = -1;
            for (int q = (openers.isEmpty() ? p : openers.last() + 1); q < text.size() && at < 0; ++q)
                for (const QString& line : text[q])
                    if (line == entryTitle || (line.size() > 8 && entryTitle.startsWith(line)))
                        at = q;
            QVERIFY2(at > 0, qPrintable(entryTitle));
            if (chapter1 < 0) {
                chapter1 = at;
                QVERIFY2(at % 2 == 0, "chapter 1 opens on a left-hand page"); // 0-based
            }
            QCOMPARE(number, at - chapter1 + 1);
            openers << at;
            // An opening page carries neither running head nor page number.
            QVERIFY2(!text[at].contains(head) && !text[at].contains(authorHead),
                     qPrintable(text[at].join('|')));
            QVERIFY2(!QRegularExpression(QStringLiteral("^\\d+$")).match(text[at].last()).hasMatch(),
                     qPrintable(text[at].join('|')));
        }
        // Other pages of the chapters carry the head of their side and their number.
        for (int q = chapter1 + 1; q < openers.last(); ++q) {
            if (openers.contains(q) || text[q].isEmpty())
                continue;
            const int number = q - chapter1 + 1;
            QCOMPARE(text[q].last(), QString::number(number));
            QCOMPARE(text[q].first(), number % 2 ? head : authorHead);
        }

        // No straight apostrophe or double quote in the running text.
        for (int q = chapter1; q < text.size(); ++q) {
            const QString all = text[q].join(QLatin1Char('\n'));
            QVERIFY2(!all.contains(QLatin1Char('\'')) && !all.contains(QLatin1Char('"')),
                     qPrintable(QStringLiteral("page %1: %2").arg(q + 1).arg(all.left(400))));
        }

        // First-line indents: five blanks of the 11-point body font, the same on every line of
        // every page that starts that far in (verse indented further is the author's own).
        const double indent = 5 * print::spaceWidth(QStringLiteral("Liberation Serif"), 11);
        QVERIFY(indent > 5);
        const QList<QList<double>> starts = lineStarts(pdf);
        QCOMPARE(starts.size(), pages);
        int indented = 0;
        for (int q = chapter1; q < pages; ++q) {
            if (starts[q].isEmpty())
                continue;
            const double left = *std::min_element(starts[q].begin(), starts[q].end());
            for (const double x : starts[q]) {
                const double offset = x - left;
                if (offset > 1 && offset < indent + 8) {
                    QVERIFY2(qAbs(offset - indent) < 0.5,
                             qPrintable(QStringLiteral("page %1: a line starts %2 pt in, the indent is %3 pt")
                                            .arg(q + 1)
                                            .arg(offset)
                                            .arg(indent)));
                    ++indented;
                }
            }
        }
        QVERIFY(indented > pages);
    }
};

QTEST_GUILESS_MAIN(TestPrintNovels)
#include "tst_printnovels.moc"
