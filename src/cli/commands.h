#pragma once
// The headless tool's commands. Each command file registers its commands with
// QS_CLI_COMMAND; main() finds them by name.
#include "cliprompter.h"
#include "project/paths.h"
#include "project/projecttype.h"
#include "store/clock.h"
#include "store/store.h"

#include <QStringList>
#include <QTextStream>
#include <optional>

namespace qs::cli {

enum Exit { Ok = 0, Failed = 1, Usage = 2 };

struct Context {
    Paths paths;
    Store& store;
    CliPrompter& prompter;
    const Clock& clock;
    QTextStream& out; // stdout
};

using Handler = int (*)(Context& ctx, const QStringList& args);

struct Command {
    const char* name;
    const char* usage; // argument synopsis, e.g. "NAME COLUMN VALUE"
    Handler handler;
};

void registerCommand(const Command& c);
const QList<Command>& commands();

struct Registrar {
    explicit Registrar(const Command& c) { registerCommand(c); }
};

// `make NAME` builds the product of the project's type; each product registers its builder
// for its type with QS_CLI_MAKE. The builders live with the commands, above the core, so the
// core's table of types cannot name them.
using MakeHandler = int (*)(Context& ctx, const QString& projectName);
void registerMake(ProjectType type, MakeHandler handler);
MakeHandler makeHandlerFor(ProjectType type);
struct MakeRegistrar {
    MakeRegistrar(ProjectType type, MakeHandler handler) { registerMake(type, handler); }
};

// Removes "--flag VALUE" from args and returns VALUE (or `fallback` when absent).
// Sets *bad when the flag is present without a value.
QString takeOption(QStringList& args, const QString& flag, const QString& fallback, bool* bad);
// Removes a bare "--flag" from args; true when it was there.
bool takeFlag(QStringList& args, const QString& flag);
// The message refusing a Project Type argument that names none of the types of the list.
QString projectTypeChoiceMessage();
// Prints the usage line of a command to stderr and returns Exit::Usage.
int usage(const char* name);

// The project must exist; otherwise a message on stderr and false.
bool requireProject(Context& ctx, const QString& name);
// The project's stored row, read once; when there is no such project, the same message and nothing.
std::optional<ProjectRecord> requireProjectRecord(Context& ctx, const QString& name,
                                                  Store::Texts texts = Store::Texts::All);
// Stores values worked out from a row read earlier, only if nobody has written the row since:
// a text another program stored in the meantime is never overwritten by one made from the old
// row. A refusal or failure is reported; false then.
bool storeOverRead(Context& ctx, const ProjectRecord& read, const ColumnValues& values);
// Before an e-book build: when chapters or the End Matter of the stored project hold untagged
// paragraphs, asks whether to tag them first (the command line answers Yes, with --no No) and
// stores them tagged. False when nothing is to be built (the project is gone, or the texts could
// not be stored).
bool tagBeforeMake(Context& ctx, const QString& projectName);

} // namespace qs::cli

#define QS_CLI_CONCAT2(a, b) a##b
#define QS_CLI_CONCAT(a, b) QS_CLI_CONCAT2(a, b)
#define QS_CLI_MAKE(type, fn)                                                                                \
    static const qs::cli::MakeRegistrar QS_CLI_CONCAT(qsCliMakeRegistrar_, __LINE__)(type, fn)
#define QS_CLI_COMMAND(name, usage, fn)                                                                      \
    static const qs::cli::Registrar QS_CLI_CONCAT(qsCliRegistrar_,                                           \
                                                  __LINE__)(qs::cli::Command{name, usage, fn})
