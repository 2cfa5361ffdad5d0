// The Print project's check: the printer's rules judged on the project's PDF while it shows the
// book as the project would print it now, else on a layout made for the check in a temporary
// folder; and in either case nothing of the project changed.
#include "print/printbook.h"
#include "print/printcheck.h"
#include "print/rtfwriter.h"
#include "support/fixtures.h"
#include "support/printfixtures.h"
#include "support/requiretool.h"
#include "support/testenv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QtTest>

using namespace qs;
using namespace qs::print;
using namespace qs::test;

namespace {

const QString kName = QStringLiteral("Lantern");

// The book of printfixtures.h in the print project kName.
void storeProject(TestEnv& env, int chapters = 26) {
    env.addProject(kName, ProjectType::Print);
    storePrintBook(env, kName, chapters);
}

ProjectRecord loaded(TestEnv& env) {
    const std::optional<ProjectRecord> p = env.store->loadProject(kName);
    return p ? *p : ProjectRecord();
}

QString documentPath(TestEnv& env) {
    return printDocumentPath(env.paths, ProjectType::Print, kName);
}

// The document as the build saves it for a book that needed nothing from a first layout.
void writeDocument(TestEnv& env, const ProjectRecord& p) {
    const QString path = documentPath(env);
    QVERIFY(!path.isEmpty());
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(TestEnv::writeAll(path, writeRtf(buildPrintDocument(p, printLayoutFor(*env.store, p, false)))));
}

void setModified(const QString& path, const QDateTime& at) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(at, QFileDevice::FileModificationTime));
}

QString describe(const QList<Finding>& findings) {
    QStringList lines;
    for (const Finding& f : findings)
        lines << formatFinding(f);
    return lines.join(QLatin1Char('\n'));
}

// Every file under the folder: its bytes' hash and its time of change.
QMap<QString, QPair<QByteArray, QDateTime>> filesUnder(const QString& folder) {
    QMap<QString, QPair<QByteArray, QDateTime>> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = it.next();
        files.insert(path, {QCryptographicHash::hash(TestEnv::readAll(path), QCryptographicHash::Sha256),
                            QFileInfo(path).lastModified()});
    }
    return files;
}

} // namespace

class TestPrintCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void unembeddedFontIsNamed();
    void ruleOnAPageIsAtThatPage();
    void currency_data();
    void currency();
    void noTrimSize();
    void cleanBookHasNoError();
    void stalePdfIsLaidOutAfresh();
    void cancelStopsTheLayout();
};

// The project's PDF File Name names a PDF (tests/data/check/unembedded-font.py made it) that meets
// every rule but one: its Helvetica is not embedded. The document beside it is current, so that PDF
// is judged as it is, and the one Error names the font.
void TestPrintCheck::unembeddedFontIsNamed() {
    TestEnv env;
    env.addProject(kName, ProjectType::Print);
    const QString pdf = storePrintBookWithMissingFont(env, kName);
    if (pdf.isEmpty())
        return; // the set-up failed and said why
    const ProjectRecord p = loaded(env);

    PrintCheckOptions options;
    // No LibreOffice may be needed: the project's own PDF is the one judged.
    options.pdf.officeProgram = QStringLiteral("/nonexistent/soffice");
    const PrintCheckResult r = checkPrintBook(*env.store, env.paths, p, options);
    QVERIFY2(!r.freshLayout, qPrintable(r.whyFresh));
    QCOMPARE(r.pdfPath, pdf);
    QVERIFY(!r.cancelled);
    QCOMPARE(r.findings.size(), 1);
    const Finding& f = r.findings.first();
    QCOMPARE(f.severity, Severity::Error);
    QCOMPARE(f.place.kind, PlaceKind::Book);
    QVERIFY2(f.message.contains(QLatin1String("'Helvetica' is not embedded")), qPrintable(f.message));
}

// The same PDF judged for a 6 x 9 in book: its 5 x 8 in pages fail the page size from page 1 on,
// and that finding is at the PDF's first page.
void TestPrintCheck::ruleOnAPageIsAtThatPage() {
    TestEnv env;
    env.addProject(kName, ProjectType::Print);
    if (storePrintBookWithMissingFont(env, kName, {{QStringLiteral("TrimSize"), QStringLiteral("6x9")}})
            .isEmpty())
        return; // the set-up failed and said why
    const ProjectRecord p = loaded(env);

    PrintCheckOptions options;
    options.pdf.officeProgram = QStringLiteral("/nonexistent/soffice");
    const PrintCheckResult r = checkPrintBook(*env.store, env.paths, p, options);
    QVERIFY2(!r.freshLayout, qPrintable(r.whyFresh));
    QCOMPARE(r.findings.size(), 2);
    const Finding& size =
        r.findings.first().place.kind == PlaceKind::ProductFile ? r.findings.first() : r.findings.last();
    QCOMPARE(size.severity, Severity::Error);
    QCOMPARE(size.place.kind, PlaceKind::ProductFile);
    QCOMPARE(size.place.page, 1);
    QVERIFY2(size.message.contains(
                 QLatin1String("page size of page 1 is 360 x 576 pt, not the trim 432 x 648 pt")),
             qPrintable(size.message));
}

