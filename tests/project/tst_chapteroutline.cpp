// The names the chapter outline lists: which chapters, and how a heading reads as a line.
#include "project/chapteroutline.h"
#include "store/projectrecord.h"

#include <QtTest>

using namespace qs;

class TestChapterOutline : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void namesUpToTheLastWrittenChapter();
    void printChaptersAreNamedByTheirTitleLine_data();
    void printChaptersAreNamedByTheirTitleLine();
    void labelsOfHeadings_data();
    void labelsOfHeadings();
};

// chapterNames lists chapters 1 up to the highest one written. An unwritten chapter gives a null
// entry, and a written chapter without a heading gives "Chapter N".
void TestChapterOutline::namesUpToTheLastWrittenChapter() {
    ProjectRecord p;
    // A record with no chapters gives an empty list.
    QCOMPARE(chapterNames(p), QStringList());
    p.chapters[1] = QStringLiteral("<h2 id=\"c1\">One</h2>\r\ntext");
    p.chapters[3] = QStringLiteral("no heading");
    p.chapters[4] = QStringLiteral("<h1 id=\"c4\">Part <i>Four</i></h1>");
    // Chapter 2 was never written, so its entry is null.
    QCOMPARE(chapterNames(p), (QStringList{QStringLiteral("One"), QString(), QStringLiteral("Chapter 3"),
                                           QStringLiteral("Part <i>Four</i>")}));
    // Writing the highest chapter stretches the list to kMaxChapters entries. The last entry is
    // the fallback name for that chapter, which these checks tie to 99.
    p.chapters[kMaxChapters] = QStringLiteral("last");
    const QStringList all = chapterNames(p);
    QCOMPARE(all.size(), kMaxChapters);
    QCOMPARE(all.last(), QStringLiteral("Chapter 99"));
    // Index 50 is chapter 51, which was never written.
    QVERIFY(all[50].isEmpty());
}

// A print chapter carries no heading: its title is its first line that is not empty, the line the
// print book sets as the chapter's title. The other types keep the heading rule.
void TestChapterOutline::printChaptersAreNamedByTheirTitleLine_data() {
    // Each row gives the print name and the ePUB name of the same text, both for chapter number 7.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("print");
    QTest::addColumn<QString>("epub");
    QTest::newRow("title line") << "CHAPTER I. Down\r\nAlice was\r\n"
                                << "CHAPTER I. Down"
                                << "Chapter 7";
    QTest::newRow("empty lines before") << "\r\n\r\n  \r\nThe Pool\r\nbody"
                                        << "The Pool"
                                        << "Chapter 7";
    // Lone LF line ends split lines just as CR LF does.
    QTest::newRow("widget line ends") << "\nThe Pool\nbody"
                                      << "The Pool"
                                      << "Chapter 7";
    QTest::newRow("title only") << "The End"
                                << "The End"
                                << "Chapter 7";
    QTest::newRow("inline markup kept") << "The <i>Pool</i>\r\nbody"
                                        << "The <i>Pool</i>"
                                        << "Chapter 7";
    // In print a heading line is kept as its raw markup, while ePUB reads the heading text.
    QTest::newRow("a heading is a line like any") << "<h2 id=\"c7\">Seven</h2>\r\nbody"
                                                  << "<h2 id=\"c7\">Seven</h2>"
                                                  << "Seven";
    // Empty text is empty for both types, but blank lines only give "Chapter 7" for ePUB.
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("blank lines only") << "\r\n  \r\n"
                                      << ""
                                      << "Chapter 7";
}

void TestChapterOutline::printChaptersAreNamedByTheirTitleLine() {
    QFETCH(QString, text);
    QFETCH(QString, print);
    QFETCH(QString, epub);
    QCOMPARE(chapterName(text, 7, ProjectType::Print), print);
    QCOMPARE(chapterName(text, 7, ProjectType::Epub), epub);

    // The same print rule must hold through chapterNames once the record's project type is Print.
    ProjectRecord p;
    p.projectType = projectTypeText(ProjectType::Print);
    p.chapters[7] = text;
    // Chapter 8 is written so the list reaches past chapter 7 even when chapter 7 is empty.
    p.chapters[8] = QStringLiteral("Next\r\nbody");
    // The list starts at chapter 1, so index 6 is chapter 7.
    QCOMPARE(chapterNames(p).value(6), print);
}

// outlineLabel drops tags, turns a line break into a space, decodes named, decimal and hex
// references, and folds runs of blanks and line ends into single spaces with none at either end.
void TestChapterOutline::labelsOfHeadings_data() {
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("label");
    QTest::newRow("plain") << "The Storm"
                           << "The Storm";
    QTest::newRow("inline tags") << "The <i>Storm</i>s"
                                 << "The Storms";
    QTest::newRow("line break parts words") << "Part One<br />The Storm"
                                            << "Part One The Storm";
    QTest::newRow("references") << "Tom &amp; Jerry &#8212; &#x2014; &lt;3"
                                << "Tom & Jerry \u2014 \u2014 <3";
    QTest::newRow("bare ampersand stays") << "Tom & Jerry; a tale"
                                          << "Tom & Jerry; a tale";
    // An unknown name, a bare ampersand, a surrogate number and zero are all left as typed.
    QTest::newRow("unknown reference stays") << "&nosuch; one"
                                             << "&nosuch; one";
    QTest::newRow("invalid number stays") << "&#xD800; &#0;"
                                          << "&#xD800; &#0;";
    QTest::newRow("lines and blanks") << "  Sea\r\n   and  Sky "
                                      << "Sea and Sky";
    // A tag that never closes stays as text.
    QTest::newRow("unclosed tag kept") << "Sea <i"
                                       << "Sea <i";
    QTest::newRow("empty") << ""
                           << "";
}

void TestChapterOutline::labelsOfHeadings() {
    QFETCH(QString, heading);
    QFETCH(QString, label);
    QCOMPARE(outlineLabel(heading), label);
}

QTEST_GUILESS_MAIN(TestChapterOutline)
#include "tst_chapteroutline.moc"
