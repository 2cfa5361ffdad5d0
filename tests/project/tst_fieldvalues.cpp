// The forms the Language and ePUB Version fields must have before they are stored.
#include "project/fieldvalues.h"

#include <QtTest>

using namespace qs;

class TestFieldValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void languageTag_data();
    void languageTag();
    void refusals_data();
    void refusals();
    void bookLanguageOfEmptyIsEnglish();
};

// Language tags: a 2 or 3 letter language with up to three 3-letter extended subtags, then an
// optional 4-letter script and a 2-letter or 3-digit region. Variants, singleton extensions and an
// x private-use part may follow. Case does not matter.
void TestFieldValues::languageTag_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("wellFormed");
    // The forms an author meets.
    QTest::newRow("two letters") << "en" << true;
    QTest::newRow("three letters") << "haw" << true;
    QTest::newRow("region") << "en-GB" << true;
    QTest::newRow("region, other case") << "EN-gb" << true;
    QTest::newRow("numeric region") << "es-419" << true;
    QTest::newRow("script") << "zh-Hans" << true;
    QTest::newRow("script and region") << "sr-Latn-RS" << true;
    QTest::newRow("extended language") << "zh-yue-HK" << true;
    // Three extended subtags are the most allowed, so a fourth is refused.
    QTest::newRow("three extended languages") << "zh-abc-def-ghi" << true;
    QTest::newRow("four extended languages") << "zh-abc-def-ghi-jkl" << false;
    QTest::newRow("eight-letter language") << "abcdefgh" << false;
    QTest::newRow("four-letter language") << "abcd" << false;
    QTest::newRow("nine-letter language") << "abcdefghi" << false;
    // A variant is 5 to 8 letters or digits, or a digit followed by 3 more, as 1901 is.
    QTest::newRow("variant of 5-8") << "de-CH-1901" << true;
    QTest::newRow("variant, digit and 3") << "ca-ES-valencia" << true;
    QTest::newRow("two variants") << "sl-rozaj-biske" << true;
    QTest::newRow("extension") << "en-US-u-ca-gregory" << true;
    // An extension starts with a one-letter singleton and a private-use part may follow it.
    QTest::newRow("extension then private use") << "en-a-bbb-x-a-ccc" << true;
    QTest::newRow("private use after region") << "de-CH-x-phonebk" << true;
    // A tag may consist of the private-use part alone, whether the x is upper or lower case.
    QTest::newRow("private use alone") << "x-whatever" << true;
    QTest::newRow("private use alone, capital X") << "X-klingon" << true;
    // What goes wrong when typed by hand.
    QTest::newRow("empty") << "" << false;
    // The grammar's 4 to 8 letter languages are reserved and none is registered: a name is refused.
    QTest::newRow("language name") << "English" << false;
    QTest::newRow("four letters") << "engl" << false;
    QTest::newRow("language name with blank") << "British English" << false;
    QTest::newRow("underscore") << "en_GB" << false;
    QTest::newRow("leading blank") << " en" << false;
    QTest::newRow("trailing hyphen") << "en-" << false;
    QTest::newRow("leading hyphen") << "-en" << false;
    QTest::newRow("doubled hyphen") << "en--GB" << false;
    QTest::newRow("one letter") << "e" << false;
    QTest::newRow("digits as language") << "12" << false;
    QTest::newRow("three-letter region") << "en-GBR" << true; // read as an extended language
    // A region may appear only once, so a second region-shaped subtag is refused.
    QTest::newRow("region twice") << "en-GB-US" << false;
    QTest::newRow("script after region") << "zh-TW-Hant" << false;
    QTest::newRow("two-digit region") << "es-41" << false;
    // The first 4-letter subtag is taken as the script. A second one fits neither variant form and
    // is refused.
    QTest::newRow("four-letter variant") << "de-abcd-abcd" << false;
    // An extension singleton needs at least one subtag of 2 to 8 characters after it.
    QTest::newRow("extension without subtag") << "en-a" << false;
    QTest::newRow("extension with one-letter subtag") << "en-a-b" << false;
    QTest::newRow("private use without subtag") << "en-x" << false;
    // A private-use subtag may be at most 8 characters long.
    QTest::newRow("private use subtag of nine") << "x-abcdefghi" << false;
    // Only ASCII letters count.
    QTest::newRow("letter outside ASCII") << QStringLiteral("fr-\u00c9T") << false;
    QTest::newRow("quote") << "en\"" << false;
}

void TestFieldValues::languageTag() {
    QFETCH(QString, tag);
    QFETCH(bool, wellFormed);
    QCOMPARE(isWellFormedLanguageTag(tag), wellFormed);
}

// columnValueRefusal returns an empty string to accept a value and the message to show otherwise.
void TestFieldValues::refusals_data() {
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("language tag") << "Language"
                                  << "pt-BR"
                                  << "";
    // An empty Language is accepted. bookLanguage turns it into "en".
    QTest::newRow("empty language") << "Language"
                                    << ""
                                    << "";
    QTest::newRow("ill-formed language")
        << "Language"
        << "en_GB"
        << "'en_GB' is not a language tag. Type the language as a tag such as en, en-GB, de, fr, pt-BR, ja "
           "or zh-Hans: a language code of 2 or 3 letters, then, each after a hyphen and only if needed, a "
           "script of 4 letters and a region of 2 letters or 3 digits.";
    QTest::newRow("version 3") << "ePUB Version"
                               << "3"
                               << "";
    QTest::newRow("version 2.0.1") << "ePUB Version"
                                   << "2.0.1"
                                   << "";
    // Only the exact texts "3" and "2.0.1" are taken, with no trimming, so "2" and "3 " are both
    // refused.
    QTest::newRow("version 2") << "ePUB Version"
                               << "2"
                               << "'2' is not an ePUB version: choose 3 or 2.0.1.";
    QTest::newRow("version with blank") << "ePUB Version"
                                        << "3 "
                                        << "'3 ' is not an ePUB version: choose 3 or 2.0.1.";
    // Columns other than Language and ePUB Version take any text.
    QTest::newRow("another column takes any text") << "Title"
                                                   << "en_GB"
                                                   << "";
}

void TestFieldValues::refusals() {
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QCOMPARE(columnValueRefusal(column, text), refusal);
}

// A non-empty value passes through unchanged.
void TestFieldValues::bookLanguageOfEmptyIsEnglish() {
    QCOMPARE(bookLanguage(QString()), QStringLiteral("en"));
    QCOMPARE(bookLanguage(QStringLiteral("de-AT")), QStringLiteral("de-AT"));
}

QTEST_GUILESS_MAIN(TestFieldValues)
#include "tst_fieldvalues.moc"
