// The .docx reader's two ways through a document part must give one answer: the byte scanner
// (fast, for what word processors write) and the XML walk (for everything). And the document part
// unpacked in one call must be exactly what libzip's own reading gives, damage included.
#include "import/docxreader.h"
#include "import/docxreader_p.h"
#include "import/docxscanner.h"
#include "support/fixtures.h"
#include "support/makezip.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <zip.h>

using namespace qs;
using qs::test::makeZip;

namespace {

const QByteArray kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const QByteArray kCompatNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";

// A document whose root binds the usual prefixes, around `body`.
QByteArray doc(const QByteArray& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document xmlns:w=\"" +
           kWordNs + "\" xmlns:mc=\"" + kCompatNs + "\" xmlns:r=\"urn:r\" mc:Ignorable=\"r\"><w:body>" +
           body + "</w:body></w:document>";
}

// A paragraph of one run holding `text` in its text element.
QByteArray para(const QByteArray& text) {
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

bool sameResult(const DocumentText& a, const DocumentText& b) {
    return a.ok == b.ok && a.text == b.text && a.error == b.error;
}

// Rewrites a 32-bit field of the archive's first member, in its local header and in the central
// directory, as a damaged or forged archive would have it.
enum class Field { Crc, Size };
QByteArray patched(QByteArray zip, Field field, quint32 value) {
    const qsizetype central = zip.indexOf("PK\x01\x02");
    const qsizetype local = field == Field::Crc ? 14 : 22;
    const qsizetype inCentral = field == Field::Crc ? 16 : 24;
    if (central < 0 || !zip.startsWith("PK\x03\x04"))
        return {};
    qToLittleEndian(value, zip.data() + local);
    qToLittleEndian(value, zip.data() + central + inCentral);
    return zip;
}

// manuscript.docx and textboxes.docx were written by LibreOffice from the .fodt files of the same
// names (soffice --headless --convert-to docx); textboxes.docx holds text boxes (alternate content
// with fallbacks, paragraphs inside paragraphs, each box after the paragraph that holds it), a
// footnote, a field, a table, a list, a tab, a line break and non-breaking hyphens.
QByteArray fixtureDocx(const char* name = "manuscript.docx") {
    return test::readFixture(QStringLiteral("import/") + QLatin1String(name));
}

// The rules of docxCharactersValid written out byte by byte: UTF-8 with no overlong form, no
// surrogate and nothing above U+10FFFF, and only characters XML allows.
bool referenceCharactersValid(const QByteArray& b) {
    const auto* p = reinterpret_cast<const uchar*>(b.constData());
    const qsizetype n = b.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = p[i];
        const int length = c < 0x80 ? 1 : c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
        if (length == 0)
            return false;
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        const bool shortest = length == 1 || (length == 2 && cp >= 0x80) || (length == 3 && cp >= 0x800) ||
                              (length == 4 && cp >= 0x10000);
        const bool xmlChar = cp == '\t' || cp == '\n' || cp == '\r' || (cp >= 0x20 && cp < 0xD800) ||
                             (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
        if (!shortest || !xmlChar)
            return false;
        i += length;
    }
    return true;
}

} // namespace

class TestDocxReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scannerAgreesWithWalk_data();
    void scannerAgreesWithWalk();
    void largePartsAgree_data();
    void largePartsAgree();
    void characterCheckAgrees();
    void libreOfficePartIsScanned_data();
    void libreOfficePartIsScanned();
    void utf8TextMatchesText_data();
    void utf8TextMatchesText();
    void unpacking_data();
    void unpacking();
};

