// What a manuscript file holds, told from its bytes, and the refusal of a file that is not what
// its name says.
#include "import/documentkind.h"
#include "support/fixtures.h"
#include "support/makezip.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace qs;
using qs::test::makeZip;

namespace {

// Encodes a 4×4 blue picture as PNG in memory through a QBuffer; if opening or saving fails, the
// test is failed and whatever bytes were written, possibly none, are still returned.
QByteArray pngBytes() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before QImage::save can write into it.
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        QTest::qFail("could not make a PNG picture", __FILE__, __LINE__);
    return bytes;
}

// An OLE2 compound file's signature with a directory naming one stream, in UTF-16LE as the
// format stores names: enough for the kind, though no program would open it.
QByteArray ole2With(const char* stream) {
    QByteArray bytes("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The eight signature bytes plus 504 zero bytes make 512 bytes in all, so the stream name
    // starts right after a header of that size.
    bytes.append(QByteArray(504, '\0'));
    // Each character is followed by a zero byte, which is its UTF-16LE form for ASCII names:
    // "Workbook" becomes 16 bytes. Only the pad, not an extra terminator, follows the name.
    for (const char* c = stream; *c; ++c)
        bytes.append(*c).append('\0');
    return bytes;
}

// A zip whose mimetype member names the given OpenDocument type, next to a stub content.xml; the
// rows that use it differ only in that type, so the mimetype alone decides which OpenDocument kind
// is reported.
QByteArray openDocument(const QByteArray& mime) {
    return makeZip({{"mimetype", mime}, {"content.xml", "<office:document-content/>"}}, true);
}

// The exact message documentKindProblem is expected to give. The /books/ prefix matches the path
// namesAndContents builds, so the two must change together.
QString refusal(const char* name, const char* promised, const char* seems) {
    return QStringLiteral("The file /books/%1 is named as %2 but seems to be %3. Import operation cancelled.")
        .arg(QLatin1String(name), QLatin1String(promised), QLatin1String(seems));
}

} // namespace

class TestDocumentKind : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kinds_data();
    void kinds();
    void namesAndContents_data();
    void namesAndContents();
};

