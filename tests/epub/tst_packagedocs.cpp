// The package document and the navigation file, compared whole.
#include "epub/packagedocs.h"

#include <QXmlStreamReader>
#include <QtTest>

using namespace qs;

namespace {

// Template for the package document. Each line tagged with a marker comment gets its fill point
// replaced by the matching metadata value. The first line keeps its fill point in every expected
// output. Everything from the cut marker on is dropped and replaced by the generated manifest,
// spine and guide.
const QString kOpfTemplate = QStringLiteral("<?xml version=\"1.0\"?><!--tit #####-->\r\n"
                                            "<package>\r\n"
                                            "<dc:title>#####</dc:title><!--tit-->\r\n"
                                            "<dc:creator>#####</dc:creator><!--aut-->\r\n"
                                            "<dc:publisher>#####</dc:publisher><!--pub-->\r\n"
                                            "<dc:date>#####</dc:date><!--for-->\r\n"
                                            "<!--uui--><dc:identifier>#####</dc:identifier>\r\n"
                                            "<!--*****-->\r\nignored #####\r\n");

// Navigation template: the uid, title and author lines are filled the same way. The nav points and
// the closing navMap and ncx tags are appended where the cut marker sits, so nothing follows it
// here.
const QString kTocTemplate = QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                                            "<ncx>\r\n"
                                            "<meta name=\"dtb:uid\" content=\"#####\"/><!--uui-->\r\n"
                                            "<docTitle><text>#####</text></docTitle><!--tit-->\r\n"
                                            "<docAuthor><text>#####</text></docAuthor><!--aut-->\r\n"
                                            "<navMap>\r\n"
                                            "<!--*****-->");

// Fixed metadata for most tests, in the field order title, author, publisher, identifier, date, as
// the expected outputs show; the date is written year-month-day with zero padding. Only the author
// can be varied, so template-line rows can pass an empty one.
EpubMetadata meta(const QString& author = QStringLiteral("Ann Author")) {
    return {QStringLiteral("The Garden"), author, QStringLiteral("Vine Press"),
            QStringLiteral("urn:uuid:1234"), QDate(2026, 3, 4)};
}

// Builds a minimal chapter document with CRLF line endings around the given heading markup. k only
// appears in the paragraph text, so a chapter's number in the book comes from the key it is stored
// under, not from k.
QString chapter(int k, const QString& heading) {
    return QStringLiteral("<html><head><title>x</title></head><body>\r\n") + heading +
           QStringLiteral("\r\n<p>Text of chapter %1.</p>\r\n</body>\r\n</html>\r\n").arg(k);
}

// One expected picture line of the manifest. Results are compared character for character, so the
// attribute order and the space before the slash must match what the builder writes for pictures,
// which differs from the fixed items in opfTail.
QString item(const QString& href, const QString& id, const QString& type) {
    return QStringLiteral("      <item href=\"%1\" id=\"%2\" media-type=\"%3\" />\r\n").arg(href, id, type);
}

// Everything after the manifest's picture items, for a book of n chapters.
QString opfTail(int n) {
    // The fixed items come first, in this exact order and spacing, then one item per chapter
    // numbered from 1; with n of 0 both chapter loops add nothing.
    QString t =
        QStringLiteral("      <item href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" id=\"ncx\"/>\r\n"
                       "      <item href=\"style_sheet.css\" id=\"css\" media-type=\"text/css\"/>\r\n"
                       "      <item href=\"content/cover_page.xhtml\" id=\"cover_page\" "
                       "media-type=\"application/xhtml+xml\"/>\r\n"
                       "      <item href=\"content/title_page.xhtml\" id=\"title_page\" "
                       "media-type=\"application/xhtml+xml\"/>\r\n"
                       "      <item href=\"content/front_matter.xhtml\" id=\"front_matter\" "
                       "media-type=\"application/xhtml+xml\"/>\r\n"
                       "      <item href=\"content/end_matter.xhtml\" id=\"end_matter\" "
                       "media-type=\"application/xhtml+xml\"/>\r\n");
    for (int i = 1; i <= n; ++i)
        t += QStringLiteral("      <item href=\"content/chap%1.xhtml\" id=\"chap%1\" "
                            "media-type=\"application/xhtml+xml\"/>\r\n")
                 .arg(i);
    // The spine lists cover, title page and front matter, then the chapters in number order, then
    // end matter, while the manifest lists end matter before the chapters.
    t += QStringLiteral("   </manifest>\r\n\r\n"
                        "   <spine toc=\"ncx\">\r\n"
                        "      <itemref idref=\"cover_page\"/>\r\n"
                        "      <itemref idref=\"title_page\"/>\r\n"
                        "      <itemref idref=\"front_matter\"/>\r\n");
    for (int i = 1; i <= n; ++i)
        t += QStringLiteral("      <itemref idref=\"chap%1\"/>\r\n").arg(i);
    // The guide names only the cover and the title page; the document ends with a CRLF after the
    // closing package tag.
    t += QStringLiteral(
        "      <itemref idref=\"end_matter\"/>\r\n"
        "   </spine>\r\n\r\n"
        "   <guide>\r\n"
        "      <reference type=\"cover\" title=\"Cover\" href=\"content/cover_page.xhtml\" />\r\n"
        "      <reference type=\"title-page\" title=\"Title Page\" "
        "href=\"content/title_page.xhtml\" />\r\n"
        "   </guide>\r\n\r\n"
        "</package>\r\n");
    return t;
}

