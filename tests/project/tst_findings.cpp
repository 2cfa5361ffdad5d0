// Where a finding is: the stored text a place is in, and the place of a stretch of a stored text
// with the line it starts on.
#include "project/findings.h"
#include "store/projectrecord.h"

#include <QtTest>

using namespace qs;

namespace {

// Every text distinct, so that a place given the wrong text is seen.
ProjectRecord project() {
    ProjectRecord p;
    p.title = QStringLiteral("The Lantern Log");
    p.author = QStringLiteral("Jane Example");
    p.publicationDate = QStringLiteral("2026-03-14");
    p.accessibilityCertifier = QStringLiteral("Harbour Reading Trust");
    p.language = QStringLiteral("en-GB");
    p.header = QStringLiteral("<html>\r\n<head>\r\n");
    p.frontMatter = QStringLiteral("<p>Copyright 2026</p>\r\n");
    p.chapters[1] = QStringLiteral("<h2>One</h2>\r\n");
    p.chapters[7] = QStringLiteral("<h2>Seven</h2>\r\n<p>The lantern burned low.</p>\r\n");
    p.chapters[kMaxChapters] = QStringLiteral("<h2>Last</h2>\r\n");
    p.endMatter = QStringLiteral("<p>The End</p>\r\n");
    p.pdfFileName = QStringLiteral("/books/lantern.pdf");
    return p;
}

} // namespace

class TestFindings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedTextOfAPlace_data();
    void storedTextOfAPlace();
    void placeInAText_data();
    void placeInAText();
};

void TestFindings::storedTextOfAPlace_data() {
    const ProjectRecord p = project();
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("header") << int(PlaceKind::Header) << 0 << QString() << p.header;
    QTest::newRow("front matter") << int(PlaceKind::FrontMatter) << 0 << QString() << p.frontMatter;
    QTest::newRow("chapter 1") << int(PlaceKind::Chapter) << 1 << QString() << p.chapters[1];
    QTest::newRow("chapter 7") << int(PlaceKind::Chapter) << 7 << QString() << p.chapters[7];
    QTest::newRow("last chapter") << int(PlaceKind::Chapter) << kMaxChapters << QString()
                                  << p.chapters[kMaxChapters];
    QTest::newRow("an empty chapter") << int(PlaceKind::Chapter) << 2 << QString() << QString();
    QTest::newRow("chapter 0") << int(PlaceKind::Chapter) << 0 << QString() << QString();
    QTest::newRow("past the last chapter")
        << int(PlaceKind::Chapter) << kMaxChapters + 1 << QString() << QString();
    QTest::newRow("end matter") << int(PlaceKind::EndMatter) << 0 << QString() << p.endMatter;
    QTest::newRow("project info field")
        << int(PlaceKind::ProjectInfo) << 0 << QStringLiteral("Title") << p.title;
    QTest::newRow("field of two words")
        << int(PlaceKind::ProjectInfo) << 0 << QStringLiteral("Publication Date") << p.publicationDate;
    QTest::newRow("last field") << int(PlaceKind::ProjectInfo) << 0
                                << QStringLiteral("Accessibility Certifier") << p.accessibilityCertifier;
    QTest::newRow("field without a value")
        << int(PlaceKind::ProjectInfo) << 0 << QStringLiteral("Subtitle") << QString();
    QTest::newRow("no such field") << int(PlaceKind::ProjectInfo) << 0 << QStringLiteral("Colour")
                                   << QString();
    QTest::newRow("project info, no field") << int(PlaceKind::ProjectInfo) << 0 << QString() << QString();
    // Places that are no stored text, even when they carry what a text place would.
    QTest::newRow("book") << int(PlaceKind::Book) << 0 << QString() << QString();
    QTest::newRow("book with a chapter and a field")
        << int(PlaceKind::Book) << 7 << QStringLiteral("Title") << QString();
    QTest::newRow("cover") << int(PlaceKind::Cover) << 0 << QString() << QString();
    QTest::newRow("product file") << int(PlaceKind::ProductFile) << 0 << QStringLiteral("PDF File Name")
                                  << QString();
}

