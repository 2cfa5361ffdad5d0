/*
 * Checks a project's print book against the printer's preflight rules and returns findings. It
 * refuses a project whose trim size cannot be laid out, warns about a missing font, then decides
 * whether the saved PDF is current: it exists, is no older than the print document, and some
 * rebuild of the document reproduces the saved RTF byte for byte. A current PDF is judged as it
 * stands, with the inside margin taken from the matching rebuild. Otherwise LibreOffice lays the
 * book out afresh, writing nothing, and that PDF is judged instead; progress and cancellation come
 * from the caller's options.
 */
#include "printcheck.h"

#include "fontcheck.h"
#include "pdflayout.h"
#include "preflight.h"
#include "printbook.h"
#include "project/projecttype.h"
#include "rtfwriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace qs::print {

namespace {

// Empty when the project type does not parse, which callers treat as a missing document.
QString documentOf(const Paths& paths, const ProjectRecord& project) {
    const std::optional<ProjectType> type = parseProjectType(project.projectType);
    return type ? printDocumentPath(paths, *type, project.projectName) : QString();
}

// A missing or unreadable file gives empty bytes, which no rebuilt document equals.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What LibreOffice's first layout gave the saved document, read back from it: its inside margin
// (twips) and the page numbers its contents show.
struct SavedFindings {
    std::optional<int> insideTwips;
    QList<int> chapterPages;
};

// Latin-1 turns each byte into one character, so the RTF control words match as written; the first
// \margl found is taken as the inside margin.
SavedFindings readBack(const QByteArray& rtf) {
    SavedFindings found;
    const QString text = QString::fromLatin1(rtf);
    static const QRegularExpression margin(QStringLiteral("\\\\margl(\\d+)"));
    if (const QRegularExpressionMatch m = margin.match(text); m.hasMatch())
        found.insideTwips = m.captured(1).toInt();
    // A contents line: "PAGEREF qschapter<n> \\h }{\fldrslt <page>}}". Numbers not yet worked out
    // are all shown as 0; worked-out ones are never 0.
    static const QRegularExpression ref(
        QStringLiteral("PAGEREF qschapter[0-9]+ \\\\\\\\h \\}\\{\\\\fldrslt ([0-9]+)\\}\\}"));
    // When every shown page is 0, e.g. 0,0,0, the list is emptied so the rebuilds use no
    // chapterPages, as a first layout did; one nonzero page keeps the whole list, zeros included.
    bool anyShown = false;
    for (auto it = ref.globalMatch(text); it.hasNext();) {
        const int page = it.next().captured(1).toInt();
        anyShown = anyShown || page != 0;
        found.chapterPages << page;
    }
    if (!anyShown)
        found.chapterPages.clear();
    return found;
}

// The inside margin (inches) of the layout with which the project makes `saved` now; nothing
// when no layout does.
std::optional<double> layoutOfSavedDocument(Store& store, const ProjectRecord& project,
                                            const QByteArray& saved, bool notesRestartEachChapter) {
    const SavedFindings found = readBack(saved);
    // Candidates: for each footnote numbering, the caller's first and then its opposite, the
    // settings as read now, plus a widened-gutter copy when the saved margin differs, so up to
    // four layouts.
    QList<PrintLayout> bases;
    for (const bool restart : {notesRestartEachChapter, !notesRestartEachChapter}) {
        PrintLayout base = printLayoutFor(store, project, restart);
        base.chapterPages = found.chapterPages;
        bases << base;
        // A margin the build widened for the page count: the gutter makes up the difference.
        if (found.insideTwips && pointsToTwips(base.page.left + base.page.gutter) != *found.insideTwips) {
            // Twips to points divides by 20: a saved \margl1440 is 72 points, so with a left
            // margin of 54 the gutter becomes 18.
            base.page.gutter = *found.insideTwips / 20.0 - base.page.left;
            bases << base;
        }
    }
    // Each candidate is tried with all four blank-page combinations, up to sixteen builds; the
    // first whose RTF equals the saved bytes gives its inside margin in inches, 72 points each.
    for (PrintLayout layout : bases) {
        for (const bool front : {false, true}) {
            for (const bool last : {false, true}) {
                layout.blankPageEndsFront = front;
                layout.blankLastPage = last;
                // Any change in a chapter text, a setting or the layout findings makes every
                // candidate differ.
                if (writeRtf(buildPrintDocument(project, layout)) == saved)
                    return (layout.page.left + layout.page.gutter) / 72.0;
            }
        }
    }
    return std::nullopt;
}

// Why the project's PDF is not the book as printed now (empty when it is), and the inside margin
// it was laid out with when it is.
QString currency(Store& store, const Paths& paths, const ProjectRecord& project, bool notesRestartEachChapter,
                 double* insideInches) {
    // The cheap file checks come first; the rebuilding comes last.
    const QString pdf = lastPrintPdf(paths, project);
    if (pdf.isEmpty())
        return QStringLiteral("the book has no PDF yet");
    const QString document = documentOf(paths, project);
    if (document.isEmpty() || !QFileInfo(document).isFile())
        return QStringLiteral("the print document the PDF is made from is missing");
    // Equal times count as current; only a PDF written before the document's last change is stale.
    if (QFileInfo(pdf).lastModified() < QFileInfo(document).lastModified())
        return QStringLiteral("the PDF is older than the print document");
    const std::optional<double> inside =
        layoutOfSavedDocument(store, project, readFile(document), notesRestartEachChapter);
    if (!inside)
        return QStringLiteral("the book's texts or settings changed since the PDF was made");
    if (insideInches)
        *insideInches = *inside;
    return {};
}

// Placed at the whole book; ruleFindings moves it to the PDF or one of its pages when the rule
// knows where.
Finding bookError(const QString& message) {
    Finding f;
    f.place.kind = PlaceKind::Book;
    f.message = message;
    return f;
}

// The failed rules as findings: a font not embedded each on its own, named; a rule that knows
// its page at that page of the PDF; an unreadable PDF at the file when it is the project's own.
QList<Finding> ruleFindings(const QList<PreflightRule>& rules, const PdfLayout& pdf, bool ownPdf) {
    QList<Finding> out;
    for (const PreflightRule& rule : rules) {
        if (rule.passed)
            continue;
        // The rule only says some font is not embedded; the PDF's font list names them, one
        // finding per distinct unembedded name.
        if (rule.name == QLatin1String("fonts embedded")) {
            QSet<QString> named;
            for (const PdfFont& font : pdf.fonts) {
                const QString name = font.name.isEmpty() ? QStringLiteral("(unnamed)") : font.name;
                if (font.embedded || named.contains(name))
                    continue;
                named.insert(name);
                out << bookError(
                    QStringLiteral("The font '%1' is not embedded in the PDF: printers take only "
                                   "books that carry every font they use.")
                        .arg(name));
            }
            continue;
        }
        Finding f = bookError(QStringLiteral("The printer would refuse the book: %1.").arg(rule.detail));
        // A PDF that could not be read is placed at the file only when it is the project's own,
        // since a fresh layout leaves no file.
        if (rule.name == QLatin1String("PDF")) {
            f.message = QStringLiteral("The PDF could not be read: %1.").arg(rule.detail);
            if (ownPdf)
                f.place.kind = PlaceKind::ProductFile;
        }
        // A known page wins over the place set above, for the read failure too.
        if (rule.page > 0) {
            f.place.kind = PlaceKind::ProductFile;
            f.place.page = rule.page;
        }
        out << f;
    }
    return out;
}

} // namespace

