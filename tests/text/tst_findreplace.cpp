// Finding and replacing in a text as the boxes hold it: the three options, captures in
// replacements, patterns that are wrong or match nothing, and letters beyond Latin.
#include "text/findreplace.h"

#include <QtTest>

using namespace qs::find;

namespace {

// Builds search options from a flag string. Each of the letters c, w and r turns on one option
// when it appears anywhere in the string, so "" leaves all three off and "rw" asks for a regular
// expression matched as whole words. Any other letter is ignored.
Options opts(const QString& flags) {
    Options o;
    o.matchCase = flags.contains(u'c');
    o.wholeWords = flags.contains(u'w');
    o.regularExpression = flags.contains(u'r');
    return o;
}

// Every match as "start+length", to compare with a table's expectation in one line.
QStringList spans(const QList<Match>& matches) {
    QStringList out;
    for (const Match& m : matches)
        out << QStringLiteral("%1+%2").arg(m.start).arg(m.length);
    return out;
}

} // namespace

// Each slot with a _data partner is run once per table row by QtTest. The other slots are single
// cases: stepping from a position, a long backward search, one replacement, bad patterns and the
// empty pattern.
class TestFindReplace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void allMatches_data();
    void allMatches();
    void replaceAll_data();
    void replaceAll();
    void nextAndPreviousFromAPosition();
    void previousFarBackInALongText();
    void replacementForOneMatch();
    void invalidRegularExpression_data();
    void invalidRegularExpression();
    void emptyPatternFindsNothing();
};

void TestFindReplace::allMatches_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags"); // c: match case, w: whole words, r: regular expression
    QTest::addColumn<QStringList>("expected");

    // Positions count UTF-16 units from the start of the text. In "The theme of the day" the three
    // hits are at 0, at 4 inside theme, and at 13.
    QTest::newRow("any case") << "The theme of the day"
                              << "the"
                              << "" << QStringList{"0+3", "4+3", "13+3"};
    QTest::newRow("match case") << "The theme of the day"
                                << "the"
                                << "c" << QStringList{"4+3", "13+3"};
    // Whole words drops 4+3 because that "the" runs straight into the m of theme.
    QTest::newRow("whole words") << "The theme of the day"
                                 << "the"
                                 << "w" << QStringList{"0+3", "13+3"};
    QTest::newRow("whole words and case") << "The theme of the day"
                                          << "the"
                                          << "cw" << QStringList{"13+3"};
    // A comma, parentheses, a full stop and a hyphen each end a word, so both halves of end-end,
    // at 16 and 20, count.
    QTest::newRow("punctuation ends a word") << "end, (end) end. end-end"
                                             << "end"
                                             << "w" << QStringList{"0+3", "6+3", "11+3", "16+3", "20+3"};
    // Angle brackets end a word: "word" at 3 follows '>', while the one at 11 runs into an s and
    // is skipped.
    QTest::newRow("markup ends a word") << "<i>word</i>words"
                                        << "word"
                                        << "w" << QStringList{"3+4"};
    // An apostrophe between letters joins them, so the don of don't is no whole word and only the
    // second one, at 6, matches.
    QTest::newRow("apostrophe inside a word") << "don't don"
                                              << "don"
                                              << "w" << QStringList{"6+3"};
    QTest::newRow("typographic apostrophe inside a word") << QString::fromUtf8("don\u2019t don") << "don"
                                                          << "w" << QStringList{"6+3"};
    // Quotes at the edges of a word do end it: the straight quote leaves the word at 1 and the
    // curly ones leave it at 8.
    QTest::newRow("quotes around a word") << "'word' \u2018word\u2019"
                                          << "word"
                                          << "w" << QStringList{"1+4", "8+4"};
    // The 's after the name makes it part of a longer word, so only the bare name at 7 is found.
    QTest::newRow("possessive is another word") << "Anna's Anna"
                                                << "Anna"
                                                << "w" << QStringList{"7+4"};
    // Digits and the underscore count as word characters, so page2 and page_x hide their page and
    // only 13 matches.
    QTest::newRow("digits and underscore belong to words") << "page2 page_x page"
                                                           << "page"
                                                           << "w" << QStringList{"13+4"};
    // Without r a dot is literal, so axb at 4 is skipped.
    QTest::newRow("plain text is literal") << "a.b axb a.b"
                                           << "a.b"
                                           << "" << QStringList{"0+3", "8+3"};
    // Without r a backslash and digit are searched as they stand, two units each.
    QTest::newRow("plain backslashes are literal") << "\\1 \\1"
                                                   << "\\1"
                                                   << "" << QStringList{"0+2", "3+2"};
    // With r the same dot matches any character, so axb at 4 is now found.
    QTest::newRow("regular expression") << "a.b axb"
                                        << "a.b"
                                        << "r" << QStringList{"0+3", "4+3"};
    // Under whole words the alternation is taken as a whole: the cat inside catalog is rejected
    // and dog at 12 is accepted.
    QTest::newRow("regex alternation as whole words") << "cat catalog dog"
                                                      << "cat|dog"
                                                      << "rw" << QStringList{"0+3", "12+3"};
    // A regex dot does not cross a line break, but a \n written in the pattern does, giving 1+3
    // across it in the next row.
    QTest::newRow("dot stays on its line") << "ab\ncd"
                                           << "b.c"
                                           << "r" << QStringList{};
    QTest::newRow("line end named") << "ab\ncd"
                                    << "b\\nc"
                                    << "r" << QStringList{"1+3"};
    // ^ and $ anchor at each line, so the first and third lines match at 0 and 8 and the middle
    // one does not.
    QTest::newRow("line anchors per line") << "one\ntwo\none"
                                           << "^one$"
                                           << "r" << QStringList{"0+3", "8+3"};
    // Zero-length matches are dropped: a* on baab keeps only the run aa, at 1 with length 2.
    QTest::newRow("empty matches skipped") << "baab"
                                           << "a*"
                                           << "r" << QStringList{"1+2"};
    // A lookahead and a bare ^ match only empty spans, so nothing at all is reported for them.
    QTest::newRow("only empty matches") << "abc"
                                        << "(?=b)"
                                        << "r" << QStringList{};
    QTest::newRow("line starts only") << "a\nb"
                                      << "^"
                                      << "r" << QStringList{};
    // Case-insensitive matching covers accented Greek: all three forms match, each five units
    // long.
    QTest::newRow("Greek any case") << QString::fromUtf8("Λόγος λόγος ΛΌΓΟΣ") << QString::fromUtf8("λόγος")
                                    << "" << QStringList{"0+5", "6+5", "12+5"};
    // The longer Cyrillic word that begins with the pattern is skipped, leaving 0 and 10.
    QTest::newRow("Cyrillic whole words") << QString::fromUtf8("дом домик дом") << QString::fromUtf8("дом")
                                          << "w" << QStringList{"0+3", "10+3"};
    // é counts as a word letter, so caf sits inside café and there is no whole-word match.
    QTest::newRow("accented letter is a word letter") << QString::fromUtf8("café cafe") << "caf"
                                                      << "w" << QStringList{};
    // A combining acute accent continues the word, so the decomposed form at 0 is not a whole cafe
    // and only 6+4 matches.
    QTest::newRow("combining accent is part of the word") << QString::fromUtf8("cafe\u0301 cafe") << "cafe"
                                                          << "w" << QStringList{"6+4"};
    // \w takes ü and ï, giving über at 0 with length 4 and naïve at 5 with length 5.
    QTest::newRow("regex word class takes every letter") << QString::fromUtf8("über naïve") << "\\w+"
                                                         << "r" << QStringList{"0+4", "5+5"};
}

