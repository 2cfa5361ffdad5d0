// make NAME: builds the product of the project's stored type.
#include "commands.h"

#include <array>

namespace qs::cli {

// One slot per ProjectType, indexed by the enum's integer value, so every type's value must be
// below 4. A function-local static exists before any registrar in another file runs, whatever
// order static initialization takes.
static std::array<MakeHandler, 4>& makers() {
    static std::array<MakeHandler, 4> m{};
    return m;
}

void registerMake(ProjectType type, MakeHandler handler) {
    // A second registration for the same type replaces the first.
    makers()[std::size_t(type)] = handler;
}
MakeHandler makeHandlerFor(ProjectType type) {
    return makers()[std::size_t(type)];
}

namespace {

int cmdMake(Context& ctx, const QStringList& args) {
    if (args.size() != 1)
        return usage("make");
    if (!requireProject(ctx, args.first()))
        return Exit::Failed;
    const std::optional<ProjectType> type = storedProjectType(ctx.store, ctx.prompter, args.first());
    if (!type)
        return Exit::Failed;
    // A type nobody registered finds the null slot left by value-initialization and gets a message
    // instead of a call.
    const MakeHandler handler = makeHandlerFor(*type);
    if (!handler) {
        ctx.prompter.message(
            *type == ProjectType::None
                ? QStringLiteral("The project '%1' has no Project Type yet.").arg(args.first())
                : QStringLiteral("Unknown Project Type '%1'.").arg(projectTypeText(*type)));
        return Exit::Failed;
    }
    return handler(ctx, args.first());
}

} // namespace

QS_CLI_COMMAND("make", "NAME", cmdMake);

} // namespace qs::cli
