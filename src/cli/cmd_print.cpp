// make NAME for print projects: the print document and its PDF.
#include "commands.h"
#include "print/printbook.h"

namespace qs::cli {
namespace {

// Prints the document's path, then the PDF's and its page count. Succeeds only when all
// three are known; the completion message (on stderr) says what is missing otherwise.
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
    return Exit::Ok;
}

} // namespace

QS_CLI_MAKE(ProjectType::Print, makePrintBook);

} // namespace qs::cli
