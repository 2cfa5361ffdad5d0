// The one reading of chapter headings shared by the front matter's contents and the ePUB
// book's navigation labels: the same answer from the stored bytes as from the text, and a
// broken heading named like a chapter without one.
#include "project/chapterheadings.h"

#include <QtTest>

using namespace qs;

// Each case is checked twice, through the QString overload and through the UTF-8 byte overload,
// and both must agree.
class TestChapterHeadings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void chapterHeading_data();
    void chapterHeading();
    void headingLevels_data();
    void headingLevels();
};

// The sought heading is the first complete h2 with an id, else the first complete h1 with an id,
// else "Chapter N". The inner text is returned as typed, with markup, entities and blanks left in.
void TestChapterHeadings::chapterHeading_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    const QString page = QStringLiteral("<html><head><title>x</title></head><body>\r\n");
    QTest::newRow("level 2") << page + "<h2 id=\"chap1\">The Storm</h2>\r\n<p>Text.</p>" << 1 << "The Storm";
    QTest::newRow("level 2 wins over an earlier level 1")
        << "<h1 id=\"x\">Part One</h1>\r\n<h2 id=\"chap1\">Rain</h2>" << 1 << "Rain";
    QTest::newRow("level 1 only") << "<h1 id=\"one\">One</h1>" << 1 << "One";
    // An h2 without an id counts as no heading, so the fallback name is used.
    QTest::newRow("no heading with an id") << "<h2>Plain</h2>" << 7 << "Chapter 7";
    QTest::newRow("no heading at all") << "<p>Just text.</p>" << 99 << "Chapter 99";
    QTest::newRow("blank kept") << "<h2 id=\"chap2\"> Prologue</h2>" << 2 << " Prologue";
    QTest::newRow("inner markup kept")
        << "<h2 id=\"chap1\"><i>Tom</i> &amp; Jerry</h2>" << 1 << "<i>Tom</i> &amp; Jerry";
    // A '>' inside a quoted attribute value, in double or single quotes, does not end the opening
    // tag.
    QTest::newRow("> inside a quoted attribute")
        << "<h2 id=\"chap1\" title=\"a > b\">Arrival</h2>" << 1 << "Arrival";
    QTest::newRow("> inside single quotes") << "<h2 id='c>1'>Arrival</h2>" << 1 << "Arrival";
    QTest::newRow("escaped > in the title")
        << "<h2 id=\"chap1\">Part 1 &gt; Arrival</h2>" << 1 << "Part 1 &gt; Arrival";
    // An empty but complete heading gives empty text, not the fallback. Empty chapter text also
    // gives empty text rather than "Chapter 3".
    QTest::newRow("empty heading") << "<h2 id=\"chap1\"></h2>" << 1 << "";
    QTest::newRow("empty chapter") << "" << 3 << "";
    // Characters of two, three and four UTF-8 bytes sit before and inside the heading, so byte
    // offsets differ from QString offsets.
    QTest::newRow("letters beyond ASCII")
        << QStringLiteral("\u00e9t\u00e9 <h2 id=\"c\">Ch\u00e2teau \u2014 \u201cR\u00eave\u201d "
                          "\U0001F30A</h2>\u00e9")
        << 1 << QStringLiteral("Ch\u00e2teau \u2014 \u201cR\u00eave\u201d \U0001F30A");
    QTest::newRow("only the first heading")
        << "<h2 id=\"a\">First</h2>\r\n<h2 id=\"b\">Second</h2>" << 1 << "First";
    // A stray closing tag before the heading does not reach into it.
    QTest::newRow("closing tag before the heading") << "x</h2>\r\n<h2 id=\"chap2\">Two</h2>" << 2 << "Two";
    // Broken headings count as none.
    QTest::newRow("broken: never closed") << "<h2 id=\"chap1\">One\r\n<p>Text.</p>" << 1 << "Chapter 1";
    QTest::newRow("broken: only a closing tag before it")
        << "</h2>\r\n<h2 id=\"chap4\">Four" << 4 << "Chapter 4";
    QTest::newRow("broken: opening tag never ends") << "<h2 id=\"chap5\"" << 5 << "Chapter 5";
    // An h1 closed by </h2> is broken and counts as none.
    QTest::newRow("broken: level 1 closed as level 2") << "<h1 id=\"a\">One</h2>" << 6 << "Chapter 6";
    // A broken h2 gives way to a complete h1 rather than to "Chapter 8".
    QTest::newRow("broken level 2, level 1 read")
        << "<h1 id=\"p\">Part Two</h1>\r\n<h2 id=\"chap8\">Eight" << 8 << "Part Two";
}

void TestChapterHeadings::chapterHeading() {
    QFETCH(QString, text);
    QFETCH(int, number);
    QFETCH(QString, expected);
    const QString fromText = qs::chapterHeading(QStringView(text), number);
    QCOMPARE(fromText, expected);
    // The byte overload must find the same heading in the UTF-8 form of the same text.
    const QByteArray bytes = text.toUtf8();
    QCOMPARE(qs::chapterHeading(QByteArrayView(bytes), number), expected);
}

// The "none" column tells whether headingText returns a null string. An empty heading gives an
// empty but non-null string, while a missing or broken one gives null.
void TestChapterHeadings::headingLevels_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("none");
    QTest::newRow("level 2") << "<h2 id=\"About\">About the Author</h2>" << 2 << "About the Author" << false;
    QTest::newRow("level 1 is not level 2") << "<h1 id=\"x\">Notes</h1>" << 2 << "" << true;
    QTest::newRow("level 1") << "<h1 id=\"x\">Notes</h1>" << 1 << "Notes" << false;
    QTest::newRow("empty heading is a heading") << "<h2 id=\"e\"></h2>" << 2 << "" << false;
    QTest::newRow("broken heading is none") << "<h2 id=\"e\">Open" << 2 << "" << true;
    QTest::newRow("empty text") << "" << 2 << "" << true;
}

void TestChapterHeadings::headingLevels() {
    QFETCH(QString, text);
    QFETCH(int, level);
    QFETCH(QString, expected);
    QFETCH(bool, none);
    // Only levels 1 and 2 are tried. Any other level value maps to Two.
    const HeadingLevel l = level == 1 ? HeadingLevel::One : HeadingLevel::Two;
    const QByteArray bytes = text.toUtf8();
    for (const QString& got : {headingText(QStringView(text), l), headingText(QByteArrayView(bytes), l)}) {
        QCOMPARE(got, expected);
        // The check separates "no heading" (null) from "empty heading" (empty, not null).
        QCOMPARE(got.isNull(), none);
    }
}

QTEST_GUILESS_MAIN(TestChapterHeadings)
#include "tst_chapterheadings.moc"
