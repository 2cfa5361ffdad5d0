#include "projects.h"

#include "project/containment.h"
#include "project/projectfolders.h"
#include "project/projectpaths.h"
#include "store/appinfo.h"
#include "store/prompter.h"
#include "store/store.h"
#include "text/textcodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace qs {

QString forbiddenNameCharacters() {
    return QStringLiteral("\\/:<>*?|\"");
}

namespace {

bool isControlCharacter(QChar c) {
    return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
}

// The first character that makes a name unusable as a folder name, or a null QChar.
QChar unusableNameCharacter(const QString& name) {
    const QChar escaping = pathEscapingCharacter(name);
    if (!escaping.isNull())
        return escaping;
    for (const QChar c : name) {
        if (isControlCharacter(c))
            return c;
    }
    return QChar();
}

} // namespace

QChar refusedNameCharacter(const QString& name) {
    for (const QChar c : forbiddenNameCharacters()) {
        if (name.contains(c))
            return c;
    }
    return unusableNameCharacter(name);
}

QString forbiddenCharacterMessage(QChar c) {
    // A tab or line break would be invisible in the message: it is named by its code.
    const QString shown = isControlCharacter(c)
                              ? QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()
                              : QString(c);
    return QStringLiteral("This character:   ") + shown +
           QStringLiteral(
               "\r\nis not permitted in the Project Name field.\r\n\r\nYou MAY use it in any of the "
               "remaining fields on this page.");
}

namespace {

QString tooLongNameMessage(const QString& name) {
    return QStringLiteral("This Project Name is too long: it takes %1 bytes on disk, and a Project Name "
                          "may take at most %2 (most letters take one byte, accented letters and other "
                          "characters two to four).\r\n\r\nEnter a shorter Project Name.")
        .arg(name.toUtf8().size())
        .arg(kMaxProjectNameBytes);
}

// Asks for a project name until the answer is acceptable or the user cancels (null). New and
// Duplicate share it, so both refuse the same characters and lengths with the same messages;
// only the question and the message for a name already taken are their own.
QString promptProjectName(Store& store, Prompter& prompter, const QString& question,
                          const std::function<QString(const QString&)>& takenMessage) {
    QString answer;
    for (;;) {
        answer = prompter.input(question, programName(), answer);
        const QString name = trimBlanks(answer).toString();
        if (name.isEmpty())
            return {};
        const QChar bad = refusedNameCharacter(name);
        if (!bad.isNull()) {
            prompter.message(forbiddenCharacterMessage(bad));
            continue;
        }
        if (name.toUtf8().size() > kMaxProjectNameBytes) {
            prompter.message(tooLongNameMessage(name));
            continue;
        }
        if (store.CountProjectsNamed(QStringLiteral("ProjectName"), name) > 0) {
            prompter.message(takenMessage(name));
            continue;
        }
        return name;
    }
}

} // namespace

QString unusableFolderNameMessage(const QString& name) {
    const QChar bad = unusableNameCharacter(name);
    if (!bad.isNull())
        return forbiddenCharacterMessage(bad);
    if (name.toUtf8().size() > kMaxProjectNameBytes)
        return tooLongNameMessage(name);
    return {};
}

QString defaultBookLanguage() {
    const QLocale system; // the system locale unless the program set another default
    if (system.language() == QLocale::C || system.language() == QLocale::AnyLanguage)
        return QStringLiteral("en");
    const QString tag = system.bcp47Name();
    return tag.isEmpty() ? QStringLiteral("en") : tag;
}

QString defaultAccessibilitySummary() {
    return QStringLiteral(
        "This book is text that can be read aloud and resized, in a logical reading order, with its "
        "chapters reachable from the table of contents. It has no flashing, sound or motion hazards.");
}

ProjectOutcome newProject(Store& store, Prompter& prompter,
                          const std::function<void(const QString&)>& select) {
    const QString name = promptProjectName(
        store, prompter, QStringLiteral("Enter a Project Name for the New Book or Project."),
        [](const QString& taken) {
            return QStringLiteral("There is already Book or Project Named '") + taken +
                   QStringLiteral("' in the database.\r\n\r\nEnter a different Project Name.");
        });
    if (name.isNull())
        return {};
    store.setCurrentProject(name);
    QString error;
    if (!store.insertProject(name,
                             {{QStringLiteral("Language"), defaultBookLanguage()},
                              {QStringLiteral("ePUB Version"), QLatin1String(kNewProjectEpubVersion)},
                              {QStringLiteral("Accessibility Summary"), defaultAccessibilitySummary()}},
                             &error)) {
        prompter.message(error);
        return {false, name};
    }
    if (select)
        select(name);
    prompter.message(
        QStringLiteral("Click OK, then select 'Print Book', 'ePUB Book' or 'Kindle eBook' from the "
                       "Project Type drop-down box.\r\n\r\nThen edit the book Title field to correct "
                       "it if needed."),
        Buttons::Ok, Icon::None, QString());
    return {true, name};
}

