// Which words of a book's XHTML are spelt, which dictionary serves a language, and the checker with
// the user's own words.
#include "support/requiretool.h"
#include "text/spelling.h"

#include <QtTest>

using namespace qs;

namespace {

// The words of a text as the dictionary is asked about them, joined by '|'.
QString wordsOf(const QString& text) {
    // wordText gives each word as it is checked. References inside it are already turned into
    // letters, which is why caf&eacute; appears as café in the rows.
    QStringList words;
    for (const WordSpan& w : wordsToCheckInText(text))
        words << wordText(text, w);
    return words.join(QLatin1Char('|'));
}

// Creates or truncates the file and reports success only if every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// No folder list is passed, so the result depends on the dictionaries installed on the machine.
// The tests that use it skip through QS_REQUIRE_TOOL when it is missing.
DictionaryChoice installedEnglish() {
    return chooseDictionary(QStringLiteral("en-US"));
}

} // namespace

// The word and line-state tests need no dictionary. The dictionary-choice tests build their own
// folders of files. The checker tests rely on installed Hunspell dictionaries, apart from the
// last, which writes one.
class TestSpelling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void words_data();
    void words();
    void wordPositionsInLine();
    void lineEndState_data();
    void lineEndState();
    void dictionaryChoice_data();
    void dictionaryChoice();
    void exactRegionInLaterFolder();
    void noDictionaryAtAll();
    void misspellingAndSuggestion_data();
    void misspellingAndSuggestion();
    void userWordListAddedAndReloaded();
    void userWordListWithoutLastLineBreak();
    void refusedWords_data();
    void refusedWords();
    void latin1Dictionary();
};

