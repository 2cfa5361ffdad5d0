// The check before packing: broken documents of each kind, manifest items that are not in the
// folder, and builds that it refuses, which leave the earlier book as it was.
#include "epub/contentdocs.h"
#include "epub/epubbuild.h"
#include "epub/prepackcheck.h"
#include "epub/utf8writer.h"
#include "epubtestproject.h"

#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// The project name; the built book is Garden.epub in the project folder, as epub() spells out.
const QString kName = QStringLiteral("Garden");

const QByteArray kXhtml11Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                                "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
                                "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\">\r\n"
                                "<head><title>T</title></head>\r\n";
// The XHTML5 head has no DTD, so HTML names such as mdash are undeclared under it; it also
// declares the epub prefix, and like the 1.1 head it takes four lines.
const QByteArray kXhtml5Head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html>\r\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
    "lang=\"en\" xml:lang=\"en\">\r\n"
    "<head><meta charset=\"utf-8\" /><title>T</title></head>\r\n";
const QByteArray kNcxHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<!DOCTYPE ncx PUBLIC \"-//NISO//DTD ncx 2005-1//EN\" "
                            "\"http://www.daisy.org/z3986/2005/ncx-2005-1.dtd\">\r\n"
                            "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\r\n";

// A package document whose manifest lists the given hrefs, one per line from line 5.
QByteArray packageListing(const QStringList& hrefs) {
    QByteArray opf =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"BookId\">\r\n"
        "<metadata/>\r\n"
        "<manifest>\r\n";
    // Items get the ids i1, i2 and so on, and each href goes in as given, so a row controls
    // percent-encoding, fragments and letter case exactly.
    int n = 0;
    for (const QString& href : hrefs)
        opf += QStringLiteral("<item id=\"i%1\" href=\"%2\" media-type=\"application/xhtml+xml\"/>\r\n")
                   .arg(++n)
                   .arg(href)
                   .toUtf8();
    // The spine lists nothing; such a package still passes the folder check in soundFolder.
    opf += "</manifest>\r\n<spine toc=\"ncx\"/>\r\n</package>\r\n";
    return opf;
}

const QByteArray kGoodPage = kXhtml11Head + "<body>\r\n<p>x</p>\r\n</body>\r\n</html>\r\n";

// An OEBPS folder with a good package document, a page and a picture.
struct Folder {
    // QTemporaryDir removes the folder and its files when the Folder is destroyed, so each test
    // starts from an empty folder.
    QTemporaryDir dir;
    QString path() const { return dir.path(); }
    bool put(const QString& name, const QByteArray& bytes) {
        return TestEnv::writeAll(dir.filePath(name), bytes);
    }
    // The manifest lists the picture with %20 for the blank that the file name holds, and the page
    // a second time with a fragment; both are expected to resolve, while the JPG's letter case
    // must match exactly. The page is written with a byte-order mark.
    bool fill() {
        return put(QStringLiteral("content.opf"),
                   packageListing({QStringLiteral("content/chap1.xhtml"),
                                   QStringLiteral("images/my%20picture.JPG"),
                                   QStringLiteral("content/chap1.xhtml#chap1")})) &&
               put(QStringLiteral("content/chap1.xhtml"), utf8WithBom(QString::fromUtf8(kGoodPage))) &&
               put(QStringLiteral("images/my picture.JPG"), "jpeg");
    }
};

// A stored EPUB project with its folder made on disk; version picks the EPUB version the build
// uses, 2.0.1 unless a row asks for 3.
struct Project {
    TestEnv env;
    QString folder;
    Project(const QString& version = QStringLiteral("2.0.1")) {
        env.addProject(kName, ProjectType::Epub);
        env.store->editProjectRow(kName, {{QStringLiteral("ePUB Version"), version}});
        folder = epubProjectFolder(env, kName);
        makeEpubProjectOnDisk(env, kName, true);
    }
    QString epub() const { return folder + QStringLiteral("/Garden.epub"); }
    // Builds answer through env.prompter, whose recorded messages the refusal tests compare.
    EpubBuildOutcome build(const EpubBook& in) { return buildBook(env, *env.store, env.prompter, in); }
};