// The row's PDF File Name wins when it names an existing file; otherwise "Book.doc" gives
// "Book.pdf" in the same folder, and empty when that is missing too.
QString lastPrintPdf(const Paths& paths, const ProjectRecord& project) {
    if (!project.pdfFileName.isEmpty() && QFileInfo(project.pdfFileName).isFile())
        return project.pdfFileName;
    const QString document = documentOf(paths, project);
    if (document.isEmpty())
        return {};
    const QFileInfo doc(document);
    const QString beside = doc.absoluteDir().filePath(doc.completeBaseName() + QStringLiteral(".pdf"));
    return QFileInfo(beside).isFile() ? beside : QString();
}

// Only the reason is wanted, so no margin is returned.
QString whyPdfIsNotCurrent(Store& store, const Paths& paths, const ProjectRecord& project,
                           bool notesRestartEachChapter) {
    return currency(store, paths, project, notesRestartEachChapter, nullptr);
}

PrintCheckResult checkPrintBook(Store& store, const Paths& paths, const ProjectRecord& project,
                                const PrintCheckOptions& options) {
    PrintCheckResult result;
    const auto stage = [&](const QString& text) {
        if (options.progress)
            options.progress(QStringLiteral("Checking the print book: ") + text);
    };
    // Once cancelled, cancelled for good: LibreOffice's runs ask again and again.
    bool cancelled = false;
    // Latches: once the caller's callback returns true, later calls return true without asking it
    // again.
    const auto isCancelled = [&] {
        if (!cancelled && options.cancelled && options.cancelled())
            cancelled = true;
        return cancelled;
    };

    stage(QStringLiteral("reading the settings..."));
    // Without a page nothing else can be checked, so the refusal is the only finding.
    if (const QString refusal = trimSizeRefusal(store, project); !refusal.isEmpty()) {
        result.findings << bookError(refusal);
        return result;
    }
    // Only a warning: the check goes on and LibreOffice lays the book out with whatever font it
    // finds.
    if (const QString note = missingFontNote(matchFont(project.fontName)); !note.isEmpty()) {
        Finding f = bookError(note);
        f.severity = Severity::Warning;
        result.findings << f;
    }

    const PageSetup page = pageSetupFor(store, project.trimSize);
    PreflightInput input;
    // The trim of the project's page as read, before any widening of the margin.
    input.trimPoints = QSizeF(page.width, page.height);
    PdfLayout pdf;
    double inside = 0;
    // whyFresh is empty exactly when the saved PDF is current, and only then is inside set.
    result.whyFresh = currency(store, paths, project, options.notesRestartEachChapter, &inside);
    if (result.whyFresh.isEmpty()) {
        result.pdfPath = lastPrintPdf(paths, project);
        stage(QStringLiteral("reading the PDF..."));
        pdf = readPdfLayout(result.pdfPath);
        input.insideMarginInches = inside;
    } else {
        // Checked before LibreOffice starts; a cancelled check returns no findings, the font
        // warning included.
        if (isCancelled()) {
            result.cancelled = true;
            result.findings.clear();
            return result;
        }
        stage(QStringLiteral("LibreOffice is laying out the pages..."));
        result.freshLayout = true;
        PdfOptions pdfOptions = options.pdf;
        // LibreOffice's runs poll the same latched callback, so one cancellation ends them all.
        pdfOptions.cancelled = isCancelled;
        const PrintBookLaidOut laidOut =
            layOutPrintBook(store, project, pdfOptions, options.notesRestartEachChapter);
        // Cancellation during the layout also discards any findings gathered so far.
        if (isCancelled()) {
            result.cancelled = true;
            result.findings.clear();
            return result;
        }
        // With no PDF made there is nothing for the rules to judge.
        if (laidOut.status != PdfResult::Made) {
            result.findings << bookError(
                QStringLiteral(
                    "The printer's rules could not be checked: the book could not be laid out (%1).")
                    .arg(laidOut.error));
            return result;
        }
        stage(QStringLiteral("reading the PDF..."));
        pdf = readPdfLayout(laidOut.pdf);
        // The margin the fresh layout ended with, widened for the page count or not.
        input.insideMarginInches = laidOut.layout.insideMarginInches;
    }

    stage(QStringLiteral("judging the PDF by the printer's rules..."));
    // ownPdf is true only when the saved PDF was read rather than a fresh one.
    result.findings << ruleFindings(preflight(pdf, input), pdf, !result.freshLayout);
    return result;
}

} // namespace qs::print

namespace qs::print {

// Says which PDF the findings rest on: a fresh layout, with why the saved PDF was not used, or the
// path of the saved one that was checked.
Finding judgedPdfNote(const PrintCheckResult& result) {
    Finding judged;
    judged.severity = Severity::Note;
    judged.place.kind = PlaceKind::ProductFile;
    judged.message =
        result.freshLayout
            ? QStringLiteral("The pages were laid out afresh for this check (%1); make the print book "
                             "to keep such a PDF.")
                  .arg(result.whyFresh)
            : QStringLiteral("Checked the PDF '%1'.").arg(result.pdfPath);
    return judged;
}

} // namespace qs::print
