// The content documents as packed: stored XHTML 1.1 pages in, the 2.0.1 or EPUB 3 document out,
// compared whole.
#include "epub/contentdocs.h"
#include "epub/prepackcheck.h"

#include <QtTest>

using namespace qs;

Q_DECLARE_METATYPE(qs::ContentRole)

namespace {

// The head of a stored page, as the content-page template gives it.
QString storedHead(const QString& title) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
               "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\">\r\n"
               "<head>\r\n"
               "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=utf-8\" />\r\n"
               "<title>%1</title>\r\n"
               "<link rel=\"stylesheet\" href=\"../style_sheet.css\" type=\"text/css\" />\r\n"
               "</head>\r\n")
        .arg(title);
}

// The same head in a 2.0.1 book of another language.
QString head2(const QString& title, const QString& lang) {
    // Only the xml:lang attribute differs from the stored head, so a 2.0.1 row for another
    // language expects nothing else in the page to change.
    QString head = storedHead(title);
    head.replace(QLatin1String("xml:lang=\"en\""), QStringLiteral("xml:lang=\"%1\"").arg(lang));
    return head;
}

// The head of an EPUB 3 page.
QString head3(const QString& title, const QString& lang = QStringLiteral("en")) {
    // The single multi-argument arg() call fills %1 with the title and both %2 with the language.
    // Like storedHead, this head has eight newlines, so swapping one head for the other keeps
    // every later line number.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<!DOCTYPE html>\r\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
               "lang=\"%2\" xml:lang=\"%2\">\r\n"
               "<head>\r\n"
               "<meta charset=\"utf-8\" />\r\n"
               "<title>%1</title>\r\n"
               "<link rel=\"stylesheet\" href=\"../style_sheet.css\" type=\"text/css\" />\r\n"
               "</head>\r\n")
        .arg(title, lang);
}

// These are the closing tags of a stored page, two lines long. The EPUB 3 rows with a plain page
// role expect them back unchanged.
const QString kEnd = QStringLiteral("</body>\r\n</html>\r\n");

// A chapter as the import and the tagging pass leave it.
const QString kChapterBody =
    QStringLiteral("\r\n<h2 id=\"chap1\">The First Morning</h2>\r\n\r\n"
                   "<p class=\"indent\">&ldquo;Good morning,&rdquo; said Martha &mdash; "
                   "or so she thought.</p>\r\n"
                   "<p class=\"indent\">The kettle &amp; the cups were ready.</p>\r\n");
// This is kChapterBody with the named quotes and dash written as the characters themselves while
// &amp; stays. EPUB 3 output resolves character names, but not the ones XML itself predefines.
const QString kChapterBody3 =
    QStringLiteral("\r\n<h2 id=\"chap1\">The First Morning</h2>\r\n\r\n"
                   "<p class=\"indent\">\u201cGood morning,\u201d said Martha \u2014 "
                   "or so she thought.</p>\r\n"
                   "<p class=\"indent\">The kettle &amp; the cups were ready.</p>\r\n");

// An end matter imported without tagging, with the closing the build appends.
const QString kLooseEndMatter = QStringLiteral("\r\n<h2 id=\"About\">About the Author</h2>\r\n\r\n"
                                               "Ann O'Hara lives on the coast &amp; sails.\r\n\r\n"
                                               "<i>Gardens</i> is her first novel.\r\n"
                                               "   <!--thanks-->\r\n"
                                               "<p class=\"center\">14-Mar-2026 09:26</p>\r\n\r\n");
// This is the packed form of kLooseEndMatter. Each line of loose text gets its own paragraph,
// while the indented comment, the existing centred paragraph and the blank lines stay as they
// were.
const QString kWrappedEndMatter = QStringLiteral("\r\n<h2 id=\"About\">About the Author</h2>\r\n\r\n"
                                                 "<p>Ann O'Hara lives on the coast &amp; sails.</p>\r\n\r\n"
                                                 "<p><i>Gardens</i> is her first novel.</p>\r\n"
                                                 "   <!--thanks-->\r\n"
                                                 "<p class=\"center\">14-Mar-2026 09:26</p>\r\n\r\n");

// The cover, title and front bodies hold no loose text and no character names, apart from one
// &copy;. Their rows therefore test the wrappers, not the paragraph pass.
const QString kCoverBody =
    QStringLiteral("<div class=\"cover\"><img src=\"../images/cover.jpg\" alt=\"Cover\" /></div>\r\n");
