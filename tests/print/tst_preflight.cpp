// The printer's check of a print PDF, on layouts built here: the inside margin a page count needs,
// each rule failing on its own and all passing, and the report that names them.
#include "print/preflight.h"

#include <QtTest>

using namespace qs::print;

namespace {

// Five by eight inches at 72 points per inch: 5 * 72 = 360 wide and 8 * 72 = 576 high.
const QSizeF kTrim5x8(360, 576);

// A readable PDF of `pages` pages at the 5x8 trim, no page blank, two embedded fonts: every rule
// passes with an inside margin of 0.5 in up to 300 pages.
PdfLayout goodLayout(int pages = 200) {
    // pageSizes and blankPages hold one entry per page, index i for page i + 1, so both lists stay
    // as long as pageCount.
    PdfLayout pdf;
    pdf.pageCount = pages;
    for (int i = 0; i < pages; ++i) {
        pdf.pageSizes.append(kTrim5x8);
        pdf.blankPages.append(false);
    }
    // Both fonts are marked embedded, so the fonts rule passes; the failing rows append unembedded
    // fonts after these two.
    pdf.fonts = {PdfFont{QStringLiteral("ABCDEF+LiberationSerif"), true},
                 PdfFont{QStringLiteral("GHIJKL+LiberationSerif-Italic"), true}};
    return pdf;
}

// An inside margin of 0.5 in is what the margin bands ask for from 151 through 300 pages, so the
// default 200-page layout passes with it.
const PreflightInput kInput{kTrim5x8, 0.5};

// Returns the first rule with that exact name, or nullptr when none has it; the pointer points
// into `rules`, so it is only good while that list lives.
const PreflightRule* ruleNamed(const QList<PreflightRule>& rules, const QString& name) {
    for (const PreflightRule& rule : rules)
        if (rule.name == name)
            return &rule;
    return nullptr;
}

} // namespace

// Registering both structs lets them be columns of oneRuleFails_data and be read back with QFETCH.
Q_DECLARE_METATYPE(PdfLayout)
Q_DECLARE_METATYPE(PreflightInput)

