// The pictures of a content document and which of them lack alternative text.
#include "epub/picturescan.h"

#include <QtTest>

using namespace qs;

namespace {

// "src|alt" per picture, "src|-" when the alt attribute is missing.
QStringList described(const QList<PictureRef>& pictures) {
    QStringList out;
    // Pictures are described in the order scanPictures returns them, so each comparison also
    // checks that they come in document order.
    for (const PictureRef& p : pictures)
        out << p.src + QLatin1Char('|') + (p.hasAlt ? p.alt : QStringLiteral("-"));
    return out;
}

} // namespace

// Data-driven checks of scanPictures and PictureRef::lacksAlt, then of the book summary and of the
// message built from per-document picture lists.
class TestPictureScan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scan_data();
    void scan();
    void lacksAlt_data();
    void lacksAlt();
    void bookSummary();
    void messageByDocument();
};

void TestPictureScan::scan_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QStringList>("expected");
    // An empty alt gives "b.png|" with nothing after the bar, which is how it differs from a
    // missing alt ("-"); attribute order and the CRLF between paragraphs do not matter.
    QTest::newRow("two pictures in order") << "<p><img src=\"../images/a.jpg\" alt=\"A map\" "
                                              "/></p>\r\n<p><img alt=\"\" src=\"../images/b.png\"/></p>"
                                           << QStringList{"../images/a.jpg|A map", "../images/b.png|"};
    QTest::newRow("greater-than inside an attribute")
        << "<img alt=\"Part 1 > Arrival\" src=\"x.jpg\"><img src=\"y.jpg\">"
        << QStringList{"x.jpg|Part 1 > Arrival", "y.jpg|-"};
    // A quoted value ends at its first matching quote, so 'it''s' yields only "it"; an unquoted
    // value ends at the blank or the '>', giving "c.gif" and "Sea".
    QTest::newRow("single quotes, blanks around the equals sign, unquoted value")
        << "<img src = 'a b.jpg' alt= 'it''s'><img src=c.gif alt=Sea>"
        << QStringList{"a b.jpg|it", "c.gif|Sea"};
    QTest::newRow("name in capitals, attributes in any case")
        << "<IMG SRC=\"A.JPG\" Alt=\"Big\">" << QStringList{"A.JPG|Big"};
    // Only new.jpg counts: an img inside a comment, a CDATA section, a declaration or a processing
    // instruction is not a picture.
    QTest::newRow("commented out, in CDATA, in a declaration")
        << "<!-- <img src=\"old.jpg\"> --><![CDATA[<img src=\"c.jpg\">]]><!DOCTYPE x><?pi <img?>"
           "<img src=\"new.jpg\" alt=\"New\">"
        << QStringList{"new.jpg|New"};
    // No picture is expected: a tag inside an attribute value, an element whose name only begins
    // with img, and the word img in text or in an href are all passed over.
    QTest::newRow("other elements with img in a value")
        << "<p title=\"<img src=t.jpg>\">x</p><imgs src=\"no.jpg\"><a href=\"img\">img</a>" << QStringList{};
    // A '<' followed by a blank or a digit opens no tag, and the scan goes on to the real img
    // after it.
    QTest::newRow("less-than in text") << "1 < 2 <3 <img src=\"m.jpg\" alt=\"M\"/>" << QStringList{"m.jpg|M"};
    // A bare alt counts as present with empty text, so the result is "v.jpg|" rather than
    // "v.jpg|-".
    QTest::newRow("alt without a value") << "<img src=\"v.jpg\" alt>" << QStringList{"v.jpg|"};
    // The cut-off tag still yields its picture, with the unterminated alt read up to the end of
    // the text.
    QTest::newRow("tag cut off at the end")
        << "<p>x</p><img src=\"end.jpg\" alt=\"E" << QStringList{"end.jpg|E"};
    QTest::newRow("closing tag is no picture")
        << "<img src=\"a.jpg\" alt=\"A\"></img>" << QStringList{"a.jpg|A"};
    QTest::newRow("paragraphs only, a \"<\" last") << "<p>One</p>\r\n<P>Two</P><" << QStringList{};
    QTest::newRow("nothing") << "" << QStringList{};
}

