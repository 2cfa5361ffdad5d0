#include "cliprompter.h"

#include <QTextStream>
#include <cstdio>

namespace qs {

namespace {
void printErr(const QString& text) {
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextStream err(stderr);
    err << t << Qt::endl;
}
} // namespace

Answer CliPrompter::message(const QString& text, Buttons buttons, Icon, const QString&, Default) {
    printErr(text);
    if (buttons == Buttons::Ok) {
        ++m_messages;
        m_lastMessage = text;
        return Answer::Ok;
    }
    for (const auto& [part, answer] : m_answers) {
        if (text.contains(part))
            return answer;
    }
    // The command line is the author's answer: Yes/OK, or with --no the answer that changes
    // nothing the question is about (No where there is one).
    if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel)
        return m_decline ? Answer::No : Answer::Yes;
    return m_decline ? Answer::Cancel : Answer::Ok;
}

QString CliPrompter::input(const QString& prompt, const QString&, const QString&) {
    printErr(prompt);
    if (m_inputs.isEmpty())
        return {};
    return m_inputs.takeFirst();
}

QString CliPrompter::pickFile(const QString&, FileKind) {
    return m_file;
}

bool CliPrompter::openWithShell(const QString& target) {
    printErr(QStringLiteral("Open: ") + target);
    return true;
}

bool CliPrompter::startProgram(const QString& program, const QString& argument) {
    printErr(QStringLiteral("Start: ") + program + QLatin1Char(' ') + argument);
    return true;
}

} // namespace qs
