// Reading .docx documents and converting word-processor documents to text.
#include "import/docxreader.h"
#include "import/docxreader_p.h"
#include "import/inlinemarks.h"
#include "import/wordconversion.h"
#include "support/fixtures.h"
#include "support/makezip.h"
#include "support/markcheck.h"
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

// The XML declaration, the w:document element with the WordprocessingML and markup-compatibility
// namespaces, and the opening w:body. document() puts a test body between this and kDocEnd.
const char* kDocStart =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><w:body>";
const char* kDocEnd = "</w:body></w:document>";

// The const char* plus QByteArray operator makes a QByteArray, so the three parts join without a
// cast.
QByteArray document(const QByteArray& body) {
    return kDocStart + body + kDocEnd;
}

// manuscript.docx and manuscript.doc were written by LibreOffice from manuscript.fodt
// (soffice --headless --convert-to docx / doc).
QString fixture(const char* name) {
    // Resolves a fixture file by name under the suite's import/ folder.
    return test::fixturePath(QStringLiteral("import/") + QLatin1String(name));
}

// This is the text both readers must give for manuscript.docx, with CR LF after each line. U+FDDA
// stands where a line break sits inside a paragraph, as the tab and line-break row of bodyText
// shows.
const QString kFixtureText = QStringLiteral(
    "The Little Book\r\nby A. Writer\r\n*C*The Storm\r\n\u201CIt\u2019s coming,\u201D she said \u2014 and it "
    "came.\r\nName\tValue\r\nFirst line\uFDDAsecond line\r\n\r\nTom & Jerry <3 \u2260 "
    "caf\u00E9\r\n*C*Calm\r\nT\r\n"
    "he storm broke.\r\n*E*About the Author\r\nLives by the sea.\r\n");

// A stand-in for LibreOffice: records its arguments in `argsFile`, then copies `docx` into the
// folder given by --outdir, as LibreOffice writes the converted document there.
QByteArray fakeOffice(const QString& argsFile, const QString& docx) {
    // The script writes each argument on its own line to argsFile. The loop keeps the previous
    // argument, so the one after --outdir becomes the folder that converted.docx is copied into.
    // The file names are passed through QFile::encodeName for the shell.
    return "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + QFile::encodeName(argsFile) +
           "'\nprev=\nfor a in \"$@\"; do\n  if [ \"$prev\" = --outdir ]; then out=\"$a\"; fi\n"
           "  prev=\"$a\"\ndone\ncp '" +
           QFile::encodeName(docx) + "' \"$out/converted.docx\"\n";
}

