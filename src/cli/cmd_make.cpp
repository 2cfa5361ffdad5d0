// make NAME: builds the product of the project's stored type.
#include "commands.h"

#include <QHash>

namespace qs::cli {

static QHash<QString, MakeHandler>& makers() {
    static QHash<QString, MakeHandler> m;
    return m;
}

void registerMake(const QString& projectType, MakeHandler handler) {
    makers().insert(projectType, handler);
}
MakeHandler makeHandlerFor(const QString& projectType) {
    return makers().value(projectType, nullptr);
}

namespace {

int cmdMake(Context& ctx, const QStringList& args) {
    if (args.size() != 1)
        return usage("make");
    if (!requireProject(ctx, args.first()))
        return Exit::Failed;
    const QString type = ctx.store.projectText(args.first(), QStringLiteral("ProjectType"));
    const MakeHandler handler = makeHandlerFor(type);
    if (!handler) {
        ctx.prompter.message(
            type.isEmpty() ? QStringLiteral("The project '%1' has no Project Type yet.").arg(args.first())
                           : QStringLiteral("Unknown Project Type '%1'.").arg(type));
        return Exit::Failed;
    }
    return handler(ctx, args.first());
}

} // namespace

QS_CLI_COMMAND("make", "NAME", cmdMake);

} // namespace qs::cli