void TestDocxReader::scannerAgreesWithWalk_data() {
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("scanned"); // whether the scanner reads it (or leaves it to the walk)

    const QByteArray lo =
        "<w:p><w:pPr><w:pStyle w:val=\"PreformattedText\"/><w:bidi w:val=\"0\"/>"
        "<w:spacing w:before=\"0\" w:after=\"0\"/><w:jc w:val=\"left\"/><w:rPr></w:rPr></w:pPr>"
        "<w:r><w:rPr></w:rPr><w:t>Storm &amp; grey &lt;sea&gt;</w:t></w:r></w:p>";

    // What the scanner reads; its text must be the walk's.
    QTest::newRow("as LibreOffice writes") << doc(lo + lo) << true;
    QTest::newRow("runs and empty paragraphs")
        << doc("<w:p><w:r><w:t>Hello </w:t></w:r><w:r><w:t>world</w:t></w:r></w:p><w:p/><w:p></w:p>" +
               para("Two"))
        << true;
    QTest::newRow("another prefix") << ("<x:document xmlns:x=\"" + kWordNs +
                                        "\"><x:body><x:p><x:r><x:t>Hi</x:t><x:tab/><x:t>there</x:t>"
                                        "</x:r></x:p></x:body></x:document>")
                                    << true;
    QTest::newRow("default namespace")
        << ("<document xmlns=\"" + kWordNs +
            "\"><body><p><r><t>Hi</t><br/><t>you</t></r></p></body></document>")
        << true;
    QTest::newRow("default namespace undone inside")
        << ("<document xmlns=\"" + kWordNs +
            "\"><body><p><r><t>a</t></r><r xmlns=\"\"><t>b</t></r>"
            "<r><t>c</t></r></p></body></document>")
        << true;
    QTest::newRow("prefix bound again in a scope")
        << doc("<w:p><w:r><w:t>in</w:t></w:r><w:r "
               "xmlns:w=\"urn:other\"><w:t>out</w:t></w:r><w:r><w:t>in</w:t>"
               "</w:r></w:p>")
        << true;
    QTest::newRow("two prefixes for one namespace")
        << doc("<w:p><v:r xmlns:v=\"" + kWordNs + "\"><w:t>a</w:t><v:t>b</v:t></v:r></w:p>") << true;
    QTest::newRow("prefix declared after its use in the tag")
        << doc("<w:p><q:r xmlns:q=\"" + kWordNs + "\"><q:t q:space=\"x\" xmlns:q=\"" + kWordNs +
               "\">t</q:t></q:r></w:p>")
        << true;
    QTest::newRow("references") << doc(para(
                                       "&amp;&lt;&gt;&quot;&apos; &#65;&#x42;&#x00063; &#xe9;&#233; &#x20AC; "
                                       "&#x1F600;&#128512; a&#9;b &#0065;&#x0000041;"))
                                << true;
    QTest::newRow("line ends made by references") << doc(para("a&#13;b&#10;c&#13;&#10;d&#13;")) << true;
    QTest::newRow("line ends in text") << doc(para("a\r\nb\rc\nd\r\r\ne")) << true;
    QTest::newRow("CDATA") << doc(para("x<![CDATA[a<b&c]]]]>y<![CDATA[]]><![CDATA[l\r\nm\rn]]>")) << true;
    QTest::newRow("comments")
        << doc(para("a<!-- in -->b<!---->c") + "<!-- - --><!--->-->")
                   .replace("\r\n<w:document",
                            "\r\n<!-- before --><?xml-stylesheet href=\"a\"?>\n<w:document") +
               "<!-- after -->\n"
        << true;
    QTest::newRow("processing instructions")
        << doc(para("a<?pi?>b<?pi some data?>c<?x-y \t more ? data?>d")) + "<?after?>" << true;
    QTest::newRow("plain declaration")
        << ("<?xml version='1.0'?>" + doc("").mid(doc("").indexOf("<w:document"))) << true;
    QTest::newRow("no declaration") << doc(para("x")).mid(doc("").indexOf("<w:document")) << true;
    QTest::newRow("declaration spelled loosely")
        << ("<?xml  version = \"1.0\"  encoding = 'utf-8'   standalone='no' ?>" +
            doc(para("x")).mid(doc("").indexOf("<w:document")))
        << true;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + doc(para("bom")) << true;
    QTest::newRow("fallback skipped")
        << doc("<w:p><w:r><mc:AlternateContent><mc:Choice "
               "Requires=\"wps\"><w:p><w:r><w:t>Box</w:t></w:r></w:p>"
               "</mc:Choice><mc:Fallback><w:p><w:r><w:t>Box</w:t></w:r></w:p><mc:Fallback><w:p/></"
               "mc:Fallback>"
               "</mc:Fallback></mc:AlternateContent><w:t>Outer</w:t></w:r></w:p>")
        << true;
    QTest::newRow("empty fallback") << doc("<w:p><w:r><mc:Fallback/><w:t>kept</w:t></w:r></w:p>") << true;
    QTest::newRow("nested paragraphs")
        << doc("<w:p><w:r><w:t>before</w:t><w:p><w:r><w:t>inner</w:t><w:p><w:r><w:t>deep</w:t></w:r></w:p>"
               "<w:t>inner2</w:t></w:r></w:p><w:t>after</w:t></w:r></w:p>")
        << true;
    QTest::newRow("tabs and breaks")
        << doc("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" "
               "w:pos=\"720\"/></w:tabs></w:pPr><w:r><w:t>Name</w:t>"
               "<w:tab/><w:t>Value</w:t><w:br/><w:cr/><w:t>x</w:t><w:noBreakHyphen/><w:t>y</w:t></w:r></w:p>"
               "<w:r><w:tab/></w:r><w:p><w:tab/><w:br/></w:p>")
        << true;
    QTest::newRow("empty and self-closing")
        << doc("<w:p><w:r/><w:t/><w:r><w:t></w:t><w:t/></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\">  "
               "</w:t></w:r></w:p>")
        << true;
    QTest::newRow("text outside text elements")
        << doc("<w:p>p<w:r>r<w:t>t<w:x>in child</w:x></w:t><w:delText>gone</w:delText><w:instrText>PAGE"
               "</w:instrText></w:r></w:p>stray")
        << true;
    QTest::newRow("text element outside a paragraph")
        << doc("<w:r><w:t>lost</w:t></w:r>" + para("kept")) << true;
    QTest::newRow("white space in tags")
        << doc("<w:p \t w:rsidR = \"1\"\r\n w:other='2' ><w:r ><w:t\n>x</w:t ></w:r\t></w:p >") << true;
    QTest::newRow("same local name in other namespaces")
        << doc("<w:p w:a=\"1\" a=\"2\" r:a=\"3\" xml:a=\"4\"><w:r><w:t>x</w:t></w:r></w:p>") << true;
    QTest::newRow("references in attribute values")
        << doc("<w:p w:a=\"&amp;&#x41;'&quot;\" w:b='\"&apos;&gt;'>" + para("x") + "</w:p>") << true;
    QTest::newRow("names with digits, dots and dashes")
        << doc("<w:p><w:r><w:t>x</w:t><w:a.b-c_1 w:_d.1=\"\"/></w:r></w:p>") << true;
    QTest::newRow("characters outside ASCII")
        << doc(para("caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D \xF0\x9F\x98\x80 \xEF\xB7\x90 \xF0\x9F\xBF\xBF "
                    "\xEF\xBF\xBD"))
        << true;
    QTest::newRow("greater-than in text") << doc(para("a > b ]> c ]]&gt; d")) << true;
    QTest::newRow("line end after the root") << doc(para("x")) + "\r" << true;

    // What the scanner leaves to the walk: errors, and what it does not read itself.
    QTest::newRow("document type declaration")
        << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><w/>") << false;
    QTest::newRow("undeclared prefix") << doc("<x:p/>") << false;
    QTest::newRow("undeclared attribute prefix") << doc("<w:p x:a=\"1\"/>") << false;
    QTest::newRow("mismatched end tag") << doc("<w:p><w:r></w:p></w:r>") << false;
    QTest::newRow("end tag of a longer name") << doc("<w:p></w:pp>") << false;
    QTest::newRow("unclosed root") << doc(para("x")).chopped(15) << false;
    QTest::newRow("attribute twice") << doc("<w:p w:a=\"1\" w:a=\"2\"/>") << false;
    QTest::newRow("attribute twice by two prefixes")
        << doc("<w:p w:a=\"1\" v:a=\"2\" xmlns:v=\"" + kWordNs + "\"/>") << false;
    QTest::newRow("attribute without quotes") << doc("<w:p w:a=1/>") << false;
    QTest::newRow("attributes run together") << doc("<w:p w:a=\"1\"w:b=\"2\"/>") << false;
    QTest::newRow("less-than in an attribute") << doc("<w:p w:a=\"<\"/>") << false;
    QTest::newRow("undeclared entity") << doc(para("a&nbsp;b")) << false;
    QTest::newRow("entity in capitals") << doc(para("&AMP;")) << false;
    QTest::newRow("reference to NUL") << doc(para("&#0;")) << false;
    QTest::newRow("reference to a surrogate") << doc(para("&#xD800;")) << false;
    QTest::newRow("reference past Unicode") << doc(para("&#x110000;")) << false;
    QTest::newRow("reference to U+FFFE") << doc(para("&#xFFFE;")) << false;
    QTest::newRow("reference in capital X") << doc(para("&#X41;")) << false;
    QTest::newRow("reference too long") << doc(para("&#x000000000041;")) << false;
    QTest::newRow("CDATA end in text") << doc(para("a]]>b")) << false;
    QTest::newRow("CDATA end made by a reference") << doc(para("a]&#93;>b")) << false;
    QTest::newRow("CDATA end after a reference") << doc(para("a&#93;]>b")) << false;
    QTest::newRow("control character") << doc(para("a\x01"
                                                   "b"))
                                       << false;
    QTest::newRow("NUL byte") << doc(para(QByteArray("a\0b", 3))) << false;
    QTest::newRow("invalid UTF-8") << doc(para("caf\xE9")) << false;
    QTest::newRow("overlong UTF-8") << doc(para("\xC0\xAF")) << false;
    QTest::newRow("encoded surrogate") << doc(para("\xED\xA0\x80")) << false;
    QTest::newRow("U+FFFE") << doc(para("\xEF\xBF\xBE")) << false;
    QTest::newRow("Latin-1 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") +
                                             doc(para("caf\xE9")).mid(doc("").indexOf("<w:document"))
                                      << false;
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE<\0w\0/\0>\0", 10) << false;
    QTest::newRow("name outside ASCII") << doc("<w:p\xC3\xA9/>" + para("x")) << false;
    QTest::newRow("attribute name the walk allows") << doc("<w:p a$b=\"1\">" + para("x") + "</w:p>") << false;
    QTest::newRow("two colons") << doc("<w:p:x/>") << false;
    QTest::newRow("text after the root") << doc(para("x")) + "tail" << false;
    QTest::newRow("second root") << doc(para("x")) + "<w:document/>" << false;
    QTest::newRow("no root") << QByteArray("<?xml version=\"1.0\"?><!-- nothing -->") << false;
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("white space only") << QByteArray("  \r\n ") << false;
    QTest::newRow("declaration not at the start") << " " + doc(para("x")) << false;
    QTest::newRow("declaration later") << doc(para("x<?xml version=\"1.0\"?>")) << false;
    QTest::newRow("processing instruction named xml") << doc(para("x<?XmL?>")) << false;
    QTest::newRow("version 1.1") << QByteArray("<?xml version=\"1.1\"?><w:document xmlns:w=\"") + kWordNs +
                                        "\"/>"
                                 << false;
    QTest::newRow("standalone before encoding")
        << QByteArray("<?xml version=\"1.0\" standalone=\"yes\" encoding=\"UTF-8\"?><a/>") << false;
    QTest::newRow("double hyphen in a comment") << doc(para("a<!-- x -- y -->b")) << false;
    QTest::newRow("comment ending in a hyphen") << doc(para("a<!-- x --->b")) << false;
    QTest::newRow("CDATA outside the root") << QByteArray("<![CDATA[x]]>") + doc(para("x")) << false;
    QTest::newRow("unterminated CDATA") << doc(para("<![CDATA[x")) << false;
    QTest::newRow("empty namespace for a prefix") << doc("<w:p xmlns:e=\"\"/>") << false;
    QTest::newRow("prefix declared twice in a tag")
        << doc("<w:p><v:r xmlns:v=\"urn:x\" xmlns:v=\"" + kWordNs + "\"><v:t>which</v:t></v:r></w:p>")
        << false;
    QTest::newRow("xml prefix declared")
        << doc("<w:p xmlns:xml=\"http://www.w3.org/XML/1998/namespace\"/>") << false;
    QTest::newRow("reference in a namespace")
        << QByteArray(
               "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/m&#97;in\">") +
               para("x") + "</w:document>"
        << false;
    QTest::newRow("element prefix xmlns") << doc("<xmlns:p/>") << false;
    QTest::newRow("space before the name") << doc("< w:p/>") << false;
    QTest::newRow("space in the empty-element end") << doc("<w:p/ >") << false;
}

