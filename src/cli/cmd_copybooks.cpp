// copy-books TARGET: every project of the book database in use into another one.
#include "commands.h"
#include "project/copybooks.h"
#include "store/booksaddress.h"

namespace qs::cli {
namespace {

// Copied names go to standard output first, then one message for each project skipped as already
// present. The exit is Failed on an error or on any skip.
int cmdCopyBooks(Context& ctx, const QStringList& args) {
    if (args.size() != 1 || args.first().isEmpty())
        return usage("copy-books");
    const QString target = args.first();
    const CopyBooksResult r = copyBooks(ctx.store, target, ctx.prompter);
    // The target is shown in messages through displayedAddress rather than as typed.
    const QString shown = displayedAddress(target);
    for (const QString& name : r.copied)
        ctx.out << "copied\t" << name << '\n';
    ctx.out.flush();
    for (const QString& name : r.alreadyThere)
        ctx.prompter.message(
            QStringLiteral("Not copied: '%1' is already in the book database '%2'.").arg(name, shown));
    if (!r.ok) {
        ctx.prompter.message(r.error);
        return Exit::Failed;
    }
    return r.alreadyThere.isEmpty() ? Exit::Ok : Exit::Failed;
}

} // namespace

QS_CLI_COMMAND("copy-books", "TARGET", cmdCopyBooks);
} // namespace qs::cli
