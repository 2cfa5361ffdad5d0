// The import and paragraph buttons through the window: what the boxes show afterwards and
// that the window never writes an old text back over an imported one.
#include "support/windowfixture.h"

#include "app/mainwindow.h"
#include "project/projectfolders.h"
#include "text/crlftext.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace qs;
using namespace qs::test;

// Each private slot runs once as a test, and every test builds its own WindowFixture, so no
// project or store is shared between them.
class TestMainWindowImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importShowsAndKeepsTheNewTexts();
    void tagParagraphsThenNavigationStoresTheChapter();
    void cursorNextStepsThroughParagraphs();
};

namespace {

using Fixture = WindowFixture;

// Lines end in CRLF as stored texts do; the test expects the lines after the "*E*" line, "About
// the Author" among them, in the End Matter box, and "More text here." as chapter 2.
const QByteArray kManuscript = "My Book\r\nby Someone\r\n"
                               "Chapter 1\r\nThe first line.\r\nThe second line.\r\n"
                               "Chapter 2\r\nMore text here.\r\n"
                               "*E*\r\nAbout the Author\r\nShe writes.\r\n";

} // namespace

void TestMainWindowImport::importShowsAndKeepsTheNewTexts() {
    Fixture f;
    MainWindow& w = f.open(QStringLiteral("Book"), ProjectType::Kindle,
                           {{QStringLiteral("Chapter1"), QStringLiteral("old chapter")},
                            {QStringLiteral("Front Matter"), QStringLiteral("old front")}});
    const QString file = f.env.root() + QStringLiteral("/book.txt");
    QVERIFY(TestEnv::writeAll(file, kManuscript));
    // An edit of chapter 1 that is still only on screen.
    f.get<QTabWidget>(QStringLiteral("SSTab"))->setCurrentIndex(3);
    auto* chapter = f.get<QPlainTextEdit>(QStringLiteral("Chapter"));
    chapter->setFocus();
    // The box now holds "old chapter edited", which differs from what is stored; the checks after
    // the import show that this pending edit is not written over the imported chapter.
    QTest::keyClicks(chapter, QStringLiteral(" edited"));
    // The queued path answers the window's request for a file, so the import reads the manuscript
    // written above without a dialog.
    f.env.prompter.files.enqueue(file);
    f.get<QAbstractButton>(QStringLiteral("CommandImport"))->click();
    QCOMPARE(f.env.prompter.lastMessage(), QStringLiteral("Import Complete."));
    const QString stored1 = f.env.store->projectText(QStringLiteral("Book"), QStringLiteral("Chapter1"));
    QVERIFY(stored1.contains(QStringLiteral("The first line.")));
    // The box shows LF line ends while the store keeps CRLF, so the box text is converted before
    // it is compared with the stored chapter.
    QCOMPARE(crlf::toStored(f.boxText(QStringLiteral("Chapter"))), stored1);
    QCOMPARE(f.get<QLineEdit>(QStringLiteral("ChapterNum"))->text(), QStringLiteral("1"));
    QCOMPARE(crlf::toStored(f.boxText(QStringLiteral("Front_Matter"))),
             f.env.store->projectText(QStringLiteral("Book"), QStringLiteral("Front Matter")));
    QVERIFY(f.boxText(QStringLiteral("End_Matter")).contains(QStringLiteral("About the Author")));
    // Moving on stores nothing old over the import.
    QVERIFY(w.flushPendingEdits());
    f.get<QAbstractButton>(QStringLiteral("CommandNext"))->click();
    QCOMPARE(f.env.store->projectText(QStringLiteral("Book"), QStringLiteral("Chapter1")), stored1);
    // Next loads chapter 2, which the import filled from the lines after "Chapter 2".
    QVERIFY(f.boxText(QStringLiteral("Chapter")).contains(QStringLiteral("More text here.")));
}

void TestMainWindowImport::tagParagraphsThenNavigationStoresTheChapter() {
    Fixture f;
    f.open(QStringLiteral("Book"), ProjectType::Kindle,
           {{QStringLiteral("Chapter1"),
             QStringLiteral("<h2 id=\"chap1\">One</h2>\r\nFirst para.\r\nSecond para.")},
            {QStringLiteral("Chapter2"), QStringLiteral("two")},
            {QStringLiteral("SpaceChapters"), false}});
    f.get<QTabWidget>(QStringLiteral("SSTab"))->setCurrentIndex(3);
    f.env.prompter.inputs.enqueue(QStringLiteral("I"));
    f.get<QAbstractButton>(QStringLiteral("CommandTagParagraphs"))->click();
    QCOMPARE(f.env.prompter.inputTitles.value(0), QStringLiteral("Select Final Paragraph Style . . ."));
    const QString tagged = f.boxText(QStringLiteral("Chapter"));
    QVERIFY2(tagged.contains(QStringLiteral("First para.</p>")), qPrintable(tagged));
    QVERIFY(tagged.contains(QStringLiteral("<p class=\"indent\">Second para.</p>")));
    f.get<QAbstractButton>(QStringLiteral("CommandNext"))->click();
    QCOMPARE(f.env.store->projectText(QStringLiteral("Book"), QStringLiteral("Chapter1")),
             crlf::toStored(tagged));
}

// Chapter 1 has three paragraphs split by empty lines; the caret is read after each of four clicks
// of CommandCursorNext.
void TestMainWindowImport::cursorNextStepsThroughParagraphs() {
    Fixture f;
    f.open(QStringLiteral("Book"), ProjectType::Epub,
           {{QStringLiteral("Chapter1"), QStringLiteral("ab\r\n\r\ncd\r\n\r\nef")}});
    f.get<QTabWidget>(QStringLiteral("SSTab"))->setCurrentIndex(3);
    auto* chapter = f.get<QPlainTextEdit>(QStringLiteral("Chapter"));
    QTextCursor c = chapter->textCursor();
    // Position 1 falls between "a" and "b"; in "ab\n\ncd\n\nef" the paragraphs start at 0, 4 and
    // 8, and the empty line between the first two is at 3.
    c.setPosition(1); // inside the first paragraph
    chapter->setTextCursor(c);
    auto* next = f.get<QAbstractButton>(QStringLiteral("CommandCursorNext"));
    QList<int> carets;
    // The third click finds nothing after "ef" and returns to 0; the fourth, starting from 0,
    // stops at the empty line at 3, while the first, starting from 1, went on to 4.
    for (int i = 0; i < 4; ++i) {
        next->click();
        carets << chapter->textCursor().position();
    }
    // Widget text "ab\n\ncd\n\nef": "cd", "ef", back to the start, then the start of the second line.
    QCOMPARE(carets, (QList<int>{4, 8, 0, 3}));
}

// QTEST_MAIN supplies main and the application object the widgets need; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestMainWindowImport)
#include "tst_mainwindow_import.moc"