qint64 lineOf(const QString& text, const QString& what) {
    return text.left(text.indexOf(what)).count(QLatin1Char('\n')) + 1;
}

} // namespace

// Checks single documents by kind, whole folders against their manifests, the refusal message, and
// builds that the check refuses or lets through.
class TestPrepackCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void documentNames_data();
    void documentNames();
    void brokenDocuments_data();
    void brokenDocuments();
    void soundDocuments_data();
    void soundDocuments();
    void soundFolder();
    void folderFaults_data();
    void folderFaults();
    void itemThatIsALink();
    void faultMessage();
    void refusedBuildKeepsTheEarlierBook_data();
    void refusedBuildKeepsTheEarlierBook();
    void documentRemovedByAnotherBuild();
    void namedCharactersOf2BooksAreAccepted();
    void untaggedEndMatterIsPackedInParagraphs();
    void epub3DocumentsArePackedConverted();
};

// Chapter pages become "Chapter N" only for N from 1 to 99, in any letter case; the fixed pages
// and the package, NCX and navigation documents get names; anything else keeps its path.
void TestPrepackCheck::documentNames_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name");
    QTest::newRow("chapter") << "content/chap7.xhtml"
                             << "Chapter 7";
    QTest::newRow("chapter 99") << "content/chap99.xhtml"
                                << "Chapter 99";
    QTest::newRow("chapter in other case") << "content/Chap12.XHTML"
                                           << "Chapter 12";
    QTest::newRow("no chapter 0") << "content/chap0.xhtml"
                                  << "content/chap0.xhtml";
    QTest::newRow("no chapter 100") << "content/chap100.xhtml"
                                    << "content/chap100.xhtml";
    QTest::newRow("title page") << "content/title_page.xhtml"
                                << "Title Page";
    QTest::newRow("cover page") << "content/cover_page.xhtml"
                                << "Cover Page";
    QTest::newRow("front matter") << "content/front_matter.xhtml"
                                  << "Front Matter";
    QTest::newRow("end matter") << "content/end_matter.xhtml"
                                << "End Matter";
    QTest::newRow("package") << "content.opf"
                             << "Package Document";
    QTest::newRow("ncx") << "toc.ncx"
                         << "Table of Contents (NCX)";
    QTest::newRow("navigation") << "nav.xhtml"
                                << "Navigation Document";
    QTest::newRow("another file") << "content/notes.xhtml"
                                  << "content/notes.xhtml";
}

void TestPrepackCheck::documentNames() {
    QFETCH(QString, file);
    QFETCH(QString, name);
    QCOMPARE(bookDocumentName(file), name);
}