void TestFindReplace::allMatches() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QStringList, expected);
    const Finder finder(pattern, opts(flags));
    // The finder must be valid before matching is checked; its error text is printed when it is
    // not.
    QVERIFY2(finder.isValid(), qPrintable(finder.error()));
    QCOMPARE(spans(finder.all(text)), expected);
}

// Each row gives the text, pattern, flags and replacement, then the expected result and the number
// of replacements.
void TestFindReplace::replaceAll_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("plain") << "the cat and the hat"
                           << "the"
                           << ""
                           << "a"
                           << "a cat and a hat" << 2;
    QTest::newRow("nothing to replace") << "the cat"
                                        << "dog"
                                        << ""
                                        << "x"
                                        << "the cat" << 0;
    QTest::newRow("whole words") << "cat catalog cat"
                                 << "cat"
                                 << "w"
                                 << "dog"
                                 << "dog catalog dog" << 2;
    // Without r the replacement is literal: $1, \1 and \n stay as typed.
    QTest::newRow("plain replacement is literal") << "a b"
                                                  << "a"
                                                  << ""
                                                  << "$1\\1\\n"
                                                  << "$1\\1\\n b" << 1;
    // With r, both \N and $N insert capture N.
    QTest::newRow("captures with backslash") << "Smith, John"
                                             << "(\\w+), (\\w+)"
                                             << "r"
                                             << "\\2 \\1"
                                             << "John Smith" << 1;
    QTest::newRow("captures with dollar") << "2026-12-16"
                                          << "(\\d+)-(\\d+)-(\\d+)"
                                          << "r"
                                          << "$3.$2.$1"
                                          << "16.12.2026" << 1;
    QTest::newRow("whole match and escapes") << "ab"
                                             << "b"
                                             << "r"
                                             << "[\\0|$0|$$|\\\\|\\t]"
                                             << "a[b|b|$|\\|\t]" << 1;
    // \n in a regex replacement becomes a real line break.
    QTest::newRow("line end in replacement") << "a<br />b"
                                             << "<br />"
                                             << "r"
                                             << "\\n"
                                             << "a\nb" << 1;
    // A group that took no part and a group number beyond the pattern both insert nothing.
    QTest::newRow("missing capture is empty") << "ab"
                                              << "a(x)?b"
                                              << "r"
                                              << "[\\1\\5]"
                                              << "[]" << 1;
    // The whole-word wrapping keeps the pattern's own group numbers, so \1 still refers to (r).
    QTest::newRow("captures kept under whole words") << "red fred red"
                                                     << "(r)ed"
                                                     << "rw"
                                                     << "\\1ot"
                                                     << "rot fred rot" << 2;
    // The empty matches of a* are left alone; only aa becomes a single dash.
    QTest::newRow("empty matches not replaced") << "baab"
                                                << "a*"
                                                << "r"
                                                << "-"
                                                << "b-b" << 1;
    // Each original a becomes aa exactly once, giving four letters from two replacements.
    QTest::newRow("replacement containing the pattern") << "aa"
                                                        << "a"
                                                        << ""
                                                        << "aa"
                                                        << "aaaa" << 2;
    QTest::newRow("removal") << "<i>x</i>"
                             << "</?i>"
                             << "r"
                             << ""
                             << "x" << 2;
    QTest::newRow("across a line end") << "end\nstart"
                                       << "d\\s+s"
                                       << "r"
                                       << "d s"
                                       << "end start" << 1;
    // Case-insensitive matching folds the capital Greek word, accent included, onto the pattern.
    // The German words do not match and stay as they are.
    QTest::newRow("non-Latin any case")
        << QString::fromUtf8("Straße STRASSE ΣΟΦΊΑ σοφία") << QString::fromUtf8("σοφία") << ""
        << "x" << QString::fromUtf8("Straße STRASSE x x") << 2;
}

