// Project commands that the main window's buttons also run: set-type, duplicate, delete, set-cover.
#include "commands.h"
#include "epub/cover.h"
#include "project/projects.h"

#include <QFileInfo>

namespace qs::cli {
namespace {

int cmdSetType(Context& ctx, const QStringList& args) {
    if (args.size() != 2)
        return usage("set-type");
    const std::optional<ProjectType> type = parseProjectType(args[1]);
    // None parses as a valid text but is refused, since this command only stores a real type.
    if (!type || *type == ProjectType::None) {
        ctx.prompter.message(projectTypeChoiceMessage());
        return Exit::Usage;
    }
    if (!requireProject(ctx, args[0]))
        return Exit::Failed;
    // Only TypeChoice::Stored counts as success; any other outcome exits 1, and chooseProjectType
    // reports it.
    const TypeChoice r = chooseProjectType(ctx.store, ctx.paths, ctx.prompter, args[0], *type);
    return r == TypeChoice::Stored ? Exit::Ok : Exit::Failed;
}

int cmdDuplicate(Context& ctx, const QStringList& args) {
    if (args.size() != 2)
        return usage("duplicate");
    if (!requireProject(ctx, args[0]))
        return Exit::Failed;
    const std::optional<ProjectType> type = storedProjectType(ctx.store, ctx.prompter, args[0]);
    if (!type)
        return Exit::Failed;
    // The new name is queued as the prompter's planned answer, so duplicateProject takes it from
    // the argument instead of asking for it.
    ctx.prompter.planInputs({args[1]});
    const ProjectOutcome r = duplicateProject(ctx.store, ctx.paths, ctx.prompter, args[0], *type);
    return r.completed ? Exit::Ok : Exit::Failed;
}

int cmdDelete(Context& ctx, const QStringList& args) {
    if (args.size() != 1)
        return usage("delete");
    if (!requireProject(ctx, args[0]))
        return Exit::Failed;
    const std::optional<ProjectType> type = storedProjectType(ctx.store, ctx.prompter, args[0]);
    if (!type)
        return Exit::Failed;
    // deleteProject gets the stored type so that it can find the project's files in that type's
    // folder.
    const ProjectOutcome r = deleteProject(ctx.store, ctx.paths, ctx.prompter, args[0], *type);
    if (r.completed)
        ctx.store.setCurrentProject(r.name); // the window makes the first project current the same way
    return r.completed ? Exit::Ok : Exit::Failed;
}

int cmdSetCover(Context& ctx, const QStringList& args) {
    if (args.size() != 2)
        return usage("set-cover");
    if (!requireProject(ctx, args[0]))
        return Exit::Failed;
    // The pick changes to the data folder first: a relative path means the shell's folder.
    const std::optional<ProjectType> type = storedProjectType(ctx.store, ctx.prompter, args[0]);
    if (!type)
        return Exit::Failed;
    // The JPEG is given to Cover_DblClick as a planned file pick rather than as a parameter, made
    // absolute before the call.
    ctx.prompter.planFile(QFileInfo(args[1]).absoluteFilePath());
    const CoverResult r = Cover_DblClick(ctx.paths, ctx.prompter, *type, args[0]);
    if (!r.ok)
        return Exit::Failed;
    // A cover step that succeeds without anything to show prints nothing and still exits 0.
    if (!r.shown.isEmpty())
        ctx.out << r.shown << '\n';
    return Exit::Ok;
}

} // namespace

// Each registrar appends to main's registry during static initialization, and main matches the
// first argument against these names.
QS_CLI_COMMAND("set-type", "NAME TYPE", cmdSetType);
QS_CLI_COMMAND("duplicate", "NAME NEWNAME", cmdDuplicate);
QS_CLI_COMMAND("delete", "NAME", cmdDelete);
QS_CLI_COMMAND("set-cover", "NAME JPEG", cmdSetCover);

} // namespace qs::cli
