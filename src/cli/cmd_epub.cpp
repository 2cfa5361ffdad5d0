// make NAME for ePUB projects: the same build from the stored project as the window's
// "Make eP&UB File Set". Prints the path of the .epub.
#include "commands.h"
#include "epub/epubbuild.h"

namespace qs::cli {
namespace {

int makeEpub(Context& ctx, const QString& projectName) {
    if (!tagBeforeMake(ctx, projectName))
        return Exit::Failed;
    const EpubBuildOutcome r =
        CommandMakeEpubFiles_Click(projectName, ctx.paths, ctx.store, ctx.prompter, ctx.clock);
    if (!r.completed)
        return Exit::Failed;
    ctx.out << r.epubPath << '\n';
    return Exit::Ok;
}

} // namespace

QS_CLI_MAKE(ProjectType::Epub, makeEpub);

} // namespace qs::cli
