/*
 * Stands in for the dialogs: each call appends its arguments to the public lists and takes its
 * reply from the planned queues, or a fixed default once they run dry, and watch lets a test look
 * in at each message and progress text.
 */
#include "scriptedprompter.h"

namespace qs::test {

Answer ScriptedPrompter::message(const QString& text, Buttons buttons, Icon icon, const QString& title,
                                 Default def) {
    messages.append({text, buttons, icon, title, def});
    if (watch)
        watch(text);
    // Ok-only notices never take a planned answer, so the queue stays lined up with the real
    // questions.
    if (!answers.isEmpty() && buttons != Buttons::Ok)
        return answers.dequeue();
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::OkCancel:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return Answer::Yes;
    }
    return Answer::Ok;
}

QString ScriptedPrompter::input(const QString& prompt, const QString& title, const QString& proposed) {
    inputPrompts << prompt;
    inputTitles << title;
    inputProposals << proposed;
    return inputs.isEmpty() ? QString() : inputs.dequeue();
}

QString ScriptedPrompter::pickFile(const QString& filter, FileKind kind) {
    fileFilters << filter;
    fileKinds << kind;
    return files.isEmpty() ? QString() : files.dequeue();
}

void ScriptedPrompter::progress(int done, int total, const QString& what) {
    // A finished step (done reaching total, e.g. 3 of 3) is recorded as the empty text, which
    // clears.
    progressTexts << (done >= total ? QString() : what);
    if (watch)
        watch(what);
}

bool ScriptedPrompter::openWithShell(const QString& target) {
    shellOpened << target;
    return shellResult;
}

bool ScriptedPrompter::startProgram(const QString& program, const QString& argument) {
    programsStarted.append({program, argument});
    return startResult;
}

QStringList ScriptedPrompter::messageTexts() const {
    QStringList t;
    for (const Shown& s : messages)
        t << s.text;
    return t;
}

void ScriptedPrompter::clear() {
    *this = ScriptedPrompter();
}

} // namespace qs::test
