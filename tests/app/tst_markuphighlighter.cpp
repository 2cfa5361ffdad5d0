// The colours of the markup and the underlined misspellings in a long-text box, and the reading of
// only the blocks on view in a long one.
#include "app/markuphighlighter.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QtTest>

using namespace qs;

namespace {

// A dictionary that knows a handful of words, so that what is marked does not depend on the
// dictionaries installed.
struct SmallDictionary {
    // The temporary folder holds the dictionary files and the user word list, and QTemporaryDir
    // removes it with the struct.
    QTemporaryDir dir;
    SpellChecker checker;
    // Set only when every setup step succeeds; each test checks it with QVERIFY before it relies
    // on the checker.
    bool ready = false;
    SmallDictionary() {
        // True only when the file opens and every byte is written, so a short write fails the
        // setup.
        const auto write = [this](const char* name, const QByteArray& bytes) {
            QFile f(dir.filePath(QLatin1String(name)));
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        // The && chain stops at the first failed step. The .aff file sets UTF-8 and the .dic file
        // gives its word count, 6, then the six words, so "The", "fine", "words", "here", "Once"
        // and "upon" are known and words such as wrodz are misspelt. The dictionary for "xx" is
        // searched for only in this folder, and Words.txt there is the user word list.
        ready = dir.isValid() && write("xx_XX.aff", "SET UTF-8\n") &&
                write("xx_XX.dic", "6\nThe\nfine\nwords\nhere\nOnce\nupon\n") &&
                checker.open(chooseDictionary(QStringLiteral("xx"), {dir.path()}),
                             dir.filePath(QStringLiteral("Words.txt")));
    }
};

// Returns the highlighter's format for one character: the position is made relative to its block,
// and the first layout range covering it is taken. A character no range covers gets a default
// format, which reads as neither coloured nor underlined.
QTextCharFormat formatAt(const QTextDocument& doc, int position) {
    const QTextBlock block = doc.findBlock(position);
    const int at = position - block.position();
    for (const QTextLayout::FormatRange& r : block.layout()->formats())
        if (at >= r.start && at < r.start + r.length)
            return r.format;
    return {};
}

// A part counts as coloured when its format sets a foreground; the author's text gets none, so it
// keeps the box's colour.
bool coloured(const QTextCharFormat& f) {
    return f.hasProperty(QTextFormat::ForegroundBrush);
}
bool underlined(const QTextCharFormat& f) {
    return f.underlineStyle() == QTextCharFormat::SpellCheckUnderline;
}

} // namespace

class TestMarkupHighlighter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void partsColoured_data();
    void partsColoured();
    void misspeltWordsUnderlined_data();
    void misspeltWordsUnderlined();
    void printProjectNotColouredButChecked();
    void misspellingAt_data();
    void misspellingAt();
    void onlyBlocksOnViewAreRead();
};

// probe is found with indexOf, so its first occurrence counts: "blockquote>" finds the opening
// tag's name at 1, and "<p" finds the bracket at 0.
void TestMarkupHighlighter::partsColoured_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("probe"); // its first character is looked at
    QTest::addColumn<int>("part");
    const QString p = QStringLiteral("<p class=\"indent\">Once upon</p>");
    QTest::newRow("tag bracket") << p << "<p" << int(MarkupPart::TagBracket);
    QTest::newRow("tag name") << "<blockquote>Hi</blockquote>"
                              << "blockquote>" << int(MarkupPart::TagName);
    // The probe starts at the slash, so the slash of a closing tag is expected to belong to the
    // bracket part.
    QTest::newRow("closing tag name") << p << "/p>" << int(MarkupPart::TagBracket);
    QTest::newRow("attribute name") << p << "class" << int(MarkupPart::AttributeName);
    // The opening quote is expected to be part of the attribute value.
    QTest::newRow("attribute value quote") << p << "\"indent" << int(MarkupPart::AttributeValue);
    QTest::newRow("attribute value inside") << p << "dent\"" << int(MarkupPart::AttributeValue);
    QTest::newRow("author's text in a tag") << p << "upon" << int(MarkupPart::Text);
    QTest::newRow("named reference") << "Tom &amp; Jerry"
                                     << "amp;" << int(MarkupPart::CharacterReference);
    QTest::newRow("text after a reference") << "Tom &amp; Jerry"
                                            << "Jerry" << int(MarkupPart::Text);
    QTest::newRow("numeric reference") << "don&#8217;t"
                                       << "#8217" << int(MarkupPart::CharacterReference);
    // The comment spans two blocks, so its state must carry from the first line into the second.
    QTest::newRow("comment first line") << "Before <!-- first\nsecond --> after"
                                        << "first" << int(MarkupPart::Comment);
    QTest::newRow("comment second line") << "Before <!-- first\nsecond --> after"
                                         << "second" << int(MarkupPart::Comment);
    QTest::newRow("text before a comment") << "Before <!-- first\nsecond --> after"
                                           << "Before" << int(MarkupPart::Text);
    QTest::newRow("text after a comment") << "Before <!-- first\nsecond --> after"
                                          << "after" << int(MarkupPart::Text);
    // The tag opened on the line before is still open, so alt on the next line is an attribute
    // name.
    QTest::newRow("attribute on the tag's next line") << "<img\n  alt=\"a door\" />"
                                                      << "alt" << int(MarkupPart::AttributeName);
    QTest::newRow("plain text untouched") << "Plain words here."
                                          << "words" << int(MarkupPart::Text);
}

