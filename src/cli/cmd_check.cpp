// check NAME: what a store or a printer would refuse in the project's product, one finding a line
// on standard output (severity, place, message, separated by tabs). Exit 0 when nothing found is
// an error, 1 otherwise (and when the project cannot be checked).
#include "builders/kindlecheck.h"
#include "commands.h"
#include "epub/bookcheck.h"
#include "epub/outsidecheck.h"
#include "print/printcheck.h"

#include "project/findings.h"
#include <QTemporaryDir>

namespace qs::cli {

namespace {

// EPUBCheck and DAISY Ace on the made book, when it holds the texts as stored; otherwise a note that
// says why they did not look at it.
QList<Finding> outsideChecks(Context& ctx, const ProjectRecord& project) {
    QString why;
    const QString book = currentEpubBook(project, ctx.paths, &why);
    if (book.isEmpty())
        return {epubNotValidatedNote(why)};
    QTemporaryDir work;
    if (!work.isValid())
        return {epubNotValidatedNote(QStringLiteral("no temporary folder could be made"))};
    return runOutsideChecks(book, project, work.path());
}

int cmdCheck(Context& ctx, const QStringList& arguments) {
    QStringList args = arguments;
    if (args.size() != 1)
        return usage("check");
    const std::optional<ProjectRecord> project = requireProjectRecord(ctx, args.first());
    if (!project)
        return Exit::Failed;
    const std::optional<ProjectType> type = storedProjectType(*project, ctx.prompter);
    if (!type)
        return Exit::Failed;
    QList<Finding> findings;
    switch (*type) {
    case ProjectType::Epub: {
        findings = checkEpubBook(*project, ctx.paths);
        findings << outsideChecks(ctx, *project);
        break;
    }
    case ProjectType::Kindle:
        findings = checkKindleBook(*project);
        break;
    case ProjectType::Print: {
        const print::PrintCheckResult r = print::checkPrintBook(ctx.store, ctx.paths, *project);
        findings = r.findings;
        findings << print::judgedPdfNote(r);
        break;
    }
    case ProjectType::None:
        ctx.prompter.message(QStringLiteral("The project '%1' has no Project Type yet.").arg(args.first()));
        return Exit::Failed;
    }
    for (const Finding& f : std::as_const(findings))
        ctx.out << formatFinding(f) << '\n';
    ctx.out.flush();
    return hasErrors(findings) ? Exit::Failed : Exit::Ok;
}

} // namespace

QS_CLI_COMMAND("check", "NAME", cmdCheck);

} // namespace qs::cli
