// Manuscript commands: import, tag-paragraphs.
#include "commands.h"
#include "import/importdriver.h"
#include "import/paragraphtagging.h"
#include "import/tagall.h"
#include "store/schema.h"

#include <QFileInfo>

namespace qs::cli {
namespace {

// import NAME FILE [--blank-line yes|no] [--indent N] [--blank-lines N]
// The flags answer the import questions; which of them are asked depends on the project's type.
int cmdImport(Context& ctx, const QStringList& given) {
    QStringList args = given;
    bool bad = false;
    const QString blankLine = takeOption(args, QStringLiteral("--blank-line"), QString(), &bad);
    const QString indent = takeOption(args, QStringLiteral("--indent"), QStringLiteral("6"), &bad);
    const QString blankLines = takeOption(args, QStringLiteral("--blank-lines"), QStringLiteral("4"), &bad);
    if (bad || args.size() != 2 || args.at(1).isEmpty() ||
        (!blankLine.isEmpty() && blankLine != QLatin1String("yes") && blankLine != QLatin1String("no")))
        return usage("import");
    const QString& name = args.at(0);
    if (!requireProject(ctx, name))
        return Exit::Failed;
    const std::optional<ProjectType> type = storedProjectType(ctx.store, ctx.prompter, name);
    if (!type)
        return Exit::Failed;

    ctx.prompter.planFile(QFileInfo(args.at(1)).absoluteFilePath());
    if (!blankLine.isEmpty())
        ctx.prompter.planAnswer(QStringLiteral("Retain/add a blank line"),
                                blankLine == QLatin1String("yes") ? Answer::Yes : Answer::No);
    ctx.prompter.planInputs({indent, blankLines});

    ImportRequest request;
    request.projectName = name;
    request.projectType = *type;
    const ImportOutcome o = importProjectSource(request, ctx.paths, ctx.store, ctx.prompter, ctx.clock);
    if (!o.completed())
        return Exit::Failed;
    ctx.out << "Imported " << o.chapterCount << (o.chapterCount == 1 ? " chapter" : " chapters") << " into '"
            << name << "'.\n";
    return Exit::Ok;
}

// tag-paragraphs NAME (--chapter N | --all | --end-matter) [--style I|B]
int cmdTagParagraphs(Context& ctx, const QStringList& given) {
    QStringList args = given;
    bool bad = false;
    const QString chapter = takeOption(args, QStringLiteral("--chapter"), QString(), &bad);
    const QString style = takeOption(args, QStringLiteral("--style"), QStringLiteral("I"), &bad);
    const bool all = takeFlag(args, QStringLiteral("--all"));
    const bool endMatter = takeFlag(args, QStringLiteral("--end-matter"));
    bool chapterOk = false;
    const int chapterNumber = chapter.toInt(&chapterOk);
    const int targets = int(!chapter.isEmpty()) + int(all) + int(endMatter);
    if (bad || args.size() != 1 || targets != 1 ||
        (style != QLatin1String("I") && style != QLatin1String("B")) ||
        (!chapter.isEmpty() && (!chapterOk || chapterNumber < 1 || chapterNumber > 99)))
        return usage("tag-paragraphs");
    const QString& name = args.at(0);
    // The project's row is read once, and the tagged texts are stored together in one edit:
    // each edit of a book's row rewrites all of it, so one per chapter made the pass over
    // all chapters cost 99 rewrites of the whole book. A stop keeps the texts tagged before it,
    // as saving each in turn did.
    const auto project = requireProjectRecord(ctx, name);
    if (!project)
        return Exit::Failed;
    // What the pass reads from the databases is the same for every text: read once.
    const TagParagraphsSettings settings = readTagParagraphsSettings(ctx.store, name);
    ColumnValues tagged;
    // Stored only over the row the texts were read from (another program may have written since).
    const auto store = [&] { return storeOverRead(ctx, *project, tagged); };
    if (all) {
        // The window's Tag All Chapters: one style answer, and only the chapters that hold
        // untagged paragraphs change (a tagged chapter of a spaced project would otherwise gain a
        // blank line after every paragraph at each run).
        ctx.prompter.planInputs({style});
        const TagAllOutcome r = tagAllParagraphs(settings, ctx.prompter, taggingTargets(*project, false));
        ctx.prompter.planInputs({});
        if (!r.completed)
            return Exit::Failed;
        for (const TaggingTarget& t : r.tagged)
            tagged.append({t.column(), t.text});
        return store() ? Exit::Ok : Exit::Failed;
    }
    QList<QPair<QString, const QString*>> targetsToTag;
    if (endMatter)
        targetsToTag.append({QStringLiteral("End Matter"), &project->endMatter});
    else
        targetsToTag.append({schema::chapterColumn(chapterNumber), &project->chapters[chapterNumber]});
    for (const auto& [column, text] : targetsToTag) {
        // The pass would give an empty text a lone closing tag.
        if (text->isEmpty()) {
            ctx.prompter.message(QStringLiteral("The %1 of '%2' is empty.").arg(column, name));
            store();
            return Exit::Failed;
        }
        // The pass asks for the style each time it runs, as the button does.
        ctx.prompter.planInputs({style});
        const TagParagraphsOutcome r = CommandTagParagraphs(settings, ctx.prompter, *text);
        if (!r.changed) {
            store();
            return Exit::Failed;
        }
        tagged.append({column, r.text});
    }
    if (!store())
        return Exit::Failed;
    return Exit::Ok;
}

} // namespace

bool tagBeforeMake(Context& ctx, const QString& projectName) {
    const auto project = requireProjectRecord(ctx, projectName);
    if (!project)
        return false;
    // Yes tags with the style the question proposes; the plan is dropped afterwards, so that an
    // input box of the build itself is not answered with it.
    ctx.prompter.planInputs({QStringLiteral("I")});
    const BuildTagging r =
        tagBeforeBuild(readTagParagraphsSettings(ctx.store, projectName), ctx.prompter, *project);
    ctx.prompter.planInputs({});
    if (!r.build)
        return false;
    ColumnValues tagged;
    for (const TaggingTarget& t : r.tagged)
        tagged.append({t.column(), t.text});
    return storeOverRead(ctx, *project, tagged);
}

QS_CLI_COMMAND("import", "NAME FILE [--blank-line yes|no] [--indent N] [--blank-lines N]", cmdImport);
QS_CLI_COMMAND("tag-paragraphs", "NAME (--chapter N | --all | --end-matter) [--style I|B]", cmdTagParagraphs);

} // namespace qs::cli
