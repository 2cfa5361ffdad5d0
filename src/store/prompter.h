#pragma once
// Every conversation with the user and every hand-over to the desktop goes
// through a Prompter: the window answers with dialogs, the headless tool with
// its flags, and the tests with planned answers that they can inspect later.
#include "store/appinfo.h"

#include <QString>

namespace qs {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Question, Information, Warning, Critical };
enum class Answer { Ok, Cancel, Yes, No };
// Which button Enter presses: the one that goes ahead (OK, Yes), or, for a question whose
// going ahead deletes or overwrites the author's work, the one that leaves everything as it is
// (No, Cancel; Cancel where there are both).
enum class Default { Proceed, Safe };
// What a file dialog picks; the window starts each kind's dialog in the folder that kind was
// last picked from.
enum class FileKind { Manuscript, Cover, Image, Program, Pdf, Product };

class Prompter {
public:
    virtual ~Prompter() = default;

    // A modal message box. An empty title shows no caption text.
    virtual Answer message(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                           const QString& title = appTitle(), Default def = Default::Proceed) = 0;
    // An input box; the empty text on Cancel.
    virtual QString input(const QString& prompt, const QString& title, const QString& proposed) = 0;
    // The open-file dialog with a filter such as "PDF Files (*.pdf)|*.pdf|" for a file of `kind`;
    // the empty text on Cancel.
    virtual QString pickFile(const QString& filter, FileKind kind) = 0;
    // Open a file or web address with the desktop's default program. Never reports failure to callers
    // that do not ask; the result is there for those that do.
    virtual bool openWithShell(const QString& target) = 0;
    // Start a program with exactly one argument (no shell in between).
    virtual bool startProgram(const QString& program, const QString& argument) = 0;
    virtual void beep() = 0;
    virtual void setBusy(bool busy) = 0;
    virtual void clearClipboard() = 0;
    // Let the window repaint and take clicks during a long operation.
    virtual void processEvents() {}
    // Progress of a long operation (done of total steps); the window may show it.
    virtual void progress(int done, int total, const QString& what) {
        Q_UNUSED(done);
        Q_UNUSED(total);
        Q_UNUSED(what);
    }
};

} // namespace qs