namespace {

// Copies a folder tree, replacing files of the same name. Links are copied as links, never
// followed, so nothing outside the source folder is read. Stops at the first failure.
bool copyTree(const QString& from, const QString& to, QString* error) {
    // A link already standing where a folder of the copy goes would take the copy wherever it points.
    if (QFileInfo(to).isSymLink()) {
        *error = leadsOutMessage(to);
        return false;
    }
    if (!QFileInfo(to).isDir() && !QDir().mkpath(to)) {
        *error = QStringLiteral("Unable to create the folder '%1'.").arg(QDir::toNativeSeparators(to));
        return false;
    }
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        const QString target = to + QLatin1Char('/') + e.fileName();
        if (e.isSymLink()) {
            QFile::remove(target);
            if (!QFile::link(e.symLinkTarget(), target)) {
                *error = QStringLiteral("Unable to copy '%1'.").arg(QDir::toNativeSeparators(e.filePath()));
                return false;
            }
        } else if (e.isDir()) {
            if (!copyTree(e.filePath(), target, error))
                return false;
        } else if (!e.isFile()) {
            // Reading a FIFO would wait for a writer, a device would never end.
            *error = QStringLiteral("Unable to copy '%1': it is not a regular file (a FIFO, a device or a "
                                    "socket).")
                         .arg(QDir::toNativeSeparators(e.filePath()));
            return false;
        } else {
            if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
                QFile::remove(target);
            if (!QFile::copy(e.filePath(), target)) {
                *error = QStringLiteral("Permission denied: unable to copy '%1' to '%2'.")
                             .arg(QDir::toNativeSeparators(e.filePath()), QDir::toNativeSeparators(target));
                return false;
            }
        }
    }
    return true;
}

// Renames folder/<fromName> to folder/<toName> when it exists (found ignoring case); an entry
// already holding the new name is replaced. Both names are single entries of `folder`.
void renameInside(const QString& folder, const QString& fromName, const QString& toName, bool isDir) {
    const QString from = entryIgnoringCase(folder, fromName);
    const QFileInfo fi(from);
    if (fi.isSymLink() || !(isDir ? fi.isDir() : fi.isFile()))
        return;
    const QString to = entryIgnoringCase(folder, toName);
    if (to != from && QFileInfo::exists(to)) {
        if (isDir)
            return; // a folder of the new name is already there: keep both
        QFile::remove(to);
    }
    QDir(folder).rename(QFileInfo(from).fileName(), isDir ? toName : QFileInfo(to).fileName());
}

// The path of base/relative when every component exists as a real folder (no link on the way);
// empty otherwise. Deleting never descends through a link.
QString realSubfolder(const QString& base, const QString& relative) {
    QString path = base;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path = entryIgnoringCase(path, part);
        const QFileInfo fi(path);
        if (fi.isSymLink() || !fi.isDir())
            return {};
    }
    return path;
}

// Removes the files (and links) directly in the folder; sub-folders stay.
void removeFilesIn(const QString& folder) {
    if (folder.isEmpty())
        return;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries) {
        if (e.isSymLink() || !e.isDir())
            QFile::remove(e.filePath());
    }
}

// Removes the folder when it is empty.
void removeFolder(const QString& folder) {
    if (!folder.isEmpty())
        QDir().rmdir(folder);
}

} // namespace

ProjectOutcome duplicateProject(Store& store, const Paths& paths, Prompter& prompter, const QString& name,
                                ProjectType type, const std::function<void(const QString&)>& added,
                                const std::function<void(const QString&)>& select) {
    const QString newName = promptProjectName(
        store, prompter, QStringLiteral("Enter a Unique Project Name for the Duplicate Project."),
        [](const QString& taken) {
            return QStringLiteral("There is already a Project named '") + taken +
                   QStringLiteral("' in the database. Projects may have the same 'Title', but Project "
                                  "Names must be unique.\r\n\r\nEnter a different Project Name.");
        });
    if (newName.isNull())
        return {};

    QString error;
    const QString family = familyFolder(paths, type);
    const QString source = projectFolder(paths, type, name);
    if (type == ProjectType::None) {
        error =
            QStringLiteral("Path not found: the project '%1' has no Project Type and therefore no project "
                           "folder to copy.")
                .arg(name);
    } else if (!staysInFamilyFolder(name) || !QFileInfo(source).isDir() || QFileInfo(source).isSymLink()) {
        error = QStringLiteral("Path not found: '%1'")
                    .arg(QDir::toNativeSeparators(family + QLatin1Char('/') + name));
    } else if (!liesInside(family, source)) {
        error = leadsOutMessage(source);
    }
    const QString target = family + QLatin1Char('/') + newName;
    if (error.isEmpty() && !liesInside(family, target))
        error = leadsOutMessage(target);
    if (error.isEmpty())
        copyTree(source, target, &error);
    if (!error.isEmpty()) {
        prompter.message(error);
        return {false, newName};
    }

    // The copy's own files take the new name; only the new project folder is looked at.
    const ProjectTypeTraits& traits = projectTypeTraits(type);
    renameInside(target, name + traits.productExtension, newName + traits.productExtension, false);
    if (traits.convertedPages)
        renameInside(target, QStringLiteral("Converted-") + name + QStringLiteral("-html"),
                     QStringLiteral("Converted-") + newName + QStringLiteral("-html"), true);
    renameInside(target, name + QStringLiteral(".jpg"), newName + QStringLiteral(".jpg"), false);

    if (!store.duplicateProjectRow(name, newName, &error)) {
        prompter.message(error);
        return {false, newName};
    }
    store.setCurrentProject(newName);
    if (added)
        added(newName);
    prompter.message(QStringLiteral("Project '") + newName +
                     QStringLiteral("' has been added to the database and '") + name +
                     QStringLiteral("' project folder structure and contents copied to the new project "
                                    "location."));
    if (select)
        select(newName);
    return {true, newName};
}