// The text of every element named in `names`, in document order; empty when the document is not
// well-formed, with the reader's error in `error`.
QStringList elementTexts(const QString& document, const QStringList& names, QString* error) {
    // Parses the generated text as plain XML, so a test sees what a reader would show and not just
    // the escaped form.
    QXmlStreamReader reader(document);
    reader.setNamespaceProcessing(false); // the fixtures use the dc: prefix without declaring it
    QStringList texts;
    // readElementText with IncludeChildElements returns the joined text of nested elements, which
    // navLabel needs since its text sits in a child element; it also moves the reader past the
    // element's end.
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            names.contains(reader.qualifiedName().toString()))
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    // A reader error makes atEnd true and ends the loop; any texts gathered before it are
    // discarded, so the caller sees an empty list plus the message with its line.
    if (reader.hasError()) {
        *error = reader.errorString() + QStringLiteral(" at line %1").arg(reader.lineNumber());
        return {};
    }
    return texts;
}

// Expected navPoint block. The label is inserted as given, so callers pass it already escaped;
// each block ends with a blank line, which the closing navMap tag follows directly.
QString navPoint(const QString& id, int order, const QString& label, const QString& src) {
    return QStringLiteral("   <navPoint id=\"%1\" playOrder=\"%2\">\r\n"
                          "      <navLabel>\r\n"
                          "         <text>%3</text>\r\n"
                          "      </navLabel>\r\n"
                          "      <content src=\"%4\"/>\r\n"
                          "   </navPoint>\r\n\r\n")
        .arg(id)
        .arg(order)
        .arg(label, src);
}

} // namespace

// Test cases for BuildContentOpf and BuildTocNcx, which fill templates from EpubMetadata and
// chapter data and return an EpubDocResult whose ok, error and text are checked, and for
// manifestImageItems, which turns picture file names into manifest items.
class TestPackageDocs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void contentOpfThreeChapters();
    void contentOpfTemplateLines_data();
    void contentOpfTemplateLines();
    void valuesEscaped_data();
    void valuesEscaped();
    void imageItems_data();
    void imageItems();
    void contentOpfLanguage_data();
    void contentOpfLanguage();
    void tocNcxThreeChaptersAndGap();
    void tocNcxBrokenHeadings();
    void tocNcxLabelsAreText_data();
    void tocNcxLabelsAreText();
    void tocNcxTemplateLines_data();
    void tocNcxTemplateLines();
    void failures_data();
    void failures();
};

// Covers type detection by extension, the dropped non-picture file, and the id taken from the name
// without its last extension, so photo.jpg.png gets id photo.jpg.
void TestPackageDocs::contentOpfThreeChapters() {
    const QStringList images{QStringLiteral("cover.jpg"), QStringLiteral("IMG_0042.JPG"),
                             QStringLiteral("map.PNG"), QStringLiteral("photo.jpg.png"),
                             QStringLiteral("notes.txt")};
    // Three chapters means opfTail(3) supplies the chap1 to chap3 items and itemrefs.
    const EpubDocResult r = BuildContentOpf(kOpfTemplate, meta(), images, 3);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The first line keeps its fill point, each tagged line gets its value, the manifest opens
    // right after the identifier line, and the line after the cut marker is gone.
    const QString expected =
        QStringLiteral("<?xml version=\"1.0\"?><!--tit #####-->\r\n"
                       "<package>\r\n"
                       "<dc:title>The Garden</dc:title><!--tit-->\r\n"
                       "<dc:creator>Ann Author</dc:creator><!--aut-->\r\n"
                       "<dc:publisher>Vine Press</dc:publisher><!--pub-->\r\n"
                       "<dc:date>2026-03-04</dc:date><!--for-->\r\n"
                       "<!--uui--><dc:identifier>urn:uuid:1234</dc:identifier>\r\n"
                       "   <manifest>\r\n") +
        item(QStringLiteral("images/cover.jpg"), QStringLiteral("cover"), QStringLiteral("image/jpeg")) +
        item(QStringLiteral("images/IMG_0042.JPG"), QStringLiteral("IMG_0042"),
             QStringLiteral("image/jpeg")) +
        item(QStringLiteral("images/map.PNG"), QStringLiteral("map"), QStringLiteral("image/png")) +
        item(QStringLiteral("images/photo.jpg.png"), QStringLiteral("photo.jpg"),
             QStringLiteral("image/jpeg")) +
        opfTail(3);
    QCOMPARE(r.text, expected);
}