void TestDocxReader::scannerAgreesWithWalk() {
    QFETCH(QByteArray, xml);
    QFETCH(bool, scanned);

    const DocumentText walked = docx::referenceBodyText(xml);
    ScannedText fast;
    QCOMPARE(scanDocxBody(xml, &fast), scanned);
    if (scanned) {
        QVERIFY2(walked.ok, qPrintable(walked.error));
        QCOMPARE(QString::fromUtf8(fast.utf8), walked.text);
        // Without the flag, the only line ends are the CR LF pairs written for paragraphs and breaks.
        if (!fast.hasLoneLineEnd) {
            QByteArray rest = fast.utf8;
            rest.replace("\r\n", "");
            QVERIFY(!rest.contains('\r') && !rest.contains('\n'));
        }
    } else {
        QVERIFY(fast.utf8.isEmpty());
    }
    // The public reader gives the walk's answer either way, errors word for word.
    const DocumentText read = docxBodyText(xml);
    QVERIFY2(sameResult(read, walked), qPrintable(read.error + QLatin1String(" / ") + walked.error));
}

void TestDocxReader::largePartsAgree_data() {
    // A fault near either end of a large part is found.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("scanned");
    QByteArray body;
    for (int i = 0; i < 4000; ++i)
        body += para("Paragraph " + QByteArray::number(i) +
                     " \xE2\x80\x9Cquoted\xE2\x80\x9D, caf\xC3\xA9 &amp; more.");
    QTest::newRow("sound") << doc(body) << true;
    QTest::newRow("bad byte near the end") << doc(body + para("\xFF")) << false;
    QTest::newRow("bad byte near the start") << doc(para("\x02") + body) << false;
    QTest::newRow("markup fault near the end") << doc(body + "<w:p>") << false;
}