const QString kTitleBody =
    QStringLiteral("<p class=\"large\">The Garden</p>\r\n<p class=\"small\">Ann Author</p>\r\n");
// Its &copy; is the one name in these bodies, so the EPUB 3 front matter row expects it replaced
// by the character.
const QString kFrontBody =
    QStringLiteral("<p class=\"center\">Copyright&copy; 2026 Ann Author</p>\r\n\r\n"
                   "<p class=\"breakhere\"></p>\r\n\r\n   <!--contents page-->\r\n\r\n"
                   "   <p class=\"center\"><a href=\"chap1.xhtml\">The First Morning</a></p>\r\n");

// Only '\n' is counted, so a CRLF counts once. The test compares this count before and after
// packing to prove that no line was added or removed.
qsizetype lineCount(const QString& s) {
    return s.count(QLatin1Char('\n'));
}

} // namespace

// Each test slot is paired with the _data slot of the same name, which QtTest runs first to build
// the rows the slot reads with QFETCH.
class TestContentDocs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void packedDocument_data();
    void packedDocument();
    void unknownCharacterName_data();
    void unknownCharacterName();
    void namedCharacters_data();
    void namedCharacters();
    void formatOfProject_data();
    void formatOfProject();
};

// A row gives the stored page, its role in the book, whether EPUB 3 is the target, the book's
// language, and the exact text packing must return.
void TestContentDocs::packedDocument_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<ContentRole>("role");
    QTest::addColumn<bool>("epub3");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");

    // This chapter is already tagged and already in English, so for 2.0.1 the packed text must
    // equal the input byte for byte.
    const QString chapter =
        storedHead(QStringLiteral("Chapter 1")) + QStringLiteral("<body>\r\n") + kChapterBody + kEnd;

    // 2.0.1: the stored bytes, with the book's language.
    QTest::newRow("2.0.1 chapter in English is as stored")
        << chapter << ContentRole::Chapter << false << "en" << chapter;
    // A book in German changes only the html element's xml:lang. The body passes through
    // untouched.
    QTest::newRow("2.0.1 chapter in German") << chapter << ContentRole::Chapter << false << "de"
                                             << head2(QStringLiteral("Chapter 1"), QStringLiteral("de")) +
                                                    QStringLiteral("<body>\r\n") + kChapterBody + kEnd;
    // When xml:lang is absent it is appended inside the html start tag on the same line, so the
    // line count holds.
    QTest::newRow("2.0.1 page without xml:lang gets one")
        << QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head><title>T</title></head>\r\n"
                          "<body>\r\n<p>x</p>\r\n</body>\r\n</html>")
        << ContentRole::FrontMatter << false << "fr"
        << QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                          "xml:lang=\"fr\">\r\n<head><title>T</title></head>\r\n"
                          "<body>\r\n<p>x</p>\r\n</body>\r\n</html>");
    // End matter is the role whose loose text gets wrapped in paragraphs even for 2.0.1.
    QTest::newRow("2.0.1 untagged end matter is wrapped")
        << storedHead(QStringLiteral("End Matter")) + QStringLiteral("<body>\r\n") + kLooseEndMatter + kEnd
        << ContentRole::EndMatter << false << "en"
        << storedHead(QStringLiteral("End Matter")) + QStringLiteral("<body>\r\n") + kWrappedEndMatter + kEnd;

    // Where a run of loose text begins and ends.
    const QString h = storedHead(QStringLiteral("Loose"));
    // A paragraph opened on one line stays open until the inline element that began there closes.
    // The rest of that second line joins it, and the next line starts a new paragraph.
    QTest::newRow("an inline element over two lines stays in one paragraph")
        << h + QStringLiteral("<body>\r\n<i>one\r\ntwo</i> three\r\nfour\r\n") + kEnd
        << ContentRole::EndMatter << false << "en"
        << h + QStringLiteral("<body>\r\n<p><i>one\r\ntwo</i> three</p>\r\n<p>four</p>\r\n") + kEnd;
    // Loose words on either side of a block on the same line become separate paragraphs. The
    // spaces between them stay outside the tags.
    QTest::newRow("text before a block on its line")
        << h + QStringLiteral("<body>\r\nLoose words <p>A paragraph</p> more\r\n") + kEnd
        << ContentRole::EndMatter << false << "en"
        << h + QStringLiteral("<body>\r\n<p>Loose words</p> <p>A paragraph</p> <p>more</p>\r\n") + kEnd;
    // Text inside a div, a blockquote or a comment that runs over two lines is not loose, so this
    // page comes back unchanged.
    QTest::newRow("text inside blocks is left alone")
        << h +
               QStringLiteral("<body>\r\n<div class=\"image\">\r\ntext in a division\r\n</div>\r\n"
                              "<blockquote><p>quoted</p></blockquote>\r\n<!-- a\r\nnote -->\r\n") +
               kEnd
        << ContentRole::EndMatter << false << "en"
        << h +
               QStringLiteral("<body>\r\n<div class=\"image\">\r\ntext in a division\r\n</div>\r\n"
                              "<blockquote><p>quoted</p></blockquote>\r\n<!-- a\r\nnote -->\r\n") +
               kEnd;
    // Text on the same line as the body start tag is wrapped right after the tag. An empty
    // bookmark anchor and a lone line break count as loose inline content too, each getting its
    // own paragraph.
    QTest::newRow("text on the body's own line, a bookmark, a line break")
        << h + QStringLiteral("<body>First &mdash; line\r\n<a id=\"mark\"></a>\r\n<br />\r\n") + kEnd
        << ContentRole::Chapter << false << "en"
        << h +
               QStringLiteral(
                   "<body><p>First &mdash; line</p>\r\n<p><a id=\"mark\"></a></p>\r\n<p><br /></p>\r\n") +
               kEnd;
    // With no body there is nothing to wrap, and a page that already carries the right language is
    // returned as it is.
    QTest::newRow("a body without loose text and a head without a body")
        << QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                          "xml:lang=\"en\"><head><title>T</title></head></html>")
        << ContentRole::TitlePage << false << "en"
        << QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                          "xml:lang=\"en\"><head><title>T</title></head></html>");

    // EPUB 3: XHTML5 with the structural semantics of each document.
    QTest::newRow("3 chapter") << chapter << ContentRole::Chapter << true << "en"
                               << head3(QStringLiteral("Chapter 1")) +
                                      QStringLiteral("<body epub:type=\"bodymatter\"><section "
                                                     "epub:type=\"chapter\" role=\"doc-chapter\">\r\n") +
                                      kChapterBody3 + QStringLiteral("</section></body>\r\n</html>\r\n");
    // The title page wraps its body in a titlepage section. Unlike a chapter, that section carries
    // no role attribute.
    QTest::newRow("3 title page in Japanese")
        << storedHead(QStringLiteral("Title Page")) + QStringLiteral("<body>\r\n") + kTitleBody + kEnd
        << ContentRole::TitlePage << true << "ja"
        << head3(QStringLiteral("Title Page"), QStringLiteral("ja")) +
               QStringLiteral("<body epub:type=\"frontmatter\"><section epub:type=\"titlepage\">\r\n") +
               kTitleBody + QStringLiteral("</section></body>\r\n</html>\r\n");
    // Front matter gets only the frontmatter type on its body, with no section. The one character
    // name in it is replaced by the character.
    QTest::newRow("3 front matter")
        << storedHead(QStringLiteral("Front Matter")) + QStringLiteral("<body>\r\n") + kFrontBody + kEnd
        << ContentRole::FrontMatter << true << "en-GB"
        << head3(QStringLiteral("Front Matter"), QStringLiteral("en-GB")) +
               QStringLiteral("<body epub:type=\"frontmatter\">\r\n") +
               QString(kFrontBody).replace(QLatin1String("&copy;"), QStringLiteral("\u00a9")) + kEnd;
    // Untagged end matter is wrapped exactly as in 2.0.1, and its body is typed backmatter.
    QTest::newRow("3 untagged end matter")
        << storedHead(QStringLiteral("End Matter")) + QStringLiteral("<body>\r\n") + kLooseEndMatter + kEnd
        << ContentRole::EndMatter << true << "de"
        << head3(QStringLiteral("End Matter"), QStringLiteral("de")) +
               QStringLiteral("<body epub:type=\"backmatter\">\r\n") + kWrappedEndMatter + kEnd;
    // When the loose text shares the body's line, the section opens directly after the body start
    // tag and closes just before the body end tag, keeping the paragraph inside it.
    QTest::newRow("3 untagged chapter: the section opens before the first paragraph")
        << h + QStringLiteral("<body>Loose text</body>\r\n</html>") << ContentRole::Chapter << true << "en"
        << head3(QStringLiteral("Loose")) +
               QStringLiteral(
                   "<body epub:type=\"bodymatter\"><section epub:type=\"chapter\" role=\"doc-chapter\">"
                   "<p>Loose text</p></section></body>\r\n</html>");
    // HTML sizes a picture in pixels only: a percentage goes into its style, a number stays.
    QTest::newRow("3 picture sizes in percent")
        << storedHead(QStringLiteral("Front Matter")) + QStringLiteral("<body>\r\n") +
               QStringLiteral(
                   "<p class=\"image\"><img src=\"../images/a.jpg\" alt=\"A\" width=\"50%\" /></p>\r\n"
                   "<p><img src=\"../images/b.jpg\" alt=\"\" width=\"40%\" height=\"30%\" "
                   "style=\"border: 0\"/><img src=\"../images/c.jpg\" alt=\"C\" width=\"120\" /></p>\r\n") +
               kEnd
        << ContentRole::FrontMatter << true << "en"
        << head3(QStringLiteral("Front Matter")) + QStringLiteral("<body epub:type=\"frontmatter\">\r\n") +
               QStringLiteral(
                   "<p class=\"image\"><img style=\"width: 50%;\" src=\"../images/a.jpg\" alt=\"A\" "
                   "/></p>\r\n"
                   "<p><img style=\"width: 40%; height: 30%; border: 0\" src=\"../images/b.jpg\" alt=\"\" />"
                   "<img src=\"../images/c.jpg\" alt=\"C\" width=\"120\" /></p>\r\n") +
               kEnd;
    // The cover page gets the cover type on its body and nothing more.
    QTest::newRow("3 cover page") << storedHead(QStringLiteral("Cover")) + QStringLiteral("<body>\r\n") +
                                         kCoverBody + kEnd
                                  << ContentRole::CoverPage << true << "en"
                                  << head3(QStringLiteral("Cover")) +
                                         QStringLiteral("<body epub:type=\"cover\">\r\n") + kCoverBody + kEnd;
    // Named characters are resolved in text and in attribute values. The five XML names and
    // numeric references stay as written, and a name inside a comment is left alone even when it
    // is not a real name.
    QTest::newRow("3 character names in text and attributes, not in comments")
        << h +
               QStringLiteral(
                   "<body>\r\n<p title=\"caf&eacute;\">&nbsp;&mdash;&amp;&lt;&gt;&quot;&apos;&#160;&#x2014;"
                   "<!-- &bogus; --></p>\r\n") +
               kEnd
        << ContentRole::EndMatter << true << "en"
        << head3(QStringLiteral("Loose")) +
               QStringLiteral("<body epub:type=\"backmatter\">\r\n<p "
                              "title=\"caf\u00e9\">\u00a0\u2014&amp;&lt;&gt;&quot;&apos;"
                              "&#160;&#x2014;<!-- &bogus; --></p>\r\n") +
               kEnd;
    // The declaration and DOCTYPE are prepended with no line break, keeping the count. The version
    // attribute is dropped, lang is replaced by the book's language, and dir moves after it. On
    // body, the role's type replaces the old epub:type and is placed first, while class stays.
    QTest::newRow("3 page without declaration or DOCTYPE, with a charset and other attributes")
        << QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\" dir=\"rtl\" lang=\"en\" "
                          "version=\"-//W3C//DTD XHTML 1.1//EN\">\r\n"
                          "<head><meta charset=\"utf-8\" /><title>T</title></head>\r\n"
                          "<body class=\"main\" epub:type=\"x\" "
                          "title=\"&eacute;t&eacute;\">\r\n<p>x</p>\r\n</body>\r\n</html>")
        << ContentRole::EndMatter << true << "ar"
        << QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE html><html "
               "xmlns=\"http://www.w3.org/1999/xhtml\" "
               "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"ar\" xml:lang=\"ar\" dir=\"rtl\">\r\n"
               "<head><meta charset=\"utf-8\" /><title>T</title></head>\r\n"
               "<body epub:type=\"backmatter\" class=\"main\" "
               "title=\"\u00e9t\u00e9\">\r\n<p>x</p>\r\n</body>\r\n</html>");
    // The declaration gains its encoding. Both the DOCTYPE and the charset meta are inserted
    // without new line breaks, so the page still has the same number of lines.
    QTest::newRow("3 head without any charset gets one")
        << QStringLiteral(
               "<?xml version=\"1.0\"?>\r\n<html "
               "xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head>\r\n<title>T</title>\r\n</head>\r\n"
               "<body>\r\n<p>x</p>\r\n</body>\r\n</html>")
        << ContentRole::FrontMatter << true << "en"
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html><html "
                          "xmlns=\"http://www.w3.org/1999/xhtml\" "
                          "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"en\" xml:lang=\"en\">\r\n"
                          "<head><meta charset=\"utf-8\" />\r\n<title>T</title>\r\n</head>\r\n"
                          "<body epub:type=\"frontmatter\">\r\n<p>x</p>\r\n</body>\r\n</html>");
    // The two-line XHTML 1.1 DOCTYPE becomes the one-line HTML form followed by an empty line, so
    // the html element stays on the line it had.
    QTest::newRow("3 DOCTYPE over two lines keeps the lines after it")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html PUBLIC \"-//W3C//DTD "
                          "XHTML 1.1//EN\"\r\n"
                          "  \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n<html "
                          "xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
                          "<head><title>T</title></head>\r\n<body>\r\n<p>&hellip;</p>\r\n</body>\r\n</html>")
        << ContentRole::FrontMatter << true << "en"
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html>\r\n\r\n<html "
                          "xmlns=\"http://www.w3.org/1999/xhtml\" "
                          "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"en\" xml:lang=\"en\">\r\n"
                          "<head><meta charset=\"utf-8\" /><title>T</title></head>\r\n<body "
                          "epub:type=\"frontmatter\">\r\n<p>\u2026</p>\r\n"
                          "</body>\r\n</html>");
    // A blank first line is moved after the declaration, which must come first in an XML document,
    // and the line count stays the same.
    QTest::newRow("3 blank line before the declaration")
        << QStringLiteral("\r\n<?xml version=\"1.0\"?>\r\n<html "
                          "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title></head>"
                          "<body><p>x</p></body></html>")
        << ContentRole::EndMatter << true << "en"
        << QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<!DOCTYPE html><html "
               "xmlns=\"http://www.w3.org/1999/xhtml\" "
               "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"en\" xml:lang=\"en\">"
               "<head><meta charset=\"utf-8\" /><title>T</title></head><body epub:type=\"backmatter\">"
               "<p>x</p></body></html>");
    // A double quote in the language is written as &quot; in both attributes. This keeps the
    // language inside its attribute and keeps the packed page well-formed.
    QTest::newRow("3 a language with a quote cannot end its attribute")
        << QStringLiteral("<html "
                          "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>T</title></head><body><p>x</"
                          "p></body></html>")
        << ContentRole::TitlePage << true << "en\"x"
        << QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE html><html "
               "xmlns=\"http://www.w3.org/1999/xhtml\" "
               "xmlns:epub=\"http://www.idpf.org/2007/ops\" lang=\"en&quot;x\" xml:lang=\"en&quot;x\">"
               "<head><meta charset=\"utf-8\" /><title>T</title></head><body epub:type=\"frontmatter\">"
               "<section epub:type=\"titlepage\"><p>x</p></section></body></html>");
}