// Each row feeds a small template through BuildContentOpf with one chapter and checks only the
// part before the manifest.
void TestPackageDocs::contentOpfTemplateLines_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expectedHead");
    // An empty author removes the whole tagged line including its CRLF, as the expected head
    // shows.
    QTest::newRow("empty author drops its line")
        << QStringLiteral("<p>\r\n<a>#####</a><!--aut-->\r\n<t>#####</t><!--tit-->\r\n<!--*****") << QString()
        << QStringLiteral("T") << QStringLiteral("<p>\r\n<t>T</t><!--tit-->\r\n");
    // An empty title still keeps its line, leaving an empty element.
    QTest::newRow("empty title keeps its line")
        << QStringLiteral("<p>\r\n<t>#####</t><!--tit-->\r\n<!--*****") << QStringLiteral("A") << QString()
        << QStringLiteral("<p>\r\n<t></t><!--tit-->\r\n");
    // The fill point on the template's first line stays even though the line carries a known
    // marker.
    QTest::newRow("first line is not filled")
        << QStringLiteral("<t>#####</t><!--tit-->\r\n<!--*****") << QStringLiteral("A") << QStringLiteral("T")
        << QStringLiteral("<t>#####</t><!--tit-->\r\n");
    // Leading blanks on the first line and blanks just before the cut marker are both removed
    // here, unlike in the navigation file, where they stay.
    QTest::newRow("blanks before the cut marker are trimmed")
        << QStringLiteral("  <p>\r\n</m>      <!--*****") << QStringLiteral("A") << QStringLiteral("T")
        << QStringLiteral("<p>\r\n</m>");
    // References already present, such as &amp; and &#8212;, pass through while bare ampersands
    // and brackets are escaped, so nothing is escaped twice.
    QTest::newRow("bare ampersands and angle brackets escaped, references kept")
        << QStringLiteral("<p>\r\n<t>#####</t><!--tit-->\r\n<!--*****") << QStringLiteral("A")
        << QStringLiteral("Tom & Jerry &amp; Co &#8212; <i>Now</i> &")
        << QStringLiteral(
               "<p>\r\n<t>Tom &amp; Jerry &amp; Co &#8212; &lt;i&gt;Now&lt;/i&gt; &amp;</t><!--tit-->\r\n");
    // A marker the builder does not know leaves its line, fill point and all, as it was.
    QTest::newRow("unknown marker left alone")
        << QStringLiteral("<p>\r\n<x>#####</x><!--xyz-->\r\n<!--*****") << QStringLiteral("A")
        << QStringLiteral("T") << QStringLiteral("<p>\r\n<x>#####</x><!--xyz-->\r\n");
}

void TestPackageDocs::contentOpfTemplateLines() {
    QFETCH(QString, templ);
    QFETCH(QString, author);
    QFETCH(QString, title);
    QFETCH(QString, expectedHead);
    // meta(author) sets the author; the title is then overwritten from the row, possibly with an
    // empty string.
    EpubMetadata m = meta(author);
    m.title = title;
    const EpubDocResult r = BuildContentOpf(templ, m, {}, 1);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The builder puts the manifest opening right where the cut marker was, so whatever precedes
    // the marker, CRLF or not, ends up directly before it.
    QCOMPARE(r.text, expectedHead + QStringLiteral("   <manifest>\r\n") + opfTail(1));
}