// Each row gives the bytes, the path that decides which kind of document they must be, and the
// expected line and description of the first fault.
void TestPrepackCheck::brokenDocuments_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("description");
    QTest::newRow("page: paragraph left open")
        << kXhtml11Head + "<body>\r\n<p>x\r\n</body>\r\n</html>\r\n"
        << "content/chap3.xhtml" << qint64(7) << "Opening and ending tag mismatch.";
    QTest::newRow("page: heading cut at a \">\" of its title")
        << kXhtml11Head + "<body>\r\n<h2 id=\"chap1\">Part 1 </h2>> Arrival</h2>\r\n</body>\r\n</html>\r\n"
        << "content/chap1.xhtml" << qint64(6) << "Opening and ending tag mismatch.";
    QTest::newRow("page: bare ampersand")
        << kXhtml11Head + "<body>\r\n<p>Tom & Jerry</p>\r\n</body>\r\n</html>\r\n"
        << "content/end_matter.xhtml" << qint64(6) << "Expected '#' or '[a-zA-Z]', but got ' '.";
    QTest::newRow("page: an attribute given twice")
        << kXhtml11Head + "<body>\r\n<p><a id=\"my mark\" id=\"x\"></a></p>\r\n</body>\r\n</html>\r\n"
        << "content/chap2.xhtml" << qint64(6) << "Attribute 'id' redefined.";
    // Under the XHTML 1.1 DTD an unknown name is reported in the check's own words, the same in
    // text and in attribute values.
    QTest::newRow("page: unknown name under the XHTML DTD")
        << kXhtml11Head + "<body>\r\n<p>&bogus;</p>\r\n</body>\r\n</html>\r\n"
        << "content/chap2.xhtml" << qint64(6) << "'&bogus;' is not the name of a character";
    QTest::newRow("page: unknown name in an attribute under the XHTML DTD")
        << kXhtml11Head + "<body>\r\n<p title=\"&bogus;\">x</p>\r\n</body>\r\n</html>\r\n"
        << "content/chap2.xhtml" << qint64(6) << "'&bogus;' is not the name of a character";
    // Without a DTD the HTML name mdash is undeclared, and the parser's message is passed on.
    QTest::newRow("page: HTML name without a DTD")
        << kXhtml5Head + "<body>\r\n<p>a&mdash;b</p>\r\n</body>\r\n</html>\r\n"
        << "content/chap2.xhtml" << qint64(6) << "Entity 'mdash' not declared.";
    // A document whose root is not XHTML's html is named by what it begins with and what belongs
    // there, including the namespace.
    QTest::newRow("page: not a page") << QByteArray("<?xml version=\"1.0\"?>\r\n<p>Front</p>\r\n")
                                      << "content/front_matter.xhtml" << qint64(2)
                                      << "the document begins with <p> where <html> of namespace "
                                         "http://www.w3.org/1999/xhtml belongs";
    QTest::newRow("page: html of no namespace")
        << QByteArray("<html><body><p>x</p></body></html>") << "content/title_page.xhtml" << qint64(1)
        << "the document begins with <html> where <html> of namespace "
           "http://www.w3.org/1999/xhtml belongs";
    QTest::newRow("page: empty") << QByteArray() << "content/chap1.xhtml" << qint64(1)
                                 << "Premature end of document.";
    // Faults of namespaces and of the XML version are named by Qt's reader, whichever reader
    // looks first.
    QTest::newRow("page: a prefix never declared")
        << QByteArray(kXhtml5Head).replace(" xmlns:epub=\"http://www.idpf.org/2007/ops\"", "") +
               "<body epub:type=\"bodymatter\">\r\n<p>x</p>\r\n</body>\r\n</html>\r\n"
        << "content/chap4.xhtml" << qint64(5) << "Namespace prefix 'epub' not declared";
    QTest::newRow("page: XML 1.1") << "<?xml version=\"1.1\" encoding=\"UTF-8\"?>" +
                                          kXhtml5Head.sliced(kXhtml5Head.indexOf("\r\n")) +
                                          "<body>\r\n<p>x</p>\r\n</body>\r\n</html>\r\n"
                                   << "content/chap4.xhtml" << qint64(1) << "Unsupported XML version.";
    QTest::newRow("page: text after the end")
        << kGoodPage + "trailing words\r\n"
        << "nav.xhtml" << qint64(9) << "Extra content at end of document.";
    // A '<' followed by a blank in the package's title faults on that line, 4.
    QTest::newRow("package: a \"<\" in the title")
        << QByteArray(
               "<?xml version=\"1.0\"?>\r\n<package xmlns=\"http://www.idpf.org/2007/opf\">\r\n<metadata>\r\n"
               "<dc:title xmlns:dc=\"http://purl.org/dc/elements/1.1/\">Love < "
               "War</dc:title>\r\n</metadata>\r\n</package>")
        << "content.opf" << qint64(4) << "Unexpected ' '.";
    QTest::newRow("package: wrong root")
        << QByteArray("<?xml version=\"1.0\"?>\r\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"/>")
        << "content.opf" << qint64(2)
        << "the document begins with <ncx> where <package> of namespace "
           "http://www.idpf.org/2007/opf belongs";
    QTest::newRow("ncx: label with markup")
        << kNcxHead + "<navMap><navPoint><navLabel><text>The "
                      "<i>Titanic</text></navLabel></navPoint></navMap>\r\n</ncx>"
        << "toc.ncx" << qint64(4) << "Opening and ending tag mismatch.";
    // The NCX DTD declares none of HTML's names.
    QTest::newRow("ncx: HTML name") << kNcxHead + "<docTitle><text>A&nbsp;B</text></docTitle>\r\n</ncx>"
                                    << "toc.ncx" << qint64(4) << "'&nbsp;' is not the name of a character";
}

