// Placing markup around a selection: positions in the CR LF form, the caret rules,
// the widget adapter, and what a click does without a target view or a tag row.
#include "markup/inserttag.h"
#include "markup/wrapselection.h"
#include "support/testenv.h"

#include <QtTest>

using namespace qs;
using namespace qs::markup;
using namespace qs::test;

namespace {

// Cases are written with markers: "[" and "]" around the selection, or "|" for a caret
// without selection; the expected text marks the caret with "|". Line ends are written
// as "~" (CR LF) so the tables stay readable.
struct Marked {
    // The text with the markers removed and each "~" already expanded, so positions count both
    // characters of every CR LF.
    QString text;
    int start = 0;
    // Stays 0 when the case marks only a caret.
    int length = 0;
};

// Each "~" becomes two characters, so the expanded text grows by one character per line end.
QString lines(QString t) {
    t.replace(QLatin1Char('~'), QLatin1String("\r\n"));
    return t;
}

// Line ends are expanded before the markers are found, so the offsets match the CR LF text. A "|"
// takes precedence over brackets. For example, "[First line~]" gives start 0 and length 12: the 10
// letters plus CR LF. The "]" is removed first so that the "[" index is still right when the "["
// is removed.
Marked parseSelection(const QString& marked) {
    QString t = lines(marked);
    Marked m;
    const qsizetype caret = t.indexOf(QLatin1Char('|'));
    if (caret >= 0) {
        m.start = int(caret);
        t.remove(caret, 1);
    } else {
        const qsizetype open = t.indexOf(QLatin1Char('['));
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        m.start = int(open);
        m.length = int(close - open - 1);
        t.remove(close, 1);
        t.remove(open, 1);
    }
    m.text = t;
    return m;
}

// The caret marker goes in before CR LF is folded back to "~", because the caret counts positions
// in the CR LF form. A bare LF is left as it is.
QString withCaret(const QString& text, int caret) {
    QString t = text;
    t.insert(caret, QLatin1Char('|'));
    t.replace(QLatin1String("\r\n"), QLatin1String("~"));
    return t;
}

} // namespace

class TestWrapSelection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wrap_data();
    void wrap();
    void nothingToInsert_data();
    void nothingToInsert();
    void longChapterUsesRealPositions();
    void widgetAdapter_data();
    void widgetAdapter();
    void clickWithoutTargetViewOnlyEmptiesClipboard();
    void missingOrEmptyRowDoesNothing();
    void targetViewByPreviousControl();
};

