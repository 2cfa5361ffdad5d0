// The EPUB 3 package document and navigation document, made from the seed templates and
// compared whole.
#include "epub/package3.h"
#include "project/installation.h"

#include <QTimeZone>
#include <QtTest>

using namespace qs;

namespace {

// Loads a seed template and gives every line a CRLF end, however the file was stored: "a\r\nb\n"
// becomes "a\nb\n" and then "a\r\nb\r\n". Without the first replace, an existing CRLF would turn
// into "\r\r\n".
QString seedTemplate(const QString& column) {
    QString t = seedText(QStringLiteral("templates/") + column + QStringLiteral(".txt"));
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

// Builds one fixed set of book metadata, so tests vary only the language and publication date and
// can compare whole documents.
Epub3Metadata meta3(const QString& language, const QString& publicationDate) {
    Epub3Metadata m;
    m.common = {QStringLiteral("The Garden"), QStringLiteral("Ann Author"), QStringLiteral("Vine Press"),
                QStringLiteral("urn:uuid:1234"), QDate(2026, 3, 4)};
    m.language = language;
    m.publicationDate = publicationDate;
    // Written in UTC whatever zone the build runs in.
    m.modified = QDateTime(QDate(2026, 3, 14), QTime(23, 26, 53), QTimeZone(3600 * 2));
    return m;
}

// Wraps a heading fragment in a minimal XHTML page with CRLF line ends; the <title> here is "x",
// so any heading text in the expected contents can only come from the fragment.
QString chapter(const QString& heading) {
    return QStringLiteral("<html><head><title>x</title></head><body>\r\n") + heading +
           QStringLiteral("\r\n<p>Text.</p>\r\n</body>\r\n</html>\r\n");
}

// Six spaces of indent match the metadata lines of the expected package document.
QString metaLine(const QString& property, const QString& value) {
    return QStringLiteral("      <meta property=\"%1\">%2</meta>").arg(property, value);
}

// The escaped form of the summary given to AccessibilityMetadata in packageDocument, as it must
// appear in the output.
const QString kSummary = QStringLiteral("Pictures &lt;described&gt; &amp; text");

} // namespace

// Data-driven Qt tests for the EPUB 3 builders: each slot with a _data partner runs once per row
// added there, and the cases compare the built text with an expected document, with the changed
// lines, or with an error.
class TestPackage3Docs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row holds the accessibility inputs, a publication date, the expected accessibility meta
    // lines and the manifest picture items, from which packageDocument also derives the file list
    // it passes in.
    void packageDocument_data();
    void packageDocument();
    void packageLanguage_data();
    void packageLanguage();
    void navigationDocument();
    void navigationWithoutChapters();
    void ncxForEpub3_data();
    void ncxForEpub3();
    void failures_data();
    void failures();
};