class TestPreflight : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The bands, each tested on both sides of its edge: 0 to 150 pages need 0.375 in, 151 to 300
    // need 0.5, 301 to 500 need 0.625, 501 to 700 need 0.75, and 701 and more need 0.875. 829 is
    // above the page count limit but still gets 0.875, and 0 pages gets the smallest band.
    void requiredInsideMargin_data() {
        QTest::addColumn<int>("pages");
        QTest::addColumn<double>("inches");
        QTest::newRow("0") << 0 << 0.375;
        QTest::newRow("23") << 23 << 0.375;
        QTest::newRow("24") << 24 << 0.375;
        QTest::newRow("150") << 150 << 0.375;
        QTest::newRow("151") << 151 << 0.5;
        QTest::newRow("300") << 300 << 0.5;
        QTest::newRow("301") << 301 << 0.625;
        QTest::newRow("500") << 500 << 0.625;
        QTest::newRow("501") << 501 << 0.75;
        QTest::newRow("700") << 700 << 0.75;
        QTest::newRow("701") << 701 << 0.875;
        QTest::newRow("828") << 828 << 0.875;
        QTest::newRow("829") << 829 << 0.875;
    }
    void requiredInsideMargin() {
        QFETCH(int, pages);
        QFETCH(double, inches);
        // The expected values are multiples of 1/8, so they are exact as doubles.
        QCOMPARE(qs::print::requiredInsideMargin(pages), inches);
    }

    void allRulesPass() {
        // 342 pages is even, lies between 24 and 828, and falls in the 301 to 500 band, so 0.625
        // in is just enough and every rule passes.
        const QList<PreflightRule> rules = preflight(goodLayout(342), PreflightInput{kTrim5x8, 0.625});
        QVERIFY(preflightPassed(rules));
        QStringList names;
        for (const PreflightRule& rule : rules)
            names << rule.name;
        // Rules come back in this fixed order, and the report prints one line per rule in the same
        // order.
        QCOMPARE(names, QStringList({"page size", "page count", "even page count", "fonts embedded",
                                     "inside margin", "blank pages"}));
        // The header counts the rules. Every line, the last one too, ends in CR LF, and each rule
        // line starts with "Passed: " and then the rule's detail.
        QCOMPARE(preflightReport(rules),
                 QStringLiteral("Printer's check: all 6 rules passed\r\n"
                                "Passed: page size 360 x 576 pt on every page (trim 5 x 8 in)\r\n"
                                "Passed: page count 342, between 24 and 828\r\n"
                                "Passed: page count 342 is even\r\n"
                                "Passed: every font embedded (2 fonts)\r\n"
                                "Passed: inside margin 0.625 in, at least 0.625 in for 342 pages\r\n"
                                "Passed: longest run of blank pages 0 (at most 2)\r\n"));
    }

    // Each row spoils one figure of a good layout: exactly that rule fails, with this detail.
    void oneRuleFails_data() {
        // Together, the columns give the layout and input to check, the one rule expected to fail,
        // its exact detail text and the page it names.
        QTest::addColumn<PdfLayout>("pdf");
        QTest::addColumn<PreflightInput>("input");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<int>("page"); // the first page the failed rule lies on; 0 for the book as a whole

        // LibreOffice's snapped 5x8 height, from the third page on.
        PdfLayout snapped = goodLayout();
        // Index 2 is page 3, so pages 3 through 200 differ: 200 - 2 = 198 pages. The detail names
        // the first of them and gives the count, and prints the height to two decimals.
        for (int i = 2; i < snapped.pageCount; ++i)
            snapped.pageSizes[i] = QSizeF(360, 575.461417322835);
        QTest::newRow("page height") << snapped << kInput << "page size"
                                     << "page size of page 3 is 360 x 575.46 pt, not the trim 360 x 576 pt "
                                        "(5 x 8 in); 198 pages differ"
                                     << 3;
        // Only page 200, 0.02 pt too wide, differs. That is beyond the 0.01 pt that edgesPass
        // accepts, and with a single page the detail adds no count of differing pages.
        PdfLayout wide = goodLayout();
        wide.pageSizes.last() = QSizeF(360.02, 576);
        QTest::newRow("one page wide")
            << wide << kInput << "page size"
            << "page size of page 200 is 360.02 x 576 pt, not the trim 360 x 576 pt "
               "(5 x 8 in)"
            << 200;
        // An empty trim size leaves nothing to compare with; the rule fails for the book as a
        // whole, so page is 0.
        QTest::newRow("no trim") << goodLayout() << PreflightInput{QSizeF(), 0.5} << "page size"
                                 << "page size: no trim size to compare with" << 0;

        // 22 pages is even and falls in the 0.375 in band, so only the page count rule fails.
        QTest::newRow("too few pages") << goodLayout(22) << PreflightInput{kTrim5x8, 0.375} << "page count"
                                       << "page count 22 is below 24" << 0;
        // 830 is even and needs 0.875 in, which the input gives, so again only the range fails.
        QTest::newRow("too many pages") << goodLayout(830) << PreflightInput{kTrim5x8, 0.875} << "page count"
                                        << "page count 830 is above 828" << 0;
        // 201 pages still lies in the 0.5 in band, so only parity fails.
        QTest::newRow("odd") << goodLayout(201) << kInput << "even page count"
                             << "page count 201 is odd" << 0;

        PdfLayout oneMissing = goodLayout();
        oneMissing.fonts.append(PdfFont{QStringLiteral("Foo"), false});
        QTest::newRow("font missing") << oneMissing << kInput << "fonts embedded"
                                      << "font 'Foo' is not embedded" << 0;
        PdfLayout twoMissing = goodLayout();
        twoMissing.fonts.append(PdfFont{QStringLiteral("Foo"), false});
        twoMissing.fonts.append(PdfFont{QStringLiteral("Bar"), false});
        // Foo appears twice, but the detail names it once. Missing fonts are named in the order
        // they first appear, and the wording turns plural ("fonts ... are").
        twoMissing.fonts.append(PdfFont{QStringLiteral("Foo"), false});
        QTest::newRow("fonts missing") << twoMissing << kInput << "fonts embedded"
                                       << "fonts 'Foo', 'Bar' are not embedded" << 0;

        // 302 pages is even and in range, but falls in the 301 to 500 band, so 0.5 in is too
        // narrow.
        QTest::newRow("margin for 301 pages")
            << goodLayout(302) << kInput << "inside margin"
            << "inside margin 0.5 in, less than 0.625 in for 302 pages" << 0;
        // 0.499 in fails against 0.5 in: the margin gets no tolerance.
        QTest::newRow("margin just short")
            << goodLayout(200) << PreflightInput{kTrim5x8, 0.499} << "inside margin"
            << "inside margin 0.499 in, less than 0.5 in for 200 pages" << 0;

        PdfLayout blanks = goodLayout();
        // Indices 5 and 6 are pages 6 and 7.
        blanks.blankPages[5] = blanks.blankPages[6] = true; // a run of two is allowed
        // Indices 10 through 12 are pages 11 through 13, a run of three, so the rule fails and
        // names page 11.
        blanks.blankPages[10] = blanks.blankPages[11] = blanks.blankPages[12] = true;
        QTest::newRow("three blank pages") << blanks << kInput << "blank pages"
                                           << "longest run of blank pages 3, from page 11 (at most 2)" << 11;
    }
    void oneRuleFails() {
        QFETCH(PdfLayout, pdf);
        QFETCH(PreflightInput, input);
        QFETCH(QString, rule);
        QFETCH(QString, detail);
        QFETCH(int, page);
        const QList<PreflightRule> rules = preflight(pdf, input);
        // The check always returns all six rules for a readable PDF, even when only one of them
        // fails.
        QCOMPARE(rules.size(), 6);
        for (const PreflightRule& r : rules) {
            // Each rule must pass exactly when its name differs from the row's failing rule. The
            // message shows the rule that broke this.
            QVERIFY2(r.passed == (r.name != rule), qPrintable(r.name + QStringLiteral(": ") + r.detail));
            // A passed rule names no page.
            if (r.passed)
                QCOMPARE(r.page, 0);
        }
        const PreflightRule* failed = ruleNamed(rules, rule);
        QVERIFY(failed);
        QCOMPARE(failed->detail, detail);
        QCOMPARE(failed->page, page);
        QVERIFY(!preflightPassed(rules));
        // The leading CR LF checks that the failure sits on a line of its own after the header,
        // and the trailing one that the detail is the whole line.
        QVERIFY(preflightReport(rules).contains(QStringLiteral("\r\nFAILED: ") + detail +
                                                QStringLiteral("\r\n")));
    }

    // The edges of the rules that still pass: sizes within 0.01 pt, a margin that is a sum of
    // inches, the page count at both ends, two blank pages in a row at the end of the book.
    void edgesPass() {
        // 24 pages is the smallest count allowed, and it needs 0.375 in.
        PdfLayout pdf = goodLayout(24);
        // Page 1 is off by 0.01 pt each way, the most the size rule accepts.
        pdf.pageSizes[0] = QSizeF(360.01, 575.99);
        // Indices 22 and 23 are the last two pages. A run that reaches the end of the book is
        // counted, and two is still allowed.
        pdf.blankPages[22] = pdf.blankPages[23] = true;
        // 0.25 and 0.125 are exact binary fractions, so their sum is exactly 0.375 and meets the
        // band's margin.
        QList<PreflightRule> rules = preflight(pdf, PreflightInput{kTrim5x8, 0.25 + 0.125});
        QVERIFY2(preflightPassed(rules), qPrintable(preflightReport(rules)));
        QCOMPARE(ruleNamed(rules, QStringLiteral("blank pages"))->detail,
                 QStringLiteral("longest run of blank pages 2 (at most 2)"));

        // 828 is the largest count allowed; it needs 0.875 in and passes with exactly that.
        rules = preflight(goodLayout(828), PreflightInput{kTrim5x8, 0.875});
        QVERIFY2(preflightPassed(rules), qPrintable(preflightReport(rules)));
        QCOMPARE(ruleNamed(rules, QStringLiteral("inside margin"))->detail,
                 QStringLiteral("inside margin 0.875 in, at least 0.875 in for 828 pages"));
    }

    void unreadablePdf() {
        PdfLayout pdf;
        pdf.error = QStringLiteral("The PDF could not be read.");
        // With an error set, the check runs no rule on the layout and returns a single failed rule
        // whose detail is the error text.
        const QList<PreflightRule> rules = preflight(pdf, kInput);
        QCOMPARE(rules.size(), 1);
        QVERIFY(!rules.first().passed);
        QVERIFY(!preflightPassed(rules));
        // With one rule, the header says "rule", not "rules".
        QCOMPARE(preflightReport(rules), QStringLiteral("Printer's check: 1 of 1 rule FAILED\r\n"
                                                        "FAILED: The PDF could not be read.\r\n"));
    }

    void reportOfSeveralFailures() {
        // 17 pages is below 24 and odd, so two page count rules fail. With the unembedded Foo that
        // makes three failures.
        PdfLayout pdf = goodLayout(17);
        pdf.fonts.append(PdfFont{QStringLiteral("Foo"), false});
        // 17 pages is in the smallest band, so an inside margin of 0.375 in passes.
        const QString report = preflightReport(preflight(pdf, PreflightInput{kTrim5x8, 0.375}));
        QCOMPARE(report, QStringLiteral("Printer's check: 3 of 6 rules FAILED\r\n"
                                        "Passed: page size 360 x 576 pt on every page (trim 5 x 8 in)\r\n"
                                        "FAILED: page count 17 is below 24\r\n"
                                        "FAILED: page count 17 is odd\r\n"
                                        "FAILED: font 'Foo' is not embedded\r\n"
                                        "Passed: inside margin 0.375 in, at least 0.375 in for 17 pages\r\n"
                                        "Passed: longest run of blank pages 0 (at most 2)\r\n"));
        // An empty rule list does not count as passed.
        QVERIFY(!preflightPassed({}));
    }
};

// The tests need no GUI, so a core application runs them.
QTEST_GUILESS_MAIN(TestPreflight)
#include "tst_preflight.moc"