void TestWrapSelection::wrap_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("expected");

    QTest::newRow("pair around a word") << "One [two] three"
                                        << "<b>"
                                        << "</b>"
                                        << "One <b>two</b>| three";
    QTest::newRow("pair at the caret") << "One |two"
                                       << "<i>"
                                       << "</i>"
                                       << "One <i></i>|two";
    // An empty end text is accepted; only an empty start text means there is nothing to insert.
    QTest::newRow("single element, no end text") << "One|two"
                                                 << "<br />"
                                                 << ""
                                                 << "One<br />|two";
    // A selected trailing CR LF stays outside the tag pair. After a paragraph end, the caret skips
    // the following line ends to the start of the next line of text.
    QTest::newRow("whole line with its line end, empty line after")
        << "[First line~]~Second line~"
        << "<p class=\"indent\">"
        << "</p>"
        << "<p class=\"indent\">First line</p>~~|Second line~";
    QTest::newRow("whole line, paragraphs on consecutive lines") << "[First~]Second~"
                                                                 << "<p class=\"flush\">"
                                                                 << "</p>"
                                                                 << "<p class=\"flush\">First</p>~|Second~";
    QTest::newRow("heading end moves to the next paragraph") << "[Title]~~Body"
                                                             << "<h2>"
                                                             << "</h2>"
                                                             << "<h2>Title</h2>~~|Body";
    // No line end follows the paragraph, so the caret stays right after "</p>".
    QTest::newRow("paragraph end in the last line stays after the end text") << "~[Last]"
                                                                             << "<p>"
                                                                             << "</p>"
                                                                             << "~<p>Last</p>|";
    QTest::newRow("paragraph end before the final line end") << "[Last~]"
                                                             << "<p>"
                                                             << "</p>"
                                                             << "<p>Last</p>~|";
    // An end text that has closing tags after "</p" still moves the caret on to the next
    // paragraph.
    QTest::newRow("block quote closes with a paragraph end")
        << "[Quoted]~~Next"
        << "<blockquote><p>"
        << "</p></blockquote>"
        << "<blockquote><p>Quoted</p></blockquote>~~|Next";
    // A span closes no paragraph, so the caret stops right after "</span>", ahead of the line
    // ends.
    QTest::newRow("span end does not move on") << "[Small]~~Next"
                                               << "<span class=\"small\">"
                                               << "</span>"
                                               << "<span class=\"small\">Small</span>|~~Next";
    // Upper-case "</P>" does not count as a paragraph end, because the match keeps case.
    QTest::newRow("end tags are matched with their case") << "[Para]~~Next"
                                                          << "<P>"
                                                          << "</P>"
                                                          << "<P>Para</P>|~~Next";
    // Start and end texts that carry their own line ends split the line around an empty element.
    // In both this row and the next, the caret lands after the last line end, in front of "def".
    QTest::newRow("page break splits a line") << "abc|def"
                                              << "~<div class=\"breakhere\">"
                                              << "</div>~"
                                              << "abc~<div class=\"breakhere\"></div>~|def";
    QTest::newRow("page break with a paragraph row lands on the split text, not in the tag")
        << "abc|def"
        << "~<p class=\"breakhere\">"
        << "</p>~"
        << "abc~<p class=\"breakhere\"></p>~|def";
    // The caret stops after the end text's own line end and does not skip the line ends already in
    // the text.
    QTest::newRow("blank line at a line end") << "abc|~~def"
                                              << "~<div class=\"blank\">&#160;"
                                              << "</div>~"
                                              << "abc~<div class=\"blank\">&#160;</div>~|~~def";
    // The end tags go before the last selected CR LF. The caret then skips that CR LF and the next
    // one to reach "Three".
    QTest::newRow("several selected paragraphs: caret after the block")
        << "[One~~Two~]~Three"
        << "<blockquote><p>"
        << "</p></blockquote>"
        << "<blockquote><p>One~~Two</p></blockquote>~~|Three";
    // When only a line end is selected, the pair goes in front of it and encloses nothing.
    QTest::newRow("selection of just a line end") << "One[~]Two"
                                                  << "<b>"
                                                  << "</b>"
                                                  << "One<b></b>|~Two";
    QTest::newRow("caret at the very end") << "End|"
                                           << "<b>"
                                           << "</b>"
                                           << "End<b></b>|";
    QTest::newRow("empty text") << "|"
                                << "<b>"
                                << "</b>"
                                << "<b></b>|";
    // Only CR LF counts as a line end, so a bare LF at the end of the selection is wrapped like
    // any other character.
    QTest::newRow("lone LF at the selection end stays inside") << "[a\n]b"
                                                               << "<b>"
                                                               << "</b>"
                                                               << "<b>a\n</b>|b";
}

// The tag texts go through lines() as well, so a "~" in a start or end text means CR LF, just as
// in the input.
void TestWrapSelection::wrap() {
    QFETCH(QString, input);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    QFETCH(QString, expected);
    const Marked m = parseSelection(input);
    const std::optional<Wrapped> w =
        WrapSelection(m.text, m.start, m.length, lines(startText), lines(endText));
    QVERIFY(w.has_value());
    QCOMPARE(withCaret(w->text, w->caret), expected);
}