// The braces build the format argument from the row's target flag and language. The first check
// fails with packing's own error text.
void TestContentDocs::packedDocument() {
    QFETCH(QString, stored);
    QFETCH(ContentRole, role);
    QFETCH(bool, epub3);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    const PackedContent packed = packContentDocument(stored, role, {epub3, language});
    QVERIFY2(packed.ok, qPrintable(packed.error));
    QCOMPARE(packed.text, expected);
    // A line named in a fault of the packed document is the line of the stored text.
    QCOMPARE(lineCount(packed.text), lineCount(stored));
    // What is packed passes the check before packing (a page without a body is still a page).
    const PrepackCheck check = checkBookDocument(packed.text.toUtf8(), QStringLiteral("content/page.xhtml"));
    // Each packed row must also pass the pre-packing check of a book document. A failure shows the
    // line and description of the first fault.
    QVERIFY2(check.ok,
             qPrintable(QStringLiteral("line %1: %2").arg(check.fault.line).arg(check.fault.description)));
}

// Each row is a stored page carrying one name that is not a character. It gives the line where the
// name sits and the exact message expected.
void TestContentDocs::unknownCharacterName_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("error");
    const QString h = storedHead(QStringLiteral("Chapter 2"));
    QTest::newRow("in text") << h + QStringLiteral("<body>\r\n<p>one</p>\r\n<p>two &bogus; three</p>\r\n") +
                                    kEnd
                             << qint64(11) << "'&bogus;' is not the name of a character";
    // Names are case-sensitive: "&MDASH;" is no dash.
    QTest::newRow("in upper case") << h + QStringLiteral("<body>\r\n<p>&MDASH;</p>\r\n") + kEnd << qint64(10)
                                   << "'&MDASH;' is not the name of a character";
    QTest::newRow("in an attribute")
        << h + QStringLiteral("<body>\r\n<p>&mdash;</p>\r\n<p title=\"&check;\">x</p>\r\n") + kEnd
        << qint64(11) << "'&check;' is not the name of a character";
    QTest::newRow("in the title") << storedHead(QStringLiteral("&chap;")) + QStringLiteral("<body>\r\n") +
                                         kEnd
                                  << qint64(6) << "'&chap;' is not the name of a character";
}

