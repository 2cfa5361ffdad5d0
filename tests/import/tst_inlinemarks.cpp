// A word-processor manuscript's formatting, notes and headings through the segmentation: the line
// rules read through the marks, the text around them is escaped, and they become markup.
#include "import/inlinemarks.h"
#include "import/markrendering.h"
#include "import/segmentation.h"
#include "support/markcheck.h"

#include <QtTest>

using namespace qs;

namespace {

// The same fixed moment is handed to each SegmentManuscript call instead of the current time, so
// the segmentation sees one constant "now" in every run.
const QDateTime kNow(QDate(2025, 3, 4), QTime(9, 5, 41));
// An ePUB page head whose "#####" is filled from the chapter's heading words: in epubNotes the
// title note is left out and the page title comes out as "<title>Title</title>", with the "\r\n"
// kept.
const QString kHead = QStringLiteral("<html><head><title>#####</title></head>\r\n<body>");

// Test texts name the marks in braces ({i} ... {/i}, {n} ... {/n}, {h}, as test::withMarks reads
// them); "\n" is CR LF.
QString marked(const char* text) {
    // The "\n" to CR LF replacement runs on the readable text before test::withMarks turns the
    // brace names into mark characters. The marked result is then read back from UTF-8.
    return QString::fromUtf8(
        test::withMarks(QString::fromUtf8(text).replace(QLatin1String("\n"), QLatin1String("\r\n"))));
}
// Expected outputs are written with "\n" and converted here, so they match the CR LF line ends of
// the rendered text.
QString crlf(const char* text) {
    return QString::fromUtf8(text).replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

// Print never gets spaceChapters, even when it is asked for: markedOptions(Print, true) leaves it
// false. inlineMarks is on, so SegmentManuscript reads the marks; plainImportIgnoresMarks and the
// unmarked chaptersPastTheLimit rows switch it off again.
ImportOptions markedOptions(ProjectType type, bool space = false) {
    ImportOptions o;
    o.projectType = type;
    o.spaceChapters = space && type != ProjectType::Print;
    o.webAddress = QStringLiteral("https://example.test/q");
    o.inlineMarks = true;
    return o;
}

// The reference link for note 1 of section "1". The ids are built as fnref<section>-<number> and
// fn<section>-<number>, so section "7" with number 4 gives fnref7-4 (see projectTagsAndNumbering).
const QString kRef1 = QStringLiteral("<a class=\"noteref\" id=\"fnref1-1\" href=\"#fn1-1\"><sup>1</sup></a>");

} // namespace

class TestInlineMarks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The note style travels as an int because the data column holds a plain type; renderMarks()
    // casts it back to NoteStyle. The "no marks" row shows that renderMarks itself leaves "<"
    // unescaped; the escaping seen in chaptersFromMarkedLines happens in the segmentation.
    void renderMarks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("spaced");
        QTest::addColumn<QString>("expected");
        const int linked = int(NoteStyle::Linked), footnotes = int(NoteStyle::Footnotes);
        QTest::newRow("no marks: the same text") << crlf("a < b\n") << linked << false << crlf("a < b\n");
        QTest::newRow("nested formatting")
            << marked("{b}Bold {i}both{/i}{/b} {u}u{/u}x{sup}2{/sup}H{sub}2{/sub}O\n") << linked << false
            << crlf("<b>Bold <i>both</i></b> <u>u</u>x<sup>2</sup>H<sub>2</sub>O\n");
        QTest::newRow("soft line break")
            << marked("one{br}two\n") << linked << false << crlf("one<br />two\n");
        QTest::newRow("heading mark is dropped")
            << marked("{h}Title\n") << linked << false << crlf("Title\n");
        // In linked style the note leaves only a numbered reference in the text. Its words, with
        // their formatting rendered, go after a notes rule at the end of the text, with a back
        // link to the reference.
        QTest::newRow("linked note at the end")
            << marked("Word.{n}The {i}note{/i}.{/n} More.\n") << linked << false
            << crlf("Word.") + kRef1 +
                   crlf(" More.\n<hr class=\"notes\" />\n<p class=\"note\" id=\"fn1-1\"><a "
                        "href=\"#fnref1-1\">1.</a> The <i>note</i>.</p>\n");
        // When the text holds a "</body>" line, the notes rule and notes are put before it rather
        // than after "</html>".
        QTest::newRow("linked note before the page's end")
            << marked("<body>\nWord.{n}N{/n}\n</body>\n</html>\n") << linked << false
            << crlf("<body>\nWord.") + kRef1 +
                   crlf("\n<hr class=\"notes\" />\n<p class=\"note\" id=\"fn1-1\"><a "
                        "href=\"#fnref1-1\">1.</a> "
                        "N</p>\n</body>\n</html>\n");
        // With spacing, empty lines follow the rule and each note paragraph. Only the first
        // paragraph carries the id and the back link; "{np}" starts a second <p class="note">
        // without them.
        QTest::newRow("note of two paragraphs, spaced")
            << marked("W{n}one{np}two{/n}\n\n") << linked << true
            << crlf("W") + kRef1 +
                   crlf("\n\n<hr class=\"notes\" />\n\n<p class=\"note\" id=\"fn1-1\"><a "
                        "href=\"#fnref1-1\">1.</a> "
                        "one</p>\n\n<p class=\"note\">two</p>\n\n");
        // In footnote style the note stays inline inside <footnote>, and its paragraph break
        // becomes "<br />".
        QTest::newRow("footnotes stay where they stand")
            << marked("Word.{n}The {i}note{/i}{np}again{/n} More.\n") << footnotes << false
            << crlf("Word.<footnote>The <i>note</i><br />again</footnote> More.\n");
        // An unclosed note produces no reference and no notes section: its words stay in place and
        // "{np}" becomes a space.
        QTest::newRow("a note that never closes keeps its words")
            << marked("Word{n}lost{np}not\n") << linked << false << crlf("Wordlost not\n");
    }
    // A fresh NoteNumbering for each row makes the first note number 1. "1" is the section part of
    // every id.
    void renderMarks() {
        QFETCH(QString, text);
        QFETCH(int, style);
        QFETCH(bool, spaced);
        QFETCH(QString, expected);
        NoteNumbering numbering;
        QCOMPARE(
            qs::renderMarks(text, InlineTags(), NoteStyle(style), QStringLiteral("1"), spaced, &numbering),
            expected);
    }

    // The project's underline tags replace the default <u>. Numbering continues from the caller's
    // NoteNumbering: with next at 4, the two notes get 4 and 5 in section "7", and next is left at
    // 6 for the following call.
    void projectTagsAndNumbering() {
        InlineTags tags;
        tags.underlineOpen = QStringLiteral("<span class=\"underline\">");
        tags.underlineClose = QStringLiteral("</span>");
        NoteNumbering numbering;
        numbering.next = 4;
        const QString out = qs::renderMarks(marked("{u}a{/u}{n}x{/n}{n}y{/n}\n"), tags, NoteStyle::Linked,
                                            QStringLiteral("7"), false, &numbering);
        QVERIFY(out.startsWith(QStringLiteral("<span class=\"underline\">a</span><a class=\"noteref\" "
                                              "id=\"fnref7-4\" href=\"#fn7-4\"><sup>4</sup></a>")));
        QVERIFY(out.contains(QStringLiteral("id=\"fn7-5\"><a href=\"#fnref7-5\">5.</a> y</p>")));
        QCOMPARE(numbering.next, 6);
    }

    // "words" is the line with every mark and every note's words removed; "notes" holds only the
    // note spans, with their marks kept.
    void withoutMarks_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("notes");
        QTest::newRow("plain") << QStringLiteral("Chapter 1") << QStringLiteral("Chapter 1") << QString();
        QTest::newRow("italic chapter")
            << marked("{i}Chapter{/i} 2") << QStringLiteral("Chapter 2") << QString();
        QTest::newRow("note left out")
            << marked("{h}Title{n}a note{/n}") << QStringLiteral("Title") << marked("{n}a note{/n}");
    }
    void withoutMarks() {
        QFETCH(QString, line);
        QFETCH(QString, words);
        QFETCH(QString, notes);
        QCOMPARE(qs::withoutMarks(line), words);
        QCOMPARE(qs::notesOf(line), notes);
    }

    // The line rules judge the words: a heading paragraph and an italic "Chapter" line start
    // chapters, an italic letter on its own line is a drop capital.
    void chaptersFromMarkedLines() {
        // "My Book" comes before any chapter start and stays front text. "{h}" opens chapter 1 and
        // the italic "Chapter" opens chapter 2. The lone italic "T" is joined to "he end." as a
        // drop capital.
        const QString manuscript = marked("{b}My Book{/b}\n{h}The {i}Storm{/i}\nA {i}dark{/i} night & a < "
                                          "b.\n{i}Chapter{/i} Two\n{i}T{/i}\nhe end.\n");
        const SegmentResult r =
            SegmentManuscript(manuscript, markedOptions(ProjectType::Kindle), QString(), kNow);
        QVERIFY(r.ok);
        QCOMPARE(r.chapterCount, 2);
        QCOMPARE(r.frontText, crlf("<b>My Book</b>\n"));
        // Chapters are indexed from 1. A heading becomes a break paragraph and an h2 with id
        // chapN. The heading's own italics are dropped ("The Storm"), while body italics stay and
        // "&" and "<" are escaped.
        QCOMPARE(r.chapters[1],
                 crlf("<p class=\"breakhere\"></p>\n<h2 id=\"chap1\">The Storm</h2>\nA <i>dark</i> "
                      "night &amp; a &lt; b.\n"));
        QCOMPARE(r.chapters[2],
                 crlf("<p class=\"breakhere\"></p>\n<h2 id=\"chap2\">Chapter Two</h2>\n<i>T</i>he end.\n"));
    }

    // A note in a chapter title is kept on a line of its own after the heading; the ePUB page
    // gets its notes before "</body>".
    void epubNotes() {
        // The title note is number 1 and the body note number 2. Both are collected into one notes
        // section placed before "</body>". The title's reference stands on its own line after the
        // h2.
        const QString manuscript = marked("{h}Title{n}title note{/n}\nText.{n}body note{/n}\n");
        const SegmentResult r = SegmentManuscript(manuscript, markedOptions(ProjectType::Epub), kHead, kNow);
        QVERIFY(r.ok);
        QCOMPARE(
            r.chapters[1],
            crlf("<html><head><title>Title</title></head>\n<body>\n<h2 id=\"chap1\">Title</h2>\n") + kRef1 +
                crlf("\nText.") +
                QStringLiteral("<a class=\"noteref\" id=\"fnref1-2\" href=\"#fn1-2\"><sup>2</sup></a>") +
                crlf(
                    "\n\n<hr class=\"notes\" />\n<p class=\"note\" id=\"fn1-1\"><a href=\"#fnref1-1\">1.</a> "
                    "title note</p>\n<p class=\"note\" id=\"fn1-2\"><a href=\"#fnref1-2\">2.</a> body "
                    "note</p>\n</body>\n</html>\n"));
    }

    // In both rows the section part of the id is the chapter number, 2. Only the note number
    // differs: 2 when counting runs through the book, 1 when it restarts per chapter.
    void noteNumbering_data() {
        QTest::addColumn<bool>("restart");
        QTest::addColumn<QString>("secondChapterNote");
        QTest::newRow("through the book")
            << false << QStringLiteral("id=\"fnref2-2\" href=\"#fn2-2\"><sup>2</sup>");
        QTest::newRow("per chapter") << true
                                     << QStringLiteral("id=\"fnref2-1\" href=\"#fn2-1\"><sup>1</sup>");
    }
    void noteNumbering() {
        QFETCH(bool, restart);
        QFETCH(QString, secondChapterNote);
        ImportOptions o = markedOptions(ProjectType::Kindle);
        o.notesRestartEachChapter = restart;
        const SegmentResult r =
            SegmentManuscript(marked("{h}One\nA{n}x{/n}\n{h}Two\nB{n}y{/n}\n"), o, QString(), kNow);
        QVERIFY(r.ok);
        // On failure the whole second chapter is printed.
        QVERIFY2(r.chapters[2].contains(secondChapterNote), qPrintable(r.chapters[2]));
    }

    // Print texts get the plain elements and footnotes where the references stood; nothing is
    // escaped, as in every print import.
    void printElements() {
        // markedOptions leaves spaceChapters off for Print, yet each output line is followed by an
        // empty line. No break paragraph or h2 is added, and "<" stays as it is.
        const SegmentResult r = SegmentManuscript(marked("{h}One\n{i}a{/i} < b{n}note{/n}\n"),
                                                  markedOptions(ProjectType::Print), QString(), kNow);
        QVERIFY(r.ok);
        QCOMPARE(r.chapters[1], crlf("One\n\n<i>a</i> < b<footnote>note</footnote>\n\n"));
    }

    // A plain-text import never reads the marks: noncharacters in a text file stay text.
    void plainImportIgnoresMarks() {
        ImportOptions o = markedOptions(ProjectType::Kindle);
        o.inlineMarks = false;
        // The mark characters stay in the text: frontText equals the input, and no heading line
        // starts a chapter.
        const QString manuscript = marked("{h}Not a heading\n");
        const SegmentResult r = SegmentManuscript(manuscript, o, QString(), kNow);
        QVERIFY(r.ok);
        QCOMPARE(r.chapterCount, 0);
        QCOMPARE(r.frontText, manuscript);
    }

    // Each manuscript has 101 chapter lines. Only 99 are counted as chapters, and the two beyond
    // the limit go to chaptersInEndMatter. In the first row the "Chapter 102" after the "*E*" end
    // marker does not raise that count above 2.
    void chaptersPastTheLimit_data() {
        QTest::addColumn<bool>("marks");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("inEndMatter");
        QTest::newRow("two past the limit, then end matter")
            << false << QStringLiteral("*E*Notes\nChapter 102\n") << 2;
        QTest::newRow("no end marker") << false << QString() << 2;
        QTest::newRow("headings past the limit") << true << QStringLiteral("*E*Notes\n") << 2;
    }
    void chaptersPastTheLimit() {
        QFETCH(bool, marks);
        QFETCH(QString, tail);
        QFETCH(int, inEndMatter);
        QString manuscript;
        // Each unmarked row uses plain "Chapter k" lines. The marked row instead uses a heading
        // mark before "Part k", so the heading comes from the mark rather than the word.
        for (int k = 1; k <= 101; ++k)
            manuscript += (marks ? QString(QChar(marks::kHeading)) + QStringLiteral("Part %1")
                                 : QStringLiteral("Chapter %1"))
                              .arg(k) +
                          QStringLiteral("\r\nText.\r\n");
        // The tail is written with "\n" like the other texts and converted to CR LF here.
        manuscript += QString(tail).replace(QLatin1String("\n"), QLatin1String("\r\n"));
        ImportOptions o = markedOptions(ProjectType::Kindle);
        // The heading mark is only read when the row has marks on; the "Chapter k" rows go through
        // the plain line rules.
        o.inlineMarks = marks;
        const SegmentResult r = SegmentManuscript(manuscript, o, QString(), kNow);
        QVERIFY(r.ok);
        // 101 chapter lines yield 99 chapters in every row.
        QCOMPARE(r.chapterCount, 99);
        QCOMPARE(r.chaptersInEndMatter, inEndMatter);
    }
};

QTEST_APPLESS_MAIN(TestInlineMarks)
#include "tst_inlinemarks.moc"