// Rows pair XHTML text with the words expected to be checked, joined by |; an empty string means
// no words.
void TestSpelling::words_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("words");
    QTest::newRow("plain") << "The cat sat."
                           << "The|cat|sat";
    // Tag names and attributes never give words, not even quoted values with spaces or
    // misspellings.
    QTest::newRow("tag and attribute") << "<p class=\"indent\">Once upon</p>"
                                       << "Once|upon";
    QTest::newRow("tag name alone") << "<blockquote>Hello</blockquote>"
                                    << "Hello";
    QTest::newRow("attribute value with spaces") << "<img alt=\"a red door\" src=\"x.jpg\" />Door"
                                                 << "Door";
    QTest::newRow("single-quoted value") << "<a href='teh page.htm'>link</a>"
                                         << "link";
    // A reference standing alone is skipped, while one between letters becomes part of the word.
    QTest::newRow("references between words") << "Tom &amp; Jerry &#8212; friends"
                                              << "Tom|Jerry|friends";
    QTest::newRow("reference inside a word") << "caf&eacute; au lait"
                                             << "café|au|lait";
    QTest::newRow("numeric apostrophe") << "don&#8217;t go"
                                        << "don’t|go";
    QTest::newRow("hex reference letter") << "na&#xEF;ve"
                                          << "naïve";
    // A word that would consist only of a reference is dropped.
    QTest::newRow("references alone") << "&eacute; &Eacute; &#233;"
                                      << "";
    // A bare ampersand or a less-than sign in text is not markup and does not hide the words after
    // it.
    QTest::newRow("bare ampersand") << "Fish & chips"
                                    << "Fish|chips";
    QTest::newRow("less-than in text") << "a < b and c"
                                       << "a|b|and|c";
    // Comments are skipped whole, including across LF and CR LF line ends.
    QTest::newRow("comment on its line") << "Before <!-- a note teh --> after"
                                         << "Before|after";
    QTest::newRow("comment across lines") << "Start <!-- one\ntwo three\nfour --> end"
                                          << "Start|end";
    QTest::newRow("comment across CR LF lines") << "Start <!-- one\r\ntwo\r\n--> end"
                                                << "Start|end";
    QTest::newRow("tag across lines") << "<p\nclass=\"x y\">Words</p>"
                                      << "Words";
    QTest::newRow("attribute value across lines") << "<img alt=\"a\nlong teh\" />Yes"
                                                  << "Yes";
    // An apostrophe inside a word is kept. At either end it counts as a quote and is removed, so
    // dogs' gives dogs and 'quoted' gives quoted.
    QTest::newRow("straight apostrophes") << "don't the dogs' bowl 'quoted'"
                                          << "don't|the|dogs|bowl|quoted";
    QTest::newRow("typographic apostrophes") << "o’clock the dogs’ ’tis"
                                             << "o’clock|the|dogs|tis";
    // Hyphens split words, so each part is checked on its own.
    QTest::newRow("hyphenated") << "well-known mother-in-law"
                                << "well|known|mother|in|law";
    // Numbers, and words with a digit such as 3rd, are left out.
    QTest::newRow("numbers") << "In 1984 the 3rd of 12,000"
                             << "In|the|of";
    // Web and mail addresses are left out whole, even one that holds a reference.
    QTest::newRow("web address") << "See https://example.com/page or www.example.org, now"
                                 << "See|or|now";
    QTest::newRow("mail address") << "mail me@example.com now (ann.lee@example.org)"
                                  << "mail|now";
    QTest::newRow("address with a reference") << "go http://x.com/?a=1&amp;b=2 there"
                                              << "go|there";
    QTest::newRow("non-Latin letters") << "naïve Straße Ελληνικά Москва"
                                       << "naïve|Straße|Ελληνικά|Москва";
    // A combining mark stays inside its word. A letter beyond the BMP, two UTF-16 units long, does
    // not split the word either.
    QTest::newRow("combining mark") << QStringLiteral("cafe\u0301 bar") << QStringLiteral("cafe\u0301|bar");
    QTest::newRow("letter outside the BMP")
        << QStringLiteral("x\U0001D49Cy z") << QStringLiteral("x\U0001D49Cy|z");
    // The XML declaration and the doctype give no words.
    QTest::newRow("xml declaration") << "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                     << "";
    QTest::newRow("doctype") << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                                "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">"
                             << "";
    QTest::newRow("closing tag after words") << "end.</p><p>Next"
                                             << "end|Next";
    // A tag left open by a missing > ends at the next <, so bold is still found.
    QTest::newRow("unclosed tag then a new one") << "<p class=\"a\" <b>bold</b>"
                                                 << "bold";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSpelling::words() {
    QFETCH(QString, text);
    QFETCH(QString, words);
    QCOMPARE(wordsOf(text), words);
}

void TestSpelling::wordPositionsInLine() {
    // The positions are those of the line as it stands, references included, for underlining.
    const QString line = QStringLiteral("<i>caf&eacute;</i> teh");
    LineState state = LineState::Text;
    const QList<WordSpan> words = wordsToCheck(line, state);
    QCOMPARE(words, (QList<WordSpan>{{3, 11}, {19, 3}}));
    // A complete line leaves the state as Text for the next line.
    QCOMPARE(state, LineState::Text);
}

// Each row gives a line, the state carried in from the line before, and the state the line must
// leave for the next.
void TestSpelling::lineEndState_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("text stays text") << "plain <b>words</b>" << int(LineState::Text) << int(LineState::Text);
    QTest::newRow("comment opens") << "a <!-- note" << int(LineState::Text) << int(LineState::Comment);
    QTest::newRow("comment goes on") << "still a note" << int(LineState::Comment) << int(LineState::Comment);
    QTest::newRow("comment closes") << "end --> text" << int(LineState::Comment) << int(LineState::Text);
    // Inside a comment, < opens nothing, so the line still ends in a comment.
    QTest::newRow("tag in a comment is no tag")
        << "<!-- <p" << int(LineState::Text) << int(LineState::Comment);
    QTest::newRow("tag opens") << "<p class=\"a\"" << int(LineState::Text) << int(LineState::Tag);
    QTest::newRow("value opens") << "<p class=\"a" << int(LineState::Text) << int(LineState::TagQuote);
    QTest::newRow("value closes") << "b\">text" << int(LineState::TagQuote) << int(LineState::Text);
    QTest::newRow("apostrophe value opens")
        << "<p title='a" << int(LineState::Text) << int(LineState::TagApostrophe);
    // A comment opener inside a quoted value is only value text, and the > then closes the tag
    // back to Text.
    QTest::newRow("comment opener in a value")
        << "<p title=\"<!--\">x" << int(LineState::Text) << int(LineState::Text);
}