// A value goes into both documents as text: each parses and gives back what the author typed
// (a reference the author typed is read as the character it names).
void TestPackageDocs::valuesEscaped_data() {
    // typed goes into the metadata, written is its expected escaped form in both files, and shown
    // is what an XML reader returns from the written form.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("shown");
    QTest::newRow("less-than, ampersand and quotes")
        << QStringLiteral("Love < War & \"Peace\"") << QStringLiteral("Love &lt; War &amp; \"Peace\"")
        << QStringLiteral("Love < War & \"Peace\"");
    QTest::newRow("greater-than") << QStringLiteral("Part 1 > Arrival")
                                  << QStringLiteral("Part 1 &gt; Arrival")
                                  << QStringLiteral("Part 1 > Arrival");
    QTest::newRow("a tag is text") << QStringLiteral("<b>Vine</b> & Sons")
                                   << QStringLiteral("&lt;b&gt;Vine&lt;/b&gt; &amp; Sons")
                                   << QStringLiteral("<b>Vine</b> & Sons");
    // &amp; and &#8212; stay as typed, the bare less-than becomes &lt;, and the reader shows the
    // em dash as a character.
    QTest::newRow("references kept beside a bracket")
        << QStringLiteral("Tom &amp; Jerry &#8212; <3") << QStringLiteral("Tom &amp; Jerry &#8212; &lt;3")
        << QStringLiteral("Tom & Jerry \u2014 <3");
    // The package documents declare no entities: HTML's names become characters, and a name no
    // one defines is the text the author typed.
    QTest::newRow("HTML names as characters") << QStringLiteral("Caf&eacute; &mdash; &nbsp;&lt;3&apos;")
                                              << QStringLiteral("Caf\u00E9 \u2014 \u00A0&lt;3&apos;")
                                              << QStringLiteral("Caf\u00E9 \u2014 \u00A0<3'");
    // An undefined name, or one missing its semicolon, gets its ampersand escaped, so the reader
    // returns exactly what was typed.
    QTest::newRow("unknown name is text")
        << QStringLiteral("&madeup; &Eacute") << QStringLiteral("&amp;madeup; &amp;Eacute")
        << QStringLiteral("&madeup; &Eacute");
}