void TestMarkupHighlighter::partsColoured() {
    QFETCH(QString, text);
    QFETCH(QString, probe);
    QFETCH(int, part);
    QTextDocument doc;
    // The null checker leaves spell checking out, so only markup colouring is looked at.
    MarkupHighlighter h(&doc, nullptr);
    // setPlainText then rehighlight formats the whole document at once, with no view involved.
    doc.setPlainText(text);
    h.rehighlight();
    const int at = int(text.indexOf(probe));
    QVERIFY(at >= 0);
    const QTextCharFormat f = formatAt(doc, at);
    if (MarkupPart(part) == MarkupPart::Text) {
        QVERIFY(!coloured(f)); // the author's text keeps the box's colour
    } else {
        QVERIFY(coloured(f));
        // Each part must carry exactly the colour formatOf gives for it.
        QCOMPARE(f.foreground().color(), MarkupHighlighter::formatOf(MarkupPart(part)).foreground().color());
    }
    // The parts differ from one another, so that an author can tell them apart.
    QCOMPARE(underlined(f), false);
}

void TestMarkupHighlighter::misspeltWordsUnderlined_data() {
    QTest::addColumn<QString>("probe");
    QTest::addColumn<bool>("marked");
    // Probes are picked so that their first match is the intended one: "wrodz fine" skips the
    // attribute value's "wrodz" and lands on the word in the text, while "wrodz\"" lands on the
    // value.
    QTest::newRow("misspelt word") << "wrodz fine" << true;
    QTest::newRow("known word") << "fine" << false;
    QTest::newRow("capitalised known word") << "The" << false;
    // "pp " finds the opening tag's name; the closing one is followed by >, not a space.
    QTest::newRow("tag name") << "pp " << false;
    QTest::newRow("attribute name") << "clas" << false;
    QTest::newRow("attribute value") << "wrodz\"" << false;
    QTest::newRow("reference") << "ampx" << false;
    QTest::newRow("comment") << "tehh" << false;
    // "qqz" follows the comment's close on the third line, so it shows the comment state ends
    // there.
    QTest::newRow("misspelt after a comment") << "qqz" << true;
}

void TestMarkupHighlighter::misspeltWordsUnderlined() {
    QFETCH(QString, probe);
    QFETCH(bool, marked);
    SmallDictionary dictionary;
    QVERIFY(dictionary.ready);
    const QString text =
        QStringLiteral("<pp clas=\"wrodz\">The wrodz fine &ampx; words</pp>\n<!-- tehh\n --> qqz here");
    QTextDocument doc;
    MarkupHighlighter h(&doc, &dictionary.checker);
    doc.setPlainText(text);
    h.rehighlight();
    const int at = int(text.indexOf(probe));
    QVERIFY(at >= 0);
    QCOMPARE(underlined(formatAt(doc, at)), marked);
}

void TestMarkupHighlighter::printProjectNotColouredButChecked() {
    SmallDictionary dictionary;
    QVERIFY(dictionary.ready);
    const QString text = QStringLiteral("<i>The wrodz</i> &amp; fine");
    QTextDocument doc;
    MarkupHighlighter h(&doc, &dictionary.checker);
    doc.setPlainText(text);
    // No rehighlight is called here: the setters are expected to reformat the document themselves.
    h.setMarkupColouring(false);
    QVERIFY(!coloured(formatAt(doc, int(text.indexOf(QLatin1String("i>"))))));
    QVERIFY(!coloured(formatAt(doc, int(text.indexOf(QLatin1String("amp"))))));
    // With colouring off, misspelt words are still underlined.
    QVERIFY(underlined(formatAt(doc, int(text.indexOf(QLatin1String("wrodz"))))));
    // The inline elements are still no words.
    QVERIFY(!underlined(formatAt(doc, int(text.indexOf(QLatin1String("i>"))))));
    h.setMarkupColouring(true);
    QVERIFY(coloured(formatAt(doc, int(text.indexOf(QLatin1String("i>"))))));
    h.setSpellChecking(false);
    QVERIFY(!underlined(formatAt(doc, int(text.indexOf(QLatin1String("wrodz"))))));
}

// In this text the misspelt word's "c" is at 11, 16 lies inside &eacute;, 23 is the space after
// "x", 25 is in "fine", 1 is the tag name, and 35 lies in "wrodz" inside the comment.
void TestMarkupHighlighter::misspellingAt_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("word");
    // "<b>The</b> caf&eacute;x fine\n<!-- wrodz -->"
    QTest::newRow("start of a misspelt word") << 11 << "caféx";
    QTest::newRow("inside its reference") << 16 << "caféx";
    // A caret just past the word's end still finds it.
    QTest::newRow("just after it") << 23 << "caféx";
    QTest::newRow("known word") << 25 << "";
    QTest::newRow("tag name") << 1 << "";
    QTest::newRow("in a comment") << 35 << "";
}