void TestDocxReader::largePartsAgree() {
    scannerAgreesWithWalk();
}

void TestDocxReader::characterCheckAgrees() {
    // The check of a part's characters against the rules written out: every pair of bytes, and
    // every lead byte with every second byte and a spread of third and fourth bytes, at the start,
    // inside and at the end of the part (where a sequence may be cut short).
    const QList<uchar> spread{0x00, 0x09, 0x0A, 0x0D, 0x1F, 0x20, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                              0xBE, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    QByteArray buffer(70, 'a');
    int checked = 0;
    int valid = 0;
    auto agree = [&](const QByteArray& sequence) {
        for (const qsizetype at :
             {qsizetype(0), qsizetype(30), qsizetype(31), qsizetype(62), buffer.size() - 2}) {
            QByteArray b = buffer;
            b.replace(at, qMin(sequence.size(), b.size() - at), sequence.left(b.size() - at));
            for (const qsizetype size : {b.size(), qsizetype(64), qsizetype(33)}) {
                const bool expected = referenceCharactersValid(b.left(size));
                if (docxCharactersValid(b.constData(), b.constData() + size) != expected)
                    return false;
                ++checked;
                valid += expected;
            }
        }
        return true;
    };
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const QByteArray two = QByteArray(1, char(a)) + char(b);
            QVERIFY2(agree(two), qPrintable(two.toHex(' ')));
            if (a < 0xE0)
                continue;
            for (const uchar c : spread) {
                QVERIFY2(agree(two + char(c)), qPrintable((two + char(c)).toHex(' ')));
                if (a < 0xF0 || a > 0xF5) // the lead bytes above F5 are as wrong as F5
                    continue;
                for (const uchar d : spread)
                    QVERIFY2(agree(two + char(c) + char(d)),
                             qPrintable((two + char(c) + char(d)).toHex(' ')));
            }
        }
    }
    // Both answers occur often: the loop above tests something.
    QVERIFY(valid > checked / 10 && valid < checked - checked / 10);
    // The characters the scanner must refuse, each alone in a valid text.
    for (const QByteArray& bad :
         {QByteArray("\x01"), QByteArray("\x1F"), QByteArray("\xEF\xBF\xBE"), QByteArray("\xEF\xBF\xBF"),
          QByteArray("\xED\xA0\x80"), QByteArray("\xC0\xAF"), QByteArray("\xF4\x90\x80\x80"),
          QByteArray("\xE2\x82")}) {
        const QByteArray text = QByteArray(40, 'x') + bad + QByteArray(40, 'y');
        QVERIFY(!docxCharactersValid(text.constData(), text.constData() + text.size()));
    }
}