// Each row pairs some bytes with the kind sniffDocumentKind must find and the text
// describeDocumentKind gives for it. The kind is stored as an int and cast back in kinds.
void TestDocumentKind::kinds_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("description");
    const auto row = [](const char* name, const QByteArray& bytes, DocumentKind kind,
                        const char* description) {
        QTest::newRow(name) << bytes << int(kind) << QString::fromLatin1(description);
    };
    row("empty", QByteArray(), DocumentKind::Empty, "an empty file");
    row("text", "Chapter One\r\nIt was night.", DocumentKind::Text, "a plain text file");
    // A UTF-16LE byte order mark followed by "hi": the zero bytes between the letters must not
    // make the file count as binary.
    row("utf-16 text", QByteArray("\xFF\xFEh\0i\0", 6), DocumentKind::Text, "a plain text file");
    row("doc", test::readFixture(QStringLiteral("import/manuscript.doc")), DocumentKind::WordBinary,
        "a Word 97-2003 document (.doc)");
    row("docx", test::readFixture(QStringLiteral("import/manuscript.docx")), DocumentKind::WordXml,
        "a Word document (.docx)");
    // A zip holding only word/document.xml is enough to count as a Word document.
    row("minimal docx", makeZip({{"word/document.xml", "<w:document/>"}}), DocumentKind::WordXml,
        "a Word document (.docx)");
    row("odt", test::readFixture(QStringLiteral("import/formatted.odt")), DocumentKind::OpenDocumentText,
        "an OpenDocument text (.odt)");
    // With no mimetype member, a zip holding content.xml is still taken as an OpenDocument text.
    row("odt without mimetype", makeZip({{"content.xml", "<x/>"}}), DocumentKind::OpenDocumentText,
        "an OpenDocument text (.odt)");
    row("rtf", test::readFixture(QStringLiteral("import/formatted.rtf")), DocumentKind::Rtf,
        "an RTF document");
    row("wordperfect", QByteArray("\xFFWPC\x10\0\0\0", 8), DocumentKind::WordPerfect,
        "a WordPerfect document");
    // The same OLE2 header with different stream names gives three different kinds: the directory
    // name alone decides it.
    row("excel", ole2With("Workbook"), DocumentKind::ExcelWorkbook, "an Excel workbook");
    row("powerpoint", ole2With("PowerPoint Document"), DocumentKind::PowerPointPresentation,
        "a PowerPoint presentation");
    row("other ole2", ole2With("Contents"), DocumentKind::OtherOle2,
        "an Office file that is not a Word document");
    row("ods", openDocument("application/vnd.oasis.opendocument.spreadsheet"),
        DocumentKind::OpenDocumentSpreadsheet, "an OpenDocument spreadsheet");
    row("odp", openDocument("application/vnd.oasis.opendocument.presentation"),
        DocumentKind::OpenDocumentPresentation, "an OpenDocument presentation");
    row("odg", openDocument("application/vnd.oasis.opendocument.graphics"), DocumentKind::OtherOpenDocument,
        "an OpenDocument file that is not a text");
    row("epub", makeZip({{"mimetype", "application/epub+zip"}}, true), DocumentKind::Epub, "an EPUB book");
    row("other zip", makeZip({{"hello.txt", "hi"}}), DocumentKind::Zip,
        "a zip archive that is not a document");
    const QByteArray docx = test::readFixture(QStringLiteral("import/manuscript.docx"));
    // The first half of a real .docx must be reported as a damaged zip, not as a zip or as an
    // unknown file.
    row("truncated zip", docx.left(docx.size() / 2), DocumentKind::DamagedZip, "a damaged zip archive");
    row("pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj", DocumentKind::Pdf, "a PDF document");
    row("png", pngBytes(), DocumentKind::Png, "a PNG picture");
    row("jpeg", test::jpegBytes(Qt::red), DocumentKind::Jpeg, "a JPEG picture");
    row("gif", "GIF89a\x01\0\x01\0", DocumentKind::Gif, "a GIF picture");
    // A UTF-8 byte order mark, a line break and an upper-case doctype in front of the markup still
    // give a web page.
    row("html", "\xEF\xBB\xBF\r\n<!DOCTYPE HTML>\n<html><body>x</body></html>", DocumentKind::Html,
        "a web page");
    // An XML declaration makes the file XML, even when its root element is a Word element.
    row("xml", "<?xml version=\"1.0\"?><w:wordDocument/>", DocumentKind::Xml, "an XML file");
    row("binary", QByteArray("\x01\x02\0\x03", 4), DocumentKind::Unknown, "a file of an unknown kind");
}

// The test checks both the kind and its description, which keeps the description texts stable; the
// refusal messages below repeat them word for word.
void TestDocumentKind::kinds() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QString, description);
    QCOMPARE(int(sniffDocumentKind(bytes)), kind);
    QCOMPARE(describeDocumentKind(DocumentKind(kind)), description);
}