// Against the six characters "abcdef", start plus length must stay within 0 to 6. Both 7 + 0 and 4
// + 3 = 7 overrun, and a negative start or length is refused. The caret-at-end wrap row shows that
// the end itself is accepted.
void TestWrapSelection::nothingToInsert_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("startText");
    const QString text = QStringLiteral("abcdef");
    QTest::newRow("empty start text") << 2 << 1 << "";
    QTest::newRow("start past the end") << 7 << 0 << "<b>";
    QTest::newRow("selection past the end") << 4 << 3 << "<b>";
    QTest::newRow("negative start") << -1 << 2 << "<b>";
    QTest::newRow("negative length") << 2 << -1 << "<b>";
}

void TestWrapSelection::nothingToInsert() {
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, startText);
    QVERIFY(!WrapSelection(QStringLiteral("abcdef"), start, length, startText, QStringLiteral("</b>"))
                 .has_value());
}

// Each paragraph is 33 characters plus two CR LF, 37 in all, so "Paragraph 2500" starts at 2500 ×
// 37 = 92500. Wrapping its 9 letters adds 3 + 4 = 7 characters, which leaves the caret at start +
// 3 + 9 + 4 = start + 16.
void TestWrapSelection::longChapterUsesRealPositions() {
    // Far beyond what a 16-bit position could hold: the word is wrapped where it is.
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("Paragraph %1 of a long chapter.\r\n\r\n").arg(i, 4, 10, QLatin1Char('0'));
    const int start = int(text.indexOf(QLatin1String("Paragraph 2500")));
    QVERIFY(start > 70000);
    const std::optional<Wrapped> w =
        WrapSelection(text, start, 9, QStringLiteral("<b>"), QStringLiteral("</b>"));
    QVERIFY(w.has_value());
    QCOMPARE(w->text.mid(start - 4, 23), QStringLiteral("\r\n\r\n<b>Paragraph</b> 25"));
    QCOMPARE(w->caret, start + 16);
    QCOMPARE(w->text.size(), text.size() + 7);

    // A whole line with a paragraph tag: the caret reaches the next paragraph there too.
    const int line = int(text.indexOf(QLatin1String("Paragraph 2999")));
    const std::optional<Wrapped> p =
        WrapSelection(text, line, 33, QStringLiteral("<p>"), QStringLiteral("</p>"));
    QVERIFY(p.has_value());
    QCOMPARE(p->text.mid(line, 42), QStringLiteral("<p>Paragraph 2999 of a long chapter.</p>\r\n"));
    QCOMPARE(p->caret, p->text.size());
}

// Widget text uses bare "\n". The adapter must return that same form, with the caret counted in
// it, and a selected "\n" still counts as a whole line end.
void TestWrapSelection::widgetAdapter_data() {
    // Widget texts with "\n"; "[", "]", "|" as above. Tag texts are in the stored form.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("endText");
    QTest::addColumn<QString>("expected");
    QTest::newRow("word on a later line") << "One\n\nTwo [three]\nFour"
                                          << "<b>"
                                          << "</b>"
                                          << "One\n\nTwo <b>three</b>|\nFour";
    QTest::newRow("whole line selected with its line end")
        << "Head\n\n[Para one\n]\nPara two\n"
        << "<p class=\"indent\">"
        << "</p>"
        << "Head\n\n<p class=\"indent\">Para one</p>\n\n|Para two\n";
    QTest::newRow("page break makes its own line") << "abc|def"
                                                   << "~<div class=\"breakhere\">"
                                                   << "</div>~"
                                                   << "abc\n<div class=\"breakhere\"></div>\n|def";
    QTest::newRow("comment across lines") << "a\n[b\nc]\nd"
                                          << "~   <!-- Note"
                                          << " -->~"
                                          << "a\n\n   <!-- Noteb\nc -->\n|\nd";
}

