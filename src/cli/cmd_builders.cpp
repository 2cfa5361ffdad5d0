// Builder commands: build-header, build-front-matter, and `make` for Kindle projects.
#include "builders/frontmatter.h"
#include "builders/header.h"
#include "builders/kindleupload.h"
#include "commands.h"

namespace qs::cli {
namespace {

// Stores a generated tab text as the window's focus-loss save would, over the row it was made from.
int saveText(Context& ctx, const ProjectRecord& read, const QString& column, const BuildOutcome& outcome) {
    // A declined or impossible build returns Failed and stores nothing.
    if (!outcome.changed)
        return Exit::Failed;
    // A store that fails also ends the command with Failed.
    return storeOverRead(ctx, read, {{column, outcome.text}}) ? Exit::Ok : Exit::Failed;
}

int cmdBuildHeader(Context& ctx, const QStringList& args) {
    // Any argument count other than exactly one, the project's name, shows the command's usage.
    if (args.size() != 1)
        return usage("build-header");
    const QString name = args.first();
    // The title page needs the project's fields, not its chapters.
    const std::optional<ProjectRecord> p = requireProjectRecord(ctx, name, Store::Texts::FieldsOnly);
    if (!p)
        return Exit::Failed;
    const std::optional<ProjectType> type = storedProjectType(*p, ctx.prompter);
    if (!type)
        return Exit::Failed;
    // Only Kindle and ePUB projects have a Header builder. A Print project or one without a type
    // is refused with a message.
    if (*type != ProjectType::Kindle && *type != ProjectType::Epub) {
        ctx.prompter.message(
            QStringLiteral("The project '%1' is not a Kindle or ePUB project; it has no Header to build.")
                .arg(name));
        return Exit::Failed;
    }
    const HeaderInputs in{*type, p->header, p->title, p->subtitle, p->author, p->publisher};
    return saveText(ctx, *p, QStringLiteral("Header"), createHeader(ctx.store, ctx.prompter, in));
}

int cmdBuildFrontMatter(Context& ctx, QStringList args) {
    bool bad = false;
    // Once the option is taken out, exactly one argument must remain and the alignment must be
    // center or left. For example, "--toc-align right" shows the usage.
    const QString align = takeOption(args, QStringLiteral("--toc-align"), QStringLiteral("center"), &bad);
    if (bad || args.size() != 1 || (align != QLatin1String("center") && align != QLatin1String("left")))
        return usage("build-front-matter");
    const QString name = args.first();
    // The chapters are read for their titles only (createFrontMatter reads their headings).
    const std::optional<ProjectRecord> p = requireProjectRecord(ctx, name, Store::Texts::FieldsOnly);
    if (!p)
        return Exit::Failed;
    const std::optional<ProjectType> type = storedProjectType(*p, ctx.prompter);
    if (!type)
        return Exit::Failed;
    if (*type == ProjectType::None) {
        ctx.prompter.message(QStringLiteral("The project '%1' has no Project Type yet.").arg(name));
        return Exit::Failed;
    }
    // The alignment is planned as the answer to the first input box the builder opens.
    ctx.prompter.planInputs({align});
    FrontMatterInputs in;
    in.projectName = name;
    in.projectType = *type;
    in.fields = {p->title,      p->subtitle, p->author,          p->publisher, p->copyright, p->publisherNote,
                 p->authorNote, p->edition,  p->publicationDate, p->isbn10,    p->isbn13};
    // The record was read with fields only, so the End Matter is read from the store on its own.
    in.endMatter = ctx.store.projectText(name, QStringLiteral("End Matter"));
    return saveText(ctx, *p, QStringLiteral("Front Matter"), createFrontMatter(ctx.store, ctx.prompter, in));
}

int makeKindle(Context& ctx, const QString& name) {
    // Paragraph tagging runs and is stored before the build. A refusal or a failed store stops the
    // command before any file is written.
    if (!tagBeforeMake(ctx, name))
        return Exit::Failed;
    const KindleUploadResult r = makeKindleUpload(ctx.store, ctx.prompter, ctx.paths, ctx.clock, name);
    if (!r.written)
        return Exit::Failed;
    // The path goes to standard output only after the file was written.
    ctx.out << r.path << '\n';
    return Exit::Ok;
}

// Adapts the registered const-reference signature to cmdBuildFrontMatter, which takes its own copy
// of the arguments and changes it.
int cmdBuildFrontMatterHandler(Context& ctx, const QStringList& args) {
    return cmdBuildFrontMatter(ctx, args);
}

} // namespace

QS_CLI_COMMAND("build-header", "NAME", cmdBuildHeader);
QS_CLI_COMMAND("build-front-matter", "NAME [--toc-align center|left]", cmdBuildFrontMatterHandler);
QS_CLI_MAKE(ProjectType::Kindle, makeKindle);

} // namespace qs::cli
