#pragma once
// A Prompter for tests: records every call and answers from a plan.
#include "store/prompter.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <functional>

namespace qs::test {

struct Shown {
    QString text;
    Buttons buttons;
    Icon icon;
    QString title;
    Default def;
};

class ScriptedPrompter : public Prompter {
public:
    // Planned answers, consumed in order. Unplanned: OK / Yes for questions, Cancel for inputs,
    // the empty text for file dialogs.
    QQueue<Answer> answers;
    QQueue<QString> inputs;
    QQueue<QString> files;

    // What happened, in order.
    QList<Shown> messages;
    QStringList inputPrompts;
    QStringList inputProposals;
    QStringList inputTitles;
    QStringList fileFilters;
    QList<FileKind> fileKinds;
    QStringList shellOpened;
    QList<QPair<QString, QString>> programsStarted;
    int beeps = 0;
    int clipboardClears = 0;
    int busyOn = 0, busyOff = 0;
    // Progress texts shown, in order (an empty text clears).
    QStringList progressTexts;
    // Runs at every message and progress text, with its text: a test looks at the window there.
    std::function<void(const QString&)> watch;
    bool shellResult = true;
    bool startResult = true;

    Answer message(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                   const QString& title = appTitle(), Default def = Default::Proceed) override;
    QString input(const QString& prompt, const QString& title, const QString& proposed) override;
    QString pickFile(const QString& filter, FileKind kind) override;
    bool openWithShell(const QString& target) override;
    bool startProgram(const QString& program, const QString& argument) override;
    void beep() override { ++beeps; }
    void setBusy(bool busy) override { ++(busy ? busyOn : busyOff); }
    void clearClipboard() override { ++clipboardClears; }
    void progress(int done, int total, const QString& what) override;

    QStringList messageTexts() const;
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().text; }
    void clear();
};

// A prompter that runs an action at the n-th time the build lets events run.
class HookPrompter : public ScriptedPrompter {
public:
    int calls = 0;
    int at = -1;
    std::function<void()> action;
    void processEvents() override {
        if (++calls == at && action)
            action();
    }
};

} // namespace qs::test