// The markers are parsed without lines(), because widget text has no "~". The "]" index is read
// while "[" is still in the text, hence the minus one.
void TestWrapSelection::widgetAdapter() {
    QFETCH(QString, input);
    QFETCH(QString, startText);
    QFETCH(QString, endText);
    QFETCH(QString, expected);
    QString text = input;
    int start = 0, length = 0;
    if (const qsizetype caret = text.indexOf(QLatin1Char('|')); caret >= 0) {
        start = int(caret);
        text.remove(caret, 1);
    } else {
        start = int(text.indexOf(QLatin1Char('[')));
        length = int(text.indexOf(QLatin1Char(']'))) - start - 1;
        text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    }
    const std::optional<WidgetEdit> edit =
        wrapWidgetSelection(text, start, length, {lines(startText), lines(endText)});
    QVERIFY(edit.has_value());
    // No CR from the CR LF form used while wrapping may reach the widget text.
    QVERIFY(!edit->text.contains(QLatin1Char('\r')));
    QString got = edit->text;
    got.insert(edit->caret, QLatin1Char('|'));
    QCOMPARE(got, expected);
}

// A missing view still clears the clipboard once. A successful wrap clears it again and puts the
// caret at 14, the end of "one <b>two</b>". Empty tag texts are refused before the clipboard is
// touched.
void TestWrapSelection::clickWithoutTargetViewOnlyEmptiesClipboard() {
    ScriptedPrompter prompter;
    const TagTexts bold{QStringLiteral("<b>"), QStringLiteral("</b>")};
    QVERIFY(!WrapSelectionInView(bold, nullptr, prompter).has_value());
    QCOMPARE(prompter.clipboardClears, 1);

    const ViewSelection view{QStringLiteral("one two"), 4, 3};
    const std::optional<WidgetEdit> edit = WrapSelectionInView(bold, &view, prompter);
    QVERIFY(edit.has_value());
    QCOMPARE(edit->text, QStringLiteral("one <b>two</b>"));
    QCOMPARE(edit->caret, 14);
    QCOMPARE(prompter.clipboardClears, 2);

    // Nothing to insert: not even the clipboard is touched.
    QVERIFY(!WrapSelectionInView(TagTexts{}, &view, prompter).has_value());
    QCOMPARE(prompter.clipboardClears, 2);
}

// Covers a deleted row, the two user-defined rows and a name that has no row at all. Each gives
// empty texts, the wrap then does nothing, and neither the clipboard nor the prompter's messages
// change.
void TestWrapSelection::missingOrEmptyRowDoesNothing() {
    TestEnv env;
    QVERIFY(env.store->runSql(QStringLiteral("DELETE FROM [HTML Tags] WHERE [Control Name] = ?"),
                              {QStringLiteral("CmdBold")}));
    const MarkupContext context{QStringLiteral("Sample Book"), ProjectType::Epub, QStringLiteral("1"), 3, {}};
    for (const char* name : {"CmdBold", "CmdUserDef1", "CmdUserDef2", "CmdNoSuchButton"}) {
        const TagTexts texts =
            InsertTag(QString::fromLatin1(name), context, env.paths, *env.store, env.prompter);
        QVERIFY2(texts.isEmpty(), name);
        const ViewSelection view{QStringLiteral("one two"), 4, 3};
        QVERIFY(!WrapSelectionInView(texts, &view, env.prompter).has_value());
    }
    QCOMPARE(env.prompter.clipboardClears, 0);
    QVERIFY(env.prompter.messages.isEmpty());
}

// Only an exact, case-sensitive match of one of the three known names selects a view. Anything
// else, including an empty string, gives None.
void TestWrapSelection::targetViewByPreviousControl() {
    QCOMPARE(targetViewFor(QStringLiteral("Chapter")), TargetView::Chapter);
    QCOMPARE(targetViewFor(QStringLiteral("Front_Matter")), TargetView::FrontMatter);
    QCOMPARE(targetViewFor(QStringLiteral("End_Matter")), TargetView::EndMatter);
    QCOMPARE(targetViewFor(QStringLiteral("Header")), TargetView::None);
    QCOMPARE(targetViewFor(QString()), TargetView::None);
    QCOMPARE(targetViewFor(QStringLiteral("chapter")), TargetView::None);
}

QTEST_GUILESS_MAIN(TestWrapSelection)
#include "tst_wrapselection.moc"
