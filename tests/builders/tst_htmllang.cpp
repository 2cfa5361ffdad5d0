// The book's language on the <html> tag of a page put together from stored pieces.
#include "builders/htmllang.h"

#include <QtTest>

using namespace qs;

// One data-driven test of qs::withHtmlLanguage. Each row gives a page, a language and the page
// expected back.
class TestHtmlLang : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withHtmlLanguage_data();
    void withHtmlLanguage();
};

void TestHtmlLang::withHtmlLanguage_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    // The attribute goes just before the ">" of the first <html> tag, and the CR LF around the tag
    // stays.
    QTest::newRow("Kindle Header as built")
        << "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n\r\n<title>T</title>"
        << "de"
        << "<!DOCTYPE html>\r\n<html lang=\"de\">\r\n<head>\r\n\r\n<title>T</title>";
    // An empty language is written as "en", not as an empty attribute.
    QTest::newRow("empty language is English") << "<html><head></head>"
                                               << ""
                                               << "<html lang=\"en\"><head></head>";
    // The tag name matches in any case, while the attribute added is always lowercase "lang".
    QTest::newRow("tag in capitals") << "<HTML>"
                                     << "fr"
                                     << "<HTML lang=\"fr\">";
    // The attribute goes after the existing attributes, before the blank that precedes ">".
    // xml:lang does not count as lang.
    QTest::newRow("attributes kept, blank before the end")
        << "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" >"
        << "nl"
        << "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"nl\" >";
    // The end of the tag is found across a line end.
    QTest::newRow("tag over two lines") << "<html\r\n  dir=\"ltr\">"
                                        << "it"
                                        << "<html\r\n  dir=\"ltr\" lang=\"it\">";
    // A ">" inside quotes does not end the tag, so the attribute lands after the quoted value.
    QTest::newRow("quoted > in an attribute") << "<html data-x='a>b'>"
                                              << "es"
                                              << "<html data-x='a>b' lang=\"es\">";
    // A comment is skipped whole, so an <html> inside it is not the tag used.
    QTest::newRow("comment before the tag") << "<!-- <html> in a comment -->\r\n<html>"
                                            << "sv"
                                            << "<!-- <html> in a comment -->\r\n<html lang=\"sv\">";
    // The XML declaration is skipped like the comment.
    QTest::newRow("XML declaration first") << "<?xml version=\"1.0\"?><html>"
                                           << "ja"
                                           << "<?xml version=\"1.0\"?><html lang=\"ja\">";
    // The author's own language stands.
    QTest::newRow("lang already there") << "<html lang=\"en-GB\">"
                                        << "de"
                                        << "<html lang=\"en-GB\">";
    // An existing lang attribute is matched in any case and with an unquoted value.
    QTest::newRow("LANG in capitals, unquoted") << "<html LANG=cy>"
                                                << "de"
                                                << "<html LANG=cy>";
    // Pages that do not start with an <html> tag are left alone.
    QTest::newRow("no html tag") << "<p>Text</p>"
                                 << "de"
                                 << "<p>Text</p>";
    // Only the first tag counts, so the later <html> is not touched.
    QTest::newRow("another tag first") << "<head></head><html>"
                                       << "de"
                                       << "<head></head><html>";
    // The tag name must end right after "html".
    QTest::newRow("htmlx is another tag") << "<htmlx>"
                                          << "de"
                                          << "<htmlx>";
    // Without a closing ">" the page comes back unchanged.
    QTest::newRow("unclosed tag") << "<html xmlns=\"x"
                                  << "de"
                                  << "<html xmlns=\"x";
    // A comment that never closes hides everything after it.
    QTest::newRow("unclosed comment") << "<!-- <html>"
                                      << "de"
                                      << "<!-- <html>";
    QTest::newRow("empty page") << ""
                                << "de"
                                << "";
    // A stored Language that a script set by hand cannot break the tag.
    QTest::newRow("quote in the language") << "<html>"
                                           << "en\"><script>"
                                           << "<html lang=\"en&quot;>&lt;script>\">";
}

// Qualified with qs:: because the slot carries the same name as the function under test.
void TestHtmlLang::withHtmlLanguage() {
    QFETCH(QString, page);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    QCOMPARE(qs::withHtmlLanguage(page, language), expected);
}

QTEST_GUILESS_MAIN(TestHtmlLang)
#include "tst_htmllang.moc"