// Returns false when either the write or the permission change fails. The owner read, write and
// execute bits are enough for the test to run the script.
bool makeExecutable(const QString& path, const QByteArray& script) {
    return test::TestEnv::writeAll(path, script) &&
           QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Returns an empty list when the file is missing, so callers that must tell "not run" from "no
// arguments" check QFile::exists. SkipEmptyParts drops the empty piece after the final newline.
QStringList lines(const QString& path) {
    QFile a(path);
    if (!a.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(a.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The words of a marked text as they stand in its lines, the notes' text and all marks left out:
// what every reader must keep, however much of the formatting it reads.
QString wordsOnly(const QByteArray& utf8) {
    // inNote turns on at a note-open mark and off at a note-close mark. Every character in
    // between, and every mark outside notes, is dropped.
    QString out;
    bool inNote = false;
    for (const QChar c : QString::fromUtf8(utf8)) {
        if (c == QChar(marks::kNoteOpen))
            inNote = true;
        else if (c == QChar(marks::kNoteClose))
            inNote = false;
        else if (!inNote && !marks::isMark(c))
            out.append(c);
    }
    return out;
}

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
    void marksAsTags_data();
    void marksAsTags();
    void docxConvertsWithoutLibreOffice();
    void docxLineEndsAreWrittenAsCrLf_data();
    void docxLineEndsAreWrittenAsCrLf();
    void textFileConvertsWithoutLibreOffice();
    void utf16TextFile_data();
    void utf16TextFile();
    void markdownConvertsWithoutLibreOffice();
    void wordDocumentIsReadForWhatItIs_data();
    void wordDocumentIsReadForWhatItIs();
    void misnamedFileIsRefusedAndNothingHappens_data();
    void misnamedFileIsRefusedAndNothingHappens();
    void staleOutputIsRemovedOnFailure();
    void unwritableOutputFallsBackThenFails();
    void docNeedsLibreOffice();
    void wordProcessorRunsWithItsOwnProfile();
    void wordProcessorIsStoppedAfterTheTimeLimit();
    void realLibreOfficeConvertsDoc();
    void realLibreOfficeFormatsKeepWhatTheDocxReaderKeeps_data();
    void realLibreOfficeFormatsKeepWhatTheDocxReaderKeeps();
    void realLibreOfficeDropsTrackedDeletions();
};

// Each row is the content of w:body and the text that docxBodyText must give for it. Every
// paragraph, even an empty one, ends with CR LF.
void TestWordConversion::bodyText_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("paragraphs and runs")
        << QByteArray("<w:p><w:r><w:t>Hello </w:t></w:r><w:r><w:t>world</w:t></w:r>"
                      "</w:p><w:p/><w:p><w:r><w:t>Two</w:t></w:r></w:p>")
        << QStringLiteral("Hello world\r\n\r\nTwo\r\n");
    // The tab definitions in w:pPr give no text. w:tab gives a tab character, and w:br gives
    // U+FDDA inside the same line instead of a new line.
    QTest::newRow("tab and line break stay in the line")
        << QByteArray("<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" "
                      "w:pos=\"720\"/></w:tabs></w:pPr><w:r><w:t>Name</w:t>"
                      "<w:tab/><w:t>Value</w:t><w:br/><w:t>Next</w:t></w:r></w:p>")
        << QStringLiteral("Name\tValue\uFDDANext\r\n");
    // The entities are decoded. Text in w:delText (a tracked deletion) and the field code in
    // w:instrText are both left out.
    QTest::newRow("entities and deleted text")
        << QByteArray(
               "<w:p><w:r><w:t>a &amp; b &lt;c&gt;</w:t></w:r><w:del><w:r><w:delText>gone</w:delText></w:r>"
               "</w:del><w:r><w:instrText>PAGE</w:instrText></w:r></w:p>")
        << QStringLiteral("a & b <c>\r\n");
    // The mc:Fallback copy is skipped, so "Box" appears once. The paragraph nested in mc:Choice
    // comes out as its own line after the outer paragraph.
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
    // docxBodyText takes the document XML itself, not the zip archive that readDocxText opens.
    const DocumentText r = docxBodyText(document(body));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.text, text);
}

void TestWordConversion::fixtureMadeByLibreOffice() {
    const DocumentText r = readDocxText(test::readFixture(QStringLiteral("import/manuscript.docx")));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.text, kFixtureText);
}

// Each row must make readDocxText fail, whether the bytes are not a zip, are an incomplete zip,
// lack word/document.xml, or hold XML that is broken or refused.
void TestWordConversion::hostileArchives_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a zip") << QByteArray("This is plain text, not a document.");
    QTest::newRow("empty file") << QByteArray();
    const QByteArray good = test::readFixture(QStringLiteral("import/manuscript.docx"));
    QTest::newRow("truncated zip") << good.left(good.size() / 2);
    QTest::newRow("no document part") << makeZip({{"hello.txt", "hi"}});
    QTest::newRow("broken XML") << makeZip({{"word/document.xml", document("<w:p><w:r><w:t>open")}});
    // A document type declaration is refused even though its entity is small.
    QTest::newRow("document type declaration")
        << makeZip({{"word/document.xml", "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaa\">]><w/>"}});
    // Highly compressible: a few kilobytes in the archive, far more than the limit unpacked.
    QByteArray huge = document(QByteArray("<w:p/>").repeated(700000));
    QTest::newRow("zip bomb") << makeZip({{"word/document.xml", huge}});
}

