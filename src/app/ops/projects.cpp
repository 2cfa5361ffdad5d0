/*
 * Creates a new project by asking for its name through the Prompter until one is acceptable or the
 * user cancels. It then makes that name current in the store and inserts the row. The answer is
 * trimmed of spaces, checked against the forbidden characters and then against the names already
 * stored, and each refusal shows a message and asks again. An empty answer returns the default
 * outcome, not completed and with no name. After a successful insert the caller's select callback
 * runs before the closing message.
 */
#include "projects.h"

#include "store/prompter.h"
#include "store/store.h"

namespace qs {

QString forbiddenNameCharacters() { return QStringLiteral("\\/:<>*?|\""); }

namespace {

// Trims blanks (U+0020 only) at both ends.
QString trimBlanks(const QString& s)
{
    // Only spaces are stripped, so "  My Book " becomes "My Book" while tabs and other whitespace
    // stay.
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

} // namespace

ProjectOutcome newProject(Store& store, Prompter& prompter, const std::function<void(const QString&)>& select)
{
    QString answer;
    QString name;
    for (;;) {
        // The rejected answer is proposed again, so the user corrects it instead of retyping it.
        answer = prompter.input(QStringLiteral("Enter a Project Name for the New Book or Project."),
                                QStringLiteral("Quillstead"), answer);
        name = trimBlanks(answer);
        // A cancelled dialog and an answer of spaces alone both end here without touching the
        // store.
        if (name.isEmpty())
            return {};
        QChar bad;
        // Only the first forbidden character found, in the order of the list, is reported.
        for (const QChar c : forbiddenNameCharacters()) {
            if (name.contains(c)) {
                bad = c;
                break;
            }
        }
        if (!bad.isNull()) {
            prompter.message(QStringLiteral("This character:   ") + bad +
                             QStringLiteral("\r\nis not permitted in the Project Name field.\r\n\r\nYou MAY use it "
                                            "in any of the remaining fields on this page."));
            continue;
        }
        if (store.CountProjectsNamed(QStringLiteral("ProjectName"), name) > 0) {
            prompter.message(QStringLiteral("There is already Book or Project Named '") + name +
                             QStringLiteral("' in the database.\r\n\r\nEnter a different Project Name."));
            continue;
        }
        break;
    }
    store.setCurrentProject(name);
    QString error;
    if (!store.insertProject(name, &error)) {
        prompter.message(error);
        // A failed insert reports the store's error and returns the name with completed left
        // false.
        return {false, name};
    }
    if (select)
        select(name);
    prompter.message(QStringLiteral("Click OK, then select 'Print Book', 'ePUB Book' or 'Kindle eBook' from the "
                                    "Project Type drop-down box.\r\n\r\nThen edit the book Title field to correct "
                                    "it if needed."),
                     Buttons::Ok, Icon::None, QString());
    return {true, name};
}

} // namespace qs