// The fault carries the file exactly as passed, and its description and one-based line are
// compared exactly.
void TestPrepackCheck::brokenDocuments() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    QFETCH(qint64, line);
    QFETCH(QString, description);
    const PrepackCheck check = checkBookDocument(bytes, file);
    QVERIFY(!check.ok);
    QCOMPARE(check.fault.file, file);
    QCOMPARE(check.fault.description, description);
    QCOMPARE(check.fault.line, line);
}

// Documents the check must accept, one per kind and one for each way a name or character may be
// written.
void TestPrepackCheck::soundDocuments_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");
    QTest::newRow("XHTML 1.1 with the DTD's names, in text and attributes")
        << kXhtml11Head +
               "<body>\r\n<p "
               "title=\"caf&eacute;\">&mdash;&nbsp;&copy;&amp;&#8212;</p>\r\n</body>\r\n</html>\r\n"
        << "content/chap1.xhtml";
    QTest::newRow("XHTML5 with characters")
        << kXhtml5Head + "<body>\r\n<p>\u2014\u00a0&amp;&lt;</p>\r\n</body>\r\n</html>\r\n"
        << "content/chap1.xhtml";
    // A UTF-8 byte-order mark before the XML declaration is accepted.
    QTest::newRow("with a byte-order mark") << "\xEF\xBB\xBF" + kGoodPage << "content/chap1.xhtml";
    // A name inside a comment is not looked up, even one no DTD declares.
    QTest::newRow("a name in a comment")
        << kXhtml5Head + "<body>\r\n<!-- &bogus; -->\r\n</body>\r\n</html>\r\n"
        << "content/chap1.xhtml";
    // An internal subset may declare its own name and a default attribute; &me; is then accepted
    // without any external DTD.
    QTest::newRow("an internal subset that declares a name and an attribute")
        << QByteArray(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html [\r\n<!ENTITY me \"Ann\">\r\n"
               "<!ATTLIST p class CDATA \"plain\">\r\n]>\r\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head><title>T</title></head>\r\n"
               "<body>\r\n<p>&me;</p>\r\n</body>\r\n</html>\r\n")
        << "content/chap1.xhtml";
    QTest::newRow("package") << packageListing({QStringLiteral("a.xhtml")}) << "content.opf";
    QTest::newRow("ncx") << kNcxHead + "<docTitle><text>Love &lt; War</text></docTitle>\r\n</ncx>"
                         << "toc.ncx";
}

void TestPrepackCheck::soundDocuments() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    const PrepackCheck check = checkBookDocument(bytes, file);
    // On failure the message shows the fault's line and description.
    QVERIFY2(check.ok,
             qPrintable(QStringLiteral("line %1: %2").arg(check.fault.line).arg(check.fault.description)));
}

void TestPrepackCheck::soundFolder() {
    Folder f;
    QVERIFY(f.fill());
    // A style sheet and a picture are not parsed.
    QVERIFY(f.put(QStringLiteral("style_sheet.css"), "p { a < b }"));
    // The whole folder is checked: the package's items against the files on disk, and pages parsed
    // whether the manifest lists them or not.
    const PrepackCheck check = checkBeforePacking(f.path());
    QVERIFY2(check.ok, qPrintable(check.fault.file + QLatin1Char(' ') + check.fault.description));
}