void TestSpelling::lineEndState() {
    QFETCH(QString, line);
    QFETCH(int, before);
    QFETCH(int, after);
    // The quick pass and the full reading agree.
    QCOMPARE(int(qs::lineEndState(line, LineState(before))), after);
    // markupTokens updates the state in place as it reads the line.
    LineState state = LineState(before);
    markupTokens(line, state);
    QCOMPARE(int(state), after);
}

// Rows give a language tag, the dictionary expected from the files written in the folder, and
// whether the result is a fallback.
void TestSpelling::dictionaryChoice_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fallback");
    QTest::newRow("empty is English") << ""
                                      << "en_US" << false;
    QTest::newRow("English") << "en"
                             << "en_US" << false;
    QTest::newRow("British English") << "en-GB"
                                     << "en_GB" << false;
    QTest::newRow("letter case of the tag") << "EN-gb"
                                            << "en_GB" << false;
    // en-AU has no files of its own, and the expected pick is en_US rather than en_GB.
    QTest::newRow("region without a dictionary") << "en-AU"
                                                 << "en_US" << false;
    QTest::newRow("German") << "de"
                            << "de_DE" << false;
    // de_AT is present only as an affix file, so de-AT must end at de_DE.
    QTest::newRow("Austrian German") << "de-AT"
                                     << "de_DE" << false;
    // A dictionary named by the language alone serves a region that has none of its own.
    QTest::newRow("French without a region") << "fr-CA"
                                             << "fr" << false;
    QTest::newRow("any region of the language") << "es"
                                                << "es_MX" << false;
    // The script subtag is passed over, so sr-Latn-RS finds sr_RS.
    QTest::newRow("script before the region") << "sr-Latn-RS"
                                              << "sr_RS" << false;
    // A language with no dictionary, or a tag that is not a language, gives en_US with fallback
    // set.
    QTest::newRow("language not installed") << "it"
                                            << "en_US" << true;
    QTest::newRow("no language tag") << "12-ab"
                                     << "en_US" << true;
}

void TestSpelling::dictionaryChoice() {
    QFETCH(QString, language);
    QFETCH(QString, name);
    QFETCH(bool, fallback);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Only the file names take part in these rows; each file holds a single x.
    for (const char* n : {"en_US", "en_GB", "de_DE", "fr", "es_MX", "sr_RS"})
        for (const char* ext : {".aff", ".dic"})
            QVERIFY(writeFile(dir.filePath(QLatin1String(n) + QLatin1String(ext)), "x"));
    // A dictionary missing its word file is not offered.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("de_AT.aff")), "x"));
    const DictionaryChoice d = chooseDictionary(language, {dir.path()});
    QCOMPARE(d.name, name);
    QCOMPARE(d.fallback, fallback);
    // Both paths point into the given folder under the chosen name.
    QCOMPARE(d.affixFile, dir.filePath(name + QStringLiteral(".aff")));
    QCOMPARE(d.wordFile, dir.filePath(name + QStringLiteral(".dic")));
}

// An exact region in a later folder wins over a different region of the language in an earlier
// folder: en_GB in the second folder beats en_US in the first.
void TestSpelling::exactRegionInLaterFolder() {
    QTemporaryDir first, second;
    QVERIFY(first.isValid() && second.isValid());
    for (const char* ext : {".aff", ".dic"}) {
        QVERIFY(writeFile(first.filePath(QStringLiteral("en_US") + QLatin1String(ext)), "x"));
        QVERIFY(writeFile(second.filePath(QStringLiteral("en_GB") + QLatin1String(ext)), "x"));
    }
    const DictionaryChoice d = chooseDictionary(QStringLiteral("en-GB"), {first.path(), second.path()});
    QCOMPARE(d.affixFile, second.filePath(QStringLiteral("en_GB.aff")));
}