void TestWordConversion::hostileArchives() {
    QFETCH(QByteArray, bytes);
    // The second argument caps the unpacked size. Every failure must carry a message and return no
    // partial text.
    const DocumentText r = readDocxText(bytes, 1024 * 1024);
    QVERIFY(!r.ok);
    QVERIFY(!r.error.isEmpty());
    QVERIFY(r.text.isEmpty());
}

void TestWordConversion::readerChoice_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("reader");
    QTest::addColumn<bool>("converted");
    // The enum values are stored as int, so the columns need no meta-type declaration.
    const int text = int(DocumentReader::PlainText);
    const int docx = int(DocumentReader::Docx);
    const int markdown = int(DocumentReader::Markdown);
    const int office = int(DocumentReader::WordProcessor);
    // Extensions are matched without regard to case. Only the last extension of the file's own
    // name counts, so a folder named b.docx has no effect and notes.doc.txt is plain text.
    QTest::newRow("docx") << "/a/Draft.docx" << docx << true;
    QTest::newRow("DOCX") << "/a/BOOK.DOCX" << docx << true;
    QTest::newRow("doc") << "/a/Draft.doc" << office << true;
    QTest::newRow("Doc") << "/a/Book.Doc" << office << true;
    QTest::newRow("odt") << "/a/Book.ODT" << office << true;
    QTest::newRow("rtf") << "/a/Book.rtf" << office << true;
    QTest::newRow("wpd") << "/a/Book.Wpd" << office << true;
    QTest::newRow("md") << "/a/Book.md" << markdown << true;
    QTest::newRow("MARKDOWN") << "/a/Book.MARKDOWN" << markdown << true;
    QTest::newRow("txt") << "/a/Book.txt" << text << false;
    QTest::newRow("doc.txt") << "/a/notes.doc.txt" << text << false;
    QTest::newRow("DOC.TXT") << "/a/NOTES.DOC.TXT" << text << false;
    QTest::newRow("docx folder") << "/a/b.docx/notes.doc" << office << true;
    // In these rows, a name with no known extension maps to the WordProcessor reader, yet
    // isConvertedDocument still says false for it.
    QTest::newRow("md folder") << "/a/b.md/notes" << office << false;
    QTest::newRow("doc in the middle") << "/a/notes.doc.bak" << office << false;
    QTest::newRow("docm") << "/a/Book.docm" << office << false;
}

void TestWordConversion::readerChoice() {
    QFETCH(QString, path);
    QFETCH(int, reader);
    QFETCH(bool, converted);
    QCOMPARE(int(documentReaderFor(path)), reader);
    QCOMPARE(isConvertedDocument(path), converted);
}

void TestWordConversion::marksAsTags_data() {
    // withMarks turns the braces, such as {i}, {/i}, {br}, {n}, {np} and {h}, into the mark
    // characters that markedTextAsTags reads.
    QTest::addColumn<QString>("marked"); // readable, see withMarks
    QTest::addColumn<QByteArray>("tags");
    // A character that withMarks did not produce passes through as its own UTF-8 bytes.
    QTest::newRow("no marks") << "caf\u00E9 \uFDEF\r\n" << QByteArray("caf\xC3\xA9 \xEF\xB7\xAF\r\n");
    QTest::newRow("formatting") << "{i}a{/i} {b}b{/b} {u}c{/u} x{sup}2{/sup} H{sub}2{/sub}O\r\n"
                                << QByteArray("<i>a</i> <b>b</b> <u>c</u> x<sup>2</sup> H<sub>2</sub>O\r\n");
    QTest::newRow("nesting") << "{b}{i}both{/i}{/b}" << QByteArray("<b><i>both</i></b>");
    QTest::newRow("line break") << "one{br}two\r\n" << QByteArray("one<br />two\r\n");
    // A note becomes "[note: ...]" in place, and a paragraph break inside it ({np}) becomes " / ".
    QTest::newRow("note") << "Word{n}A {i}note{/i}.{np}More.{/n} end.\r\n"
                          << QByteArray("Word[note: A <i>note</i>. / More.] end.\r\n");
    // The heading mark gives no tag, and the heading's text stays as a plain line.
    QTest::newRow("heading dropped") << "{h}Chapter {i}One{/i}\r\nText\r\n"
                                     << QByteArray("Chapter <i>One</i>\r\nText\r\n");
    QTest::newRow("marks only") << "{h}{br}" << QByteArray("<br />");
    QTest::newRow("empty") << "" << QByteArray();
}

