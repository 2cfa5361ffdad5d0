// Project commands: list, new, get, set.
#include "commands.h"
#include "project/fieldvalues.h"
#include "project/projects.h"
#include "store/schema.h"
#include "text/crlftext.h"

namespace qs::cli {
namespace {

int cmdList(Context& ctx, const QStringList& args) {
    if (!args.isEmpty())
        return usage("list");
    for (const QString& n : ctx.store.projectNames())
        ctx.out << n << '\n';
    return Exit::Ok;
}

int cmdNew(Context& ctx, const QStringList& args) {
    if (args.size() != 1)
        return usage("new");
    ctx.prompter.planInputs({args.first()});
    const ProjectOutcome r = newProject(ctx.store, ctx.prompter);
    return r.completed ? Exit::Ok : Exit::Failed;
}

// The Books column as the store spells it, found ignoring letter case.
QString booksColumn(const QString& given) {
    for (const QString& c : schema::booksColumns()) {
        if (c.compare(given, Qt::CaseInsensitive) == 0)
            return c;
    }
    return {};
}

int cmdGet(Context& ctx, const QStringList& args) {
    if (args.size() != 2)
        return usage("get");
    const QString column = booksColumn(args[1]);
    if (column.isEmpty()) {
        ctx.prompter.message(QStringLiteral("There is no column named '%1' in table Books.").arg(args[1]));
        return Exit::Usage;
    }
    if (!requireProject(ctx, args[0]))
        return Exit::Failed;
    ctx.out << ctx.store.projectText(args[0], column);
    return Exit::Ok;
}

int cmdSet(Context& ctx, const QStringList& args) {
    if (args.size() != 3)
        return usage("set");
    const QString column = booksColumn(args[1]);
    if (column.isEmpty() || column == QLatin1String("ID") || column == QLatin1String("ProjectName")) {
        ctx.prompter.message(QStringLiteral("The column '%1' cannot be set.").arg(args[1]));
        return Exit::Usage;
    }
    // The type is stored as text, and only a text that names one of the types (or none).
    if (column == QLatin1String("ProjectType") && !parseProjectType(args[2])) {
        ctx.prompter.message(projectTypeChoiceMessage());
        return Exit::Usage;
    }
    // The language and the ePUB version are refused here as the window refuses them.
    if (const QString refusal = columnValueRefusal(column, args[2]); !refusal.isEmpty()) {
        ctx.prompter.message(refusal);
        return Exit::Usage;
    }
    if (!requireProject(ctx, args[0]))
        return Exit::Failed;
    QString error;
    // Stored texts end their lines with CR LF, as the window stores them.
    if (!ctx.store.editProjectRow(args[0], {{column, crlf::toStored(args[2])}}, &error)) {
        ctx.prompter.message(QStringLiteral("Unable to save the project: ") + error);
        return Exit::Failed;
    }
    return Exit::Ok;
}

} // namespace

QS_CLI_COMMAND("list", "", cmdList);
QS_CLI_COMMAND("new", "NAME", cmdNew);
QS_CLI_COMMAND("get", "NAME COLUMN", cmdGet);
QS_CLI_COMMAND("set", "NAME COLUMN VALUE", cmdSet);

} // namespace qs::cli