void TestPackage3Docs::packageDocument_data() {
    QTest::addColumn<bool>("hasPictures");
    QTest::addColumn<bool>("described");
    QTest::addColumn<QString>("certifier");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QStringList>("a11y");
    QTest::addColumn<QStringList>("pictures"); // the manifest's picture items

    // Pieces shared by every row; the rows differ in the access-mode lines between head and
    // features, in alternativeText, and in the conformance lines after tail.
    const QStringList head{metaLine("schema:accessMode", "textual")};
    const QStringList features{metaLine("schema:accessibilityFeature", "structuralNavigation"),
                               metaLine("schema:accessibilityFeature", "tableOfContents"),
                               metaLine("schema:accessibilityFeature", "readingOrder")};
    const QStringList tail{metaLine("schema:accessibilityFeature", "displayTransformability"),
                           metaLine("schema:accessibilityHazard", "none"),
                           metaLine("schema:accessibilitySummary", kSummary)};
    const QString cover = QStringLiteral("      <item href=\"images/cover.jpg\" id=\"cover\" "
                                         "media-type=\"image/jpeg\" properties=\"cover-image\" />");

    // Without pictures, text alone suffices. The cover item is still listed, because the picture
    // column also feeds the file list.
    QTest::newRow("text only, no certifier, no date")
        << false << true << ""
        << "" << head + QStringList{metaLine("schema:accessModeSufficient", "textual")} + features + tail
        << QStringList{cover};
    // Described pictures add a visual access mode, both sufficient modes and alternativeText. The
    // certifier adds conformsTo and certifiedBy lines, with & and < escaped. The .PNG extension
    // still gives image/png. The image named nav gets id nav_2, since the manifest already uses
    // nav for nav.xhtml.
    QTest::newRow("pictures described, certifier, day")
        << true << true << "Ann's Checks & Co <QA>"
        << "2025-03-05"
        << head +
               QStringList{metaLine("schema:accessMode", "visual"),
                           metaLine("schema:accessModeSufficient", "textual"),
                           metaLine("schema:accessModeSufficient", "textual,visual")} +
               features + QStringList{metaLine("schema:accessibilityFeature", "alternativeText")} + tail +
               QStringList{metaLine("dcterms:conformsTo", "EPUB Accessibility 1.1 - WCAG 2.2 Level AA"),
                           metaLine("a11y:certifiedBy", "Ann's Checks &amp; Co &lt;QA&gt;")}
        << QStringList{cover, "      <item href=\"images/map.PNG\" id=\"map\" media-type=\"image/png\" />",
                       "      <item href=\"images/nav.jpg\" id=\"nav_2\" media-type=\"image/jpeg\" />"};
    // Undescribed pictures leave only "textual,visual" as sufficient and drop alternativeText. A
    // certifier of only blanks adds no conformance lines.
    QTest::newRow("a picture without alt text, blank certifier, month")
        << true << false << "  "
        << "2025-03"
        << head +
               QStringList{metaLine("schema:accessMode", "visual"),
                           metaLine("schema:accessModeSufficient", "textual,visual")} +
               features + tail
        << QStringList{cover};
    // An empty picture list yields no cover item in the manifest, while the cover meta line in the
    // expected text stays.
    QTest::newRow("year") << false << true << ""
                          << "2025"
                          << head + QStringList{metaLine("schema:accessModeSufficient", "textual")} +
                                 features + tail
                          << QStringList{};
}