void TestWordConversion::marksAsTags() {
    QFETCH(QString, marked);
    QFETCH(QByteArray, tags);
    QCOMPARE(markedTextAsTags(test::withMarks(marked)), tags);
    // A broken mark at the very end (a truncated character) stays as it is.
    QCOMPARE(markedTextAsTags(test::withMarks(marked) + "\xEF\xB7"), tags + "\xEF\xB7");
}

void TestWordConversion::docxConvertsWithoutLibreOffice() {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    // The office program path does not exist, so success proves that a .docx never needs
    // LibreOffice.
    settings.officeProgram = QStringLiteral("/nonexistent/soffice");
    QVERIFY(wrdDoc(fixture("manuscript.docx"), out, prompter, settings));
    QVERIFY(prompter.messages.isEmpty());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(isValidUtf8(bytes));
    // The file for the author shows the marks as tags.
    QCOMPARE(bytes, markedTextAsTags(kFixtureText.toUtf8()));
}

void TestWordConversion::docxLineEndsAreWrittenAsCrLf_data() {
    // Every line of the written text ends with CR LF, however the document's text ends its lines
    // (a CR or LF can come from a reference or a line end inside a text element).
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("written");
    // U+FDDA is EF B7 9A in UTF-8. The literal is split so that \x9A does not swallow the "b" that
    // follows as a further hex digit.
    QTest::newRow("paragraphs and breaks")
        << QByteArray("<w:p><w:r><w:t>a</w:t><w:br/><w:t>b</w:t></w:r></w:p><w:p/>")
        << QByteArray("a\xEF\xB7\x9A"
                      "b\r\n\r\n");
    // A CR, an LF, or a CR LF pair given as references each becomes one CR LF. The trailing &#13;
    // and the paragraph's own end give two.
    QTest::newRow("references") << QByteArray(
                                       "<w:p><w:r><w:t>a&#13;b&#10;c&#13;&#10;d&#13;</w:t></w:r></w:p>")
                                << QByteArray("a\r\nb\r\nc\r\nd\r\n\r\n");
    QTest::newRow("line ends in text")
        << QByteArray("<w:p><w:r><w:t>a\r\nb\nc</w:t></w:r></w:p>") << QByteArray("a\r\nb\r\nc\r\n");
    // A reference with more digits than the fast scanner reads: the XML walk reads this document.
    QTest::newRow("left to the XML walk")
        << QByteArray("<w:p><w:r><w:t>&#x000000000041;&#13;</w:t></w:r></w:p>") << QByteArray("A\r\n\r\n");
    // An empty body gives empty output, with no line end at all.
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
    ConvertedText handedBack;
    // It is preset so the test can show that wrdDoc overwrites it.
    handedBack.bytes = "not set";
    QVERIFY(wrdDoc(in, out, prompter, {}, &handedBack));
    QVERIFY(prompter.messages.isEmpty());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), markedTextAsTags(written));
    // The handed-back bytes keep the marks, while the file holds them rendered as tags by
    // markedTextAsTags.
    QCOMPARE(handedBack.bytes, written); // what was written, for the import to read without the disk
    QVERIFY(!handedBack.notesRestartEachChapter);
}