void TestSpelling::noDictionaryAtAll() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const DictionaryChoice d = chooseDictionary(QStringLiteral("de"), {dir.path()});
    // With an empty folder nothing is found, and open then fails and fills in the error.
    QVERIFY(!d.found());
    SpellChecker checker;
    QString error;
    QVERIFY(!checker.open(d, dir.filePath(QStringLiteral("Words.txt")), &error));
    QVERIFY(!error.isEmpty());
    // Without a dictionary nothing is marked.
    QVERIFY(checker.spell(QStringLiteral("qwzrtx")));
    QVERIFY(checker.suggestions(QStringLiteral("qwzrtx")).isEmpty());
}

// Each row gives a language, a word, whether it is spelt right, and a suggestion that must be
// among those offered (empty when none is checked).
void TestSpelling::misspellingAndSuggestion_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("misspelt") << "en-US"
                              << "recieve" << false << "receive";
    QTest::newRow("right") << "en-US"
                           << "receive" << true << "";
    QTest::newRow("typographic apostrophe") << "en-US"
                                            << "don’t" << true << "";
    QTest::newRow("American spelling") << "en-US"
                                       << "colour" << false << "color";
    QTest::newRow("British spelling") << "en-GB"
                                      << "colour" << true << "";
    QTest::newRow("German") << "de-DE"
                            << "Straße" << true << "";
    QTest::newRow("German misspelt") << "de-DE"
                                     << "Hauss" << false << "Haus";
}

void TestSpelling::misspellingAndSuggestion() {
    QFETCH(QString, language);
    QFETCH(QString, word);
    QFETCH(bool, right);
    QFETCH(QString, suggested);
    const DictionaryChoice d = chooseDictionary(language);
    // Skips the row unless the exact dictionary for the language is installed, not the en_US
    // fallback.
    QS_REQUIRE_TOOL(d.found() && !d.fallback, QStringLiteral("the %1 Hunspell dictionary").arg(language),
                    "scripts/install-deps.sh");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SpellChecker checker;
    // The user word list lies in an empty temporary folder, so the file does not exist yet.
    QVERIFY(checker.open(d, dir.filePath(QStringLiteral("Words.txt"))));
    QCOMPARE(checker.spell(word), right);
    QCOMPARE(checker.spell(word), right); // the second answer comes from what was seen
    const QStringList offered = checker.suggestions(word);
    // At most five suggestions are offered.
    QVERIFY(offered.size() <= 5);
    if (!suggested.isEmpty())
        QVERIFY2(offered.contains(suggested), qPrintable(offered.join(QLatin1Char(','))));
}

void TestSpelling::userWordListAddedAndReloaded() {
    const DictionaryChoice d = installedEnglish();
    QS_REQUIRE_TOOL(d.found(), "the en_US Hunspell dictionary", "scripts/install-deps.sh");
    QTemporaryDir config;
    QVERIFY(config.isValid());
    // The folder named here does not yet exist inside the temporary one; adding a word must create
    // it.
    const QString list = userWordListFile(config.filePath(QStringLiteral("Quillstead")));
    const QString name = QStringLiteral("Quillsteadia");
    {
        SpellChecker checker;
        QVERIFY(checker.open(d, list));
        // The invented name is unknown until it is added.
        QVERIFY(!checker.spell(name));
        QString error;
        QVERIFY2(checker.addWord(name, &error), qPrintable(error));
        QVERIFY(checker.spell(name));
        // The checker goes out of scope here, so the reopened one below knows only what reached
        // the file.
        QVERIFY(checker.addWord(QStringLiteral("Brekkeby")));
    }
    // The folder was made for it, and the list is plain UTF-8, one word a line.
    QCOMPARE(QFile(list).exists(), true);
    QFile f(list);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("Quillsteadia\nBrekkeby\n"));
    SpellChecker reopened;
    QVERIFY(reopened.open(d, list));
    QVERIFY(reopened.spell(name));
    QVERIFY(reopened.spell(QStringLiteral("Brekkeby")));
    // Words are matched exactly: the added name with one more letter is still wrong.
    QVERIFY(!reopened.spell(QStringLiteral("Brekkebyx")));
}