// Each row writes one file over the filled folder and gives the one fault expected from the whole
// folder.
void TestPrepackCheck::folderFaults_data() {
    QTest::addColumn<QString>("name"); // a file written over the good folder
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("description");
    QTest::newRow("missing item")
        << "content.opf"
        << packageListing({QStringLiteral("content/chap1.xhtml"), QStringLiteral("content/chap2.xhtml")})
        << "content.opf" << qint64(6)
        << "the manifest lists 'content/chap2.xhtml', which is not in the book's folder";
    // The file on disk is my picture.JPG, so the listed .jpg is not found: names are compared
    // exactly, and the message keeps the href as listed, %20 and all.
    QTest::newRow("item in another letter case")
        << "content.opf" << packageListing({QStringLiteral("images/my%20picture.jpg")}) << "content.opf"
        << qint64(5) << "the manifest lists 'images/my%20picture.jpg', which is not in the book's folder";
    // An href leading out of the folder gets its own wording, "not a file of" rather than "not
    // in".
    QTest::newRow("item outside the folder")
        << "content.opf" << packageListing({QStringLiteral("../Garden.jpg")}) << "content.opf" << qint64(5)
        << "the manifest lists '../Garden.jpg', which is not a file of the book's folder";
    // A folder listed as an item counts as missing.
    QTest::newRow("item that is a folder")
        << "content.opf" << packageListing({QStringLiteral("images")}) << "content.opf" << qint64(5)
        << "the manifest lists 'images', which is not in the book's folder";
    QTest::newRow("a page that is not listed is still parsed")
        << "content/notes.xhtml" << QByteArray("<html xmlns=\"http://www.w3.org/1999/xhtml\"><p></html>")
        << "content/notes.xhtml" << qint64(1) << "Opening and ending tag mismatch.";
    QTest::newRow("a listed page that is broken")
        << "content/chap1.xhtml" << QByteArray("<p>") << "content/chap1.xhtml" << qint64(1)
        << "Premature end of document.";
    QTest::newRow("an ill-formed package document")
        << "content.opf" << QByteArray("<package") << "content.opf" << qint64(1)
        << "Premature end of document.";
}

void TestPrepackCheck::folderFaults() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    QFETCH(qint64, line);
    QFETCH(QString, description);
    Folder f;
    QVERIFY(f.fill());
    QVERIFY(f.put(name, bytes));
    const PrepackCheck check = checkBeforePacking(f.path());
    QVERIFY(!check.ok);
    QCOMPARE(check.fault.file, file);
    QCOMPARE(check.fault.description, description);
    QCOMPARE(check.fault.line, line);
}

void TestPrepackCheck::itemThatIsALink() {
    // A listed link counts as there, and a linked page is not opened: the packer refuses both and
    // names the link (tests/epub/tst_buildsafety).
    Folder f;
    QVERIFY(f.fill());
    // QFile::link(target, link) makes images/my picture.JPG a link to nowhere.jpg, which is never
    // written.
    QVERIFY(QFile::remove(f.dir.filePath(QStringLiteral("images/my picture.JPG"))));
    QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("nowhere.jpg")),
                        f.dir.filePath(QStringLiteral("images/my picture.JPG"))));
    QVERIFY(f.put(QStringLiteral("broken.txt"), "<p>"));
    // content/linked.xhtml becomes a link to a file holding only "<p>", which as a page would
    // fault.
    QVERIFY(QFile::link(f.dir.filePath(QStringLiteral("broken.txt")),
                        f.dir.filePath(QStringLiteral("content/linked.xhtml"))));
    QVERIFY(checkBeforePacking(f.path()).ok);
    // The same names as files: the page is broken, and without the picture its item is missing.
    QVERIFY(QFile::remove(f.dir.filePath(QStringLiteral("content/linked.xhtml"))));
    QVERIFY(f.put(QStringLiteral("content/linked.xhtml"), "<p>"));
    // As a plain file the same page is parsed and refused.
    QCOMPARE(checkBeforePacking(f.path()).fault.file, QStringLiteral("content/linked.xhtml"));
    QVERIFY(QFile::remove(f.dir.filePath(QStringLiteral("content/linked.xhtml"))));
    QVERIFY(QFile::remove(f.dir.filePath(QStringLiteral("images/my picture.JPG"))));
    const PrepackCheck missing = checkBeforePacking(f.path());
    QCOMPARE(missing.fault.file, QStringLiteral("content.opf"));
    QCOMPARE(missing.fault.line, qint64(6));
}