// Whether the project's PDF shows the book as it would print now. The document is written as the
// build writes it, the fixture PDF put where the row says, five seconds newer; each row then
// changes one thing.
void TestPrintCheck::currency_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("why"); // empty: current
    QTest::newRow("nothing changed") << QString() << QString();
    QTest::newRow("the PDF beside the document, no PDF File Name") << QStringLiteral("beside") << QString();
    QTest::newRow("a chapter edited") << QStringLiteral("chapter") << QStringLiteral("changed");
    QTest::newRow("a chapter added") << QStringLiteral("added") << QStringLiteral("changed");
    QTest::newRow("the trim size changed") << QStringLiteral("trim") << QStringLiteral("changed");
    QTest::newRow("the font size changed") << QStringLiteral("size") << QStringLiteral("changed");
    QTest::newRow("the document saved after the PDF")
        << QStringLiteral("older") << QStringLiteral("older than the print document");
    QTest::newRow("no document") << QStringLiteral("nodocument") << QStringLiteral("document");
    QTest::newRow("no PDF") << QStringLiteral("nopdf") << QStringLiteral("no PDF");
}

void TestPrintCheck::currency() {
    QFETCH(QString, change);
    QFETCH(QString, why);
    TestEnv env;
    storeProject(env);
    writeDocument(env, loaded(env));
    const QDateTime saved = QFileInfo(documentPath(env)).lastModified();
    const QString beside =
        QFileInfo(documentPath(env)).absolutePath() + QLatin1Char('/') + kName + QStringLiteral(".pdf");
    const QString elsewhere = env.root() + QStringLiteral("/proof.pdf");
    const QString pdf = change == QLatin1String("beside") ? beside : elsewhere;
    if (change != QLatin1String("nopdf")) {
        QVERIFY(QFile::copy(fixturePath(QStringLiteral("check/unembedded-font.pdf")), pdf));
        setModified(pdf, change == QLatin1String("older") ? saved.addSecs(-60) : saved.addSecs(5));
        if (pdf == elsewhere)
            QVERIFY(env.store->editProjectRow(kName, {{QStringLiteral("PDF File Name"), pdf}}));
    }
    if (change == QLatin1String("chapter"))
        QVERIFY(env.store->editProjectRow(
            kName,
            {{QStringLiteral("Chapter7"), printChapterText(7) + QStringLiteral("     One line more.\r\n")}}));
    if (change == QLatin1String("added"))
        QVERIFY(env.store->editProjectRow(kName, {{QStringLiteral("Chapter27"), printChapterText(27)}}));
    if (change == QLatin1String("trim"))
        QVERIFY(env.store->editProjectRow(kName, {{QStringLiteral("TrimSize"), QStringLiteral("6x9")}}));
    if (change == QLatin1String("size"))
        QVERIFY(env.store->editProjectRow(kName, {{QStringLiteral("FontSize"), 12}}));
    if (change == QLatin1String("nodocument"))
        QVERIFY(QFile::remove(documentPath(env)));

    const ProjectRecord p = loaded(env);
    QCOMPARE(lastPrintPdf(env.paths, p), change == QLatin1String("nopdf") ? QString() : pdf);
    const QString said = whyPdfIsNotCurrent(*env.store, env.paths, p);
    if (why.isEmpty())
        QVERIFY2(said.isEmpty(), qPrintable(said));
    else
        QVERIFY2(said.contains(why), qPrintable(said));
}

// Without a trim size there is no page to judge against and nothing is laid out.
void TestPrintCheck::noTrimSize() {
    TestEnv env;
    storeProject(env);
    QVERIFY(env.store->editProjectRow(kName, {{QStringLiteral("TrimSize"), QString()}}));
    bool asked = false;
    PrintCheckOptions options;
    options.cancelled = [&] {
        asked = true;
        return false;
    };
    const PrintCheckResult r = checkPrintBook(*env.store, env.paths, loaded(env), options);
    QVERIFY(!asked); // no layout was begun
    QCOMPARE(r.findings.size(), 1);
    QCOMPARE(r.findings.first().severity, Severity::Error);
    QVERIFY2(r.findings.first().message.contains(QLatin1String("no trim size")),
             qPrintable(r.findings.first().message));
}