// EPUB 3 packing must fail at the name's line with the given message. 2.0.1 packing keeps the name
// and succeeds, and the later check must report the same line and the same wording.
void TestContentDocs::unknownCharacterName() {
    QFETCH(QString, stored);
    QFETCH(qint64, line);
    QFETCH(QString, error);
    const PackedContent packed =
        packContentDocument(stored, ContentRole::Chapter, {true, QStringLiteral("en")});
    QVERIFY(!packed.ok);
    QCOMPARE(packed.line, line);
    QCOMPARE(packed.error, error);
    // 2.0.1 packs the name as it is; the check before packing refuses it there.
    const PackedContent packed2 =
        packContentDocument(stored, ContentRole::Chapter, {false, QStringLiteral("en")});
    QVERIFY(packed2.ok);
    const PrepackCheck check =
        checkBookDocument(packed2.text.toUtf8(), QStringLiteral("content/chap2.xhtml"));
    QVERIFY(!check.ok);
    QCOMPARE(check.fault.line, line);
    QCOMPARE(check.fault.description, error);
}

// The lookup takes the name without its ampersand and semicolon.
void TestContentDocs::namedCharacters_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("character"); // 0: not a name
    QTest::newRow("mdash") << "mdash" << 0x2014u;
    QTest::newRow("nbsp") << "nbsp" << 0xA0u;
    QTest::newRow("eacute") << "eacute" << 0xE9u;
    QTest::newRow("Eacute") << "Eacute" << 0xC9u;
    QTest::newRow("copy") << "copy" << 0xA9u;
    QTest::newRow("hellip") << "hellip" << 0x2026u;
    QTest::newRow("rsquo") << "rsquo" << 0x2019u;
    QTest::newRow("euro") << "euro" << 0x20ACu;
    // A name that is unknown, wrongly cased, empty or made of non-Latin letters gives 0, which is
    // how a caller tells that it is not a name.
    QTest::newRow("unknown") << "bogus" << 0u;
    QTest::newRow("wrong case") << "Mdash" << 0u;
    QTest::newRow("empty") << "" << 0u;
    QTest::newRow("not Latin") << QStringLiteral("\u00e9") << 0u;
}

