// The print PDF read back: a small book laid out by LibreOffice from an RTF written here (its
// pages, blank page, bookmarks and fonts), the page boxes set to the exact trim, and the byte
// rewrite of the boxes on crafted fixtures.
#include "import/wordconversion.h"
#include "print/pdflayout.h"
#include "support/requiretool.h"
#include "support/runcli.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using namespace qs;
using namespace qs::print;
using namespace qs::test;

namespace {

// A black square as an RTF picture, for a page that holds nothing but the picture.
QByteArray pictureRtf() {
    QImage square(8, 8, QImage::Format_RGB32);
    square.fill(Qt::black);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    return "{\\pict\\pngblip\\picw8\\pich8\\picwgoal1440\\pichgoal1440 " + png.toHex() + "}";
}

// Five pages of 5x8 in: a chapter, an empty page, a chapter with an italic line, a page with only
// a picture, a chapter. Each chapter title is a top-level heading, which LibreOffice turns into
// a bookmark.
QByteArray bookRtf() {
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\n"
           "\\paperw7200\\paperh11520\\margl1080\\margr1080\\margt1080\\margb1080\n"
           "\\sectd\\pgwsxn7200\\pghsxn11520\n"
           "{\\pard\\outlinelevel0\\fs36 The First Chapter\\par}\n"
           "{\\pard The keeper climbed the stairs.\\par}\n"
           "{\\pard\\pagebb\\par}\n"
           "{\\pard\\pagebb\\outlinelevel0\\fs36 The Second Chapter\\par}\n"
           "{\\pard {\\i The lamp was lit at dusk.}\\par}\n"
           "{\\pard\\pagebb " +
           pictureRtf() +
           "\\par}\n"
           "{\\pard\\pagebb\\outlinelevel0\\fs36 The Third Chapter\\par}\n"
           "{\\pard The squall passed by morning.\\par}\n"
           "}\n";
}

// The boxes taken out, so that two PDFs that differ only inside them compare equal.
QByteArray withoutBoxes(const QByteArray& pdf) {
    static const QRegularExpression box(QStringLiteral("/(Media|Crop|Trim|Bleed|Art)Box\\s*\\[[^\\]]*\\]"));
    return QString::fromLatin1(pdf).remove(box).toLatin1();
}

} // namespace

