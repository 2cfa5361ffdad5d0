// Reading .docx documents and converting word-processor documents to text.
#include "import/docxreader.h"
#include "import/inlinemarks.h"
#include "import/wordconversion.h"
#include "support/fixtures.h"
#include "support/makezip.h"
#include "support/requiretool.h"
#include "support/scriptedprompter.h"
#include "support/testenv.h"
#include "text/textcodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

using namespace qs;
using qs::test::makeZip;

namespace {

const char* kDocStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><w:body>";
const char* kDocEnd = "</w:body></w:document>";

QByteArray document(const QByteArray& body) {
    return kDocStart + body + kDocEnd;
}

// manuscript.docx and manuscript.doc were written by LibreOffice from manuscript.fodt
// (soffice --headless --convert-to docx / doc).
QString fixture(const char* name) {
    return test::fixturePath(QStringLiteral("import/") + QLatin1String(name));
}

const QString kFixtureText = QStringLiteral(
    "The Little Book\r\nby A. Writer\r\n*C*The Storm\r\n\u201CIt\u2019s coming,\u201D she said \u2014 and it "
    "came.\r\nName\tValue\r\nFirst line\uFDDAsecond line\r\n\r\nTom & Jerry <3 \u2260 "
    "caf\u00E9\r\n*C*Calm\r\nT\r\n"
    "he storm broke.\r\n*E*About the Author\r\nLives by the sea.\r\n");

} // namespace

class TestWordConversion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bodyText_data();
    void bodyText();
    void fixtureMadeByLibreOffice();
    void hostileArchives_data();
    void hostileArchives();
    void readerChoice_data();
    void readerChoice();
    void docxConvertsWithoutLibreOffice();
    void docxLineEndsAreWrittenAsCrLf_data();
    void docxLineEndsAreWrittenAsCrLf();
    void textFileConvertsWithoutLibreOffice();
    void staleOutputIsRemovedOnFailure();
    void unwritableOutputFallsBackThenFails();
    void docNeedsLibreOffice();
    void wordProcessorRunsWithItsOwnProfile();
    void wordProcessorIsStoppedAfterTheTimeLimit();
    void realLibreOfficeConvertsDoc();
};

void TestWordConversion::bodyText_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("paragraphs and runs")
        << QByteArray("<w:p><w:r><w:t>Hello </w:t></w:r><w:r><w:t>world</w:t></w:r>"
                      "</w:p><w:p/><w:p><w:r><w:t>Two</w:t></w:r></w:p>")
        << QStringLiteral("Hello world\r\n\r\nTwo\r\n");
    QTest::newRow("tab and line break stay in the line")
        << QByteArray("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" "
                      "w:pos=\"720\"/></w:tabs></w:pPr><w:r><w:t>Name</w:t>"
                      "<w:tab/><w:t>Value</w:t><w:br/><w:t>Next</w:t></w:r></w:p>")
        << QStringLiteral("Name\tValue\uFDDANext\r\n");
    QTest::newRow("entities and deleted text")
        << QByteArray(
               "<w:p><w:r><w:t>a &amp; b &lt;c&gt;</w:t></w:r><w:del><w:r><w:delText>gone</w:delText></w:r>"
               "</w:del><w:r><w:instrText>PAGE</w:instrText></w:r></w:p>")
        << QStringLiteral("a & b <c>\r\n");
    QTest::newRow("fallback copies are skipped")
        << QByteArray(
               "<w:p><w:r><mc:AlternateContent><mc:Choice><w:p><w:r><w:t>Box</w:t></w:r></w:p></mc:Choice>"
               "<mc:Fallback><w:p><w:r><w:t>Box</w:t></w:r></w:p></mc:Fallback></mc:AlternateContent>"
               "<w:t>Outer</w:t></w:r></w:p>")
        << QStringLiteral("Outer\r\nBox\r\n");
}

void TestWordConversion::bodyText() {
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    const DocumentText r = docxBodyText(document(body));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.text, text);
}

void TestWordConversion::fixtureMadeByLibreOffice() {
    const DocumentText r = readDocxText(test::readFixture(QStringLiteral("import/manuscript.docx")));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.text, kFixtureText);
}