void TestWordConversion::textFileConvertsWithoutLibreOffice() {
    // A text file whose name holds ".doc" comes here too; it is re-written as UTF-8 with CR LF.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("notes.doc.txt"));
    // Bytes that are not valid UTF-8: the expected text shows E9 read as é and 97 as an em dash. A
    // lone LF and a lone CR each become CR LF, and a final line end is added.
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

void TestWordConversion::utf16TextFile_data() {
    QTest::addColumn<bool>("littleEndian");
    QTest::newRow("little-endian") << true;
    QTest::newRow("big-endian") << false;
}

void TestWordConversion::utf16TextFile() {
    QFETCH(bool, littleEndian);
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("notes.doc.txt"));
    // Both byte orders must give the same UTF-8 text with CR LF line ends. That text has no marks,
    // so the file equals the handed-back bytes.
    QVERIFY(test::TestEnv::writeAll(
        in, test::utf16Bytes(QStringLiteral("caf\u00E9 \u2014 one\nsecond\r\nthird"), littleEndian)));
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    test::ScriptedPrompter prompter;
    ConvertedText converted;
    QVERIFY(wrdDoc(in, out, prompter, {}, &converted));
    QVERIFY(prompter.messages.isEmpty());
    const QByteArray expected = "caf\xC3\xA9 \xE2\x80\x94 one\r\nsecond\r\nthird\r\n";
    QCOMPARE(converted.bytes, expected);
    QCOMPARE(test::TestEnv::readAll(out), expected);
}

void TestWordConversion::markdownConvertsWithoutLibreOffice() {
    // The import gets the marks; the text file shows them as tags for the author to read.
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("Draft.MD"));
    QVERIFY(test::TestEnv::writeAll(in, "# One\n\nAn *italic* word[^1].\n\n[^1]: A **note**.\n"));
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    // Success replaces the earlier import's text in the output file.
    QVERIFY(test::TestEnv::writeAll(out, "text of an earlier import"));
    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = QStringLiteral("/nonexistent/soffice");
    ConvertedText converted;
    // It is preset to true to show that the Markdown path sets it back to false.
    converted.notesRestartEachChapter = true;
    QVERIFY(wrdDoc(in, out, prompter, settings, &converted));
    QVERIFY(prompter.messages.isEmpty());
    // The heading becomes {h}, blank lines between blocks go away, and the footnote's text moves
    // to its reference inside {n}...{/n}, which drops the definition line.
    QCOMPARE(converted.bytes,
             test::withMarks(QStringLiteral("{h}One\r\nAn {i}italic{/i} word{n}A {b}note{/b}.{/n}.\r\n")));
    QVERIFY(!converted.notesRestartEachChapter);
    QCOMPARE(test::TestEnv::readAll(out),
             QByteArray("One\r\nAn <i>italic</i> word[note: A <b>note</b>.].\r\n"));
}

void TestWordConversion::wordDocumentIsReadForWhatItIs_data() {
    QTest::addColumn<QString>("fixtureName");
    QTest::addColumn<QString>("savedAs");
    QTest::addColumn<QString>("officeGets"); // the name LibreOffice is given; empty: not run
    // The kind is judged by the bytes, not the name: a .docx under any name is read directly.
    // Anything else goes to LibreOffice as a copy named manuscript with the extension of the kind
    // found.
    QTest::newRow("docx") << "manuscript.docx"
                          << "BOOK.DOCX" << QString();
    QTest::newRow("docx named .doc") << "manuscript.docx"
                                     << "Book.doc" << QString();
    QTest::newRow("docx with no name we know") << "manuscript.docx"
                                               << "Book" << QString();
    QTest::newRow("doc") << "manuscript.doc"
                         << "Book.Doc"
                         << "manuscript.doc";
    QTest::newRow("doc named .docx") << "manuscript.doc"
                                     << "Book.docx"
                                     << "manuscript.doc";
    QTest::newRow("odt named .doc") << "formatted.odt"
                                    << "Book.doc"
                                    << "manuscript.odt";
    QTest::newRow("rtf named .doc") << "formatted.rtf"
                                    << "Book.doc"
                                    << "manuscript.rtf";
}