// The result is converted to uint so that it compares with the column's type.
void TestContentDocs::namedCharacters() {
    QFETCH(QString, name);
    QFETCH(uint, character);
    QCOMPARE(uint(htmlNamedCharacter(name)), character);
}

// A row gives the project's stored version and language, then the target flag and language that
// the content format must get from them.
void TestContentDocs::formatOfProject_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("epub3");
    QTest::addColumn<QString>("packedLanguage");
    QTest::newRow("new project") << "3"
                                 << "de" << true << "de";
    QTest::newRow("older project") << "2.0.1"
                                   << "en" << false << "en";
    // Empty fields fall back to 2.0.1 and English.
    QTest::newRow("empty fields") << ""
                                  << "" << false << "en";
    // Blanks around both fields are trimmed before the version is tested and the language is used.
    QTest::newRow("blanks around") << " 3 "
                                   << " pt-BR " << true << "pt-BR";
}

// Only the version and the language are set on the record, so the format must come from these two
// fields alone.
void TestContentDocs::formatOfProject() {
    QFETCH(QString, version);
    QFETCH(QString, language);
    QFETCH(bool, epub3);
    QFETCH(QString, packedLanguage);
    ProjectRecord project;
    project.epubVersion = version;
    project.language = language;
    const ContentFormat format = contentFormatOf(project);
    QCOMPARE(format.epub3, epub3);
    QCOMPARE(format.language, packedLanguage);
}

// The tests run under a non-GUI application object, because nothing here needs a display.
QTEST_GUILESS_MAIN(TestContentDocs)
#include "tst_contentdocs.moc"