void TestPackage3Docs::packageDocument() {
    QFETCH(bool, hasPictures);
    QFETCH(bool, described);
    QFETCH(QString, certifier);
    QFETCH(QString, date);
    QFETCH(QStringList, a11y);
    QFETCH(QStringList, pictures);

    // Derives the file names the builder gets from the expected manifest lines, so data and
    // expectation cannot drift apart.
    QStringList files;
    for (const QString& item : pictures)
        files << item.section(QLatin1Char('"'), 1, 1).mid(7); // the href without "images/"
    const AccessibilityMetadata a{hasPictures, described, QStringLiteral("Pictures <described> & text"),
                                  certifier};
    // The final 2 matches the chap1 and chap2 entries expected in both the manifest and the spine.
    const EpubDocResult r = BuildContentOpf3(seedTemplate(QStringLiteral("ePUB3 Content OPF")),
                                             meta3(QStringLiteral("en-GB"), date), a, files, 2);
    QVERIFY2(r.ok, qPrintable(r.error));

    // The template's marker comments such as <!--lan: ...--> stay in the output after each
    // substituted line.
    QString expected = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"BookId\" "
        "xml:lang=\"en-GB\"><!--lan: the book's language-->\r\n"
        "   <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\r\n"
        "      <dc:identifier id=\"BookId\">urn:uuid:1234</dc:identifier><!--uui: the project's "
        "UUID-->\r\n"
        "      <dc:title>The Garden</dc:title><!--tit: the book's title-->\r\n"
        "      <dc:creator>Ann Author</dc:creator><!--aut: the author; the line goes when there is "
        "none-->\r\n"
        "      <dc:publisher>Vine Press</dc:publisher><!--pub: the publisher; the line goes when "
        "there is none-->\r\n"
        "      <dc:language>en-GB</dc:language><!--lan: the book's language-->\r\n");
    // The dc:date line appears only when a date is given; year, year-month and full day forms are
    // written exactly as passed.
    if (!date.isEmpty())
        expected +=
            QStringLiteral("      <dc:date>%1</dc:date><!--pdt: the publication date; the line goes when "
                           "there is none-->\r\n")
                .arg(date);
    expected +=
        QStringLiteral("      <meta property=\"dcterms:modified\">2026-03-14T21:26:53Z</meta><!--mod: the "
                       "time of the build, UTC-->\r\n"
                       "      <meta name=\"cover\" content=\"cover\"/>\r\n");
    // The accessibility lines fill one template line, so the template's acc comment follows only
    // the last of them.
    expected += a11y.join(QStringLiteral("\r\n")) +
                QStringLiteral("<!--acc: the accessibility metadata, one element a line-->\r\n"
                               "   </metadata>\r\n"
                               "   <manifest>\r\n");
    for (const QString& item : pictures)
        expected += item + QStringLiteral("\r\n");
    expected += QStringLiteral(
        "      <item href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" id=\"ncx\"/>\r\n"
        "      <item href=\"style_sheet.css\" id=\"css\" media-type=\"text/css\"/>\r\n"
        "      <item href=\"content/nav.xhtml\" id=\"nav\" media-type=\"application/xhtml+xml\" "
        "properties=\"nav\"/>\r\n"
        "      <item href=\"content/cover_page.xhtml\" id=\"cover_page\" "
        "media-type=\"application/xhtml+xml\"/>\r\n"
        "      <item href=\"content/title_page.xhtml\" id=\"title_page\" "
        "media-type=\"application/xhtml+xml\"/>\r\n"
        "      <item href=\"content/front_matter.xhtml\" id=\"front_matter\" "
        "media-type=\"application/xhtml+xml\"/>\r\n"
        "      <item href=\"content/end_matter.xhtml\" id=\"end_matter\" "
        "media-type=\"application/xhtml+xml\"/>\r\n"
        "      <item href=\"content/chap1.xhtml\" id=\"chap1\" media-type=\"application/xhtml+xml\"/>\r\n"
        "      <item href=\"content/chap2.xhtml\" id=\"chap2\" media-type=\"application/xhtml+xml\"/>\r\n"
        "   </manifest>\r\n\r\n"
        "   <spine toc=\"ncx\">\r\n"
        "      <itemref idref=\"cover_page\"/>\r\n"
        "      <itemref idref=\"title_page\"/>\r\n"
        "      <itemref idref=\"front_matter\"/>\r\n"
        "      <itemref idref=\"nav\"/>\r\n"
        "      <itemref idref=\"chap1\"/>\r\n"
        "      <itemref idref=\"chap2\"/>\r\n"
        "      <itemref idref=\"end_matter\"/>\r\n"
        "   </spine>\r\n\r\n"
        "</package>\r\n");
    QCOMPARE(r.text, expected);
}

// Each row pairs an input language with the form expected in the xml:lang attribute.
void TestPackage3Docs::packageLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("written");
    // An empty language falls back to "en", surrounding blanks are trimmed, and markup characters
    // are escaped.
    QTest::newRow("empty means English") << ""
                                         << "en";
    QTest::newRow("blanks around") << " ja "
                                   << "ja";
    QTest::newRow("markup characters escaped") << "x\"<y"
                                               << "x&quot;&lt;y";
}

void TestPackage3Docs::packageLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, written);
    // Empty accessibility data, no files and zero chapters are enough, since only the language
    // lines are checked.
    const EpubDocResult r = BuildContentOpf3(seedTemplate(QStringLiteral("ePUB3 Content OPF")),
                                             meta3(language, QString()), {}, {}, 0);
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY2(r.text.contains(QStringLiteral("unique-identifier=\"BookId\" xml:lang=\"%1\">").arg(written)),
             qPrintable(r.text));
    // The element is text content: a quote needs no escape there.
    const QString element = QString(written).replace(QLatin1String("&quot;"), QLatin1String("\""));
    QVERIFY2(r.text.contains(QStringLiteral("<dc:language>%1</dc:language>").arg(element)),
             qPrintable(r.text));
}