// A book the printer takes, built as the button builds it: the PDF it made is judged as it is (the
// document read back with what the layout found is the one the project makes now), and passes.
void TestPrintCheck::cleanBookHasNoError() {
    QS_REQUIRE_LIBREOFFICE();
    TestEnv env;
    storeProject(env);
    const CreateBookResult built = CreateBook(*env.store, env.paths, env.prompter, kName);
    QCOMPARE(built.pdf.status, PdfResult::Made);
    QVERIFY2(preflightPassed(built.preflight), qPrintable(built.preflightReport));
    // The saved contents show the pages LibreOffice found, which the check reads back.
    QCOMPARE(built.layout.chapterPages.size(), 26);
    QVERIFY(TestEnv::readAll(built.documentPath)
                .contains(QByteArray("PAGEREF qschapter26 \\\\h }{\\fldrslt ") +
                          QByteArray::number(built.layout.chapterPages.last()) + "}}"));

    QStringList stages;
    PrintCheckOptions options;
    options.progress = [&](const QString& stage) { stages << stage; };
    const PrintCheckResult r = checkPrintBook(*env.store, env.paths, loaded(env), options);
    QVERIFY2(!r.freshLayout, qPrintable(r.whyFresh));
    QCOMPARE(r.pdfPath, built.pdf.pdfPath);
    QVERIFY2(r.findings.isEmpty(), qPrintable(describe(r.findings)));
    QVERIFY(!stages.isEmpty());
    for (const QString& stage : stages)
        QVERIFY2(!stage.contains(QLatin1String("LibreOffice")), qPrintable(stages.join(u'\n')));
}

// The book shortened after its PDF was made: the old PDF would pass, so only a fresh layout finds
// the book too short now. The layout happens elsewhere: the project's files and row stay as they
// were, byte for byte and time for time.
void TestPrintCheck::stalePdfIsLaidOutAfresh() {
    QS_REQUIRE_LIBREOFFICE();
    TestEnv env;
    storeProject(env);
    const CreateBookResult built = CreateBook(*env.store, env.paths, env.prompter, kName);
    QCOMPARE(built.pdf.status, PdfResult::Made);
    QVERIFY2(preflightPassed(built.preflight), qPrintable(built.preflightReport));
    ColumnValues shorter;
    for (int n = 9; n <= 26; ++n)
        shorter.append({QStringLiteral("Chapter%1").arg(n), QString()});
    QVERIFY(env.store->editProjectRow(kName, shorter));

    const auto files = filesUnder(env.root());
    const QList<QVariantMap> rows = env.store->tableRows(QStringLiteral("Books"));
    QVERIFY(files.contains(built.pdf.pdfPath));

    QStringList stages;
    PrintCheckOptions options;
    options.progress = [&](const QString& stage) { stages << stage; };
    const PrintCheckResult r = checkPrintBook(*env.store, env.paths, loaded(env), options);
    QVERIFY(r.freshLayout);
    QVERIFY2(r.whyFresh.contains(QLatin1String("changed")), qPrintable(r.whyFresh));
    QVERIFY(r.pdfPath.isEmpty());
    QVERIFY(!r.cancelled);
    QVERIFY2(stages.join(u'\n').contains(QLatin1String("LibreOffice")), qPrintable(stages.join(u'\n')));

    // Eight short chapters make fewer pages than a printer binds.
    QVERIFY2(hasErrors(r.findings), qPrintable(describe(r.findings)));
    QCOMPARE(r.findings.size(), 1);
    QVERIFY2(r.findings.first().message.contains(QLatin1String("is below 24")),
             qPrintable(describe(r.findings)));

    QCOMPARE(filesUnder(env.root()), files);
    QCOMPARE(env.store->tableRows(QStringLiteral("Books")), rows);
}

// A cancel while LibreOffice lays the book out stops it: no findings, nothing of the project changed.
void TestPrintCheck::cancelStopsTheLayout() {
    QS_REQUIRE_LIBREOFFICE();
    TestEnv env;
    storeProject(env);
    const auto files = filesUnder(env.root());
    const QList<QVariantMap> rows = env.store->tableRows(QStringLiteral("Books"));

    // Asked before the layout, before LibreOffice's first run and then while it runs: the fifth
    // question comes while it runs.
    int asked = 0;
    PrintCheckOptions options;
    options.cancelled = [&] { return ++asked >= 5; };
    const PrintCheckResult r = checkPrintBook(*env.store, env.paths, loaded(env), options);
    QVERIFY(r.cancelled);
    QVERIFY(r.freshLayout);
    QVERIFY2(r.findings.isEmpty(), qPrintable(describe(r.findings)));
    QCOMPARE(asked, 5); // once told, the check asks no more
    QCOMPARE(filesUnder(env.root()), files);
    QCOMPARE(env.store->tableRows(QStringLiteral("Books")), rows);
}

QTEST_GUILESS_MAIN(TestPrintCheck)
#include "tst_printcheck.moc"
