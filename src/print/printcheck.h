#pragma once
// The Print project's part of "Check Book": the printer's rules (preflight.h) judged on the
// book's PDF, each failed rule an Error, at the page of the PDF where the rule names one.
//
// Which PDF. The project's last PDF is its PDF File Name, or else the PDF beside the print
// document ("<project>.pdf" in the project folder). It is checked as it is only when it shows the
// book as the project would print it now, which is known thus: the print document on disk is the
// document the build would save now, and the PDF is not older than that document (the build
// saves the document first and lays the PDF out from it). The document the build saves carries
// what LibreOffice's first layout found (the page numbers of the contents, a blank page ending
// the front section or the book, a widened inside margin); these are read back from the saved
// document (its page references and inside margin) and the document is made again from the
// project's row with them, and must come out byte for byte. Any change of a text, a setting, the
// trim size's row or the font the book is set in makes it differ. When there is no PDF, no
// document, or either test fails, the book is laid out afresh for the check.
//
// A check changes nothing. The fresh layout runs LibreOffice in a temporary folder of its own,
// gone afterwards; the project's row, its Buffer, its document and its PDF stay as they were.
#include "pdfexport.h"
#include "project/findings.h"
#include "project/paths.h"
#include "store/projectrecord.h"

#include <QList>
#include <QString>
#include <functional>

namespace qs {
class Store;
} // namespace qs

namespace qs::print {

struct PrintCheckOptions {
    // The LibreOffice program and its time limit for a fresh layout. Its `cancelled` is not used:
    // the check's own `cancelled` below stands for it.
    PdfOptions pdf;
    // Asked before the fresh layout and about every tenth of a second while LibreOffice runs:
    // true ends the check at once. LibreOffice is stopped, its temporary folder removed, and the
    // result says `cancelled` and holds no findings. The window may let its events flow from here.
    std::function<bool()> cancelled;
    // Told each stage as it begins ("Checking the print book: ..."), for the window's status line.
    std::function<void(const QString& stage)> progress;
    // How the book numbers its footnotes, as the build is asked to (PrintLayout's); both ways are
    // tried when telling whether the saved document is current.
    bool notesRestartEachChapter = false;
};

struct PrintCheckResult {
    QList<Finding> findings;
    bool cancelled = false;
    // The PDF judged: the project's own (`pdfPath`), or one laid out for the check (`freshLayout`,
    // `pdfPath` empty, as it is gone) with `whyFresh` saying why the project's would not do.
    bool freshLayout = false;
    QString pdfPath;
    QString whyFresh;
};

// The check of the project's row as read (`project`) with the settings and paths of `store` and
// `paths`, which are only read. Besides the failed rules: a trim size the Print Settings do not
// hold, a font that is not installed (a Warning naming the font that stands in) and a fresh layout
// that could not be made (an Error saying why, as the rules were then not checked).
PrintCheckResult checkPrintBook(Store& store, const Paths& paths, const ProjectRecord& project,
                                const PrintCheckOptions& options = {});

// A note for the list of findings: which PDF was judged (the project's, or one laid out for the
// check, and why), so that the author does not look for a finding in a file the check did not read.
Finding judgedPdfNote(const PrintCheckResult& result);

// The PDF that counts as the project's last one (see above), empty when there is none.
QString lastPrintPdf(const Paths& paths, const ProjectRecord& project);

// Why the project's PDF does not show the book as it would be printed now; empty when it does.
QString whyPdfIsNotCurrent(Store& store, const Paths& paths, const ProjectRecord& project,
                           bool notesRestartEachChapter = false);

} // namespace qs::print