// Chapter headings become contents entries: inline tags are dropped ("The Titanic Sails"),
// existing entities are kept and a bare & becomes &amp;, and a heading with only blank markup, or
// no heading at all, becomes "Chapter N".
void TestPackage3Docs::navigationDocument() {
    ChapterTexts chapters;
    chapters[1] = chapter(QStringLiteral("<h2 id=\"chap1\">The <i>Titanic</i> Sails</h2>"));
    chapters[2] = chapter(QStringLiteral("<h2 id=\"chap2\">Tom &amp; Jerry & Part 1 &gt; Arrival</h2>"));
    chapters[3] = chapter(QStringLiteral("<h2 id=\"chap3\"><b> </b></h2>"));
    chapters[4] = chapter(QStringLiteral("<p>No heading at all.</p>"));
    // Chapter 5 is missing, and the expected contents end at chap4, so chapter 6 after the gap is
    // not listed.
    chapters[6] = chapter(QStringLiteral("<h2 id=\"chap6\">After the gap</h2>"));
    Epub3Metadata m = meta3(QStringLiteral("de"), QString());
    // The title holds < and &, which must come out escaped in <title>.
    m.common.title = QStringLiteral("Love < War & Peace");
    const EpubDocResult r =
        BuildNavigationDocument(seedTemplate(QStringLiteral("ePUB3 Navigation")), m, chapters);
    QVERIFY2(r.ok, qPrintable(r.error));
    const QString expected =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                       "<!DOCTYPE html>\r\n"
                       "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                       "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"de\" "
                       "xml:lang=\"de\"><!--lan: the book's language-->\r\n"
                       "<head>\r\n"
                       "<meta charset=\"utf-8\" />\r\n"
                       "<title>Love &lt; War &amp; Peace</title><!--tit: the book's title-->\r\n"
                       "<link rel=\"stylesheet\" href=\"../style_sheet.css\" type=\"text/css\" />\r\n"
                       "</head>\r\n"
                       "<body>\r\n"
                       "<nav epub:type=\"toc\" role=\"doc-toc\" id=\"toc\">\r\n"
                       "<h1>Contents</h1>\r\n"
                       "<ol>\r\n"
                       "<li><a href=\"cover_page.xhtml\">Cover</a></li>\r\n"
                       "<li><a href=\"title_page.xhtml\">Title Page</a></li>\r\n"
                       "<li><a href=\"front_matter.xhtml\">Front Matter</a></li>\r\n"
                       "<li><a href=\"chap1.xhtml\">The Titanic Sails</a></li>\r\n"
                       "<li><a href=\"chap2.xhtml\">Tom &amp; Jerry &amp; Part 1 &gt; Arrival</a></li>\r\n"
                       "<li><a href=\"chap3.xhtml\">Chapter 3</a></li>\r\n"
                       "<li><a href=\"chap4.xhtml\">Chapter 4</a></li>\r\n"
                       "<li><a href=\"end_matter.xhtml\">End Matter</a></li>\r\n"
                       "</ol>\r\n"
                       "</nav>\r\n"
                       "\r\n"
                       "<nav epub:type=\"landmarks\" hidden=\"\">\r\n"
                       "<h2>Landmarks</h2>\r\n"
                       "<ol>\r\n"
                       "<li><a epub:type=\"cover\" href=\"cover_page.xhtml\">Cover</a></li>\r\n"
                       "<li><a epub:type=\"titlepage\" href=\"title_page.xhtml\">Title Page</a></li>\r\n"
                       "<li><a epub:type=\"toc\" href=\"nav.xhtml#toc\">Contents</a></li>\r\n"
                       "<li><a epub:type=\"bodymatter\" href=\"chap1.xhtml\">Start of Content</a></li>\r\n"
                       "</ol>\r\n"
                       "</nav>\r\n"
                       "\r\n"
                       "</body>\r\n"
                       "</html>\r\n");
    QCOMPARE(r.text, expected);
}