void TestWordConversion::hostileArchives_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a zip") << QByteArray("This is plain text, not a document.");
    QTest::newRow("empty file") << QByteArray();
    const QByteArray good = test::readFixture(QStringLiteral("import/manuscript.docx"));
    QTest::newRow("truncated zip") << good.left(good.size() / 2);
    QTest::newRow("no document part") << makeZip({{"hello.txt", "hi"}});
    QTest::newRow("broken XML") << makeZip({{"word/document.xml", document("<w:p><w:r><w:t>open")}});
    QTest::newRow("document type declaration")
        << makeZip({{"word/document.xml", "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><w/>"}});
    // Highly compressible: a few kilobytes in the archive, far more than the limit unpacked.
    QByteArray huge = document(QByteArray("<w:p/>").repeated(700000));
    QTest::newRow("zip bomb") << makeZip({{"word/document.xml", huge}});
}

void TestWordConversion::hostileArchives() {
    QFETCH(QByteArray, bytes);
    const DocumentText r = readDocxText(bytes, 1024 * 1024);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(r.text.isEmpty());
}

void TestWordConversion::readerChoice_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("docx");
    QTest::newRow("docx") << "/a/Draft.docx" << true;
    QTest::newRow("DOCX") << "/a/Draft.DOCX" << true;
    QTest::newRow("doc") << "/a/Draft.doc" << false;
    QTest::newRow("docx folder") << "/a/b.docx/notes.doc" << false;
}

void TestWordConversion::readerChoice() {
    QFETCH(QString, path);
    QFETCH(bool, docx);
    QCOMPARE(documentReaderFor(path) == DocumentReader::Docx, docx);
    QCOMPARE(documentReaderFor(path) == DocumentReader::WordProcessor, !docx);
    QCOMPARE(documentReaderFor(QStringLiteral("/a/notes.doc.txt")), DocumentReader::PlainText);
    QCOMPARE(documentReaderFor(QStringLiteral("/a/NOTES.DOC.TXT")), DocumentReader::PlainText);
}

void TestWordConversion::docxConvertsWithoutLibreOffice() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = QStringLiteral("/nonexistent/soffice");
    QVERIFY(wrdDoc(fixture("manuscript.docx"), out, prompter, settings));
    QVERIFY(prompter.messages.isEmpty());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(isValidUtf8(bytes));
    QCOMPARE(QString::fromUtf8(bytes), kFixtureText);
}

void TestWordConversion::docxLineEndsAreWrittenAsCrLf_data() {
    // Every line of the written text ends with CR LF, however the document's text ends its lines
    // (a CR or LF can come from a reference or a line end inside a text element).
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("paragraphs and breaks")
        << QByteArray("<w:p><w:r><w:t>a</w:t><w:br/><w:t>b</w:t></w:r></w:p><w:p/>")
        << QByteArray("a\xEF\xB7\x9A"
                      "b\r\n\r\n");
    QTest::newRow("references") << QByteArray(
                                       "<w:p><w:r><w:t>a&#13;b&#10;c&#13;&#10;d&#13;</w:t></w:r></w:p>")
                                << QByteArray("a\r\nb\r\nc\r\nd\r\n\r\n");
    QTest::newRow("line ends in text")
        << QByteArray("<w:p><w:r><w:t>a\r\nb\nc</w:t></w:r></w:p>") << QByteArray("a\r\nb\r\nc\r\n");
    // A reference with more digits than the fast scanner reads: the XML walk reads this document.
    QTest::newRow("left to the XML walk")
        << QByteArray("<w:p><w:r><w:t>&#x000000000041;&#13;</w:t></w:r></w:p>") << QByteArray("A\r\n\r\n");
    QTest::newRow("nothing") << QByteArray() << QByteArray();
}

void TestWordConversion::docxLineEndsAreWrittenAsCrLf() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, written);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("draft.docx"));
    QVERIFY(test::TestEnv::writeAll(in, makeZip({{"word/document.xml", document(body)}})));
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    test::ScriptedPrompter prompter;
    QByteArray handedBack = "not set";
    QVERIFY(wrdDoc(in, out, prompter, {}, &handedBack));
    QVERIFY(prompter.messages.isEmpty());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), written);
    QCOMPARE(handedBack, written); // what was written, for the import to read without the disk
}

void TestWordConversion::textFileConvertsWithoutLibreOffice() {
    // A text file whose name holds ".doc" comes here too; it is re-written as UTF-8 with CR LF.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("notes.doc.txt"));
    QVERIFY(test::TestEnv::writeAll(in, "caf\xE9 \x97 one\nsecond\rthird"));
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = QStringLiteral("/nonexistent/soffice");
    QVERIFY(wrdDoc(in, out, prompter, settings));
    QVERIFY(prompter.messages.isEmpty());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("caf\u00E9 \u2014 one\r\nsecond\r\nthird\r\n"));
}

