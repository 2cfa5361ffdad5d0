/*
 * Judges a PdfLayout read back from the print PDF against print-on-demand rules. Each rule is a
 * small function that returns a PreflightRule with its pass flag, a detail line and, for a failure
 * tied to a page, a 1-based page. preflight runs the rules in a fixed order unless the PDF could
 * not be read, and preflightPassed and preflightReport then work on that list. The details and the
 * report both use figure, so a number reads the same everywhere.
 */
#include "preflight.h"

#include <QStringList>

#include <cmath>

namespace qs::print {

QString figure(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

namespace {

constexpr double kPointsPerInch = 72.0;
// Page sizes agree when pdfinfo, which prints two decimals, could not tell them apart.
constexpr double kSizeTolerance = 0.01;
// Margins are sums of inches typed by the author; rounding must not fail 0.5 + 0.125 against 0.625.
constexpr double kMarginTolerance = 1e-6;

QString points(QSizeF size) {
    return QStringLiteral("%1 x %2 pt").arg(figure(size.width(), 2), figure(size.height(), 2));
}

QString inches(QSizeF size) {
    return QStringLiteral("%1 x %2 in")
        .arg(figure(size.width() / kPointsPerInch, 3), figure(size.height() / kPointsPerInch, 3));
}

QString pageCount(int pages) {
    return pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages").arg(pages);
}

// Fails without comparing when the trim is missing or the PDF has no pages. Otherwise each page is
// compared in both dimensions within 0.01 pt. The detail names only the first differing page, and
// the total is appended when more than one differs.
PreflightRule pageSizeRule(const PdfLayout& pdf, QSizeF trim) {
    PreflightRule rule{QStringLiteral("page size"), false, {}};
    if (trim.width() <= 0 || trim.height() <= 0) {
        rule.detail = QStringLiteral("page size: no trim size to compare with");
        return rule;
    }
    if (pdf.pageSizes.isEmpty()) {
        rule.detail = QStringLiteral("page size: the PDF has no pages");
        return rule;
    }
    int firstDiffering = -1, differing = 0;
    for (int i = 0; i < pdf.pageSizes.size(); ++i) {
        const QSizeF size = pdf.pageSizes[i];
        if (std::abs(size.width() - trim.width()) > kSizeTolerance ||
            std::abs(size.height() - trim.height()) > kSizeTolerance) {
            if (firstDiffering < 0)
                firstDiffering = i;
            ++differing;
        }
    }
    if (firstDiffering < 0) {
        rule.passed = true;
        rule.detail = QStringLiteral("page size %1 on every page (trim %2)").arg(points(trim), inches(trim));
        return rule;
    }
    rule.page = firstDiffering + 1;
    rule.detail = QStringLiteral("page size of page %1 is %2, not the trim %3 (%4)")
                      .arg(QString::number(firstDiffering + 1), points(pdf.pageSizes[firstDiffering]),
                           points(trim), inches(trim));
    if (differing > 1)
        rule.detail += QStringLiteral("; %1 differ").arg(pageCount(differing));
    return rule;
}

PreflightRule pageCountRule(int pages) {
    PreflightRule rule{QStringLiteral("page count"), false, {}};
    // Both limits are inclusive: 24 and 828 pages pass, 23 and 829 fail.
    if (pages < kMinimumPages)
        rule.detail = QStringLiteral("page count %1 is below %2").arg(pages).arg(kMinimumPages);
    else if (pages > kMaximumPages)
        rule.detail = QStringLiteral("page count %1 is above %2").arg(pages).arg(kMaximumPages);
    else {
        rule.passed = true;
        rule.detail = QStringLiteral("page count %1, between %2 and %3")
                          .arg(pages)
                          .arg(kMinimumPages)
                          .arg(kMaximumPages);
    }
    return rule;
}

PreflightRule parityRule(int pages) {
    const bool even = pages % 2 == 0;
    return {QStringLiteral("even page count"), even,
            QStringLiteral("page count %1 is %2").arg(QString::number(pages), even ? u"even" : u"odd")};
}

// Each font that is not embedded is listed once, even when the PDF names it several times, and a
// nameless one is listed as (unnamed). An empty font list passes, with a detail of its own.
PreflightRule fontRule(const QList<PdfFont>& fonts) {
    QStringList missing;
    for (const PdfFont& font : fonts) {
        const QString name = font.name.isEmpty() ? QStringLiteral("(unnamed)") : font.name;
        if (!font.embedded && !missing.contains(name))
            missing.append(name);
    }
    PreflightRule rule{QStringLiteral("fonts embedded"), missing.isEmpty(), {}};
    if (missing.size() == 1)
        rule.detail = QStringLiteral("font '%1' is not embedded").arg(missing.first());
    else if (!missing.isEmpty())
        rule.detail = QStringLiteral("fonts '%1' are not embedded").arg(missing.join(QStringLiteral("', '")));
    else if (fonts.isEmpty())
        rule.detail = QStringLiteral("every font embedded (the PDF names no fonts)");
    else
        rule.detail = QStringLiteral("every font embedded (%1 %2)")
                          .arg(QString::number(fonts.size()), fonts.size() == 1 ? u"font" : u"fonts");
    return rule;
}

PreflightRule marginRule(double insideInches, int pages) {
    const double required = requiredInsideMargin(pages);
    // The margin required depends on the page count, so the same 0.375 in margin passes at 150
    // pages and fails at 151, where 0.5 is required.
    const bool passed = insideInches >= required - kMarginTolerance;
    return {QStringLiteral("inside margin"), passed,
            QStringLiteral("inside margin %1 in, %2 %3 in for %4")
                .arg(figure(insideInches, 3), passed ? u"at least" : u"less than", figure(required, 3),
                     pageCount(pages))};
}

// run counts consecutive blank pages and resets at any page with content. A run replaces the
// longest only when it is strictly longer, so among equal runs the earliest is reported. Pages
// false, true, true, true give run 3 at index 3 and longestStart 1, reported as page 2. An empty
// list gives 0 and passes.
PreflightRule blankRunRule(const QList<bool>& blankPages) {
    int longest = 0, longestStart = 0, run = 0;
    for (int i = 0; i < blankPages.size(); ++i) {
        run = blankPages[i] ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            longestStart = i - run + 1;
        }
    }
    PreflightRule rule{QStringLiteral("blank pages"), longest <= kMaximumBlankRun, {}};
    if (!rule.passed)
        rule.page = longestStart + 1;
    rule.detail = rule.passed ? QStringLiteral("longest run of blank pages %1 (at most %2)")
                                    .arg(QString::number(longest), QString::number(kMaximumBlankRun))
                              : QStringLiteral("longest run of blank pages %1, from page %2 (at most %3)")
                                    .arg(QString::number(longest), QString::number(longestStart + 1),
                                         QString::number(kMaximumBlankRun));
    return rule;
}

} // namespace

// Each bound is inclusive: 150 pages needs 0.375 in and 151 needs 0.5. Zero or negative counts
// fall into the first step.
double requiredInsideMargin(int pages) {
    if (pages <= 150)
        return 0.375;
    if (pages <= 300)
        return 0.5;
    if (pages <= 500)
        return 0.625;
    if (pages <= 700)
        return 0.75;
    return 0.875;
}

QList<PreflightRule> preflight(const PdfLayout& pdf, const PreflightInput& input) {
    // An unreadable PDF yields only the error rule, so none of the six checks runs on the empty
    // figures a failed read leaves.
    if (!pdf.ok())
        return {PreflightRule{QStringLiteral("PDF"), false, pdf.error}};
    return {pageSizeRule(pdf, input.trimPoints),
            pageCountRule(pdf.pageCount),
            parityRule(pdf.pageCount),
            fontRule(pdf.fonts),
            marginRule(input.insideMarginInches, pdf.pageCount),
            blankRunRule(pdf.blankPages)};
}

// An empty list checked nothing, so it does not pass.
bool preflightPassed(const QList<PreflightRule>& rules) {
    if (rules.isEmpty())
        return false;
    // A single failed rule fails the whole list.
    for (const PreflightRule& rule : rules)
        if (!rule.passed)
            return false;
    return true;
}

// Counts the failures first to choose the heading. The heading covers three cases: no rules, every
// rule passed (worded for one rule when there is only one), or failures of the total, e.g. 2 of 6
// rules FAILED. Each rule then adds its own line with its prefix.
QString preflightReport(const QList<PreflightRule>& rules) {
    const QString crlf = QStringLiteral("\r\n");
    qsizetype failed = 0;
    for (const PreflightRule& rule : rules)
        failed += rule.passed ? 0 : 1;
    QString report;
    if (rules.isEmpty())
        report = QStringLiteral("Printer's check: nothing was checked");
    else if (failed == 0)
        report = rules.size() == 1 ? QStringLiteral("Printer's check: the rule passed")
                                   : QStringLiteral("Printer's check: all %1 rules passed").arg(rules.size());
    else
        report = QStringLiteral("Printer's check: %1 of %2 %3 FAILED")
                     .arg(QString::number(failed), QString::number(rules.size()),
                          rules.size() == 1 ? u"rule" : u"rules");
    report += crlf;
    for (const PreflightRule& rule : rules)
        report +=
            (rule.passed ? QStringLiteral("Passed: ") : QStringLiteral("FAILED: ")) + rule.detail + crlf;
    return report;
}

} // namespace qs::print
