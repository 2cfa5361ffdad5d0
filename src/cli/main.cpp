// quillstead-cli: the program's operations without the window, for scripts.
// Exit status: 0 the operation completed, 1 it ended with an error message, 2 bad usage.
#include "commands.h"
#include "project/processmemory.h"
#include "project/startup.h"
#include "store/appinfo.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace qs;

namespace qs::cli {

// A function-local static, so registrars in other files can append during static initialization
// whatever order the files are initialized in.
static QList<Command>& registry() {
    static QList<Command> list;
    return list;
}

void registerCommand(const Command& c) {
    registry().append(c);
}
const QList<Command>& commands() {
    return registry();
}

// Only the first occurrence is taken. For example, {"--out","x","a"} with "--out" returns "x" and
// leaves {"a"}. {"a","--out"} sets *bad, drops "--out" and returns the fallback.
QString takeOption(QStringList& args, const QString& flag, const QString& fallback, bool* bad) {
    const qsizetype i = args.indexOf(flag);
    if (i < 0)
        return fallback;
    if (i + 1 >= args.size()) {
        if (bad)
            *bad = true;
        args.removeAt(i);
        return fallback;
    }
    const QString value = args.at(i + 1);
    args.remove(i, 2);
    return value;
}

bool takeFlag(QStringList& args, const QString& flag) {
    // Every occurrence is removed, so a flag given twice counts as once.
    return args.removeAll(flag) > 0;
}

QString projectTypeChoiceMessage() {
    QStringList texts;
    for (const ProjectType t : chosenProjectTypes())
        texts << projectTypeText(t);
    return QStringLiteral("The Project Type must be one of: '%1'.").arg(texts.join(QStringLiteral("', '")));
}

int usage(const char* name) {
    // A name with no registered command prints nothing but still returns Exit::Usage.
    for (const Command& c : commands()) {
        if (qstrcmp(c.name, name) == 0) {
            QTextStream(stderr) << "usage: " << cliProgramName() << " [--no] " << c.name << ' ' << c.usage
                                << Qt::endl;
            break;
        }
    }
    return Exit::Usage;
}

static void reportMissingProject(Context& ctx, const QString& name) {
    ctx.prompter.message(QStringLiteral("There is no project named '%1' in the database.").arg(name));
}

bool requireProject(Context& ctx, const QString& name) {
    if (ctx.store.projectNames().contains(name))
        return true;
    reportMissingProject(ctx, name);
    return false;
}

std::optional<ProjectRecord> requireProjectRecord(Context& ctx, const QString& name, Store::Texts texts) {
    std::optional<ProjectRecord> p = ctx.store.loadProject(name, texts);
    if (!p)
        reportMissingProject(ctx, name);
    return p;
}

// The row's change count as read is handed to the store. Stale gets its own message, while Failed
// leaves the switch and shares the save message carrying the store's error text.
bool storeOverRead(Context& ctx, const ProjectRecord& read, const ColumnValues& values) {
    QString error;
    switch (ctx.store.editProjectRowIf(read.id, read.changeCount, values, &error)) {
    case Store::RowWrite::Written:
        return true;
    case Store::RowWrite::Stale:
        ctx.prompter.message(
            QStringLiteral("The project '%1' was changed by another program while this command "
                           "ran; nothing was stored. Run the command again.")
                .arg(read.projectName));
        return false;
    case Store::RowWrite::Failed:
        break;
    }
    ctx.prompter.message(QStringLiteral("Unable to save the project: ") + error);
    return false;
}

} // namespace qs::cli

static int printHelp(QTextStream& to) {
    to << "usage: " << cliProgramName()
       << " [--no] COMMAND ARGUMENTS\n"
          "  --no   answer Cancel/No to every confirmation (default: OK/Yes)\n\ncommands:\n";
    // The registry is copied and sorted by name, so the help order does not follow the order in
    // which files registered.
    QList<cli::Command> list = cli::commands();
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return qstrcmp(a.name, b.name) < 0; });
    for (const cli::Command& c : list)
        to << "  " << c.name << ' ' << c.usage << '\n';
    to.flush();
    // Help always exits 2, even when it was asked for with --help.
    return cli::Exit::Usage;
}

int main(int argc, char** argv) {
    prepareMemoryForBooks();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(cliProgramName());
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = app.arguments().mid(1);
    CliPrompter prompter;
    // Any argument equal to "--no" is removed before the command name is taken, so it may stand
    // before or after the name.
    prompter.setDeclineAll(cli::takeFlag(args, QStringLiteral("--no")));
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))
        return printHelp(args.isEmpty() ? err : out);

    const QString name = args.takeFirst();
    const cli::Command* command = nullptr;
    for (const cli::Command& c : cli::commands()) {
        // Without a break, the last registered command with a matching name is the one run.
        if (name == QLatin1String(c.name))
            command = &c;
    }
    if (!command) {
        err << cliProgramName() << ": unknown command '" << name << "'\n";
        err.flush();
        return printHelp(err);
    }

    // The store and session are opened only once the command is known, so help and unknown
    // commands never touch the data. If a session fails to start, the program exits 1.
    const Paths paths = Paths::fromEnvironment();
    Store store(prompter);
    if (!startSession(paths, store, prompter, UnreadableBooks::Stop))
        return cli::Exit::Failed;
    SystemClock clock;
    cli::Context ctx{paths, store, prompter, clock, out};
    // The handler receives the arguments with "--no" and the command name already removed.
    const int status = command->handler(ctx, args);
    out.flush();
    return status;
}