void TestDocxReader::libreOfficePartIsScanned_data() {
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<QString>("text");
    QTest::newRow("manuscript") << fixtureDocx() << QString();
    QTest::newRow("text boxes") << fixtureDocx("textboxes.docx")
                                << QStringLiteral(
                                       "Heading & more\r\nBefore  after.\r\nFrame:  end.\r\nInside box\r\n"
                                       "Second box line\r\nAnchored  text.\r\nPara box\r\n"
                                       "Field 1 and tab\tx\uFDDAy z    spaces ]]> end\r\nc1\r\nc2\r\n"
                                       "item one\r\nitem two\r\n"
                                       "Last\u2011line with non-breaking hyphen\u2011and softhyphen.\r\n");
}

void TestDocxReader::libreOfficePartIsScanned() {
    // What LibreOffice writes is read by the scanner itself, never left to the XML walk.
    QFETCH(QByteArray, archive);
    QFETCH(QString, text);
    const docx::ArchivePart part = docx::readArchivePart(archive, "word/document.xml", kMaxDocxPartSize);
    QVERIFY2(part.ok, qPrintable(part.error));
    QCOMPARE(part.unpacking, docx::Unpacking::InflatedAtOnce);
    ScannedText fast;
    QVERIFY(scanDocxBody(part.bytes, &fast));
    const DocumentText walked = docx::referenceBodyText(part.bytes);
    QCOMPARE(QString::fromUtf8(fast.utf8), walked.text);
    if (!text.isEmpty())
        QCOMPARE(walked.text, text);
}