// The message names the book twice, names the document by bookDocumentName with its path in
// brackets when a name is known, adds ", line N" only for a nonzero line, and ends the description
// with a full stop.
void TestPrepackCheck::faultMessage() {
    QCOMPARE(notCreatedMessage(QStringLiteral("Garden.epub"),
                               {QStringLiteral("content/chap7.xhtml"), 12,
                                QStringLiteral("Opening and ending tag mismatch.")}),
             QStringLiteral(
                 "File 'Garden.epub' was not created.\r\n"
                 "Chapter 7 (content/chap7.xhtml), line 12: Opening and ending tag mismatch.\r\n"
                 "Mend the document and make the book again; an earlier 'Garden.epub' is left as it was."));
    QCOMPARE(notCreatedMessage(QStringLiteral("Garden.epub"),
                               {QStringLiteral("content.opf"), 0, QStringLiteral("it is missing")}),
             QStringLiteral(
                 "File 'Garden.epub' was not created.\r\n"
                 "Package Document (content.opf): it is missing.\r\n"
                 "Mend the document and make the book again; an earlier 'Garden.epub' is left as it was."));
    // extra.html has no reader-facing name, so only its path is shown; "bad" gains a full stop.
    QCOMPARE(
        notCreatedMessage(QStringLiteral("G.epub"), {QStringLiteral("extra.html"), 3, QStringLiteral("bad")}),
        QStringLiteral("File 'G.epub' was not created.\r\nextra.html, line 3: bad.\r\n"
                       "Mend the document and make the book again; an earlier 'G.epub' is left as it was."));
}

// Each row breaks one stored text of a project of the given EPUB version and gives the document
// and fault the refusal message must name.
void TestPrepackCheck::refusedBuildKeepsTheEarlierBook_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("field");  // which text is broken
    QTest::addColumn<QString>("broken"); // what replaces "<p>Front</p>" or a chapter's paragraph
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("description");
    QTest::newRow("2.0.1 chapter with a paragraph left open") << "2.0.1"
                                                              << "Chapter2"
                                                              << "<p>Text of chapter 2."
                                                              << "Chapter 2 (content/chap2.xhtml)"
                                                              << "Opening and ending tag mismatch.";
    QTest::newRow("3 chapter with a paragraph left open") << "3"
                                                          << "Chapter3"
                                                          << "<p>Text of chapter 3."
                                                          << "Chapter 3 (content/chap3.xhtml)"
                                                          << "Opening and ending tag mismatch.";
    QTest::newRow("2.0.1 front matter with a bare ampersand") << "2.0.1"
                                                              << "Front Matter"
                                                              << "<p>Tom & Jerry</p>"
                                                              << "Front Matter (content/front_matter.xhtml)"
                                                              << "Expected '#' or '[a-zA-Z]', but got ' '.";
    // The checker reports this name without a full stop; the message adds it, so the expected text
    // ends in one.
    QTest::newRow("2.0.1 unknown character name") << "2.0.1"
                                                  << "Front Matter"
                                                  << "<p>&bogus;</p>"
                                                  << "Front Matter (content/front_matter.xhtml)"
                                                  << "'&bogus;' is not the name of a character.";
    // EPUB 3 refuses it while converting, before anything is checked.
    QTest::newRow("3 unknown character name") << "3"
                                              << "Chapter1"
                                              << "<p>&bogus;</p>"
                                              << "Chapter 1 (content/chap1.xhtml)"
                                              << "'&bogus;' is not the name of a character.";
}