void TestPictureScan::scan() {
    QFETCH(QString, document);
    QFETCH(QStringList, expected);
    QCOMPARE(described(scanPictures(document)), expected);
}

void TestPictureScan::lacksAlt_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<bool>("lacks");
    QTest::newRow("text") << "<img src=\"a.jpg\" alt=\"Harbour at dawn\"/>" << false;
    // A character reference counts as description; only a missing, empty or all-blank alt is
    // expected to lack one.
    QTest::newRow("a reference") << "<img src=\"a.jpg\" alt=\"&#8230;\"/>" << false;
    QTest::newRow("missing") << "<img src=\"a.jpg\"/>" << true;
    QTest::newRow("empty") << "<img src=\"a.jpg\" alt=\"\"/>" << true;
    QTest::newRow("blanks only") << "<img src=\"a.jpg\" alt=\"  \"/>" << true;
}

void TestPictureScan::lacksAlt() {
    QFETCH(QString, document);
    QFETCH(bool, lacks);
    const QList<PictureRef> pictures = scanPictures(document);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(pictures.first().lacksAlt(), lacks);
}

void TestPictureScan::bookSummary() {
    const QList<PictureRef> cover = scanPictures(u"<img src=\"../images/cover.jpg\" alt=\"Cover\" />");
    const QList<PictureRef> described = scanPictures(u"<img src=\"../images/map.jpg\" alt=\"Map\" />");
    const QList<PictureRef> bare = scanPictures(u"<img src=\"../images/map.jpg\" />");

    // The cover alone is no picture content.
    BookPictures book =
        summarizePictures({{QStringLiteral("Cover Page"), cover, true}, {"Chapter 1", {}, false}});
    // The third member marks the cover document: its picture does not make hasPictures true, while
    // everyPictureDescribed still holds because that picture has alt text.
    QVERIFY(!book.hasPictures);
    QVERIFY(book.everyPictureDescribed);

    book = summarizePictures({{QStringLiteral("Cover Page"), cover, true}, {"Chapter 1", described, false}});
    QVERIFY(book.hasPictures);
    QVERIFY(book.everyPictureDescribed);

    book = summarizePictures({{QStringLiteral("Cover Page"), cover, true}, {"Chapter 1", bare, false}});
    QVERIFY(book.hasPictures);
    QVERIFY(!book.everyPictureDescribed);

    // A cover without its description counts against the whole book.
    book = summarizePictures({{QStringLiteral("Cover Page"), bare, true}, {"Chapter 1", described, false}});
    QVERIFY(book.hasPictures);
    QVERIFY(!book.everyPictureDescribed);
}

void TestPictureScan::messageByDocument() {
    const QList<DocumentPictures> documents{
        {QStringLiteral("Cover Page"), scanPictures(u"<img src=\"../images/cover.jpg\" alt=\"Cover\" />"),
         true},
        {QStringLiteral("Chapter 3"),
         scanPictures(u"<img src=\"../images/map.jpg\"/><img src=\"../images/sea.png\" alt=\"The sea\"/>"
                      u"<img src=\"images/b.gif\" alt=\"\"/><img alt=\" \">"),
         false},
        {QStringLiteral("End Matter"), scanPictures(u"<img src=\"../images/me.jpg\" alt=\"\"/>"), false},
    };
    // Only pictures lacking alt are listed, one per CRLF-separated line after the heading, each as
    // document name and source; a leading "../" is dropped, and alt=" " with no src shows "(no
    // source)".
    QCOMPARE(picturesWithoutAltMessage(documents),
             QStringLiteral("These pictures have no alternative text for readers who cannot see them:\r\n"
                            "Chapter 3: images/map.jpg\r\n"
                            "Chapter 3: images/b.gif\r\n"
                            "Chapter 3: (no source)\r\n"
                            "End Matter: images/me.jpg"));
    // With nothing to report the message is empty rather than the heading alone.
    QCOMPARE(picturesWithoutAltMessage({documents.first()}), QString());
}

QTEST_GUILESS_MAIN(TestPictureScan)
#include "tst_picturescan.moc"