// Each row gives a file name and its bytes, plus the refusal expected for them, or an empty string
// when the file is accepted.
void TestDocumentKind::namesAndContents_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    const QByteArray doc = test::readFixture(QStringLiteral("import/manuscript.doc"));
    const QByteArray docx = test::readFixture(QStringLiteral("import/manuscript.docx"));
    const QByteArray odt = test::readFixture(QStringLiteral("import/formatted.odt"));
    const QByteArray rtf = test::readFixture(QStringLiteral("import/formatted.rtf"));
    const QByteArray text = "It was a dark and stormy night.\r\n";
    const QByteArray png = pngBytes();
    const QByteArray pdf = "%PDF-1.4\n";

    // Refused: the bytes are no document of the kind the name promises.
    QTest::newRow("text named .doc") << "Book.doc" << text
                                     << refusal("Book.doc", "a Word document", "a plain text file");
    QTest::newRow("text named .docx")
        << "Book.docx" << text << refusal("Book.docx", "a Word document", "a plain text file");
    QTest::newRow("zip named .doc") << "Book.doc" << makeZip({{"chapter1.txt", "x"}})
                                    << refusal("Book.doc", "a Word document",
                                               "a zip archive that is not a document");
    QTest::newRow("png named .odt") << "Book.odt" << png
                                    << refusal("Book.odt", "an OpenDocument text", "a PNG picture");
    QTest::newRow("jpeg named .odt") << "Book.odt" << test::jpegBytes(Qt::red)
                                     << refusal("Book.odt", "an OpenDocument text", "a JPEG picture");
    QTest::newRow("pdf named .odt") << "Book.odt" << pdf
                                    << refusal("Book.odt", "an OpenDocument text", "a PDF document");
    // Names are matched without regard to case: BOOK.DOCX is checked like Book.docx.
    QTest::newRow("png named .DOCX") << "BOOK.DOCX" << png
                                     << refusal("BOOK.DOCX", "a Word document", "a PNG picture");
    QTest::newRow("text named .rtf") << "Book.rtf" << text
                                     << refusal("Book.rtf", "an RTF document", "a plain text file");
    QTest::newRow("pdf named .wpd") << "Book.wpd" << pdf
                                    << refusal("Book.wpd", "a WordPerfect document", "a PDF document");
    QTest::newRow("spreadsheet named .docx")
        << "Book.docx" << openDocument("application/vnd.oasis.opendocument.spreadsheet")
        << refusal("Book.docx", "a Word document", "an OpenDocument spreadsheet");
    QTest::newRow("workbook named .doc")
        << "Book.doc" << ole2With("Workbook") << refusal("Book.doc", "a Word document", "an Excel workbook");
    QTest::newRow("epub named .docx") << "Book.docx" << makeZip({{"mimetype", "application/epub+zip"}}, true)
                                      << refusal("Book.docx", "a Word document", "an EPUB book");
    QTest::newRow("web page named .doc") << "Book.doc" << QByteArray("<html><body>Hi</body></html>")
                                         << refusal("Book.doc", "a Word document", "a web page");
    // An empty file is refused under a Word name.
    QTest::newRow("empty .docx") << "Book.docx" << QByteArray()
                                 << refusal("Book.docx", "a Word document", "an empty file");
    // A Markdown name promises text, so a picture or a Word binary under that name is refused.
    QTest::newRow("png named .md") << "Book.md" << png
                                   << refusal("Book.md", "a Markdown text", "a PNG picture");
    QTest::newRow("doc named .markdown")
        << "Book.markdown" << doc
        << refusal("Book.markdown", "a Markdown text", "a Word 97-2003 document (.doc)");

    // Accepted: any word-processor document under any word-processor name (read for what it
    // is), text under a Markdown name, and names we do not check.
    QTest::newRow("docx") << "BOOK.DOCX" << docx << QString();
    QTest::newRow("doc") << "Book.Doc" << doc << QString();
    // A Word binary under .docx, or a .docx under .doc, passes because both are word-processor
    // documents.
    QTest::newRow("doc named .docx") << "Book.docx" << doc << QString();
    QTest::newRow("docx named .doc") << "Book.doc" << docx << QString();
    QTest::newRow("odt") << "Book.ODT" << odt << QString();
    QTest::newRow("rtf") << "Book.rtf" << rtf << QString();
    // RTF under a .doc name is accepted for the same reason.
    QTest::newRow("rtf named .doc") << "Book.doc" << rtf << QString();
    QTest::newRow("wordperfect") << "Book.wpd" << QByteArray("\xFFWPC\x10\0\0\0", 8) << QString();
    QTest::newRow("markdown") << "Book.md" << QByteArray("# One\n\n*Hi*") << QString();
    // UTF-16BE text behind its byte order mark counts as text under an upper-case Markdown name.
    QTest::newRow("utf-16 markdown") << "Book.MARKDOWN" << QByteArray("\xFE\xFF\0#\0 \0T", 8) << QString();
    // A damaged zip passes under .docx but is refused under .md (next row): only the Markdown name
    // checks for text.
    QTest::newRow("damaged zip named .docx is the reader's to refuse")
        << "Book.docx" << docx.left(docx.size() / 2) << QString();
    QTest::newRow("damaged zip named .md") << "Book.md" << docx.left(docx.size() / 2)
                                           << refusal("Book.md", "a Markdown text", "a damaged zip archive");
    // Under .txt or an unchecked extension, even a PNG passes this check.
    QTest::newRow("png named .txt is the import's to refuse") << "Book.txt" << png << QString();
    QTest::newRow("unchecked name") << "Book.pages" << png << QString();
    // Only the extension of the last path component counts: here the file itself, Book, has none.
    QTest::newRow("a folder's name does not count") << "x.docx/Book" << png << QString();
}

void TestDocumentKind::namesAndContents() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    // The name is prefixed with /books/ to form the path, which is why refusal writes that same
    // folder into its messages.
    QCOMPARE(documentKindProblem(QStringLiteral("/books/") + name, bytes), problem);
}

QTEST_GUILESS_MAIN(TestDocumentKind)
#include "tst_documentkind.moc"