void TestDocxReader::utf8TextMatchesText_data() {
    QTest::addColumn<QByteArray>("archive");
    QTest::newRow("LibreOffice") << fixtureDocx();
    QTest::newRow("lone line ends") << makeZip({{"word/document.xml", doc(para("a&#13;b") + para("c\nd"))}});
    QTest::newRow("left to the walk") << makeZip({{"word/document.xml", doc(para("&#X41;x"))}});
    QTest::newRow("broken") << makeZip({{"word/document.xml", doc("<w:p>")}});
    QTest::newRow("not a zip") << QByteArray("plain text");
}

void TestDocxReader::utf8TextMatchesText() {
    QFETCH(QByteArray, archive);
    const DocumentText text = readDocxText(archive);
    const docx::Utf8Text utf8 = docx::readDocxUtf8(archive);
    QCOMPARE(utf8.ok, text.ok);
    QCOMPARE(utf8.error, text.error);
    QCOMPARE(QString::fromUtf8(utf8.text), text.text);
    if (!utf8.hasLoneLineEnd)
        QVERIFY(!QString(text.text)
                     .remove(QLatin1String("\r\n"))
                     .contains(QRegularExpression(QStringLiteral("[\r\n]"))));
}

void TestDocxReader::unpacking_data() {
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("atOnce"); // unpacked in one call rather than by libzip
    QTest::addColumn<QByteArray>("bytes");

    QByteArray part = doc("");
    for (int i = 0; i < 3000; ++i)
        part += para("Line " + QByteArray::number(i));
    const QByteArray deflated = makeZip({{"word/document.xml", part}});
    const qint64 limit = kMaxDocxPartSize;
    const QString damaged = QStringLiteral("The document part 'word/document.xml' is damaged: CRC error");
    const QString tooLarge = QStringLiteral("The document part 'word/document.xml' is too large.");

    QTest::newRow("deflated") << deflated << limit << true << QString() << true << part;
    QTest::newRow("stored") << makeZip({{"word/document.xml", part}}, true) << limit << true << QString()
                            << false << part;
    // A CRC-32 that does not match: libzip's reading reports it, as it always has.
    QTest::newRow("wrong CRC") << patched(deflated, Field::Crc, 0xDEADBEEF) << limit << false << damaged
                               << false << QByteArray();
    // Stated sizes that do not match: libzip's reading goes by the compressed stream and the
    // CRC-32, so these read as they always have.
    QTest::newRow("size stated too small")
        << patched(deflated, Field::Size, 1000) << limit << true << QString() << false << part;
    QTest::newRow("size stated too large") << patched(deflated, Field::Size, quint32(part.size() + 1))
                                           << limit << true << QString() << false << part;
    // More than the compressed bytes can unpack to: no buffer is made for it.
    QTest::newRow("size beyond any deflate stream")
        << patched(deflated, Field::Size, 200u * 1024 * 1024) << limit << true << QString() << false << part;
    QTest::newRow("size over the limit")
        << deflated << qint64(part.size() - 1) << false << tooLarge << false << QByteArray();
    // A zip bomb that states a small size: refused once it passes the limit.
    const QByteArray bomb = QByteArray(4 * 1024 * 1024, 'a');
    QTest::newRow("bomb stating a small size")
        << patched(makeZip({{"word/document.xml", bomb}}), Field::Size, 100) << qint64(1024 * 1024) << false
        << tooLarge << false << QByteArray();
}

void TestDocxReader::unpacking() {
    QFETCH(QByteArray, archive);
    QFETCH(qint64, limit);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    QFETCH(bool, atOnce);
    QFETCH(QByteArray, bytes);
    QVERIFY(!archive.isEmpty());
    const docx::ArchivePart part = docx::readArchivePart(archive, "word/document.xml", limit);
    QCOMPARE(part.ok, ok);
    QCOMPARE(part.error, error);
    QCOMPARE(part.bytes, bytes);
    QCOMPARE(part.unpacking == docx::Unpacking::InflatedAtOnce, atOnce);
}

QTEST_GUILESS_MAIN(TestDocxReader)
#include "tst_docxreader.moc"