void TestWordConversion::wordDocumentIsReadForWhatItIs() {
    // The stand-in LibreOffice always hands back manuscript.docx, so every row reads the same text;
    // what differs is whether LibreOffice runs and which kind it is told the document is.
    QFETCH(QString, fixtureName);
    QFETCH(QString, savedAs);
    QFETCH(QString, officeGets);
    QTemporaryDir dir;
    const QString argsFile = dir.filePath(QStringLiteral("args.txt"));
    const QString script = dir.filePath(QStringLiteral("fake-office"));
    QVERIFY(makeExecutable(script, fakeOffice(argsFile, fixture("manuscript.docx"))));
    const QString input = dir.filePath(savedAs);
    // fixture takes a const char*, hence qPrintable.
    QVERIFY(QFile::copy(fixture(qPrintable(fixtureName)), input));

    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = script;
    ConvertedText converted;
    QVERIFY(wrdDoc(input, dir.filePath(QStringLiteral("Book.txt")), prompter, settings, &converted));
    QVERIFY(prompter.messages.isEmpty());
    QCOMPARE(QString::fromUtf8(converted.bytes), kFixtureText);
    const QStringList args = lines(argsFile);
    if (officeGets.isEmpty()) {
        // No arguments file means the script never ran.
        QVERIFY(!QFile::exists(argsFile));
    } else {
        QVERIFY(!args.isEmpty());
        // The document to convert is the last argument.
        QCOMPARE(QFileInfo(args.last()).fileName(), officeGets);
    }
}

void TestWordConversion::misnamedFileIsRefusedAndNothingHappens_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("seems");
    // The expected message names the kind the name claims and the kind the bytes seem to be.
    QTest::newRow("text named .doc") << "Book.doc" << QByteArray("Chapter One\r\nText.\r\n")
                                     << "is named as a Word document but seems to be a plain text file";
    QTest::newRow("text named .DOCX") << "Book.DOCX" << QByteArray("Chapter One\r\n")
                                      << "is named as a Word document but seems to be a plain text file";
    QTest::newRow("zip named .doc")
        << "Book.doc" << makeZip({{"notes.txt", "x"}})
        << "is named as a Word document but seems to be a zip archive that is not a "
           "document";
    QTest::newRow("jpeg named .odt") << "Book.odt" << test::jpegBytes(Qt::red)
                                     << "is named as an OpenDocument text but seems to be a JPEG picture";
    QTest::newRow("pdf named .rtf") << "Book.rtf" << QByteArray("%PDF-1.5\n")
                                    << "is named as an RTF document but seems to be a PDF document";
    QTest::newRow("pdf named .md") << "Book.md" << QByteArray("%PDF-1.5\n")
                                   << "is named as a Markdown text but seems to be a PDF document";
}

void TestWordConversion::misnamedFileIsRefusedAndNothingHappens() {
    // One message naming what the file seems to be; LibreOffice never runs and the text of an
    // earlier import stays where it was.
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, seems);
    QTemporaryDir dir;
    const QString argsFile = dir.filePath(QStringLiteral("args.txt"));
    const QString script = dir.filePath(QStringLiteral("fake-office"));
    QVERIFY(makeExecutable(script, fakeOffice(argsFile, fixture("manuscript.docx"))));
    const QString input = dir.filePath(name);
    QVERIFY(test::TestEnv::writeAll(input, bytes));
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    QVERIFY(test::TestEnv::writeAll(out, "text of an earlier import"));

    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = script;
    ConvertedText converted;
    // It is preset to show that a refused file leaves the caller's buffer unwritten.
    converted.bytes = "untouched";
    QVERIFY(!wrdDoc(input, out, prompter, settings, &converted));
    // This is the whole message text, with the full input path in it, and it must be the only
    // message shown.
    QCOMPARE(prompter.messageTexts(), QStringList{QStringLiteral("The file ") + input + QLatin1Char(' ') +
                                                  seems + QStringLiteral(". Import operation cancelled.")});
    QCOMPARE(prompter.messages.first().title, appTitle());
    QVERIFY(!QFile::exists(argsFile));
    QCOMPARE(test::TestEnv::readAll(out), QByteArray("text of an earlier import"));
    QCOMPARE(converted.bytes, QByteArray("untouched"));
}