ProjectOutcome deleteProject(Store& store, const Paths& paths, Prompter& prompter, const QString& name,
                             ProjectType type, const std::function<void(const QString&)>& select) {
    if (store.projectNames().size() == 1) {
        prompter.message(
            QStringLiteral("You may not delete the last project in the database.\r\n\r\nAdd a new "
                           "project before deleting this one."));
        return {};
    }
    const Answer sure = prompter.message(
        QStringLiteral("Are you sure you want to permanently delete the\r\nBook or Project '") + name +
            QStringLiteral(
                "' ?\r\n\r\nThis action will also delete any folders and contents specific to this "
                "project that may have been created."),
        Buttons::YesNo, Icon::Question, appTitle(), Default::Safe);
    if (sure != Answer::Yes)
        return {};
    const QString family = familyFolder(paths, type);
    if (type == ProjectType::None) {
        prompter.message(
            QStringLiteral("Path not found: the project '%1' has no Project Type and therefore no "
                           "project folder.\r\n\r\nChoose its Project Type before deleting it.")
                .arg(name));
        return {};
    }
    if (!QFileInfo(family).isDir()) {
        prompter.message(QStringLiteral("Path not found: '%1'").arg(QDir::toNativeSeparators(family)));
        return {};
    }
    // A name that does not stay inside the family folder names no project folder: its row goes,
    // but nothing on disk is touched.
    if (staysInFamilyFolder(name)) {
        const QString folder = entryIgnoringCase(family, name);
        if (QFileInfo(folder).isSymLink()) {
            QFile::remove(folder); // the link only, never what it points to
        } else if (QFileInfo(folder).isDir() && liesInside(family, folder)) {
            const auto sub = [&](const QString& rel) { return realSubfolder(folder, rel); };
            const QString epubFolder = QStringLiteral("converted-") + name + QStringLiteral("-epub");
            const QString htmlFolder = QStringLiteral("converted-") + name + QStringLiteral("-html");
            removeFilesIn(sub(QStringLiteral("OEBPS/content")));
            removeFilesIn(sub(QStringLiteral("OEBPS/images")));
            removeFolder(sub(QStringLiteral("OEBPS/content")));
            removeFolder(sub(QStringLiteral("OEBPS/images")));
            removeFilesIn(sub(QStringLiteral("OEBPS")));
            removeFolder(sub(QStringLiteral("OEBPS")));
            removeFilesIn(sub(QStringLiteral("META-INF")));
            removeFolder(sub(QStringLiteral("META-INF")));
            removeFilesIn(sub(epubFolder));
            removeFolder(sub(epubFolder));
            removeFilesIn(sub(htmlFolder));
            removeFolder(sub(htmlFolder));
            removeFilesIn(folder);
            removeFolder(folder);
        }
    }
    store.deleteProject(name);
    const QStringList names = store.projectNames();
    if (select)
        select(names.value(0));
    return {true, names.value(0)};
}

TypeChoice chooseProjectType(Store& store, const Paths& paths, Prompter& prompter, const QString& name,
                             ProjectType type, const std::function<void()>& confirmed) {
    if (type == ProjectType::None)
        return TypeChoice::Invalid;
    // A project whose name can hold no folder (made before names were checked) gets no type that
    // would promise one.
    if (const QString unusable = unusableFolderNameMessage(name); !unusable.isEmpty()) {
        prompter.message(QStringLiteral("No project folder can be made for the project '%1'.\r\n\r\n%2")
                             .arg(name, unusable));
        return TypeChoice::Invalid;
    }
    // A stored text that names none of the types counts as an earlier type: choosing one is how it
    // is put right, and no folder is ever made from it.
    const std::optional<ProjectType> stored = parseProjectType(store.lookupText(
        QStringLiteral("[ProjectType]"), QStringLiteral("Books"), QStringLiteral("ProjectName"), name));
    if (stored != ProjectType::None) {
        const Answer a =
            prompter.message(QStringLiteral("Your will need to re-import the project source file if you "
                                            "change your original Project Type."),
                             Buttons::OkCancel, Icon::None, programName(), Default::Safe);
        if (a != Answer::Ok) {
            prompter.message(QStringLiteral("Re-select your original Project Type."));
            return TypeChoice::Cancelled;
        }
        if (confirmed)
            confirmed();
    }
    store.editProjectRow(name, {{QStringLiteral("ProjectType"), projectTypeText(type)}});
    MakeProjectFolders(paths, prompter, name, type);
    return TypeChoice::Stored;
}

} // namespace qs
