// The ePUB build of a project whose "ePUB Version" is 3: its package and navigation documents as
// written, the language and date they carry, and the pictures its completion message names.
#include "epub/epubbuild.h"
#include "epub/zippackager.h"
#include "epubtestproject.h"
#include "project/projects.h"
#include "support/bookcheck.h"
#include "support/requiretool.h"
#include "support/runcli.h"

#include <QXmlStreamReader>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// Every test builds a project of this name, and the completion message below repeats it as the
// book's file name and subfolder, so the two strings must change together.
const QString kName = QStringLiteral("Garden");
const QString kSuccess = QStringLiteral(
    "File 'Garden.epub' has been created in the 'Garden' Subfolder of the ePUB Projects folder.");

// A fresh test environment holding one ePUB project and the folders the tests read from; each test
// makes its own, so stored edits, queued answers and written documents never carry over.
struct Project {
    TestEnv env;
    QString folder, oebps, content;

    // The store row comes first because the folder is resolved from it; if the folder cannot be
    // made, qFail records the failure for the running test instead of leaving a later build to
    // stop with an unrelated message.
    Project() {
        env.addProject(kName, ProjectType::Epub);
        folder = epubProjectFolder(env, kName);
        oebps = folder + QStringLiteral("/OEBPS");
        content = oebps + QStringLiteral("/content");
        if (!makeEpubProjectOnDisk(env, kName))
            QTest::qFail("the project folder could not be made", __FILE__, __LINE__);
    }
    // Edits one column of the project's stored row, which the build reads as its settings; the
    // store's result is returned so callers wrap the call in QVERIFY.
    bool set(const QString& column, const QString& value) {
        return env.store->editProjectRow(kName, {{column, value}});
    }
    // Runs the build against the environment's store and scripted prompter, so every message shown
    // and every answer taken is recorded in env.prompter.
    EpubBuildOutcome build(const EpubBook& in) { return buildBook(env, *env.store, env.prompter, in); }
    // Takes a path relative to OEBPS. The build writes documents with a UTF-8 byte-order mark (see
    // the UTF-8 writer test), and dropping it keeps substring checks and QXmlStreamReader starting
    // at the XML declaration.
    QString document(const QString& relative) const {
        QString text = QString::fromUtf8(TestEnv::readAll(oebps + QLatin1Char('/') + relative));
        if (text.startsWith(QChar(0xFEFF))) // the byte-order mark, if the decoder kept it
            text.remove(0, 1);
        return text;
    }
};

// The text of every element with the given qualified name; the reader's error when the document
// is not well-formed.
QStringList elementTexts(const QString& document, const QString& name, QString* error) {
    // IncludeChildElements joins the text of nested elements and decodes entities, so a link
    // holding "Part 1 &gt; <i>Arrival</i>" yields "Part 1 > Arrival". The error is written only on
    // failure, so one empty string can serve several calls.
    QXmlStreamReader reader(document);
    QStringList texts;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.qualifiedName() == name)
            texts << reader.readElementText(QXmlStreamReader::IncludeChildElements);
    }
    if (reader.hasError())
        *error = reader.errorString() + QStringLiteral(" at line %1").arg(reader.lineNumber());
    return texts;
}

// The values of the meta elements with the given property.
QStringList metaValues(const QString& opf, const QString& property) {
    // Matches the local name "meta" and an exact property value. Entities are decoded, so a value
    // the build escaped compares equal to the raw text the row held. A document that is not
    // well-formed yields only the values read before the reader stops, with no error reported.
    QXmlStreamReader reader(opf);
    QStringList values;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("meta") &&
            reader.attributes().value(QLatin1String("property")) == property)
            values << reader.readElementText();
    }
    return values;
}

} // namespace

class TestEpub3Build : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void packageAndNavigation();
    void publicationDate_data();
    void publicationDate();
    void certifierAndSummary();
    void picturesWithoutAltAreNamed_data();
    void picturesWithoutAltAreNamed();
    void backToVersion2();
    void missingTemplates_data();
    void missingTemplates();
    void validWithHtml5Documents();
};