class TestPdfLayout : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_bookPdf; // made once, by the first test that needs it

    // The PDF LibreOffice makes of bookRtf(), in a profile of its own so that other LibreOffice
    // runs on the machine do not get in the way. Empty (with a failure recorded) when it fails.
    QByteArray bookPdf() {
        if (!m_bookPdf.isEmpty())
            return m_bookPdf;
        const QString rtfPath = m_dir.filePath(QStringLiteral("book.rtf"));
        QFile rtf(rtfPath);
        if (!rtf.open(QIODevice::WriteOnly) || rtf.write(bookRtf()) < 0)
            return {};
        rtf.close();
        const ProgramRun run = runProgram(
            findOfficeProgram(ConversionSettings{}),
            {QStringLiteral("-env:UserInstallation=") +
                 QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded),
             QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
             QStringLiteral("pdf"), QStringLiteral("--outdir"), m_dir.path(), rtfPath});
        QFile pdf(m_dir.filePath(QStringLiteral("book.pdf")));
        if (run.status == 0 && pdf.open(QIODevice::ReadOnly))
            m_bookPdf = pdf.readAll();
        return m_bookPdf;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void bookAsLaidOut() {
        QS_REQUIRE_LIBREOFFICE();
        const QByteArray pdf = bookPdf();
        QVERIFY2(!pdf.isEmpty(), "LibreOffice made no PDF of the book");
        const PdfLayout layout = readPdfLayout(pdf);
        QVERIFY2(layout.ok(), qPrintable(layout.error));

        QCOMPARE(layout.pageCount, 5);
        QCOMPARE(layout.pageSizes.size(), 5);
        for (const QSizeF& size : layout.pageSizes) {
            // LibreOffice may snap the height to a paper size it knows; the boxes are fitted below.
            QCOMPARE(size.width(), 360.0);
            QVERIFY2(qAbs(size.height() - 576.0) < 1.0, qPrintable(QString::number(size.height())));
        }
        QCOMPARE(layout.blankPages, QList<bool>({false, true, false, false, false}));

        QCOMPARE(layout.outline.size(), 3);
        const QStringList titles = {QStringLiteral("The First Chapter"), QStringLiteral("The Second Chapter"),
                                    QStringLiteral("The Third Chapter")};
        const QList<int> pages = {1, 3, 5};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(layout.outline[i].title, titles[i]);
            QCOMPARE(layout.outline[i].page, pages[i]);
        }

        // The roman and the italic face, whichever family stood in for Liberation Serif.
        QVERIFY2(layout.fonts.size() >= 2, qPrintable(QString::number(layout.fonts.size())));
        for (const PdfFont& font : layout.fonts) {
            QVERIFY(!font.name.isEmpty());
            QVERIFY2(font.embedded, qPrintable(font.name));
        }

        // The same from the file.
        const PdfLayout fromFile = readPdfLayout(m_dir.filePath(QStringLiteral("book.pdf")));
        QVERIFY2(fromFile.ok(), qPrintable(fromFile.error));
        QCOMPARE(fromFile.pageCount, layout.pageCount);
        QCOMPARE(fromFile.blankPages, layout.blankPages);
        QCOMPARE(fromFile.outline.size(), layout.outline.size());
    }

    // The boxes of LibreOffice's 5x8 book set to 360 x 576: every other byte stays where it was, so
    // the cross-reference table still points right, and poppler's tools read the file as before.
    void fitRealPdf() {
        QS_REQUIRE_LIBREOFFICE();
        QS_REQUIRE_PROGRAM("pdfinfo", QStringLiteral("scripts/install-deps.sh test installs poppler-utils"));
        QS_REQUIRE_PROGRAM("pdftotext",
                           QStringLiteral("scripts/install-deps.sh test installs poppler-utils"));
        const QByteArray original = bookPdf();
        QVERIFY2(!original.isEmpty(), "LibreOffice made no PDF of the book");

        QByteArray pdf = original;
        QVERIFY(fitPageBoxesToTrim(pdf, QSizeF(360, 576)) >= 0);
        QCOMPARE(pdf.size(), original.size());
        QCOMPARE(withoutBoxes(pdf), withoutBoxes(original));
        const PdfLayout layout = readPdfLayout(pdf);
        QVERIFY2(layout.ok(), qPrintable(layout.error));
        QCOMPARE(layout.pageCount, 5);
        for (const QSizeF& size : layout.pageSizes)
            QCOMPARE(size, QSizeF(360, 576));
        // A second fit finds nothing left to change.
        QByteArray again = pdf;
        QCOMPARE(fitPageBoxesToTrim(again, QSizeF(360, 576)), 0);
        QCOMPARE(again, pdf);

        const QString path = m_dir.filePath(QStringLiteral("fitted.pdf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(pdf), pdf.size());
        file.close();
        const ProgramRun info = runProgram(QStringLiteral("pdfinfo"), {path});
        QCOMPARE(info.status, 0);
        QVERIFY2(info.outText().contains(QRegularExpression(QStringLiteral("Page size:\\s+360 x 576 pts"))),
                 qPrintable(info.outText()));
        QVERIFY2(!info.errText().contains(QStringLiteral("Error")), qPrintable(info.errText()));
        const ProgramRun text =
            runProgram(QStringLiteral("pdftotext"),
                       {QStringLiteral("-f"), QStringLiteral("5"), path, QStringLiteral("-")});
        QCOMPARE(text.status, 0);
        QVERIFY2(text.outText().contains(QStringLiteral("The squall passed by morning.")),
                 qPrintable(text.outText()));
        QVERIFY2(!text.errText().contains(QStringLiteral("Error")), qPrintable(text.errText()));
    }

    void fitBoxes_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QSizeF>("trim");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QByteArray>("after");

        const QSizeF t5x8(360, 576);
        QTest::newRow("snapped height") << QByteArray("<</MediaBox[0 0 360 575.461417322835]>>") << t5x8 << 1
                                        << QByteArray("<</MediaBox[0 0 360 576.000000000000]>>");
        QTest::newRow("white space, one decimal") << QByteArray("/CropBox [ 0 0 360.0 575.5 ]") << t5x8 << 1
                                                  << QByteArray("/CropBox [ 0 0 360.0 576.0 ]");
        QTest::newRow("integer of the same length")
            << QByteArray("/TrimBox[0 0 359 575]") << t5x8 << 1 << QByteArray("/TrimBox[0 0 360 576]");
        QTest::newRow("a point and no decimals")
            << QByteArray("/ArtBox[0 0 360 575.]") << t5x8 << 1 << QByteArray("/ArtBox[0 0 360 576.]");
        QTest::newRow("corner off the origin") << QByteArray("/BleedBox[9 9.0 369 584.6]") << t5x8 << 1
                                               << QByteArray("/BleedBox[9 9.0 369 585.0]");
        QTest::newRow("both sides, every box")
            << QByteArray("/MediaBox[0 0 612.4 791.7]/CropBox[0 0 612.4 791.7]\n/MediaBox[0 0 612 792]")
            << QSizeF(612, 792) << 2
            << QByteArray("/MediaBox[0 0 612.0 792.0]/CropBox[0 0 612.0 792.0]\n/MediaBox[0 0 612 792]");
        QTest::newRow("already the trim")
            << QByteArray("/MediaBox[0 0 360 576]") << t5x8 << 0 << QByteArray("/MediaBox[0 0 360 576]");
        QTest::newRow("outside the tolerance")
            << QByteArray("/MediaBox[0 0 360 574.9]/BleedBox[0 0 378 594]") << t5x8 << 0
            << QByteArray("/MediaBox[0 0 360 574.9]/BleedBox[0 0 378 594]");
        QTest::newRow("indirect box and other names")
            << QByteArray("/MediaBox 12 0 R/MediaBoxes[0 0 360 575]/Rect[0 0 360 575]") << t5x8 << 0
            << QByteArray("/MediaBox 12 0 R/MediaBoxes[0 0 360 575]/Rect[0 0 360 575]");
        QTest::newRow("not four numbers") << QByteArray("/MediaBox[0 0 360]/CropBox[0 0 360 575 1]") << t5x8
                                          << 0 << QByteArray("/MediaBox[0 0 360]/CropBox[0 0 360 575 1]");
        // 360.5 needs five bytes where the width has three: nothing at all changes, not even the
        // first box that could be written.
        QTest::newRow("too long for its place")
            << QByteArray("/MediaBox[0 0 360.0000 575.5]/CropBox[0 0 360 576]") << QSizeF(360.5, 576) << -1
            << QByteArray("/MediaBox[0 0 360.0000 575.5]/CropBox[0 0 360 576]");
    }
    void fitBoxes() {
        QFETCH(QByteArray, before);
        QFETCH(QSizeF, trim);
        QFETCH(int, changed);
        QFETCH(QByteArray, after);
        QByteArray pdf = before;
        QCOMPARE(fitPageBoxesToTrim(pdf, trim), changed);
        QCOMPARE(pdf, after);
    }

    void unreadable() {
        const PdfLayout garbage = readPdfLayout(QByteArray("%PDF-1.4\nthis is no PDF\n%%EOF\n"));
        QVERIFY(!garbage.ok());
        QCOMPARE(garbage.pageCount, 0);
        QVERIFY(!readPdfLayout(QByteArray()).ok());

        const QString missing = m_dir.filePath(QStringLiteral("missing.pdf"));
        const PdfLayout absent = readPdfLayout(missing);
        QVERIFY(!absent.ok());
        QVERIFY2(absent.error.contains(QDir::toNativeSeparators(missing)), qPrintable(absent.error));
    }
};

QTEST_GUILESS_MAIN(TestPdfLayout)
#include "tst_pdflayout.moc"
