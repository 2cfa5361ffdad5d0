// The installed tag rows against what the buttons rely on, the button group with its hints,
// and the display font size steps.
#include "markup/inserttag.h"
#include "markup/tagbuttons.h"
#include "support/testenv.h"

#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

using namespace qs;
using namespace qs::markup;
using namespace qs::test;

// QtTest runs the private slots in declaration order, each _data slot feeding its test one row at
// a time. Every test that needs a store builds its own TestEnv, so no state carries from one test
// to the next.
class TestTagRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyButtonHasARow();
    void rowsGiveWellFormedMarkup_data();
    void rowsGiveWellFormedMarkup();
    void paragraphRowsCloseWithParagraphEnd();
    void buttonGroupOrderAndHints();
    void fontSize_data();
    void fontSize();
};

// Compares the set of Control Name values in the stored rows with the set of button control names.
// A row without a button, or a button without a row, fails the comparison. With 26 buttons, the
// table must hold exactly those 26 distinct names.
void TestTagRows::everyButtonHasARow() {
    TestEnv env;
    QSet<QString> rows;
    for (const QVariantMap& row : env.store->tableRows(QStringLiteral("HTML Tags")))
        rows.insert(row.value(QStringLiteral("Control Name")).toString());
    QSet<QString> buttons;
    for (const TagButton& b : tagButtons())
        buttons.insert(b.controlName);
    QCOMPARE(buttons.size(), 26);
    QCOMPARE(rows, buttons);
    // Both user-defined names give empty tag texts from a fresh store, so a click on them has
    // nothing to insert.
    QVERIFY(tagRow(*env.store, QStringLiteral("CmdUserDef1")).isEmpty());
    QVERIFY(tagRow(*env.store, QStringLiteral("CmdUserDef2")).isEmpty());
}

// Inline rows are placed around one word inside a paragraph, and block rows around the bare line.
// The answers are queued into the prompter in order, one per question the insertion asks. The URL,
// comment and image text carry &, <, > and quotes, so the result is well formed only if they come
// out escaped.
void TestTagRows::rowsGiveWellFormedMarkup_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("block"); // wraps a whole line rather than words inside a paragraph
    QTest::addColumn<QStringList>("answers");
    const QStringList inlineRows = {"CmdBold",   "CmdItalic", "CmdUnderline",   "CmdSmall",
                                    "CmdMedium", "CmdLarge",  "CmdSuperscript", "CmdLineBreak"};
    for (const QString& n : inlineRows)
        QTest::newRow(qPrintable(n)) << n << false << QStringList();
    const QStringList blockRows = {"CmdLeft",
                                   "CmdCenter",
                                   "CmdRight",
                                   "CmdBlockQuote",
                                   "CmdAfterBlock",
                                   "CmdFlushParagraph",
                                   "CmdIndentParagraph",
                                   "CmdPageBreak",
                                   "CmdBlankLine",
                                   "CmdH1",
                                   "CmdH2",
                                   "CmdH3"};
    for (const QString& n : blockRows)
        QTest::newRow(qPrintable(n)) << n << true << QStringList();
    QTest::newRow("CmdHyperlink external")
        << "CmdHyperlink" << false << QStringList{"E", "http://example.com/?a=1&b=2"};
    QTest::newRow("CmdHyperlink internal") << "CmdHyperlink" << false << QStringList{"I", "2", "#intro"};
    QTest::newRow("CmdBookmark") << "CmdBookmark" << false << QStringList{"intro"};
    QTest::newRow("CmdComment") << "CmdComment" << true << QStringList{"Check -- the <date> & \"time\""};
    QTest::newRow("CmdInsertImage") << "CmdInsertImage" << true << QStringList{"A \"quoted\" & <odd> text"};
}