void TestWordConversion::staleOutputIsRemovedOnFailure() {
    // A Word document by its bytes that our reader cannot read: the conversion fails after the
    // earlier text has gone.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    const QString bad = dir.filePath(QStringLiteral("bad.docx"));
    QVERIFY(test::TestEnv::writeAll(out, "text of an earlier import"));
    // The zip is valid, but its document XML is broken, so the reader fails after the bytes were
    // judged to be a Word document.
    QVERIFY(test::TestEnv::writeAll(bad, makeZip({{"word/document.xml", document("<w:p><w:r><w:t>open")}})));
    test::ScriptedPrompter prompter;
    QVERIFY(!wrdDoc(bad, out, prompter));
    QVERIFY(!QFile::exists(out));
    QCOMPARE(prompter.messageTexts(), QStringList{conversionFailedMessage()});
    QCOMPARE(prompter.messages.first().title, appTitle());
}

void TestWordConversion::unwritableOutputFallsBackThenFails() {
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;
    // The output's folder does not exist, so writing fails. The two messages must come in this
    // order.
    QVERIFY(!wrdDoc(fixture("manuscript.docx"), dir.filePath(QStringLiteral("missing/Book.txt")), prompter));
    QCOMPARE(prompter.messageTexts(), (QStringList{wordImportFailedMessage(), conversionFailedMessage()}));
}

void TestWordConversion::docNeedsLibreOffice() {
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = QStringLiteral("/nonexistent/soffice");
    // A .doc needs LibreOffice, so without it the conversion fails with the one general message.
    QVERIFY(!wrdDoc(fixture("manuscript.doc"), dir.filePath(QStringLiteral("Book.txt")), prompter, settings));
    QCOMPARE(prompter.messageTexts(), QStringList{conversionFailedMessage()});
}

void TestWordConversion::wordProcessorRunsWithItsOwnProfile() {
    QTemporaryDir dir;
    const QString argsFile = dir.filePath(QStringLiteral("args.txt"));
    const QString script = dir.filePath(QStringLiteral("fake-office"));
    QVERIFY(makeExecutable(script, fakeOffice(argsFile, fixture("manuscript.docx"))));
    // The name starts with "-", so an option-like argument would show up if the path were passed
    // as given.
    const QString input = dir.filePath(QStringLiteral("-draft.doc"));
    QVERIFY(QFile::copy(fixture("manuscript.doc"), input));

    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = script;
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    QVERIFY(wrdDoc(input, out, prompter, settings));
    QVERIFY(prompter.messages.isEmpty());
    // LibreOffice's .docx is read by our reader.
    QCOMPARE(test::TestEnv::readAll(out), markedTextAsTags(kFixtureText.toUtf8()));

    const QStringList args = lines(argsFile);
    QVERIFY(!args.isEmpty());
    // The first argument sets a UserInstallation file URL, so LibreOffice runs with a profile
    // outside the user's ~/.config.
    QVERIFY(args.first().startsWith(QStringLiteral("-env:UserInstallation=file:///")));
    QVERIFY(!args.first().contains(QDir::homePath() + QStringLiteral("/.config")));
    QVERIFY(args.contains(QStringLiteral("--headless")));
    QVERIFY(args.contains(QStringLiteral("docx:MS Word 2007 XML")));
    // A copy in the private folder, by an absolute path, so that the user's folder gets no lock
    // file and a name starting with "-" is never read as an option.
    QVERIFY(QFileInfo(args.last()).isAbsolute());
    QCOMPARE(QFileInfo(args.last()).fileName(), QStringLiteral("manuscript.doc"));
    // The copy lives outside the test's own folder, next to nothing the user owns.
    QVERIFY(!args.last().startsWith(dir.path()));
    QVERIFY(!QFileInfo::exists(args.last())); // the private folder is gone
}

