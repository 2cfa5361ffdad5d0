// The typographic quote rules of the print book, for whole paragraphs and for pieces of one.
#include "print/quotes.h"

#include <QtTest>

using namespace qs::print;

// Table-driven tests of typographicQuotes: quotes() runs whole paragraphs, and pieces() runs a
// fragment together with the character before it and the text after it, so a mark split from its
// context is decided as it would be in the whole paragraph.
class TestQuotes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a raw text with the exact string typographicQuotes must return; the rows are
    // grouped by the rule they exercise.
    void quotes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Double quotes.
        QTest::newRow("dialogue") << QStringLiteral("\"Come in,\" she said.")
                                  << QStringLiteral("“Come in,” she said.");
        QTest::newRow("after a blank")
            << QStringLiteral("He said \"yes\" twice") << QStringLiteral("He said “yes” twice");
        QTest::newRow("after a tab") << QStringLiteral("\t\"x\"") << QStringLiteral("\t“x”");
        QTest::newRow("after brackets")
            << QStringLiteral("(\"a\") [\"b\"] {\"c\"}") << QStringLiteral("(“a”) [“b”] {“c”}");
        QTest::newRow("closing after punctuation") << QStringLiteral("end.\"") << QStringLiteral("end.”");
        // A double mark right after a letter closes even when a letter follows it, so a mark
        // inside a word becomes a closing one.
        QTest::newRow("closing inside a word") << QStringLiteral("a\"b") << QStringLiteral("a”b");
        // After a dash a double mark closes, while a single mark after a dash opens (see "single
        // after dashes"), so the two kinds of mark treat a dash differently.
        QTest::newRow("closing after a dash") << QStringLiteral("wait—\"") << QStringLiteral("wait—”");
        QTest::newRow("lone mark at the start") << QStringLiteral("\"") << QStringLiteral("“");
        // The first mark opens after the blank; the second follows that opening mark and closes,
        // giving an empty pair.
        QTest::newRow("two in a row") << QStringLiteral(" \"\"") << QStringLiteral(" “”");
        QTest::newRow("indented paragraph")
            << QStringLiteral("     \"Not now,\" he said") << QStringLiteral("     “Not now,” he said");
        // Nesting at the start: the single opens because nothing precedes it, the double after it
        // opens, and the single after the comma closes.
        QTest::newRow("double inside single")
            << QStringLiteral("'\"Hi,\" he said,' she said") << QStringLiteral("‘“Hi,” he said,’ she said");

        // Apostrophes inside and at the end of words.
        QTest::newRow("inside a word") << QStringLiteral("don't") << QStringLiteral("don’t");
        // Every mark between two letters becomes an apostrophe, however many a word holds.
        QTest::newRow("several in a word")
            << QStringLiteral("rock'n'roll's first") << QStringLiteral("rock’n’roll’s first");
        // A digit before the mark counts like a letter, so the mark becomes an apostrophe.
        QTest::newRow("after a digit") << QStringLiteral("the 1990's") << QStringLiteral("the 1990’s");
        // A mark after a letter at the end of a word becomes an apostrophe whatever follows: a
        // blank here, the end of the text, or a closing double in the next two rows.
        QTest::newRow("end of a word")
            << QStringLiteral("the dogs' bones") << QStringLiteral("the dogs’ bones");
        QTest::newRow("end of the text") << QStringLiteral("the dogs'") << QStringLiteral("the dogs’");
        QTest::newRow("before closing double") << QStringLiteral("\"Jones'\"") << QStringLiteral("“Jones’”");
        // After closing punctuation the mark closes; the next mark follows a blank and opens
        // again.
        QTest::newRow("after closing punctuation")
            << QStringLiteral("'Stop!' 'Why?'") << QStringLiteral("‘Stop!’ ‘Why?’");
        QTest::newRow("after a closing bracket") << QStringLiteral("'(a)'") << QStringLiteral("‘(a)’");

        // Elisions where an opening mark would stand.
        QTest::newRow("'tis") << QStringLiteral("'tis") << QStringLiteral("’tis");
        // Elision words are matched without regard to case: lower case, a capital first letter and
        // all capitals all give an apostrophe.
        QTest::newRow("'Twas capital")
            << QStringLiteral("'Twas the night") << QStringLiteral("’Twas the night");
        QTest::newRow("'TWERE upper case") << QStringLiteral("as 'TWERE") << QStringLiteral("as ’TWERE");
        QTest::newRow("'twill and 'twould")
            << QStringLiteral("'twill 'twould") << QStringLiteral("’twill ’twould");
        QTest::newRow("'em") << QStringLiteral("give 'em hell") << QStringLiteral("give ’em hell");
        QTest::newRow("'til") << QStringLiteral("wait 'til dawn") << QStringLiteral("wait ’til dawn");
        QTest::newRow("'cause") << QStringLiteral("'Cause I said so") << QStringLiteral("’Cause I said so");
        QTest::newRow("'bout") << QStringLiteral("all 'bout it") << QStringLiteral("all ’bout it");
        // The first mark is an elision before n; the second follows a letter and so becomes an
        // apostrophe too.
        QTest::newRow("'n'") << QStringLiteral("rock 'n' roll") << QStringLiteral("rock ’n’ roll");
        QTest::newRow("elision after punctuation")
            << QStringLiteral("'tis, 'em.") << QStringLiteral("’tis, ’em.");
        // A digit right after a mark that would otherwise open makes it an apostrophe, as in
        // abbreviated decades and years.
        QTest::newRow("decade") << QStringLiteral("the '90s") << QStringLiteral("the ’90s");
        QTest::newRow("year") << QStringLiteral("in '49,") << QStringLiteral("in ’49,");
        // The elision rule still applies after an opening double or a bracket, where an opening
        // single would otherwise stand.
        QTest::newRow("elision after opening double")
            << QStringLiteral("\"'Tis so\"") << QStringLiteral("“’Tis so”");
        QTest::newRow("elision after a bracket") << QStringLiteral("('twas)") << QStringLiteral("(’twas)");
        // Whole words only: a longer word is a quotation that opens.
        QTest::newRow("'tisket") << QStringLiteral("'tisket'") << QStringLiteral("‘tisket’");
        QTest::newRow("'Emma'") << QStringLiteral("'Emma,' she said") << QStringLiteral("‘Emma,’ she said");
        QTest::newRow("'till'") << QStringLiteral("'till'") << QStringLiteral("‘till’");
        QTest::newRow("long first word")
            << QStringLiteral("'Tremendous,' he said") << QStringLiteral("‘Tremendous,’ he said");
        QTest::newRow("'native'") << QStringLiteral("a 'native' word") << QStringLiteral("a ‘native’ word");

        // Opening single quotes.
        QTest::newRow("single at the start")
            << QStringLiteral("'Come in,' she said.") << QStringLiteral("‘Come in,’ she said.");
        // A single mark opens at the start, after a blank, a tab, an opening bracket, an opening
        // double or a dash.
        QTest::newRow("single after a blank")
            << QStringLiteral("He said 'yes' twice") << QStringLiteral("He said ‘yes’ twice");
        QTest::newRow("single after a tab") << QStringLiteral("\t'x'") << QStringLiteral("\t‘x’");
        QTest::newRow("single after brackets")
            << QStringLiteral("('a') ['b'] {'c'}") << QStringLiteral("(‘a’) [‘b’] {‘c’}");
        QTest::newRow("single after opening double")
            << QStringLiteral("\"'Hi,' he said\"") << QStringLiteral("“‘Hi,’ he said”");
        QTest::newRow("single after dashes")
            << QStringLiteral("wait—'no' or–'yes'") << QStringLiteral("wait—‘no’ or–‘yes’");
        QTest::newRow("lone single at the start") << QStringLiteral("'") << QStringLiteral("‘");
        // Only the character before decides: a mark between two blanks still opens.
        QTest::newRow("single before a blank") << QStringLiteral("a ' b") << QStringLiteral("a ‘ b");

        // Mixed.
        QTest::newRow("the real thing") << QStringLiteral("\"'Tis the 'real' thing,\" she said.")
                                        << QStringLiteral("“’Tis the ‘real’ thing,” she said.");
        // All rules in one sentence: opening after a blank, apostrophes between letters, an
        // elision before digits after a blank, and a closing mark after the period.
        QTest::newRow("British dialogue")
            << QStringLiteral("'I can't,' said the Keeper's son, 'not in the '90s.'")
            << QStringLiteral("‘I can’t,’ said the Keeper’s son, ‘not in the ’90s.’");
        QTest::newRow("indented") << QStringLiteral("     'Don't,' he said")
                                  << QStringLiteral("     ‘Don’t,’ he said");

        // Nothing to change.
        QTest::newRow("already typographic")
            << QStringLiteral("“x” ‘y’ don’t") << QStringLiteral("“x” ‘y’ don’t");
        QTest::newRow("no quotes") << QStringLiteral("Plain words, a dash — and (brackets).")
                                   << QStringLiteral("Plain words, a dash — and (brackets).");
        // An empty input gives an empty result.
        QTest::newRow("empty") << QString() << QString();
    }
    // Each row runs twice, without a preceding character and with std::nullopt, and both must
    // match, so leaving out the second argument behaves like a text that starts the paragraph.
    void quotes() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(typographicQuotes(text), expected);
        QCOMPARE(typographicQuotes(text, std::nullopt), expected);
    }

    // A piece of a paragraph reads the character before it (maybe a mark already made
    // typographic) and, where given, the text after it.
    void pieces_data() {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("before"); // empty: the piece starts the paragraph
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("expected");
        // An empty before stands for the start of the paragraph, so the first mark opens exactly
        // as in a whole text.
        QTest::newRow("start of the paragraph") << "'a'"
                                                << ""
                                                << ""
                                                << "‘a’";
        // A letter just before the piece makes its first mark an apostrophe, as in "dogs' bones"
        // split after the s.
        QTest::newRow("after a letter") << "' bones"
                                        << "s"
                                        << ""
                                        << "’ bones";
        QTest::newRow("after a blank") << "'yes'"
                                       << " "
                                       << ""
                                       << "‘yes’";
        QTest::newRow("after a bracket") << "'yes'"
                                         << "("
                                         << ""
                                         << "‘yes’";
        QTest::newRow("after a dash") << "'no'"
                                      << "—"
                                      << ""
                                      << "‘no’";
        // The character before may already be typographic: after an opening double, a single
        // opens.
        QTest::newRow("after an opening double") << "'"
                                                 << "“"
                                                 << ""
                                                 << "‘";
        // After a closing single another single closes as well.
        QTest::newRow("after a closing single") << "'"
                                                << "’"
                                                << ""
                                                << "’";
        // A double after an opening single opens, the nested case seen from inside the piece.
        QTest::newRow("double after an opening single") << "\"Hi\""
                                                        << "‘"
                                                        << ""
                                                        << "“Hi”";
        QTest::newRow("double after a closing double") << "\""
                                                       << "”"
                                                       << ""
                                                       << "”";
        // A double after a dash closes here too, matching the whole-paragraph rule.
        QTest::newRow("double after a dash") << "\""
                                             << "—"
                                             << ""
                                             << "”";
        QTest::newRow("elision in the piece") << "'tis"
                                              << " "
                                              << ""
                                              << "’tis";
        // The elision word lies wholly in after: the lone mark becomes an apostrophe though the
        // piece holds no letter, and only the piece itself is returned.
        QTest::newRow("elision in the next piece") << "'"
                                                   << " "
                                                   << "Tis so"
                                                   << "’";
        // The elision word is split: T in the piece and is in after, and the joined word still
        // counts as Tis.
        QTest::newRow("elision word ends in the next piece") << "'T"
                                                             << " "
                                                             << "is so"
                                                             << "’T";
        // Joined with after the word reads Tisket, longer than any elision, so the mark opens.
        QTest::newRow("longer word in the next piece") << "'"
                                                       << " "
                                                       << "Tisket"
                                                       << "‘";
        QTest::newRow("digit in the next piece") << "'"
                                                 << " "
                                                 << "90s"
                                                 << "’";
        // Before is empty, so the piece starts the paragraph, yet the mark sits between n and the
        // t in after and becomes an apostrophe.
        QTest::newRow("inside a word across pieces") << "don'"
                                                     << ""
                                                     << "t"
                                                     << "don’";
        // A straight mark in after is only read for context; the result covers the piece alone,
        // which has nothing to change.
        QTest::newRow("no quotes") << "plain"
                                   << "x"
                                   << "'"
                                   << "plain";
    }
    void pieces() {
        QFETCH(QString, piece);
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, expected);
        // Only the first character of before is passed on, and nullopt when it is empty; every row
        // gives at most one character.
        const std::optional<QChar> b = before.isEmpty() ? std::nullopt : std::optional<QChar>(before.front());
        QCOMPARE(typographicQuotes(piece, b, after), expected);
        // With no text after, the two-argument call must match the three-argument one, so leaving
        // after out is the same as passing an empty string.
        if (after.isEmpty())
            QCOMPARE(typographicQuotes(piece, b), expected);
    }
};

// Builds a main() that runs these tests under a console application, with no GUI.
QTEST_GUILESS_MAIN(TestQuotes)
#include "tst_quotes.moc"