// The word is reported with its reference decoded, "caféx", while position and length cover the
// source, 11 and 12 for "caf&eacute;x".
void TestMarkupHighlighter::misspellingAt() {
    QFETCH(int, position);
    QFETCH(QString, word);
    SmallDictionary dictionary;
    QVERIFY(dictionary.ready);
    const QString text = QStringLiteral("<b>The</b> caf&eacute;x fine\n<!-- wrodz -->");
    QTextDocument doc;
    MarkupHighlighter h(&doc, &dictionary.checker);
    doc.setPlainText(text);
    h.rehighlight();
    const auto m = h.misspellingAt(position);
    QCOMPARE(m.has_value(), !word.isEmpty());
    if (m) {
        QCOMPARE(m->word, word);
        QCOMPARE(text.mid(m->position, m->length), QStringLiteral("caf&eacute;x"));
    }
}

void TestMarkupHighlighter::onlyBlocksOnViewAreRead() {
    SmallDictionary dictionary;
    QVERIFY(dictionary.ready);
    // A long chapter whose first line opens a comment that closes near the end: the state is carried
    // through the blocks never shown.
    QStringList lines{QStringLiteral("<!-- a long note")};
    for (int i = 1; i < 3000; ++i)
        lines << QStringLiteral("<p class=\"indent\">The wrodz %1</p>").arg(i);
    lines[2990] = QStringLiteral("end of the note --> <p>The wrodz</p>");
    QPlainTextEdit box;
    // A 300-pixel-high box shows only the first lines; the window must be exposed so that repaint
    // really paints and the highlighter reads what is on view.
    box.resize(600, 300);
    MarkupHighlighter h(&box, &dictionary.checker);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setPlainText(lines.join(QLatin1Char('\n')));
    box.viewport()->repaint();
    QTextDocument& doc = *box.document();
    const auto lineStart = [&doc](int n) { return doc.findBlockByNumber(n).position(); };
    QVERIFY(coloured(formatAt(doc, lineStart(0))));
    // Far below the view, nothing has been coloured or checked yet.
    const int far = lineStart(2500) + int(lines[2500].indexOf(QLatin1String("wrodz")));
    QVERIFY(!coloured(formatAt(doc, lineStart(2500))));
    QVERIFY(!underlined(formatAt(doc, far)));

    // Scrolling to the end puts the last lines on view, and their state has to come through the
    // thousands of unpainted lines before them.
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    box.viewport()->repaint();
    const QTextCharFormat inNote = formatAt(doc, lineStart(2988) + 20);
    QCOMPARE(inNote.foreground().color(),
             MarkupHighlighter::formatOf(MarkupPart::Comment).foreground().color());
    QVERIFY(!underlined(inNote));
    const int afterNote = lineStart(2990) + int(lines[2990].indexOf(QLatin1String("wrodz")));
    QVERIFY(underlined(formatAt(doc, afterNote)));
    const int lastWord = lineStart(2999) + int(lines[2999].indexOf(QLatin1String("wrodz")));
    QVERIFY(underlined(formatAt(doc, lastWord)));
    // The first character of the last line is its < bracket, coloured as markup again once the
    // comment has closed.
    QCOMPARE(formatAt(doc, lineStart(2999)).foreground().color(),
             MarkupHighlighter::formatOf(MarkupPart::TagBracket).foreground().color());

    // Closing the note on its first line, far above the view, changes how the lines on view read.
    QTextCursor top(doc.firstBlock());
    top.movePosition(QTextCursor::EndOfBlock);
    top.insertText(QStringLiteral(" -->"));
    box.viewport()->repaint();
    QCOMPARE(formatAt(doc, lineStart(2988)).foreground().color(),
             MarkupHighlighter::formatOf(MarkupPart::TagBracket).foreground().color());
    QVERIFY(underlined(formatAt(doc, lineStart(2988) + int(lines[2988].indexOf(QLatin1String("wrodz"))))));
    QVERIFY(!coloured(formatAt(doc, lineStart(100))));
    // Typing on view is read at the next paint.
    QTextCursor typing(doc.findBlockByNumber(2999));
    typing.movePosition(QTextCursor::EndOfBlock);
    // Opening a new comment on the last line makes qqz comment text, coloured as such and not
    // spell-checked.
    typing.insertText(QStringLiteral(" <!-- qqz"));
    box.viewport()->repaint();
    const int typed = lineStart(2999) + int(doc.findBlockByNumber(2999).text().indexOf(QLatin1String("qqz")));
    QCOMPARE(formatAt(doc, typed).foreground().color(),
             MarkupHighlighter::formatOf(MarkupPart::Comment).foreground().color());
    QVERIFY(!underlined(formatAt(doc, typed)));
}

QTEST_MAIN(TestMarkupHighlighter)
#include "tst_markuphighlighter.moc"