void TestPackage3Docs::navigationWithoutChapters() {
    // With no chapters and an empty language, the document uses "en" and lists front matter
    // directly before end matter.
    const EpubDocResult r = BuildNavigationDocument(seedTemplate(QStringLiteral("ePUB3 Navigation")),
                                                    meta3(QString(), QString()), ChapterTexts{});
    QVERIFY2(r.ok, qPrintable(r.error));
    QVERIFY2(r.text.contains(QLatin1String(" lang=\"en\" xml:lang=\"en\">")), qPrintable(r.text));
    QVERIFY2(r.text.contains(QLatin1String("<li><a href=\"front_matter.xhtml\">Front Matter</a></li>\r\n"
                                           "<li><a href=\"end_matter.xhtml\">End Matter</a></li>\r\n</ol>")),
             qPrintable(r.text));
    // The body of a book without chapters begins with its end matter.
    QVERIFY2(r.text.contains(QLatin1String(
                 "<li><a epub:type=\"bodymatter\" href=\"end_matter.xhtml\">Start of Content</a></li>")),
             qPrintable(r.text));
}

void TestPackage3Docs::ncxForEpub3_data() {
    QTest::addColumn<QString>("ncx");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    // The seed NCX is rewritten for EPUB 3: the DOCTYPE line goes and the root's xml:lang takes
    // the book language.
    const QString decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    const QString doctype = QStringLiteral("<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
                                           "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\r\n");
    const QString root =
        QStringLiteral("<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\" "
                       "xml:lang=\"%1\">\r\n<head>\r\n</head>\r\n</ncx>\r\n");
    QTest::newRow("seed form") << decl + doctype + root.arg("en") << "de-CH" << decl + root.arg("de-CH");
    // An empty language becomes "en" here as in the package document, whatever the root held
    // before.
    QTest::newRow("empty language") << decl + doctype + root.arg("de") << "" << decl + root.arg("en");
    QTest::newRow("escaped") << decl + root.arg("en") << "a\"<" << decl + root.arg("a&quot;&lt;");
    // Only the root element's xml:lang is touched; a root without one leaves the document
    // unchanged, even when a child has xml:lang.
    QTest::newRow("no xml:lang on the root")
        << decl + QStringLiteral("<ncx version=\"2005-1\">\r\n<text xml:lang=\"en\">x</text></ncx>\r\n")
        << "fr"
        << decl + QStringLiteral("<ncx version=\"2005-1\">\r\n<text xml:lang=\"en\">x</text></ncx>\r\n");
}

void TestPackage3Docs::ncxForEpub3() {
    QFETCH(QString, ncx);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    QCOMPARE(qs::ncxForEpub3(ncx, language), expected);
}

// Each row picks the builder, a broken template and the exact message, which begins with the
// output file name.
void TestPackage3Docs::failures_data() {
    QTest::addColumn<bool>("package");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("error");
    QTest::newRow("package without cut marker")
        << true << "<x>\r\n"
        << "content.opf: The template has no end marker \"<!--*****\".";
    QTest::newRow("navigation without cut marker")
        << false << "<x>\r\n"
        << "nav.xhtml: The template has no end marker \"<!--*****\".";
    // A line with "#####" must also carry a marker; the message quotes the offending line.
    QTest::newRow("navigation point without marker")
        << false << "<x>\r\n<t>#####</t>\r\n<!--*****"
        << "nav.xhtml: A template line holds \"#####\" without a marker: <t>#####</t>";
}

void TestPackage3Docs::failures() {
    QFETCH(bool, package);
    QFETCH(QString, templ);
    QFETCH(QString, error);
    // Both builders get the same minimal metadata; the final 1 is a chapter count that never comes
    // into play, because the template fails first.
    const EpubDocResult r = package ? BuildContentOpf3(templ, meta3("en", ""), {}, {}, 1)
                                    : BuildNavigationDocument(templ, meta3("en", ""), ChapterTexts{});
    QVERIFY(!r.ok);
    QCOMPARE(r.error, error);
    // A failed build returns no partial text alongside its error.
    QVERIFY(r.text.isEmpty());
}

// Runs the tests with a QCoreApplication, as none of them needs a GUI.
QTEST_GUILESS_MAIN(TestPackage3Docs)
#include "tst_package3docs.moc"