// Both builders run on the same metadata, so one row checks escaping in the package document and
// in the navigation file.
void TestPackageDocs::valuesEscaped() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, shown);
    // The same string serves as title, author and publisher, so one row checks all three fills.
    const EpubMetadata m{typed, typed, typed, QStringLiteral("urn:uuid:1234"), QDate(2026, 3, 4)};
    const EpubDocResult opf = BuildContentOpf(kOpfTemplate, m, {}, 1);
    QVERIFY2(opf.ok, qPrintable(opf.error));
    const QString expectedOpf = QStringLiteral("<?xml version=\"1.0\"?><!--tit #####-->\r\n"
                                               "<package>\r\n"
                                               "<dc:title>%1</dc:title><!--tit-->\r\n"
                                               "<dc:creator>%1</dc:creator><!--aut-->\r\n"
                                               "<dc:publisher>%1</dc:publisher><!--pub-->\r\n"
                                               "<dc:date>2026-03-04</dc:date><!--for-->\r\n"
                                               "<!--uui--><dc:identifier>urn:uuid:1234</dc:identifier>\r\n"
                                               "   <manifest>\r\n")
                                    .arg(written) +
                                opfTail(1);
    QCOMPARE(opf.text, expectedOpf);
    QString error;
    // Parsing confirms the written form is well-formed and reads back as shown in each of the
    // three elements.
    QCOMPARE(elementTexts(
                 opf.text,
                 {QStringLiteral("dc:title"), QStringLiteral("dc:creator"), QStringLiteral("dc:publisher")},
                 &error),
             (QStringList{shown, shown, shown}));
    QVERIFY2(error.isEmpty(), qPrintable(error));

    // A single chapter with a heading gives the smallest navMap: one chapter point and the end
    // matter point.
    ChapterTexts chapters;
    chapters[1] = chapter(1, QStringLiteral("<h2 id=\"chap1\">One</h2>"));
    // BuildTocNcx takes the chapter texts themselves, since the labels come from their headings.
    const EpubDocResult toc = BuildTocNcx(kTocTemplate, m, chapters);
    QVERIFY2(toc.ok, qPrintable(toc.error));
    // The uid comes from the identifier, and playOrder starts at 3 for the first chapter and
    // continues to the end matter point.
    const QString expectedToc =
        QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                       "<ncx>\r\n"
                       "<meta name=\"dtb:uid\" content=\"urn:uuid:1234\"/><!--uui-->\r\n"
                       "<docTitle><text>%1</text></docTitle><!--tit-->\r\n"
                       "<docAuthor><text>%1</text></docAuthor><!--aut-->\r\n"
                       "<navMap>\r\n")
            .arg(written) +
        navPoint(QStringLiteral("chap1"), 3, QStringLiteral("One"), QStringLiteral("content/chap1.xhtml")) +
        navPoint(QStringLiteral("end_matter"), 4, QStringLiteral("End Matter"),
                 QStringLiteral("content/end_matter.xhtml")) +
        QStringLiteral("</navMap>\r\n\r\n</ncx>\r\n");
    QCOMPARE(toc.text, expectedToc);
    // docTitle and docAuthor each wrap a text element, whose text readElementText includes.
    QCOMPARE(elementTexts(toc.text, {QStringLiteral("docTitle"), QStringLiteral("docAuthor")}, &error),
             (QStringList{shown, shown}));
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// Rows call manifestImageItems directly, so ids and types can be checked without building a whole
// package.
void TestPackageDocs::imageItems_data() {
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("expected"); // "href id type" per listed picture
    // Extensions match whatever their case, the id keeps the name's case, and a file of no picture
    // type is left out.
    QTest::newRow("type test ignores case")
        << QStringList{QStringLiteral("cover.jpg"), QStringLiteral("IMG_0042.JPG"),
                       QStringLiteral("map.PNG"),   QStringLiteral("x.GIF"),
                       QStringLiteral("Photo.Jpg"), QStringLiteral("notes.TXT")}
        << QStringList{QStringLiteral("images/cover.jpg cover image/jpeg"),
                       QStringLiteral("images/IMG_0042.JPG IMG_0042 image/jpeg"),
                       QStringLiteral("images/map.PNG map image/png"),
                       QStringLiteral("images/x.GIF x image/gif"),
                       QStringLiteral("images/Photo.Jpg Photo image/jpeg")};
    // For a name with two picture extensions the inner one sets the type, whatever case either
    // has; the id keeps everything before the last dot.
    QTest::newRow("first matching type wins whatever the case")
        << QStringList{QStringLiteral("scan.PNG.jpg"), QStringLiteral("anim.GIF.png")}
        << QStringList{QStringLiteral("images/scan.PNG.jpg scan.PNG image/jpeg"),
                       QStringLiteral("images/anim.GIF.png anim.GIF image/gif")};
    QTest::newRow("first matching type wins")
        << QStringList{QStringLiteral("photo.jpg.png"), QStringLiteral("anim.gif.png")}
        << QStringList{QStringLiteral("images/photo.jpg.png photo.jpg image/jpeg"),
                       QStringLiteral("images/anim.gif.png anim.gif image/gif")};
    // A stem already in use gets a suffix, and the suffixed id is itself checked: fig.png takes
    // fig_2, so the file whose stem is fig_2 moves on to fig_2_2.
    QTest::newRow("same stem gets a distinct id")
        << QStringList{QStringLiteral("fig.gif"), QStringLiteral("fig.png"), QStringLiteral("fig_2.png")}
        << QStringList{QStringLiteral("images/fig.gif fig image/gif"),
                       QStringLiteral("images/fig.png fig_2 image/png"),
                       QStringLiteral("images/fig_2.png fig_2_2 image/png")};
    // Ids the package uses for its own items count as taken: ncx and chap2 get a suffix, while
    // chap3 stays as it is.
    QTest::newRow("ids the package uses itself")
        << QStringList{QStringLiteral("ncx.png"), QStringLiteral("chap2.jpg"), QStringLiteral("chap3.jpg")}
        << QStringList{QStringLiteral("images/ncx.png ncx_2 image/png"),
                       QStringLiteral("images/chap2.jpg chap2_2 image/jpeg"),
                       QStringLiteral("images/chap3.jpg chap3 image/jpeg")};
    // cover.jpg receives the id cover although cover.gif is listed first; the gif falls back to
    // cover_2.
    QTest::newRow("cover keeps its id whatever comes first")
        << QStringList{QStringLiteral("cover.gif"), QStringLiteral("cover.jpg")}
        << QStringList{QStringLiteral("images/cover.gif cover_2 image/gif"),
                       QStringLiteral("images/cover.jpg cover image/jpeg")};
    // Spaces, ampersands and hashes are percent-encoded in the href, characters not allowed in an
    // id become underscores, and the id starting with a digit gets img_ in front; accented letters
    // stay in both.
    QTest::newRow("names that are no XML id or URL")
        << QStringList{QStringLiteral("1st map.png"), QStringLiteral("a&b#c.jpg"), QStringLiteral("été.gif")}
        << QStringList{QStringLiteral("images/1st%20map.png img_1st_map image/png"),
                       QStringLiteral("images/a%26b%23c.jpg a_b_c image/jpeg"),
                       QStringLiteral("images/été.gif été image/gif")};
}

void TestPackageDocs::imageItems() {
    QFETCH(QStringList, files);
    QFETCH(QStringList, expected);
    QStringList got;
    // The 2 passed here is what leaves chap2 taken and chap3 free in the reserved-id row.
    for (const ImageItem& i : manifestImageItems(files, 2))
        got << i.href + QLatin1Char(' ') + i.id + QLatin1Char(' ') + i.mediaType;
    QCOMPARE(got, expected);
}