// One EPUB 3 build with the language set: the language must reach the package, the NCX and the
// navigation document, and a heading with an escaped sign and an italic part shows how navigation
// labels are taken from headings.
void TestEpub3Build::packageAndNavigation() {
    Project p;
    QVERIFY(p.set(QStringLiteral("ePUB Version"), QStringLiteral("3")));
    QVERIFY(p.set(QStringLiteral("Language"), QStringLiteral("de-AT")));
    EpubBook in = simpleBook(*p.env.store, kName, 2);
    in.chapters[2].replace(QStringLiteral(">Chapter 2</h2>"),
                           QStringLiteral(">Part 1 &gt; <i>Arrival</i></h2>"));
    const EpubBuildOutcome r = p.build(in);
    QVERIFY(r.completed);
    // A first build asks nothing: the completion message is the only one shown.
    QCOMPARE(p.env.prompter.messageTexts(), QStringList{kSuccess});

    const QStringList entries = zipEntryNames(r.epubPath);
    QVERIFY2(entries.contains(QStringLiteral("OEBPS/content/nav.xhtml")), qPrintable(entries.join(' ')));
    QVERIFY(entries.contains(QStringLiteral("OEBPS/toc.ncx")));

    const QString opf = p.document(QStringLiteral("content.opf"));
    QString error;
    QCOMPARE(elementTexts(opf, QStringLiteral("dc:language"), &error), QStringList{"de-AT"});
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(opf.contains(QLatin1String("version=\"3.0\" unique-identifier=\"BookId\" xml:lang=\"de-AT\"")));
    // The stamp comes from the test clock, converted to UTC and written to the second with a
    // trailing Z, so the check holds in any time zone.
    QCOMPARE(metaValues(opf, QStringLiteral("dcterms:modified")),
             QStringList{p.env.clock.now().toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"))});
    // The NCX stays, the navigation document is read where the contents page stands.
    QVERIFY(opf.contains(QLatin1String("<spine toc=\"ncx\">")));
    // The spine is compared as written text, CRLF line ends and six-space indent included, so a
    // change to the template's layout breaks this check even when the order is right.
    QVERIFY(
        opf.contains(QLatin1String("<itemref idref=\"front_matter\"/>\r\n      <itemref idref=\"nav\"/>\r\n"
                                   "      <itemref idref=\"chap1\"/>")));
    QVERIFY(opf.contains(QLatin1String("id=\"cover\" media-type=\"image/jpeg\" properties=\"cover-image\"")));
    // The cover is the book's only picture.
    QCOMPARE(metaValues(opf, QStringLiteral("schema:accessMode")), QStringList{"textual"});
    // This row names no certifier, so no conformance claim is made (certifierAndSummary shows the
    // other case).
    QVERIFY(!opf.contains(QLatin1String("dcterms:conformsTo")));

    // The NCX names no DTD in an EPUB 3 book and speaks the book's language.
    const QString ncx = p.document(QStringLiteral("toc.ncx"));
    QVERIFY(!ncx.contains(QLatin1String("<!DOCTYPE")));
    QVERIFY(ncx.contains(QLatin1String("version=\"2005-1\" xml:lang=\"de-AT\">")));

    const QString nav = p.document(QStringLiteral("content/nav.xhtml"));
    // Six links follow the book from the cover to the end matter, then a second list of four; the
    // chapter 2 label is its heading's text with the italic flattened and the entity decoded.
    QCOMPARE(elementTexts(nav, QStringLiteral("a"), &error),
             (QStringList{"Cover", "Title Page", "Front Matter", "Chapter 1", "Part 1 > Arrival",
                          "End Matter", "Cover", "Title Page", "Contents", "Start of Content"}));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(nav.contains(QLatin1String(" lang=\"de-AT\" xml:lang=\"de-AT\">")));
}

// A full day, a month name with a year and a bare year are each written at their own precision in
// year-month-day order; text with no date, or none at all, gives no dc:date element rather than an
// empty one.
void TestEpub3Build::publicationDate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("day") << "2025-03-05" << QStringList{"2025-03-05"};
    QTest::newRow("month") << "March 2025" << QStringList{"2025-03"};
    QTest::newRow("year") << "2025" << QStringList{"2025"};
    QTest::newRow("no date") << "Spring 2025" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestEpub3Build::publicationDate() {
    QFETCH(QString, typed);
    QFETCH(QStringList, written);
    Project p;
    QVERIFY(p.set(QStringLiteral("ePUB Version"), QStringLiteral("3")));
    QVERIFY(p.set(QStringLiteral("Publication Date"), typed));
    QVERIFY(p.build(simpleBook(*p.env.store, kName, 1)).completed);
    QString error;
    QCOMPARE(elementTexts(p.document(QStringLiteral("content.opf")), QStringLiteral("dc:date"), &error),
             written);
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

// Both accessibility fields are read empty first, then filled with text holding "&" and "<", which
// must be escaped in the package for the values to read back unchanged.
void TestEpub3Build::certifierAndSummary() {
    Project p;
    QVERIFY(p.set(QStringLiteral("ePUB Version"), QStringLiteral("3")));
    QVERIFY(p.build(simpleBook(*p.env.store, kName, 1)).completed);
    QString opf = p.document(QStringLiteral("content.opf"));
    // A row without a summary (the fixtures') gets the default sentence.
    QCOMPARE(metaValues(opf, QStringLiteral("schema:accessibilitySummary")),
             QStringList{defaultAccessibilitySummary()});
    QVERIFY(metaValues(opf, QStringLiteral("a11y:certifiedBy")).isEmpty());

    QVERIFY(p.set(QStringLiteral("Accessibility Summary"), QStringLiteral("Read aloud & <enlarged>.")));
    QVERIFY(p.set(QStringLiteral("Accessibility Certifier"), QStringLiteral("Vine & Co")));
    // The second build finds the first book and asks before replacing it; the queued Ok answers
    // that question.
    p.env.prompter.answers << Answer::Ok; // the question before an earlier book is replaced
    QVERIFY(p.build(simpleBook(*p.env.store, kName, 1)).completed);
    opf = p.document(QStringLiteral("content.opf"));
    QCOMPARE(metaValues(opf, QStringLiteral("schema:accessibilitySummary")),
             QStringList{"Read aloud & <enlarged>."});
    // Once a certifier is named, a conformance claim appears with it.
    QCOMPARE(metaValues(opf, QStringLiteral("dcterms:conformsTo")),
             QStringList{"EPUB Accessibility 1.1 - WCAG 2.2 Level AA"});
    QCOMPARE(metaValues(opf, QStringLiteral("a11y:certifiedBy")), QStringList{"Vine & Co"});
}

// The completion message names undescribed pictures for both versions; the accessibility metadata
// is checked for version 3 only.
void TestEpub3Build::picturesWithoutAltAreNamed_data() {
    QTest::addColumn<QString>("version");
    QTest::newRow("EPUB 3") << "3";
    QTest::newRow("2.0.1") << "2.0.1";
}

void TestEpub3Build::picturesWithoutAltAreNamed() {
    QFETCH(QString, version);
    Project p;
    QVERIFY(p.set(QStringLiteral("ePUB Version"), version));
    QVERIFY(writeJpeg(p.oebps + QStringLiteral("/images/map.jpg")));
    QVERIFY(writeJpeg(p.oebps + QStringLiteral("/images/sea.jpg")));
    EpubBook in = simpleBook(*p.env.store, kName, 3);
    // One picture gets an empty alt, one a description, and the end matter a picture with no alt
    // at all. The expected message names map.jpg under Chapter 2 and sea.jpg under End Matter:
    // empty and missing alt both count, the described use does not, and "../" is dropped from each
    // path.
    in.chapters[2].replace(
        QStringLiteral("<p>Text of chapter 2.</p>"),
        QStringLiteral("<p><img src=\"../images/map.jpg\" alt=\"\" /></p>\r\n"
                       "<p><img src=\"../images/sea.jpg\" alt=\"The sea > the land\" /></p>"));
    in.endMatter += QStringLiteral("<p><img src=\"../images/sea.jpg\" /></p>\r\n");
    QVERIFY(p.build(in).completed);
    QCOMPARE(p.env.prompter.messageTexts(),
             QStringList{kSuccess +
                         QStringLiteral("\r\n\r\nThese pictures have no alternative text for readers who "
                                        "cannot see them:\r\nChapter 2: images/map.jpg\r\n"
                                        "End Matter: images/sea.jpg")});
    // With a picture undescribed, visual joins textual as an access mode, but alternative text is
    // not claimed as a feature.
    if (version == QLatin1String("3")) {
        const QString opf = p.document(QStringLiteral("content.opf"));
        QCOMPARE(metaValues(opf, QStringLiteral("schema:accessMode")), (QStringList{"textual", "visual"}));
        QVERIFY(!metaValues(opf, QStringLiteral("schema:accessibilityFeature")).contains("alternativeText"));
    }

    // Described, the pictures give the message of old, and the book says it has alternative text.
    in.chapters[2].replace(QStringLiteral("alt=\"\""), QStringLiteral("alt=\"A map\""));
    in.endMatter.replace(QStringLiteral("sea.jpg\" />"), QStringLiteral("sea.jpg\" alt=\"Sea\" />"));
    // Ok answers the overwrite question, so the success message ends the list with nothing added
    // after it.
    p.env.prompter.clear();
    p.env.prompter.answers << Answer::Ok;
    QVERIFY(p.build(in).completed);
    QCOMPARE(p.env.prompter.messageTexts().last(), kSuccess);
    if (version == QLatin1String("3")) {
        const QString opf = p.document(QStringLiteral("content.opf"));
        QVERIFY(metaValues(opf, QStringLiteral("schema:accessibilityFeature")).contains("alternativeText"));
        // With every picture described, text alone is sufficient, as is text with pictures.
        QCOMPARE(metaValues(opf, QStringLiteral("schema:accessModeSufficient")),
                 (QStringList{"textual", "textual,visual"}));
    }
}

// A project built as EPUB 3, then rebuilt as 2.0.1 with another language: the version 3 files must
// not remain.
void TestEpub3Build::backToVersion2() {
    Project p;
    QVERIFY(p.set(QStringLiteral("ePUB Version"), QStringLiteral("3")));
    QVERIFY(p.build(simpleBook(*p.env.store, kName, 1)).completed);
    QVERIFY(QFileInfo::exists(p.content + QStringLiteral("/nav.xhtml")));

    QVERIFY(p.set(QStringLiteral("ePUB Version"), QStringLiteral("2.0.1")));
    QVERIFY(p.set(QStringLiteral("Language"), QStringLiteral("fr")));
    p.env.prompter.answers << Answer::Ok;
    const EpubBuildOutcome r = p.build(simpleBook(*p.env.store, kName, 1));
    QVERIFY(r.completed);
    // The EPUB 3 navigation document is not left for the packer to take.
    QVERIFY(!QFileInfo::exists(p.content + QStringLiteral("/nav.xhtml")));
    QVERIFY(!zipEntryNames(r.epubPath).contains(QStringLiteral("OEBPS/content/nav.xhtml")));
    const QString opf = p.document(QStringLiteral("content.opf"));
    QVERIFY(opf.contains(QLatin1String("version=\"2.0\"")));
    QVERIFY(opf.contains(QLatin1String("<dc:language>fr</dc:language>")));
    QVERIFY(!opf.contains(QLatin1String("schema:")));
    const QString ncx = p.document(QStringLiteral("toc.ncx"));
    // The 2.0.1 NCX gets its DOCTYPE back, and its xml:lang stays "en" while the package carries
    // "fr".
    QVERIFY(ncx.contains(QLatin1String("<!DOCTYPE ncx PUBLIC")));
    QVERIFY(ncx.contains(QLatin1String("xml:lang=\"en\"")));
}

// Each row names the Settings column to empty and the single message the build must then show
// before packing anything.
void TestEpub3Build::missingTemplates_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("package") << "ePUB3 Content OPF"
                             << "No 'ePUB3 Content OPF' Template found.";
    QTest::newRow("navigation") << "ePUB3 Navigation"
                                << "No 'ePUB3 Navigation' Template found.";
}

void TestEpub3Build::missingTemplates() {
    QFETCH(QString, column);
    QFETCH(QString, message);
    Project p;
    QVERIFY(p.set(QStringLiteral("ePUB Version"), QStringLiteral("3")));
    // A column name cannot be a bound parameter, so it is spliced into the statement; the empty
    // QString is bound as the value.
    QVERIFY(p.env.store->runSql(QStringLiteral("UPDATE [Settings] SET [%1] = ?").arg(column), {QString()}));
    const EpubBuildOutcome r = p.build(simpleBook(*p.env.store, kName, 1));
    QVERIFY(!r.completed);
    QCOMPARE(p.env.prompter.messageTexts(), QStringList{message});
    QVERIFY(!QFileInfo::exists(p.folder + QStringLiteral("/Garden.epub")));
}

// Until the content documents are written in their EPUB 3 form by the build itself, a book whose
// stored texts already have that form shows that what this build adds (package, navigation
// document, NCX) passes EPUBCheck.
void TestEpub3Build::validWithHtml5Documents() {
    // The first element is the program and the rest its arguments; the book's path is appended
    // when EPUBCheck runs below.
    const QStringList command = epubCheckCommand();
    QS_REQUIRE_EPUBCHECK();
    Project p;
    QVERIFY(p.set(QStringLiteral("ePUB Version"), QStringLiteral("3")));
    QVERIFY(p.set(QStringLiteral("Language"), QStringLiteral("en-GB")));
    QVERIFY(p.set(QStringLiteral("Publication Date"), QStringLiteral("5 March 2025")));
    // A certifier holding "&" and angle brackets must come out escaped for validation to pass.
    QVERIFY(p.set(QStringLiteral("Accessibility Certifier"), QStringLiteral("Vine & Co <QA>")));
    QVERIFY(writeJpeg(p.oebps + QStringLiteral("/images/Map.JPG")));
    // Builds an XHTML head in HTML5 form with the book's language and leaves the body open:
    // callers append close, except the end matter, which the build closes itself with its date
    // paragraph (see documentsAsWritten).
    auto page = [](const QString& title, const QString& body) {
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE html>\r\n"
                   "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\" "
                   "lang=\"en-GB\" xml:lang=\"en-GB\">\r\n<head>\r\n<meta charset=\"utf-8\" />\r\n<title>") +
               title + QStringLiteral("</title>\r\n</head>\r\n<body>\r\n") + body;
    };
    const QString close = QStringLiteral("\r\n</body>\r\n</html>\r\n");
    QVERIFY(p.env.store->runSql(
        QStringLiteral("UPDATE [Settings] SET [ePUB Cover Page] = ?"),
        {page("Cover", "<div><img src=\"../images/cover.jpg\" alt=\"Cover of The Garden\" /></div>") +
         close}));
    EpubBook in;
    in.projectName = kName;
    in.projectType = ProjectType::Epub;
    in.title = QStringLiteral("The Garden & <More>");
    in.author = QStringLiteral("Ann Author");
    in.publisher = QStringLiteral("Vine Press");
    in.uuid = QStringLiteral("urn:uuid:7a1c9e34-4f0b-4c3e-9a57-2f3c1d5e6b70");
    in.header = page("Title Page", "<h1>The Garden &amp; &lt;More&gt;</h1>") + close;
    in.frontMatter = page("Front Matter", "<p>Copyright 2025</p>") + close;
    in.chapters[1] = page("One", "<h2 id=\"chap1\">Part 1 &gt; <i>Arrival</i></h2>\r\n<p>Text.</p>") + close;
    in.chapters[2] =
        page("Two", "<h2 id=\"chap2\">Maps</h2>\r\n<p><img src=\"../images/Map.JPG\" alt=\"A map\" /></p>") +
        close;
    in.endMatter =
        page("End Matter", "<h2 id=\"About\">About the Author</h2>\r\n<p>Ann lives by the sea.</p>\r\n");
    const EpubBuildOutcome r = p.build(in);
    QVERIFY(r.completed);
    // Standard output and error are joined into one report, shown in full whenever a check below
    // fails.
    const ProgramRun check = runProgram(command.first(), command.mid(1) << r.epubPath);
    const QString report = QString::fromLocal8Bit(check.out + check.err);
    // Status, summary line and the absence of any WARNING or ERROR text are all required, so a
    // warning alone also fails the test.
    QVERIFY2(check.status == 0, qPrintable(report));
    QVERIFY2(report.contains(QLatin1String("No errors or warnings detected")), qPrintable(report));
    QVERIFY2(!report.contains(QLatin1String("WARNING")) && !report.contains(QLatin1String("ERROR")),
             qPrintable(report));
}

QTEST_GUILESS_MAIN(TestEpub3Build)
#include "tst_epub3build.moc"
