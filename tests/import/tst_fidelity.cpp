// End to end, as an author works: a short novel written by other programs (pandoc and
// LibreOffice; .docx, .odt, .doc and Markdown) with italic, bold and bold-italic runs, footnotes,
// tracked insertions and deletions and a scene break is imported by the headless tool into
// ePUB, Kindle and print projects and made into books. Every run comes back as one element
// around exactly its words in its chapter, every note once and linked both ways, no deleted
// word, every word of the final text once and in order; the ePUB passes EPUBCheck, the Kindle
// file prints in italics from Chromium, the print PDF has an italic face and its notes at the
// foot of their pages. The manuscripts are made by tests/data/import/fidelity/make_fixtures.sh.
#include "support/fixtures.h"
#include "support/runcli.h"
#include "support/testenv.h"

#include <QRegularExpression>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

struct Run {
    QString tag; // "i", "b" or "bi"
    QString words;
};
struct ExpectedChapter {
    QString title;
    QList<Run> runs;
    QStringList notes; // their texts as stored, with their markup
    QString words;     // the final text, note texts and numbers left out
};

// The novel as the author last saw it: deletions gone, insertions in.
QList<ExpectedChapter> expectedNovel() {
    return {
        {QStringLiteral("Chapter 1"),
         {{QStringLiteral("i"), QStringLiteral("wife")},
          {QStringLiteral("b"), QStringLiteral("rightful property")},
          {QStringLiteral("i"), QStringLiteral("Netherfield Park")},
          {QStringLiteral("bi"), QStringLiteral("no objection")}},
         {QStringLiteral("The famous opening line, <i>often quoted</i>.")},
         QStringLiteral(
             "It is a truth universally acknowledged, that a single man in possession of a good fortune, "
             "must "
             "be in want of a wife. However little known the feelings or views of such a man may be on his "
             "first entering a neighbourhood, this truth is so well fixed in the minds of the surrounding "
             "families, that he is considered the rightful property of some one or other of their daughters. "
             "\"My dear Mr. Bennet,\" said his lady to him one day, \"have you heard that Netherfield Park "
             "is "
             "let at last?\" Mr. Bennet replied that he had indeed not heard it. * * * \"You want to tell "
             "me, "
             "and I have no objection to hearing it.\"")},
        {QStringLiteral("The Visit"),
         {{QStringLiteral("i"), QStringLiteral("earliest")},
          {QStringLiteral("b"), QStringLiteral("Mr. Bingley")},
          {QStringLiteral("i"), QStringLiteral("Lizzy")}},
         {QStringLiteral("Calling on a new neighbour was a duty of the head of the family.")},
         QStringLiteral(
             "Mr. Bennet was among the earliest of those who waited on Mr. Bingley. He had always "
             "intended to visit him, though to the last always assuring his wife that he should not "
             "go. Observing his second daughter employed in trimming a hat, he suddenly addressed "
             "her with, \"I hope Mr. Bingley will like it, Lizzy.\"")},
        {QStringLiteral("Chapter 3"),
         {{QStringLiteral("bi"), QStringLiteral("satisfactory")}},
         {QStringLiteral("Her <b>five</b> daughters: Jane, Elizabeth, Mary, Kitty and Lydia.")},
         QStringLiteral(
             "Not all that Mrs. Bennet, however, with the assistance of her five daughters, could ask "
             "on the subject, was sufficient to draw from her husband any satisfactory description "
             "of Mr. Bingley.")},
    };
}

// The words of a text: markup, note references and the notes after their rule left out, quotes
// made straight (pandoc writes curly quotes into a .docx), entities read.
QStringList wordsOf(QString text) {
    const qsizetype notes = text.indexOf(QLatin1String("<hr class=\"notes\""));
    if (notes >= 0)
        text.truncate(notes);
    text.remove(QRegularExpression(QStringLiteral("<footnote>.*?</footnote>")));
    text.remove(QRegularExpression(QStringLiteral("<a class=\"noteref\"[^>]*>.*?</a>")));
    text.remove(QRegularExpression(QStringLiteral("<h2[^>]*>.*?</h2>")));
    text.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    text.replace(QRegularExpression(QStringLiteral("[\u201c\u201d]")), QStringLiteral("\""));
    text.replace(QRegularExpression(QStringLiteral("[\u2018\u2019]")), QStringLiteral("'"));
    // (pandoc puts a no-break space after "Mr."; it separates words all the same)
    return text.split(
        QRegularExpression(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption),
        Qt::SkipEmptyParts);
}

