// Replacing a text box's text as one undo step: which part is kept, where the caret goes, and
// that the history before it stays.
#include "app/textedits.h"
#include "text/crlftext.h"

#include <QPlainTextEdit>
#include <QtTest>

using namespace qs;

class TestTextEdits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void commonEndsOf_data();
    void commonEndsOf();
    void replacementIsOneUndoStep();
    void caretGoesWhereAsked();
    void sameTextChangesNothing();
    void untouchedCharactersStayAsTheyAre();
};

void TestTextEdits::commonEndsOf_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<int>("suffix");
    QTest::newRow("insert") << "abd"
                            << "abcd" << 2 << 1;
    QTest::newRow("delete") << "abcd"
                            << "ad" << 1 << 1;
    QTest::newRow("same") << "abc"
                          << "abc" << 3 << 0;
    QTest::newRow("from empty") << ""
                                << "x" << 0 << 0;
    QTest::newRow("to empty") << "x"
                              << "" << 0 << 0;
    // The ends never overlap: "aa" -> "aaa" adds one "a" after both.
    QTest::newRow("repeat") << "aa"
                            << "aaa" << 2 << 0;
    QTest::newRow("wrap") << "a beta b"
                          << "a <b>beta</b> b" << 2 << 2;
    // The pairs share their first half; the cut goes before the pair.
    QTest::newRow("pair, same high half") << "a\U0001F600b"
                                          << "a\U0001F601b" << 1 << 1;
    // They share their second half; the cut goes after the pair.
    QTest::newRow("pair, same low half")
        << QStringLiteral("x\U0001F600") << QStringLiteral("y\U0001F200") << 0 << 0;
}

void TestTextEdits::commonEndsOf() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, prefix);
    QFETCH(int, suffix);
    const CommonEnds ends = commonEnds(before, after);
    QCOMPARE(ends.prefix, prefix);
    QCOMPARE(ends.suffix, suffix);
    // What is kept and what replaces the middle make the new text.
    QCOMPARE(before.left(ends.prefix) + after.mid(ends.prefix, after.size() - ends.prefix - ends.suffix) +
                 before.right(ends.suffix),
             after);
}

// The typing before stays undoable, the replacement is one step of its own, and Redo brings it
// back; a "\n" becomes a paragraph of the document as Return makes one.
void TestTextEdits::replacementIsOneUndoStep() {
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("one two three"));
    QVERIFY(!box.document()->isUndoAvailable());
    box.moveCursor(QTextCursor::End);
    box.insertPlainText(QStringLiteral(" four"));
    QVERIFY(replaceText(box, QStringLiteral("one\n2\nthree four")));
    QCOMPARE(box.toPlainText(), QStringLiteral("one\n2\nthree four"));
    QCOMPARE(box.document()->blockCount(), 3);
    box.undo();
    QCOMPARE(box.toPlainText(), QStringLiteral("one two three four"));
    box.undo();
    QCOMPARE(box.toPlainText(), QStringLiteral("one two three"));
    QVERIFY(!box.document()->isUndoAvailable());
    box.redo();
    box.redo();
    QCOMPARE(box.toPlainText(), QStringLiteral("one\n2\nthree four"));
}

void TestTextEdits::caretGoesWhereAsked() {
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("a beta b"));
    replaceText(box, QStringLiteral("a <b>beta</b> b"));
    QCOMPARE(box.textCursor().position(), 13); // after the replaced middle, "<b>beta</b>"
    QVERIFY(!box.textCursor().hasSelection());
    replaceText(box, QStringLiteral("a <i>beta</i> b"), 5);
    QCOMPARE(box.textCursor().position(), 5);
    replaceText(box, QStringLiteral("a"), 99);
    QCOMPARE(box.textCursor().position(), 1);
}

void TestTextEdits::sameTextChangesNothing() {
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("same"));
    int changes = 0;
    connect(&box, &QPlainTextEdit::textChanged, &box, [&] { ++changes; });
    QVERIFY(!replaceText(box, QStringLiteral("same")));
    QCOMPARE(changes, 0);
    QVERIFY(!box.document()->isUndoAvailable());
}

// The comparison is with the document's own characters: a no-break space, which toPlainText()
// would show as a blank, is neither changed nor taken for a difference.
void TestTextEdits::untouchedCharactersStayAsTheyAre() {
    QPlainTextEdit box;
    box.setPlainText(QStringLiteral("10\u00a0km to go"));
    QVERIFY(replaceText(box, QStringLiteral("10\u00a0km to <b>go</b>")));
    QCOMPARE(crlf::fromDocument(*box.document()), QStringLiteral("10\u00a0km to <b>go</b>"));
    box.undo();
    QCOMPARE(crlf::fromDocument(*box.document()), QStringLiteral("10\u00a0km to go"));
}

QTEST_MAIN(TestTextEdits)
#include "tst_textedits.moc"