void TestWordConversion::staleOutputIsRemovedOnFailure() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    const QString bad = dir.filePath(QStringLiteral("bad.docx"));
    QVERIFY(test::TestEnv::writeAll(out, "text of an earlier import"));
    QVERIFY(test::TestEnv::writeAll(bad, "not a zip"));
    test::ScriptedPrompter prompter;
    QVERIFY(!wrdDoc(bad, out, prompter));
    QVERIFY(!QFile::exists(out));
    QCOMPARE(prompter.messageTexts(), QStringList{conversionFailedMessage()});
    QCOMPARE(prompter.messages.first().title, appTitle());
}

void TestWordConversion::unwritableOutputFallsBackThenFails() {
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;
    QVERIFY(!wrdDoc(fixture("manuscript.docx"), dir.filePath(QStringLiteral("missing/Book.txt")), prompter));
    QCOMPARE(prompter.messageTexts(), (QStringList{wordImportFailedMessage(), conversionFailedMessage()}));
}

void TestWordConversion::docNeedsLibreOffice() {
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = QStringLiteral("/nonexistent/soffice");
    QVERIFY(!wrdDoc(fixture("manuscript.doc"), dir.filePath(QStringLiteral("Book.txt")), prompter, settings));
    QCOMPARE(prompter.messageTexts(), QStringList{conversionFailedMessage()});
}

void TestWordConversion::wordProcessorRunsWithItsOwnProfile() {
    // A stand-in for LibreOffice that records its arguments and writes a text file into --outdir.
    QTemporaryDir dir;
    const QString argsFile = dir.filePath(QStringLiteral("args.txt"));
    const QString script = dir.filePath(QStringLiteral("fake-office"));
    QVERIFY(test::TestEnv::writeAll(
        script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(argsFile) +
                    "'\nprev=\nfor a in \"$@\"; do\n  if [ \"$prev\" = --outdir ]; then out=\"$a\"; fi\n"
                    "  prev=\"$a\"\ndone\nprintf '\\357\\273\\277Front\\n*C*One\\nText\\n' > "
                    "\"$out/x.txt\"\n"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString input = dir.filePath(QStringLiteral("-draft.doc"));
    QVERIFY(test::TestEnv::writeAll(input, "whatever"));

    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = script;
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    QVERIFY(wrdDoc(input, out, prompter, settings));
    QVERIFY(prompter.messages.isEmpty());
    QFile o(out);
    QVERIFY(o.open(QIODevice::ReadOnly));
    QCOMPARE(o.readAll(), QByteArray("Front\r\n*C*One\r\nText\r\n"));

    QFile a(argsFile);
    QVERIFY(a.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(a.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(args.first().startsWith(QStringLiteral("-env:UserInstallation=file:///")));
    QVERIFY(!args.first().contains(QDir::homePath() + QStringLiteral("/.config")));
    QVERIFY(args.contains(QStringLiteral("--headless")));
    QVERIFY(args.contains(QStringLiteral("txt:Text (encoded):UTF8")));
    // The document's absolute path, so a name starting with "-" is never read as an option.
    QCOMPARE(args.last(), input);
}

void TestWordConversion::wordProcessorIsStoppedAfterTheTimeLimit() {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("slow-office"));
    QVERIFY(test::TestEnv::writeAll(script, "#!/bin/sh\nsleep 60\n"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString input = dir.filePath(QStringLiteral("draft.doc"));
    QVERIFY(test::TestEnv::writeAll(input, "whatever"));

    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = script;
    settings.timeLimitMs = 500;
    QElapsedTimer t;
    t.start();
    QVERIFY(!wrdDoc(input, dir.filePath(QStringLiteral("Book.txt")), prompter, settings));
    QVERIFY(t.elapsed() < 30000);
    QCOMPARE(prompter.messageTexts(), QStringList{conversionFailedMessage()});
}

void TestWordConversion::realLibreOfficeConvertsDoc() {
    QS_REQUIRE_LIBREOFFICE();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    test::ScriptedPrompter prompter;
    QVERIFY(wrdDoc(fixture("manuscript.doc"), out, prompter));
    QVERIFY(prompter.messages.isEmpty());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = decodeTextFile(f.readAll());
    // LibreOffice's text has no marks: its manual line break starts a new line; the rest matches
    // the .docx reader line for line.
    QString expected = kFixtureText;
    expected.replace(QChar(marks::kLineBreak), QStringLiteral("\r\n"));
    QCOMPARE(text, expected);
}

QTEST_GUILESS_MAIN(TestWordConversion)
#include "tst_wordconversion.moc"