QStringList runElements(const Run& run, bool print) {
    Q_UNUSED(print);
    if (run.tag == QLatin1String("bi"))
        return {QStringLiteral("<b><i>%1</i></b>").arg(run.words),
                QStringLiteral("<i><b>%1</b></i>").arg(run.words)};
    return {QStringLiteral("<%1>%2</%1>").arg(run.tag, run.words)};
}

QString typeText(ProjectType type) {
    switch (type) {
    case ProjectType::Epub:
        return QStringLiteral("ePUB Book");
    case ProjectType::Kindle:
        return QStringLiteral("Kindle eBook");
    default:
        return QStringLiteral("Print Book");
    }
}

// The fonts of a PDF as pdffonts lists them.
QString pdfFonts(const QString& pdf) {
    return runProgram(QStringLiteral("pdffonts"), {pdf}).outText();
}

} // namespace

class TestFidelity : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QS_REQUIRE_CLI();
        QS_REQUIRE_LIBREOFFICE();
        QS_REQUIRE_PROGRAM("pdffonts", QStringLiteral("scripts/install-deps.sh test installs poppler-utils"));
    }

    void importKeepsWhatTheAuthorWrote_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<ProjectType>("type");
        for (const char* file : {"novel.docx", "novel-lo.docx", "novel.odt", "novel.doc", "novel-gfm.md"}) {
            for (const ProjectType type : {ProjectType::Epub, ProjectType::Kindle, ProjectType::Print})
                QTest::addRow("%s, %s", file, qPrintable(typeText(type)))
                    << QString::fromLatin1(file) << type;
        }
    }

    void importKeepsWhatTheAuthorWrote() {
        QFETCH(QString, file);
        QFETCH(ProjectType, type);
        TestEnv env;
        const QString name = QStringLiteral("Pride");
        QCOMPARE(runCli({QStringLiteral("new"), name}).status, 0);
        QCOMPARE(runCli({QStringLiteral("set-type"), name, typeText(type)}).status, 0);
        const bool print = type == ProjectType::Print;
        QStringList import{QStringLiteral("import"), name,
                           fixturePath(QStringLiteral("import/fidelity/") + file)};
        import << (print ? QStringList{QStringLiteral("--indent"), QStringLiteral("4"),
                                       QStringLiteral("--blank-lines"), QStringLiteral("2")}
                         : QStringList{QStringLiteral("--blank-line"), QStringLiteral("yes")});
        const ProgramRun imported = runCli(import);
        QVERIFY2(imported.status == 0, qPrintable(imported.errText()));

        const ProjectRecord p = env.store->loadProject(name).value_or(ProjectRecord{});
        const QList<ExpectedChapter> novel = expectedNovel();
        QVERIFY2(p.frontMatter.contains(QLatin1String("PRIDE AND PREJUDICE")), qPrintable(p.frontMatter));
        QVERIFY(p.chapters[novel.size() + 1].isEmpty());
        int noteNumber = 0;
        for (int k = 1; k <= novel.size(); ++k) {
            const ExpectedChapter& e = novel[k - 1];
            // (pandoc writes a no-break space after "Mr."; the runs are compared with plain spaces)
            const QString text = QString(p.chapters[k]).replace(QChar(0xA0), QLatin1Char(' '));
            const QString where = QStringLiteral("chapter %1: %2").arg(k).arg(text);
            const QString heading =
                print ? e.title + QStringLiteral("\r\n\r\n") : QStringLiteral("\">%1</h2>").arg(e.title);
            QVERIFY2(text.contains(heading), qPrintable(where));
            // No run is split in two, and each is one element around exactly its words.
            QVERIFY2(!text.contains(QLatin1String("</i><i>")) && !text.contains(QLatin1String("</b><b>")),
                     qPrintable(where));
            for (const Run& run : e.runs) {
                int found = 0;
                for (const QString& element : runElements(run, print))
                    found += text.count(element);
                QVERIFY2(found == 1,
                         qPrintable(QStringLiteral("%1 %2 in %3").arg(run.tag, run.words, where)));
            }
            // Every note once, where it belongs, linked both ways in an e-book.
            for (const QString& note : e.notes) {
                ++noteNumber;
                QCOMPARE(text.count(note), 1);
                if (print) {
                    QVERIFY2(text.contains(QStringLiteral("<footnote>%1</footnote>").arg(note)),
                             qPrintable(where));
                    continue;
                }
                const QString id = QStringLiteral("%1-%2").arg(k).arg(noteNumber);
                QVERIFY2(text.contains(QStringLiteral("id=\"fnref%1\" href=\"#fn%1\"").arg(id)),
                         qPrintable(where));
                QVERIFY2(text.contains(QStringLiteral("id=\"fn%1\"><a href=\"#fnref%1\">").arg(id)),
                         qPrintable(where));
            }
            // Every word of the final text once and in order; nothing deleted came back.
            QCOMPARE(wordsOf(QString(text).remove(0, text.indexOf(heading) + heading.size())),
                     wordsOf(e.words));
        }

        if (type == ProjectType::Epub) {
            const QString cover = env.root() + QStringLiteral("/cover.jpg");
            QVERIFY(TestEnv::writeAll(cover, jpegBytes(Qt::darkGreen, QSize(600, 900))));
            QCOMPARE(runCli({QStringLiteral("set-cover"), name, cover}).status, 0);
            QCOMPARE(runCli({QStringLiteral("tag-paragraphs"), name, QStringLiteral("--all")}).status, 0);
            QCOMPARE(runCli({QStringLiteral("build-front-matter"), name}).status, 0);
            QCOMPARE(runCli({QStringLiteral("build-header"), name}).status, 0);
        } else if (type == ProjectType::Kindle) {
            QCOMPARE(runCli({QStringLiteral("tag-paragraphs"), name, QStringLiteral("--all")}).status, 0);
            QCOMPARE(runCli({QStringLiteral("build-front-matter"), name}).status, 0);
            QCOMPARE(runCli({QStringLiteral("build-header"), name}).status, 0);
        } else {
            // A print book needs its trim size.
            QCOMPARE(runCli({QStringLiteral("set"), name, QStringLiteral("TrimSize"), QStringLiteral("6x9")})
                         .status,
                     0);
        }
        const ProgramRun made = runCli({QStringLiteral("make"), name});
        QVERIFY2(made.status == 0, qPrintable(made.errText()));
        // (a print book prints its document, then its PDF)
        const QString product = made.outText().section(QLatin1Char('\n'), print ? 1 : 0, print ? 1 : 0);
        QVERIFY2(QFileInfo(product).isFile(), qPrintable(product));

        if (type == ProjectType::Epub) {
            QS_REQUIRE_PROGRAM("java",
                               QStringLiteral("scripts/install-deps.sh test installs default-jre-headless"));
            const ProgramRun check =
                runProgram(QStringLiteral("java"),
                           {QStringLiteral("-jar"), QStringLiteral("/usr/bin/epubcheck"), product});
            const QString report = QString::fromLocal8Bit(check.out + check.err);
            QVERIFY2(check.status == 0 && !report.contains(QLatin1String("WARNING")) &&
                         !report.contains(QLatin1String("ERROR")),
                     qPrintable(report));
        } else if (type == ProjectType::Kindle) {
            QS_REQUIRE_PROGRAM("chromium", QStringLiteral("scripts/install-deps.sh test installs chromium"));
            const QString pdf = env.root() + QStringLiteral("/kindle.pdf");
            RunOptions withHome;
            withHome.environment.insert(QStringLiteral("HOME"), env.root());
            const ProgramRun printed =
                runProgram(QStringLiteral("chromium"),
                           {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                            QStringLiteral("--disable-gpu"), QStringLiteral("--print-to-pdf=") + pdf,
                            QUrl::fromLocalFile(product).toString()},
                           withHome);
            QVERIFY2(QFileInfo(pdf).isFile(), qPrintable(printed.errText()));
            const QString fonts = pdfFonts(pdf);
            QVERIFY2(fonts.contains(QLatin1String("Italic")) || fonts.contains(QLatin1String("Oblique")),
                     qPrintable(fonts));
        } else {
            const QString fonts = pdfFonts(product);
            QVERIFY2(fonts.contains(QLatin1String("Italic")) || fonts.contains(QLatin1String("Oblique")),
                     qPrintable(fonts));
            // Each note stands below the body text of its page: the page's text ends with it.
            const QString text = runProgram(QStringLiteral("pdftotext"),
                                            {QStringLiteral("-layout"), product, QStringLiteral("-")})
                                     .outText();
            for (const QString& page : text.split(QLatin1Char('\f'))) {
                const qsizetype note = page.indexOf(QLatin1String("Calling on a new neighbour"));
                if (note < 0)
                    continue;
                const qsizetype body = page.indexOf(QLatin1String("waited on"));
                QVERIFY2(body >= 0 && note > body, qPrintable(page));
            }
            QVERIFY(text.contains(QLatin1String("Calling on a new neighbour")));
            QVERIFY(!text.contains(QLatin1String("struck out")));
        }
    }
};

QTEST_GUILESS_MAIN(TestFidelity)
#include "tst_fidelity.moc"