// Rows pass a language to BuildContentOpf and check what the template's dc:language line turns
// into.
void TestPackageDocs::contentOpfLanguage_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("element"); // what the template's dc:language line becomes
    const QString seed = QStringLiteral("<?xml version=\"1.0\"?>\r\n<package>\r\n"
                                        "      <dc:language>en</dc:language>\r\n<!--*****-->");
    // An empty language writes en.
    QTest::newRow("empty is English, as before") << seed << ""
                                                 << "      <dc:language>en</dc:language>";
    QTest::newRow("English") << seed << "en"
                             << "      <dc:language>en</dc:language>";
    QTest::newRow("region") << seed << "en-GB"
                            << "      <dc:language>en-GB</dc:language>";
    QTest::newRow("escaped") << seed << "a<b&c"
                             << "      <dc:language>a&lt;b&amp;c</dc:language>";
    // With attributes and other content on the line, only the element's text changes, from xx-YY
    // to ja; the attribute and the trailing marker stay.
    QTest::newRow("attributes and other content") << "<?xml version=\"1.0\"?>\r\n<package>\r\n<dc:language "
                                                     "id=\"l\">xx-YY</dc:language> <!--lan-->\r\n<!--*****-->"
                                                  << "ja"
                                                  << "<dc:language id=\"l\">ja</dc:language> <!--lan-->";
    // A self-closing element has no text to replace and is kept unchanged.
    QTest::newRow("an empty element is left alone")
        << "<?xml version=\"1.0\"?>\r\n<package>\r\n<dc:language/>\r\n<!--*****-->"
        << "de"
        << "<dc:language/>";
    // Without a language element nothing is added.
    QTest::newRow("no element") << "<?xml version=\"1.0\"?>\r\n<package>\r\n<x/>\r\n<!--*****-->"
                                << "de"
                                << "<x/>";
}

void TestPackageDocs::contentOpfLanguage() {
    QFETCH(QString, templ);
    QFETCH(QString, language);
    QFETCH(QString, element);
    const EpubDocResult r = BuildContentOpf(templ, meta(), {}, 1, language);
    QVERIFY2(r.ok, qPrintable(r.error));
    // The rest of the output comes from a build of a minimal template. Its first 9 characters are
    // the 7 of the declaration plus CRLF, so mid(9) leaves just the generated manifest, spine and
    // guide, which follow the element line.
    QCOMPARE(r.text,
             QStringLiteral("<?xml version=\"1.0\"?>\r\n<package>\r\n") + element + QStringLiteral("\r\n") +
                 BuildContentOpf(QStringLiteral("<?xml?>\r\n<!--*****-->"), meta(), {}, 1).text.mid(9));
}

void TestPackageDocs::tocNcxThreeChaptersAndGap() {
    ChapterTexts chapters;
    // The ampersand in this heading is escaped once in the label.
    chapters[1] = chapter(1, QStringLiteral("<h2 id=\"chap1\">Tom & Jerry</h2>"));
    chapters[2] = chapter(2, QStringLiteral("<h1 id=\"two\">Two</h1>"));
    // A chapter without a heading is labelled by its number.
    chapters[3] = chapter(3, QStringLiteral("<p>No heading</p>"));
    // Key 4 is missing, so chapter 5 never appears: the chapters stop at the first gap.
    chapters[5] = chapter(5, QStringLiteral("<h2 id=\"chap5\">After the gap</h2>"));
    const EpubDocResult r = BuildTocNcx(kTocTemplate, meta(), chapters);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Point ids and sources come from the chapter number, not from the heading's own id, so the h1
    // with id two still yields chap2.
    const QString expected =
        QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                       "<ncx>\r\n"
                       "<meta name=\"dtb:uid\" content=\"urn:uuid:1234\"/><!--uui-->\r\n"
                       "<docTitle><text>The Garden</text></docTitle><!--tit-->\r\n"
                       "<docAuthor><text>Ann Author</text></docAuthor><!--aut-->\r\n"
                       "<navMap>\r\n") +
        navPoint(QStringLiteral("chap1"), 3, QStringLiteral("Tom &amp; Jerry"),
                 QStringLiteral("content/chap1.xhtml")) +
        navPoint(QStringLiteral("chap2"), 4, QStringLiteral("Two"), QStringLiteral("content/chap2.xhtml")) +
        navPoint(QStringLiteral("chap3"), 5, QStringLiteral("Chapter 3"),
                 QStringLiteral("content/chap3.xhtml")) +
        navPoint(QStringLiteral("end_matter"), 6, QStringLiteral("End Matter"),
                 QStringLiteral("content/end_matter.xhtml")) +
        QStringLiteral("</navMap>\r\n\r\n</ncx>\r\n");
    QCOMPARE(r.text, expected);
}