// Creates the images folder of the project named in the context and writes a picture whose name
// holds a space and an ampersand. This gives an image insertion both a destination and a file to
// pick.
void TestTagRows::rowsGiveWellFormedMarkup() {
    QFETCH(QString, name);
    QFETCH(bool, block);
    QFETCH(QStringList, answers);
    TestEnv env;
    const QString images = env.paths.dataFolder + QStringLiteral("/ePUB Projects/My Book/OEBPS/images");
    QDir().mkpath(images);
    const QString picture = env.root() + QStringLiteral("/photo & co.jpg");
    QVERIFY(TestEnv::writeAll(picture, "JPEG"));
    env.prompter.files << picture;
    for (const QString& a : answers)
        env.prompter.inputs << a;

    const MarkupContext context{QStringLiteral("My Book"), ProjectType::Epub, QStringLiteral("1"), 4, {}};
    const TagTexts texts = InsertTag(name, context, env.paths, *env.store, env.prompter);
    QVERIFY(!texts.isEmpty());
    // The prompter must have reported nothing during the insertion.
    QVERIFY(env.prompter.messages.isEmpty());

    // A chapter body as the import leaves it, with one tagged paragraph around the line.
    const QString before = QStringLiteral("<h2 id=\"chap1\">One</h2>\r\n\r\n");
    QString line = QStringLiteral("A line of text.");
    const QString after = QStringLiteral("\r\n\r\n<p>Next line.</p>\r\n");
    int start = 0, length = 0;
    QString body;
    // Traced offsets: before is 27 characters long. A block row selects from 27 for 17 characters,
    // which are the 15-character line plus its CR LF. An inline row starts at 27 + 5, past "<p>"
    // and "A ", and takes the 4 letters of "line".
    if (block) {
        body = before + line + after;
        start = int(before.size());
        length = int(line.size()) + 2; // with its line end, as a reader selects a whole line
    } else {
        body = before + QStringLiteral("<p>") + line + QStringLiteral("</p>") + after;
        start = int(before.size()) + 5; // "line"
        length = 4;
    }
    const std::optional<Wrapped> w = WrapSelection(body, start, length, texts.startText, texts.endText);
    QVERIFY(w.has_value());
    // The wrapped body goes into a minimal XHTML page that is read to the end. A parse error fails
    // the row, showing the reader's message and the wrapped text.
    const QString document =
        QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>"
                       "</head><body>\r\n") +
        w->text + QStringLiteral("</body></html>");
    QXmlStreamReader reader(document);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString() + QStringLiteral(":\n") + w->text));
}

// Each block-level row must end by closing a paragraph or a heading, the kind of end text after
// which the wrap tests expect the caret to move on to the next paragraph.
void TestTagRows::paragraphRowsCloseWithParagraphEnd() {
    TestEnv env;
    for (const char* name : {"CmdLeft", "CmdCenter", "CmdRight", "CmdBlockQuote", "CmdAfterBlock",
                             "CmdFlushParagraph", "CmdIndentParagraph", "CmdH1", "CmdH2", "CmdH3"}) {
        const TagTexts row = tagRow(*env.store, QString::fromLatin1(name));
        QVERIFY2(row.endText.startsWith(QStringLiteral("</p")) ||
                     row.endText.startsWith(QStringLiteral("</h")),
                 name);
    }
    // The tagging pass opens paragraphs with these two rows and always closes them with "</p>".
    for (const char* name : {"CmdFlushParagraph", "CmdIndentParagraph"}) {
        const TagTexts row = tagRow(*env.store, QString::fromLatin1(name));
        QVERIFY(row.startText.startsWith(QStringLiteral("<p ")));
        QCOMPARE(row.endText, QStringLiteral("</p>"));
    }
}

// Fixes the first, third and last button and demands a non-empty hint for every button. A name
// that is not a button, such as CommandTagParagraphs, gets an empty hint.
void TestTagRows::buttonGroupOrderAndHints() {
    const QList<TagButton>& b = tagButtons();
    QCOMPARE(b.size(), 26);
    QCOMPARE(b.first().controlName, QStringLiteral("CmdHyperlink"));
    QCOMPARE(b.at(2).controlName, QStringLiteral("CmdBold"));
    QCOMPARE(b.last().controlName, QStringLiteral("CmdInsertImage"));
    QCOMPARE(tagButtonHint(QStringLiteral("CmdAfterBlock")), QStringLiteral("Paragraph after Block Quote"));
    QCOMPARE(tagButtonHint(QStringLiteral("CmdUserDef2")), QStringLiteral("User-defined Tag #2"));
    QCOMPARE(tagButtonHint(QStringLiteral("CmdH1")), QStringLiteral("h1 Header"));
    QCOMPARE(tagButtonHint(QStringLiteral("CommandTagParagraphs")), QString());
    for (const TagButton& button : b)
        QVERIFY2(!button.hint.isEmpty(), qPrintable(button.controlName));
}

// A click moves one step within 8 to 18: Shift shrinks, anything else grows, and the bounds clamp
// instead of wrapping. A current size of 0 comes back unchanged in the row shown.
void TestTagRows::fontSize_data() {
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("modifier");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain click grows") << 9 << false << 10;
    QTest::newRow("up to 18") << 17 << false << 18;
    QTest::newRow("not beyond 18") << 18 << false << 18;
    QTest::newRow("shift-click from 9 gives 8") << 9 << true << 8;
    QTest::newRow("not below 8") << 8 << true << 8;
    QTest::newRow("shrinks from 18") << 18 << true << 17;
    QTest::newRow("before the first activation") << 0 << true << 0;
}

void TestTagRows::fontSize() {
    QFETCH(int, current);
    QFETCH(bool, modifier);
    QFETCH(int, expected);
    QCOMPARE(nextDisplayFontSize(current, modifier), expected);
    // Keypad stands for a held modifier other than Shift, which the second overload must treat as
    // a plain click.
    const Qt::KeyboardModifiers held = modifier ? Qt::ShiftModifier : Qt::KeypadModifier;
    QCOMPARE(nextDisplayFontSize(current, held), expected);
}

// Builds a main that creates only a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestTagRows)
#include "tst_tagrows.moc"