void TestPrepackCheck::refusedBuildKeepsTheEarlierBook() {
    QFETCH(QString, version);
    QFETCH(QString, field);
    QFETCH(QString, broken);
    QFETCH(QString, document);
    QFETCH(QString, description);
    Project p(version);
    EpubBook book = simpleBook(*p.env.store, kName);
    // The first build must succeed and leave a non-empty book, which the refused build must not
    // touch.
    const EpubBuildOutcome first = p.build(book);
    QVERIFY(first.completed);
    const QByteArray earlier = TestEnv::readAll(p.epub());
    QVERIFY(!earlier.isEmpty());

    QString* text = &book.frontMatter;
    QString replaced = QStringLiteral("<p>Front</p>");
    if (field.startsWith(QLatin1String("Chapter"))) {
        // mid(7) skips the seven letters of "Chapter": "Chapter2" gives 2, which indexes chapters
        // and numbers the replaced paragraph.
        const int n = field.mid(7).toInt();
        text = &book.chapters[n];
        replaced = QStringLiteral("<p>Text of chapter %1.</p>").arg(n);
    }
    // Without this the replace could change nothing and the second build would pass for the wrong
    // reason.
    QVERIFY(text->contains(replaced));
    text->replace(replaced, broken);
    // The fault is on the paragraph's line, or on the line after it where the reader finds the
    // element left open.
    const qint64 line = lineOf(*text, broken) + (broken.endsWith(QLatin1String("</p>")) ? 0 : 1);
    // Clearing leaves only the second build's messages to compare.
    p.env.prompter.clear();
    const EpubBuildOutcome second = p.build(book);
    QVERIFY(!second.completed);
    // The question about overwriting the earlier book's documents, then the refusal.
    QCOMPARE(
        p.env.prompter.messageTexts(),
        QStringList(
            {QStringLiteral("This action will overwrite any existing ePUB component files for this project"),
             QStringLiteral("File 'Garden.epub' was not created.\r\n%1, line %2: %3\r\n"
                            "Mend the document and make the book again; an earlier 'Garden.epub' is "
                            "left as it was.")
                 .arg(document)
                 .arg(line)
                 .arg(description)}));
    // The book file is byte for byte what the first build wrote.
    QCOMPARE(TestEnv::readAll(p.epub()), earlier);
    // The stored text is what the author typed.
    QCOMPARE(p.env.store->projectText(kName, field), *text);
}

void TestPrepackCheck::documentRemovedByAnotherBuild() {
    // Another build of the project (before the lock, or a program that ignores it) removes a
    // chapter document after this one wrote it: the package still lists it, and no book is made
    // without it.
    Project p;
    const EpubBuildOutcome first = p.build(simpleBook(*p.env.store, kName));
    QVERIFY(first.completed);
    const QByteArray earlier = TestEnv::readAll(p.epub());
    HookPrompter prompter;
    prompter.at = 3; // after the third chapter is written
    // The action runs inside the build, deleting chap2.xhtml after it was written and before the
    // folder is checked.
    prompter.action = [&] {
        QVERIFY(QFile::remove(p.folder + QStringLiteral("/OEBPS/content/chap2.xhtml")));
    };
    const EpubBuildOutcome second = buildBook(p.env, *p.env.store, prompter, simpleBook(*p.env.store, kName));
    // Three calls show the hook was reached.
    QCOMPARE(prompter.calls, 3);
    QVERIFY(!second.completed);
    const QString shown = prompter.lastMessage();
    // Only the start and the item text are fixed; the manifest line of chap2 depends on the
    // package the build writes.
    QVERIFY2(shown.startsWith(QStringLiteral(
                 "File 'Garden.epub' was not created.\r\nPackage Document (content.opf), line ")),
             qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral(
                 ": the manifest lists 'content/chap2.xhtml', which is not in the book's folder.")),
             qPrintable(shown));
    QCOMPARE(TestEnv::readAll(p.epub()), earlier);
}

// Under 2.0.1 the XHTML 1.1 DTD declares names like ldquo and eacute, so the build accepts them.
void TestPrepackCheck::namedCharactersOf2BooksAreAccepted() {
    Project p;
    EpubBook book = simpleBook(*p.env.store, kName);
    // chapters is indexed by chapter number, chapters[1] being chapter 1.
    book.chapters[1].replace(QStringLiteral("Text of chapter 1."),
                             QStringLiteral("&ldquo;Caf&eacute;&rdquo; &mdash; she said&hellip;"));
    const EpubBuildOutcome r = p.build(book);
    QVERIFY2(r.completed, qPrintable(p.env.prompter.lastMessage()));
    // 2.0.1 packs the names as they are.
    QCOMPARE(TestEnv::readAll(p.folder + QStringLiteral("/OEBPS/content/chap1.xhtml")),
             utf8WithBom(book.chapters[1]));
}

