// make NAME for print projects: the print document and its PDF.
#include "commands.h"
#include "print/printbook.h"

namespace qs::cli {
namespace {

// Prints the document's path, then the PDF's and its page count, then the printer's check of the
// PDF, a rule a line. Succeeds only when the three are known; the completion message (on stderr)
// says what is missing otherwise. A failed rule of the check does not fail the build: the book
// was made, and the check names what a printer would refuse.
int makePrintBook(Context& ctx, const QString& projectName) {
    const print::CreateBookResult r = print::CreateBook(ctx.store, ctx.paths, ctx.prompter, projectName);
    if (!r.saved)
        return Exit::Failed;
    ctx.out << r.documentPath << '\n';
    if (r.pdf.status != print::PdfResult::Made)
        return Exit::Failed;
    ctx.out << r.pdf.pdfPath << '\n';
    if (r.pdf.pageCount < 0)
        return Exit::Failed;
    ctx.out << r.pdf.pageCount << '\n';
    for (const QString& line : r.preflightReport.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        ctx.out << line << '\n';
    return Exit::Ok;
}

} // namespace

QS_CLI_MAKE(ProjectType::Print, makePrintBook);

} // namespace qs::cli