void TestFindReplace::replaceAll() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QFETCH(int, count);
    const Finder finder(pattern, opts(flags));
    QVERIFY2(finder.isValid(), qPrintable(finder.error()));
    // replaceAll returns the new text, the number of replacements and the span of the original
    // text that changed.
    const Replaced r = finder.replaceAll(text, replacement);
    QCOMPARE(r.text, expected);
    QCOMPARE(r.count, count);
    // The count must equal the number of matches all() finds in the original text.
    const QList<Match> matches = finder.all(text);
    QCOMPARE(matches.size(), count);
    if (count > 0) {
        // Only the span from the first match to the last changes.
        QCOMPARE(r.firstStart, matches.first().start);
        QCOMPARE(r.lastEnd, matches.last().end());
        // Text before the first match and after the last one must survive. right() counts from the
        // end of the new text because the new length may differ.
        QCOMPARE(r.text.left(r.firstStart), text.left(r.firstStart));
        QCOMPARE(r.text.right(text.size() - r.lastEnd), text.mid(r.lastEnd));
    } else {
        // With nothing replaced, firstStart is -1.
        QCOMPARE(r.firstStart, -1);
    }
}

void TestFindReplace::nextAndPreviousFromAPosition() {
    const QString text = QStringLiteral("one two one two one");
    const Finder finder(QStringLiteral("one"), Options{});
    // next returns the first match starting at or after the position. From 1 it jumps to 8, and
    // from 16 it still finds the match that begins there.
    QCOMPARE(finder.next(text, 0), (Match{0, 3}));
    QCOMPARE(finder.next(text, 1), (Match{8, 3}));
    QCOMPARE(finder.next(text, 16), (Match{16, 3}));
    QVERIFY(!finder.next(text, 17).found()); // no wrapping: that is the caller's choice
    QVERIFY(!finder.next(text, 100).found());
    // previous returns the last match starting before the position, so from 16 the match at 16 is
    // excluded and 8 is returned.
    QCOMPARE(finder.previous(text, 16), (Match{8, 3}));
    QCOMPARE(finder.previous(text, 9), (Match{8, 3})); // starts before the position, ends after it
    // From 0 no match can start before the position.
    QVERIFY(!finder.previous(text, 0).found());
    QCOMPARE(finder.previous(text, text.size()), (Match{16, 3}));

    // A whole-word search from inside a word does not take its tail for a word.
    const Finder word(QStringLiteral("one"), opts(QStringLiteral("w")));
    // From 2 the "one" inside phone is no whole word, so the match at 6 is returned; the previous
    // search from 9 likewise skips the tail of phone.
    QCOMPARE(word.next(QStringLiteral("phone one"), 2), (Match{6, 3}));
    QCOMPARE(word.previous(QStringLiteral("one phone"), 9), (Match{0, 3}));
}