// A broken heading names its chapter by number and the book is still made; a chapter after the
// gap that ends the book is not read at all.
void TestPackageDocs::tocNcxBrokenHeadings() {
    ChapterTexts chapters;
    chapters[1] = chapter(1, QStringLiteral("<h2 id=\"chap1\">One</h2>"));
    // An unclosed heading falls back to Chapter 2 and the build still succeeds.
    chapters[2] = chapter(2, QStringLiteral("<h2 id=\"chap2\">Two"));
    // A stray closing tag before the real heading does not stop Three from being found.
    chapters[3] = chapter(3, QStringLiteral("</h2>\r\n<h2 id=\"chap3\">Three</h2>"));
    // Chapter 5's mismatched tags cannot affect the result, since the gap at 4 ends the book.
    chapters[5] = chapter(5, QStringLiteral("<h1 id=\"five\">Five</h2>"));
    const EpubDocResult r = BuildTocNcx(kTocTemplate, meta(), chapters);
    QVERIFY2(r.ok, qPrintable(r.error));
    // Only the tail is compared; the head is covered by the other navigation tests.
    QVERIFY(r.text.endsWith(
        navPoint(QStringLiteral("chap1"), 3, QStringLiteral("One"), QStringLiteral("content/chap1.xhtml")) +
        navPoint(QStringLiteral("chap2"), 4, QStringLiteral("Chapter 2"),
                 QStringLiteral("content/chap2.xhtml")) +
        navPoint(QStringLiteral("chap3"), 5, QStringLiteral("Three"), QStringLiteral("content/chap3.xhtml")) +
        navPoint(QStringLiteral("end_matter"), 6, QStringLiteral("End Matter"),
                 QStringLiteral("content/end_matter.xhtml")) +
        QStringLiteral("</navMap>\r\n\r\n</ncx>\r\n")));
}

// A label is the heading's text: tags go, characters are escaped once, and references the
// heading already holds stay as they are. Every label must leave the file well-formed.
void TestPackageDocs::tocNcxLabelsAreText_data() {
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shown");
    QTest::newRow("italics removed") << QStringLiteral("<h2 id=\"chap1\">The <i>Titanic</i> Sails</h2>")
                                     << QStringLiteral("The Titanic Sails")
                                     << QStringLiteral("The Titanic Sails");
    // Tags are removed but the whitespace around them stays, so the space after the br tag
    // separates One and Two.
    QTest::newRow("tags with attributes and empty tags removed")
        << QStringLiteral("<h2 id=\"chap1\"><span class=\"sc\">One</span><br /> Two</h2>")
        << QStringLiteral("One Two") << QStringLiteral("One Two");
    QTest::newRow("reference kept, bare ampersand escaped")
        << QStringLiteral("<h2 id=\"chap1\"><b>Tom</b> &amp; Jerry & Co</h2>")
        << QStringLiteral("Tom &amp; Jerry &amp; Co") << QStringLiteral("Tom & Jerry & Co");
    QTest::newRow("escaped brackets kept, bare ones escaped")
        << QStringLiteral("<h2 id=\"chap1\"><i>Part 1</i> &gt; Arrival, a < b</h2>")
        << QStringLiteral("Part 1 &gt; Arrival, a &lt; b") << QStringLiteral("Part 1 > Arrival, a < b");
    // HTML's eacute becomes the character itself, while &amp; stays a reference.
    QTest::newRow("HTML name as its character")
        << QStringLiteral("<h2 id=\"chap1\">Caf&eacute; &amp; Bar</h2>")
        << QStringLiteral("Caf\u00E9 &amp; Bar") << QStringLiteral("Caf\u00E9 & Bar");
    // The u tags are removed, but a less-than with no closing bracket before the heading ends is
    // taken as text and escaped.
    QTest::newRow("unclosed tag start is text") << QStringLiteral("<h2 id=\"chap1\"><u>x</u> <y</h2>")
                                                << QStringLiteral("x &lt;y") << QStringLiteral("x <y");
}