// Text runs separated by blank lines in untagged end matter become paragraphs in the packed
// document, while the tagged heading stays as typed.
void TestPrepackCheck::untaggedEndMatterIsPackedInParagraphs() {
    Project p;
    EpubBook book = simpleBook(*p.env.store, kName);
    book.endMatter =
        pageHead(*p.env.store, QStringLiteral("End Matter")) +
        QStringLiteral("\r\n<h2 id=\"About\">About the Author</h2>\r\n\r\nAnn lives by the sea.\r\n\r\n"
                       "She grows roses &amp; beans.\r\n");
    const EpubBuildOutcome r = p.build(book);
    QVERIFY2(r.completed, qPrintable(p.env.prompter.lastMessage()));
    const QString packed =
        QString::fromUtf8(TestEnv::readAll(p.folder + QStringLiteral("/OEBPS/content/end_matter.xhtml")));
    QVERIFY2(packed.contains(QStringLiteral(
                 "\r\n<p>Ann lives by the sea.</p>\r\n\r\n<p>She grows roses &amp; beans.</p>\r\n")),
             qPrintable(packed));
    // The store keeps the untagged text as typed.
    QCOMPARE(p.env.store->projectText(kName, QStringLiteral("End Matter")), book.endMatter);
}

// For EPUB 3 each content document on disk must equal packContentDocument's conversion of its text
// and role, written with a byte-order mark.
void TestPrepackCheck::epub3DocumentsArePackedConverted() {
    Project p(QStringLiteral("3"));
    // The language field is expected in the converted lang and xml:lang attributes.
    QVERIFY(p.env.store->editProjectRow(kName, {{QStringLiteral("Language"), QStringLiteral("de")}}));
    EpubBook book = simpleBook(*p.env.store, kName);
    book.chapters[2].replace(QStringLiteral("Text of chapter 2."),
                             QStringLiteral("Stra&szlig;e &mdash; Weg"));
    const EpubBuildOutcome r = p.build(book);
    QVERIFY2(r.completed, qPrintable(p.env.prompter.lastMessage()));
    const ContentFormat format{true, QStringLiteral("de")};
    const QString content = p.folder + QStringLiteral("/OEBPS/content/");
    // The cover page's text comes from the Settings entry "ePUB Cover Page", not from the book.
    const QList<QPair<QString, QPair<QString, ContentRole>>> documents{
        {QStringLiteral("title_page.xhtml"), {book.header, ContentRole::TitlePage}},
        {QStringLiteral("front_matter.xhtml"), {book.frontMatter, ContentRole::FrontMatter}},
        {QStringLiteral("chap1.xhtml"), {book.chapters[1], ContentRole::Chapter}},
        {QStringLiteral("chap2.xhtml"), {book.chapters[2], ContentRole::Chapter}},
        {QStringLiteral("cover_page.xhtml"),
         {p.env.store->lookupText(QStringLiteral("ePUB Cover Page"), QStringLiteral("Settings")),
          ContentRole::CoverPage}}};
    for (const auto& [file, doc] : documents) {
        const PackedContent packed = packContentDocument(doc.first, doc.second, format);
        QVERIFY(packed.ok);
        QCOMPARE(TestEnv::readAll(content + file), utf8WithBom(packed.text));
    }
    const QString chapter2 = QString::fromUtf8(TestEnv::readAll(content + QStringLiteral("chap2.xhtml")));
    // Converted, the names become the characters themselves under an HTML5 doctype.
    QVERIFY(chapter2.contains(QStringLiteral("Stra\u00dfe \u2014 Weg")));
    QVERIFY(chapter2.contains(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(chapter2.contains(QStringLiteral("lang=\"de\" xml:lang=\"de\"")));
}

QTEST_GUILESS_MAIN(TestPrepackCheck)
#include "tst_prepackcheck.moc"
