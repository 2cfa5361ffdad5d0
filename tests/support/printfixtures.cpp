/*
 * Fills a print project's row with a fixed book and, for the check's tests, pairs it with a copied
 * PDF and a print document written where the build writes it. storePrintBookWithMissingFont goes
 * in order: it stores the book, copies the PDF and stores its path with the caller's changes,
 * reloads the project, writes the document, and then dates the PDF after the document. Any step
 * that fails records a test failure and ends the set-up with an empty path, so no later step runs
 * on a half-made project.
 */
#include "printfixtures.h"

#include "fixtures.h"
#include "print/printbook.h"
#include "print/rtfwriter.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace qs::test {

namespace {

// Records the failure at this file and line rather than the caller's, and returns the empty path,
// so a caller can fail and return in one statement.
QString setUpFailed(const QString& why) {
    QTest::qFail(qPrintable(why), __FILE__, __LINE__);
    return {};
}

} // namespace

// Every %1 takes the same number, so chapter 3 reads "Chapter 3" and "the 3th night".
QString printChapterText(int n) {
    return QStringLiteral("\r\n\r\nChapter %1\r\n\r\n     The lantern burned low on the %1th night, and the "
                          "keeper wrote another page of the log.\r\n     Nothing else happened.\r\n")
        .arg(n);
}

void storePrintBook(TestEnv& env, const QString& name, int chapters) {
    ColumnValues values{{QStringLiteral("Title"), QStringLiteral("The Lantern Log")},
                        {QStringLiteral("Author"), QStringLiteral("Jane Example")},
                        {QStringLiteral("TrimSize"), QStringLiteral("5x8")},
                        {QStringLiteral("FontName"), QStringLiteral("Liberation Serif")},
                        {QStringLiteral("FontSize"), 11},
                        {QStringLiteral("Title FontSize"), 24},
                        {QStringLiteral("Author FontSize"), 16},
                        {QStringLiteral("Chapter Title FontSize"), 16},
                        {QStringLiteral("ShowContents"), 1},
                        {QStringLiteral("ShowHeaderText"), 1},
                        {QStringLiteral("Front Matter"), QStringLiteral("Copyright 2026 Jane Example\r\n")},
                        {QStringLiteral("End Matter"), QStringLiteral("\r\n\r\nThe End\r\n")}};
    // Columns are named Chapter1, Chapter2 and so on, up to `chapters`; 0 stores the book with no
    // chapters at all.
    for (int n = 1; n <= chapters; ++n)
        values.append({QStringLiteral("Chapter%1").arg(n), printChapterText(n)});
    // QVERIFY returns from this void function when it fails, so a caller learns of the failure
    // only through QTest::currentTestFailed.
    QVERIFY(env.store->editProjectRow(name, values));
}

QString storePrintBookWithMissingFont(TestEnv& env, const QString& name, const ColumnValues& changes) {
    storePrintBook(env, name);
    // storePrintBook cannot report back, so the test's failed state is read instead.
    if (QTest::currentTestFailed())
        return {};
    // QFile::copy does not overwrite, so a proof.pdf already in the test's folder makes the copy
    // fail.
    const QString pdf = env.root() + QStringLiteral("/proof.pdf");
    if (!QFile::copy(fixturePath(QStringLiteral("check/unembedded-font.pdf")), pdf))
        return setUpFailed(QStringLiteral("could not copy the PDF to ") + pdf);
    ColumnValues values{{QStringLiteral("PDF File Name"), pdf}};
    // The caller's changes go into the same edit as the PDF File Name.
    values.append(changes);
    if (!env.store->editProjectRow(name, values))
        return setUpFailed(QStringLiteral("could not store the PDF File Name of ") + name);
    // The project is loaded again so that the document is built from the row as just stored, the
    // caller's changes included.
    const std::optional<ProjectRecord> p = env.store->loadProject(name);
    if (!p)
        return setUpFailed(QStringLiteral("could not load project ") + name);
    // The document as the build saves it for a book that needed nothing from a first layout.
    const QString document = print::printDocumentPath(env.paths, ProjectType::Print, name);
    // The chain stops at the first failing step: an empty document path, a folder that cannot be
    // made, or a write that fails.
    if (document.isEmpty() || !QDir().mkpath(QFileInfo(document).absolutePath()) ||
        !TestEnv::writeAll(document, print::writeRtf(print::buildPrintDocument(
                                         *p, print::printLayoutFor(*env.store, *p, false)))))
        return setUpFailed(QStringLiteral("could not write the print document of ") + name);
    // Newer than the document: the PDF shows the book as it stands.
    QFile file(pdf);
    // setFileTime needs an open file, and ReadWrite opens the copy without truncating it. Dating
    // it five seconds after the document keeps the PDF newer even where file times are stored
    // coarsely.
    if (!file.open(QIODevice::ReadWrite) ||
        !file.setFileTime(QFileInfo(document).lastModified().addSecs(5), QFileDevice::FileModificationTime))
        return setUpFailed(QStringLiteral("could not date the PDF ") + pdf);
    return pdf;
}

} // namespace qs::test