void TestFindings::storedTextOfAPlace() {
    QFETCH(int, kind);
    QFETCH(int, chapter);
    QFETCH(QString, field);
    QFETCH(QString, text);
    const ProjectRecord p = project();
    Place place;
    place.kind = PlaceKind(kind);
    place.chapter = chapter;
    place.field = field;
    place.offset = 3;
    place.length = 2;
    place.line = 1;
    QCOMPARE(textOfPlace(p, place), text);
}

void TestFindings::placeInAText_data() {
    // Lines: "one" at 0, "two" at 5, an empty line at 10, "four" at 12; the text ends at 16.
    const QString crlf = QStringLiteral("one\r\ntwo\r\n\r\nfour");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("offset");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<qint64>("line");
    QTest::newRow("chapter, at the start")
        << int(PlaceKind::Chapter) << 7 << crlf << qsizetype(0) << qsizetype(3) << qint64(1);
    QTest::newRow("chapter, in the middle of a line")
        << int(PlaceKind::Chapter) << 7 << crlf << qsizetype(6) << qsizetype(2) << qint64(2);
    QTest::newRow("header, at a line end: the line it ends")
        << int(PlaceKind::Header) << 0 << crlf << qsizetype(3) << qsizetype(2) << qint64(1);
    QTest::newRow("header, between CR and LF")
        << int(PlaceKind::Header) << 0 << crlf << qsizetype(4) << qsizetype(1) << qint64(1);
    QTest::newRow("front matter, just after a line end")
        << int(PlaceKind::FrontMatter) << 0 << crlf << qsizetype(5) << qsizetype(3) << qint64(2);
    QTest::newRow("end matter, an empty line")
        << int(PlaceKind::EndMatter) << 0 << crlf << qsizetype(10) << qsizetype(0) << qint64(3);
    QTest::newRow("last chapter, the last line")
        << int(PlaceKind::Chapter) << kMaxChapters << crlf << qsizetype(12) << qsizetype(4) << qint64(4);
    QTest::newRow("chapter, at the text's end")
        << int(PlaceKind::Chapter) << 1 << crlf << qsizetype(16) << qsizetype(0) << qint64(4);
    QTest::newRow("chapter, past the end: the last line")
        << int(PlaceKind::Chapter) << 1 << crlf << qsizetype(40) << qsizetype(3) << qint64(4);
    QTest::newRow("LF line ends") << int(PlaceKind::Chapter) << 2 << QStringLiteral("a\nb\nc") << qsizetype(4)
                                  << qsizetype(1) << qint64(3);
    QTest::newRow("project info field")
        << int(PlaceKind::ProjectInfo) << 0 << QStringLiteral("The Lantern Log") << qsizetype(4)
        << qsizetype(7) << qint64(1);
    QTest::newRow("book with no text")
        << int(PlaceKind::Book) << 0 << QString() << qsizetype(0) << qsizetype(0) << qint64(1);
    QTest::newRow("book with no text, past the end")
        << int(PlaceKind::Book) << 0 << QString() << qsizetype(9) << qsizetype(2) << qint64(1);
}

void TestFindings::placeInAText() {
    QFETCH(int, kind);
    QFETCH(int, chapter);
    QFETCH(QString, text);
    QFETCH(qsizetype, offset);
    QFETCH(qsizetype, length);
    QFETCH(qint64, line);
    const Place place = placeInText(PlaceKind(kind), text, offset, length, chapter);
    QCOMPARE(int(place.kind), kind);
    QCOMPARE(place.chapter, chapter);
    // The offset and length as given, even past the end: the window keeps a selection inside the text.
    QCOMPARE(place.offset, qint64(offset));
    QCOMPARE(place.length, qint64(length));
    QCOMPARE(place.line, line);
    QVERIFY(place.field.isEmpty());
    QCOMPARE(place.page, 0);
}

QTEST_GUILESS_MAIN(TestFindings)
#include "tst_findings.moc"