void TestPackageDocs::tocNcxLabelsAreText() {
    QFETCH(QString, heading);
    QFETCH(QString, label);
    QFETCH(QString, shown);
    ChapterTexts chapters;
    chapters[1] = chapter(1, heading);
    const EpubDocResult r = BuildTocNcx(kTocTemplate, meta(), chapters);
    QVERIFY2(r.ok, qPrintable(r.error));
    const QString expected =
        QStringLiteral("<?xml version=\"1.0\"?>\r\n"
                       "<ncx>\r\n"
                       "<meta name=\"dtb:uid\" content=\"urn:uuid:1234\"/><!--uui-->\r\n"
                       "<docTitle><text>The Garden</text></docTitle><!--tit-->\r\n"
                       "<docAuthor><text>Ann Author</text></docAuthor><!--aut-->\r\n"
                       "<navMap>\r\n") +
        navPoint(QStringLiteral("chap1"), 3, label, QStringLiteral("content/chap1.xhtml")) +
        navPoint(QStringLiteral("end_matter"), 4, QStringLiteral("End Matter"),
                 QStringLiteral("content/end_matter.xhtml")) +
        QStringLiteral("</navMap>\r\n\r\n</ncx>\r\n");
    QCOMPARE(r.text, expected);
    QString error;
    // The label must also parse, so an escaping slip shows up as a reader error rather than only
    // as a text mismatch.
    const QStringList texts = elementTexts(r.text, {QStringLiteral("navLabel")}, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The navLabel text includes the CRLF and indentation around its text element, hence the trim;
    // value(0) gives an empty string when nothing was found, so the comparison fails instead of
    // indexing out of range.
    QCOMPARE(texts.value(0).trimmed(), shown);
}

void TestPackageDocs::tocNcxTemplateLines_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("expectedHead");
    QTest::newRow("empty author drops its line")
        << QStringLiteral(
               "<ncx>\r\n<docAuthor><text>#####</text></docAuthor><!--aut-->\r\n<navMap>\r\n<!--*****")
        << QString() << QStringLiteral("<ncx>\r\n<navMap>\r\n");
    // In the navigation file the blanks at the start and before the cut marker are kept, unlike in
    // the package document.
    QTest::newRow("blanks before the cut marker stay")
        << QStringLiteral("  <ncx>\r\n<navMap>\r\n   <!--*****") << QStringLiteral("A")
        << QStringLiteral("  <ncx>\r\n<navMap>\r\n   ");
    QTest::newRow("first line is not filled")
        << QStringLiteral("<t>#####</t><!--tit-->\r\n<!--*****") << QStringLiteral("A")
        << QStringLiteral("<t>#####</t><!--tit-->\r\n");
}

void TestPackageDocs::tocNcxTemplateLines() {
    QFETCH(QString, templ);
    QFETCH(QString, author);
    QFETCH(QString, expectedHead);
    ChapterTexts chapters;
    chapters[1] = chapter(1, QStringLiteral("<h2 id=\"chap1\">One</h2>"));
    // meta(author) changes only the author; an empty one makes the builder drop the docAuthor
    // line.
    const EpubDocResult r = BuildTocNcx(templ, meta(author), chapters);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.text, expectedHead +
                         navPoint(QStringLiteral("chap1"), 3, QStringLiteral("One"),
                                  QStringLiteral("content/chap1.xhtml")) +
                         navPoint(QStringLiteral("end_matter"), 4, QStringLiteral("End Matter"),
                                  QStringLiteral("content/end_matter.xhtml")) +
                         QStringLiteral("</navMap>\r\n\r\n</ncx>\r\n"));
}

void TestPackageDocs::failures_data() {
    QTest::addColumn<QString>("opfTemplate");
    QTest::addColumn<QString>("tocTemplate");
    QTest::addColumn<QString>("chapterText");
    QTest::addColumn<int>("chapterNumber");
    QTest::addColumn<bool>("opfOk");
    QTest::addColumn<bool>("tocOk");
    const QString good = QStringLiteral("<x>\r\n<!--*****");
    const QString ch = chapter(1, QStringLiteral("<h2 id=\"chap1\">One</h2>"));
    // Without a cut marker neither builder succeeds.
    QTest::newRow("no cut marker") << QStringLiteral("<x>\r\n") << QStringLiteral("<x>\r\n") << ch << 1
                                   << false << false;
    // A fill point on a line with no marker fails both builders, whereas a line with an unknown
    // marker is left alone.
    QTest::newRow("point without marker")
        << QStringLiteral("<x>\r\n#####\r\n<!--*****") << QStringLiteral("<x>\r\n#####\r\n<!--*****") << ch
        << 1 << false << false;
}

void TestPackageDocs::failures() {
    QFETCH(QString, opfTemplate);
    QFETCH(QString, tocTemplate);
    QFETCH(QString, chapterText);
    QFETCH(int, chapterNumber);
    QFETCH(bool, opfOk);
    QFETCH(bool, tocOk);
    ChapterTexts chapters;
    chapters[1] = chapter(1, QStringLiteral("<h2 id=\"chap1\">One</h2>"));
    // The row's chapter text is stored under chapterNumber; with 1 it replaces chapter 1 set just
    // above.
    chapters[chapterNumber] = chapterText;
    // The package's chapter count comes from epubChapterCount over the same map the navigation
    // file uses, so both documents see the same chapters.
    const EpubDocResult opf = BuildContentOpf(opfTemplate, meta(), {}, epubChapterCount(chapters));
    QCOMPARE(opf.ok, opfOk);
    const EpubDocResult toc = BuildTocNcx(tocTemplate, meta(), chapters);
    QCOMPARE(toc.ok, tocOk);
    // A failed navigation build must report an error and leave its text empty; for the package
    // document only ok is checked.
    if (!toc.ok) {
        QVERIFY(!toc.error.isEmpty());
        QVERIFY(toc.text.isEmpty());
    }
}

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, so these tests run without a GUI.
QTEST_GUILESS_MAIN(TestPackageDocs)
#include "tst_packagedocs.moc"