void TestWordConversion::wordProcessorIsStoppedAfterTheTimeLimit() {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("slow-office"));
    // The script sleeps far longer than the 500 ms limit set below.
    QVERIFY(makeExecutable(script, "#!/bin/sh\nsleep 60\n"));
    const QString input = dir.filePath(QStringLiteral("draft.doc"));
    QVERIFY(QFile::copy(fixture("manuscript.doc"), input));

    test::ScriptedPrompter prompter;
    ConversionSettings settings;
    settings.officeProgram = script;
    settings.timeLimitMs = 500;
    QElapsedTimer t;
    t.start();
    QVERIFY(!wrdDoc(input, dir.filePath(QStringLiteral("Book.txt")), prompter, settings));
    // Returning in under 30 s, not after the 60 s sleep, shows the process was stopped at the
    // limit. The wide margin leaves room for slow machines.
    QVERIFY(t.elapsed() < 30000);
    QCOMPARE(prompter.messageTexts(), QStringList{conversionFailedMessage()});
}

void TestWordConversion::realLibreOfficeConvertsDoc() {
    QS_REQUIRE_LIBREOFFICE();
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("Book.txt"));
    test::ScriptedPrompter prompter;
    ConvertedText converted;
    QVERIFY(wrdDoc(fixture("manuscript.doc"), out, prompter, {}, &converted));
    QVERIFY(prompter.messages.isEmpty());
    // Through .docx, the .doc reads as the .docx that LibreOffice made of the same source.
    QCOMPARE(QString::fromUtf8(converted.bytes), kFixtureText);
}

void TestWordConversion::realLibreOfficeFormatsKeepWhatTheDocxReaderKeeps_data() {
    QTest::addColumn<QString>("fixtureName");
    QTest::newRow("odt") << "formatted.odt";
    QTest::newRow("rtf") << "formatted.rtf";
}

void TestWordConversion::realLibreOfficeFormatsKeepWhatTheDocxReaderKeeps() {
    // formatted.odt, .rtf and .docx were made by LibreOffice from one source (an italic word and a
    // footnote): through LibreOffice's .docx, the others read exactly as the .docx does, with
    // whatever formatting and notes our reader keeps.
    QS_REQUIRE_LIBREOFFICE();
    QFETCH(QString, fixtureName);
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;
    ConvertedText converted;
    QVERIFY(wrdDoc(fixture(qPrintable(fixtureName)), dir.filePath(QStringLiteral("Book.txt")), prompter, {},
                   &converted));
    QVERIFY(prompter.messages.isEmpty());
    // The reference is read straight from formatted.docx with the lower-level reader, without
    // going through wrdDoc.
    const docx::Utf8Text reference =
        docx::readDocxUtf8(test::readFixture(QStringLiteral("import/formatted.docx")));
    QVERIFY2(reference.ok, qPrintable(reference.error));
    QCOMPARE(QString::fromUtf8(converted.bytes), QString::fromUtf8(reference.text));
    // Whatever formatting is kept, the words outside notes must survive exactly.
    QCOMPARE(wordsOnly(converted.bytes), QStringLiteral("The quiet harbour slept.\r\nSecond paragraph.\r\n"));
    // markProblems must find nothing wrong with the marks in the converted bytes.
    QCOMPARE(test::markProblems(converted.bytes), QStringList());
}

void TestWordConversion::realLibreOfficeDropsTrackedDeletions() {
    // tracked.doc keeps a deletion as a tracked change (LibreOffice writes it into .doc and reads it
    // back); saved as text it would print the deleted words, through .docx they are dropped.
    QS_REQUIRE_LIBREOFFICE();
    QTemporaryDir dir;
    test::ScriptedPrompter prompter;
    ConvertedText converted;
    QVERIFY(
        wrdDoc(fixture("tracked.doc"), dir.filePath(QStringLiteral("Book.txt")), prompter, {}, &converted));
    QVERIFY(prompter.messages.isEmpty());
    // The deleted words are missing between "before" and "kept after".
    QCOMPARE(QString::fromUtf8(converted.bytes),
             QStringLiteral("Kept before kept after.\r\nAnother line.\r\n"));
}

// A GUI-less main is enough because nothing here opens a window; prompts go through
// ScriptedPrompter.
QTEST_GUILESS_MAIN(TestWordConversion)
#include "tst_wordconversion.moc"