void TestFindReplace::previousFarBackInALongText() {
    // The backward search widens its window step by step until it reaches the match.
    QString text = QStringLiteral("needle ");
    // The first needle takes 0 to 6. After a space, 300000 x's and another space, the second
    // needle starts at 300008.
    text += QString(300000, u'x');
    text += QStringLiteral(" needle ");
    text += QString(50000, u'y');
    const Finder finder(QStringLiteral("needle"), Options{});
    QCOMPARE(finder.previous(text, text.size()), (Match{300008, 6}));
    // Searching back from exactly 300008 must skip the match that starts there and cross all the
    // x's to reach 0.
    QCOMPARE(finder.previous(text, 300008), (Match{0, 6}));
    QCOMPARE(finder.all(text).size(), 2);
}

void TestFindReplace::replacementForOneMatch() {
    const QString text = QStringLiteral("x Doe, Jane y");
    const Finder finder(QStringLiteral("(\\w+), (\\w+)"), opts(QStringLiteral("r")));
    // The pattern needs two word runs around a comma and a space; from 0 it matches the nine units
    // starting at 2.
    const Match m = finder.next(text, 0);
    QCOMPARE(m, (Match{2, 9}));
    // replacementFor expands $N against that one match and returns only the replacement, not the
    // whole text.
    QCOMPARE(finder.replacementFor(text, m, QStringLiteral("$2 $1")), QStringLiteral("Jane Doe"));
    const Finder plain(QStringLiteral("Doe"), Options{});
    // For a plain search the replacement stays literal even when it looks like a capture.
    QCOMPARE(plain.replacementFor(text, plain.next(text, 0), QStringLiteral("$1")), QStringLiteral("$1"));
}

// Each row must be rejected as a regular expression, on its own or inside the whole-word wrapping.
void TestFindReplace::invalidRegularExpression_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("flags");
    QTest::newRow("open group") << "(abc"
                                << "r";
    QTest::newRow("open class") << "[a-"
                                << "r";
    QTest::newRow("nothing to repeat") << "*a"
                                       << "r";
    // Wrapped for whole words, the stray parenthesis would close the wrapping group.
    QTest::newRow("stray parenthesis under whole words") << "a)(b"
                                                         << "rw";
}

void TestFindReplace::invalidRegularExpression() {
    QFETCH(QString, pattern);
    QFETCH(QString, flags);
    const Finder finder(pattern, opts(flags));
    QVERIFY(!finder.isValid());
    QVERIFY2(finder.error().startsWith(QStringLiteral("The regular expression is not valid: ")),
             qPrintable(finder.error()));
    // The text holds each bad pattern literally, so the plain finder below must find it.
    const QString text = QStringLiteral("x (abc [a- *a a)(b");
    // An invalid finder finds nothing in either direction, and replaceAll hands back the text
    // unchanged with a count of zero.
    QVERIFY(!finder.next(text, 0).found());
    QVERIFY(!finder.previous(text, text.size()).found());
    QVERIFY(finder.all(text).isEmpty());
    const Replaced r = finder.replaceAll(text, QStringLiteral("z"));
    QCOMPARE(r.text, text);
    QCOMPARE(r.count, 0);

    // The same characters searched for as plain text are found as they are.
    const Finder plain(pattern, Options{});
    QVERIFY(plain.isValid());
    QVERIFY(plain.next(text, 0).found());
}

void TestFindReplace::emptyPatternFindsNothing() {
    // An empty pattern is valid but empty. It finds and replaces nothing, even with r set, where
    // an empty regex would match at every position.
    const Finder finder(QString(), opts(QStringLiteral("r")));
    QVERIFY(finder.isValid());
    QVERIFY(finder.isEmpty());
    QVERIFY(!finder.next(QStringLiteral("abc"), 0).found());
    QVERIFY(!finder.previous(QStringLiteral("abc"), 3).found());
    const Replaced r = finder.replaceAll(QStringLiteral("abc"), QStringLiteral("x"));
    QCOMPARE(r.text, QStringLiteral("abc"));
    QCOMPARE(r.count, 0);
}

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, without widgets.
QTEST_GUILESS_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
