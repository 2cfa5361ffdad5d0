#pragma once
// The printer's check of a finished print PDF: the rules print-on-demand services apply before
// they accept a book's interior, each one passed or failed with the figure it was judged by.
#include "pdflayout.h"

#include <QList>
#include <QSizeF>
#include <QString>

namespace qs::print {

// The page count a print-on-demand service accepts for a bound book.
inline constexpr int kMinimumPages = 24;
inline constexpr int kMaximumPages = 828;
// More blank pages in a row than this look like a printing fault to a reader and to the printer.
inline constexpr int kMaximumBlankRun = 2;

// Inches the inside margin (margin plus gutter) must have for a book of `pages` pages:
// 24–150 0.375; 151–300 0.5; 301–500 0.625; 501–700 0.75; 701–828 0.875; fewer than 24 pages 0.375,
// more than 828 0.875.
double requiredInsideMargin(int pages);

struct PreflightRule {
    QString name; // short, e.g. "page count"
    bool passed = false;
    QString detail; // the rule with its figure, e.g. "page count 17 is below 24"
    int page = 0;   // a failed rule that lies on a page: the first such page (1-based); else 0
};

struct PreflightInput {
    QSizeF trimPoints;             // the trim size, points
    double insideMarginInches = 0; // margin plus gutter the book was laid out with
};

// In this order: page size, page count, even page count, fonts embedded, inside margin, blank
// pages. A PDF that could not be read gives one failed rule with the reason.
QList<PreflightRule> preflight(const PdfLayout& pdf, const PreflightInput& input);
bool preflightPassed(const QList<PreflightRule>& rules);

// The report for the completion message and the headless tool's standard output: a heading line
// ("Printer's check:" or better), then one line per rule, "Passed" or "FAILED", its name and
// figure, e.g. "Passed: page size 360 x 576 pt on every page (trim 5 x 8 in)",
// "FAILED: page count 17 is below 24", "FAILED: font 'Foo' is not embedded",
// "Passed: inside margin 0.625 in, at least 0.625 in for 342 pages",
// "Passed: longest run of blank pages 2 (at most 2)". Lines end with CR LF.
QString preflightReport(const QList<PreflightRule>& rules);

// A figure as the report writes it: at most `decimals` decimals and no trailing zeros (575.46,
// 0.625, 5).
QString figure(double value, int decimals);

} // namespace qs::print