void TestSpelling::userWordListWithoutLastLineBreak() {
    const DictionaryChoice d = installedEnglish();
    QS_REQUIRE_TOOL(d.found(), "the en_US Hunspell dictionary", "scripts/install-deps.sh");
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString list = userWordListFile(config.path());
    // Written by hand in another editor: no line break at the end, a blank line, spaces around.
    QVERIFY(writeFile(list, "  Zorbleton \n\nH\xc3\xa9loise"));
    SpellChecker checker;
    QVERIFY(checker.open(d, list));
    QVERIFY(checker.spell(QStringLiteral("Zorbleton")));
    QVERIFY(checker.spell(QStringLiteral("Héloise")));
    QVERIFY(checker.addWord(QStringLiteral("Quorvan")));
    QFile f(list);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Adding a word supplies the missing final line break before the new word and leaves the
    // earlier bytes as they were.
    QCOMPARE(f.readAll(), QByteArray("  Zorbleton \n\nH\xc3\xa9loise\nQuorvan\n"));
}

// Rows that addWord must refuse: empty, blanks only, two words, or a line break.
void TestSpelling::refusedWords_data() {
    QTest::addColumn<QString>("word");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("two words") << "two words";
    QTest::newRow("line break") << "one\ntwo";
}

void TestSpelling::refusedWords() {
    QFETCH(QString, word);
    const DictionaryChoice d = installedEnglish();
    QS_REQUIRE_TOOL(d.found(), "the en_US Hunspell dictionary", "scripts/install-deps.sh");
    QTemporaryDir config;
    QVERIFY(config.isValid());
    const QString list = userWordListFile(config.path());
    SpellChecker checker;
    QVERIFY(checker.open(d, list));
    QString error;
    QVERIFY(!checker.addWord(word, &error));
    QVERIFY(!error.isEmpty());
    // A refused word does not create the list file.
    QVERIFY(!QFile::exists(list));
}

void TestSpelling::latin1Dictionary() {
    // Some dictionaries are not UTF-8: words cross to them in the encoding their affix file names.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The affix file declares ISO8859-1, and the word file lists two words in that single-byte
    // encoding.
    QVERIFY(
        writeFile(dir.filePath(QStringLiteral("xx_XX.aff")), "SET ISO8859-1\nTRY esianrtolcdugmphbyfvkwz\n"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("xx_XX.dic")), "2\ncaf\xe9\nna\xefve\n"));
    const DictionaryChoice d = chooseDictionary(QStringLiteral("xx"), {dir.path()});
    QCOMPARE(d.name, QStringLiteral("xx_XX"));
    SpellChecker checker;
    QVERIFY(checker.open(d, dir.filePath(QStringLiteral("Words.txt"))));
    QVERIFY(checker.spell(QStringLiteral("café")));
    QVERIFY(checker.spell(QStringLiteral("naïve")));
    // Matching is exact, so the word without its accent is wrong.
    QVERIFY(!checker.spell(QStringLiteral("cafe")));
    // A word the dictionary's letters cannot hold is not in it.
    QVERIFY(!checker.spell(QStringLiteral("Москва")));
    // Suggestions come back as ordinary text, so the accented word compares equal to the one
    // written here.
    QVERIFY(checker.suggestions(QStringLiteral("cafx")).contains(QStringLiteral("café")));
    // A user word whose letters the dictionary's encoding can hold is added and accepted
    // afterwards.
    QVERIFY(checker.addWord(QStringLiteral("Zoë")));
    QVERIFY(checker.spell(QStringLiteral("Zoë")));
}

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
