#pragma once
// The headless tool's Prompter: messages go to stderr, questions are answered from
// the command line (OK/Yes unless --no), input boxes from planned answers.
#include "store/prompter.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace qs {

class CliPrompter : public Prompter {
public:
    // --no: answer Cancel/No to every question.
    void setDeclineAll(bool decline) { m_decline = decline; }
    // Answers for input boxes, taken in order; when they run out an input box is cancelled.
    void planInputs(const QStringList& answers) { m_inputs = answers; }
    // A fixed answer for the question whose text contains `textPart`.
    void planAnswer(const QString& textPart, Answer answer) { m_answers.append({textPart, answer}); }
    // The file the next file dialogs return.
    void planFile(const QString& path) { m_file = path; }

    // Number of messages shown that were not questions (errors and reports).
    int messagesShown() const { return m_messages; }
    QString lastMessage() const { return m_lastMessage; }

    Answer message(const QString& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                   const QString& title = appTitle(), Default def = Default::Proceed) override;
    QString input(const QString& prompt, const QString& title, const QString& proposed) override;
    QString pickFile(const QString& filter, FileKind kind) override;
    bool openWithShell(const QString& target) override;
    bool startProgram(const QString& program, const QString& argument) override;
    void beep() override {}
    void setBusy(bool) override {}
    void clearClipboard() override {}

private:
    bool m_decline = false;
    QStringList m_inputs;
    QList<QPair<QString, Answer>> m_answers;
    QString m_file;
    int m_messages = 0;
    QString m_lastMessage;
};

} // namespace qs
