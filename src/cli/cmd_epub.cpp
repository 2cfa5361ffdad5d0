// make NAME for ePUB projects: the same build as the window's "Make eP&UB File Set", with the
// project's stored texts in place of the window's boxes. Prints the path of the .epub.
#include "commands.h"
#include "epub/epubbuild.h"

namespace qs::cli {
namespace {

int makeEpub(Context& ctx, const QString& projectName) {
    const std::optional<ProjectRecord> p = requireProjectRecord(ctx, projectName);
    if (!p)
        return Exit::Failed;
    // `make` comes here only for a project stored as an ePUB project.
    const EpubBuildInput in = epubBuildInputFrom(*p, ProjectType::Epub);
    const EpubBuildOutcome r = CommandMakeEpubFiles_Click(in, ctx.paths, ctx.store, ctx.prompter, ctx.clock);
    if (!r.completed)
        return Exit::Failed;
    ctx.out << r.epubPath << '\n';
    return Exit::Ok;
}

} // namespace

QS_CLI_MAKE(ProjectType::Epub, makeEpub);

} // namespace qs::cli
