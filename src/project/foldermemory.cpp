/*
 * Keeps, for each kind of file dialog, the folder a file was last picked from in an INI file in
 * the config folder, and hands it back as that dialog's start folder. rememberPickedFile writes
 * the key StartFolders/<kind key>, and startFolder reads the same key, both building it through
 * fileKindKey. startFolder falls back to the documents folder, or home, when the config folder is
 * empty, nothing was kept or the kept folder no longer exists.
 */
#include "foldermemory.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace qs {

namespace {

const QString kGroup = QStringLiteral("StartFolders");

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A desktop without a documents folder starts in the home folder rather than in a folder that
    // the dialog would have to make up.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

QString folderMemoryFile(const QString& configFolder) {
    return configFolder + QStringLiteral("/Folders.ini");
}

QString fileKindKey(FileKind kind) {
    switch (kind) {
    case FileKind::Manuscript:
        return QStringLiteral("Manuscript");
    case FileKind::Cover:
        return QStringLiteral("Cover");
    case FileKind::Image:
        return QStringLiteral("Image");
    case FileKind::Program:
        return QStringLiteral("Program");
    case FileKind::Pdf:
        return QStringLiteral("PDF");
    case FileKind::Product:
        return QStringLiteral("Product");
    }
    // Reached for a kind the switch does not name; all such kinds share this one key.
    return QStringLiteral("Other");
}

QString startFolder(const QString& configFolder, FileKind kind) {
    if (!configFolder.isEmpty()) {
        const QSettings settings(folderMemoryFile(configFolder), QSettings::IniFormat);
        const QString kept = settings.value(kGroup + QLatin1Char('/') + fileKindKey(kind)).toString();
        if (!kept.isEmpty() && QFileInfo(kept).isDir())
            return kept;
    }
    return documentsFolder();
}

bool rememberPickedFile(const QString& configFolder, FileKind kind, const QString& pickedFile) {
    if (configFolder.isEmpty() || pickedFile.isEmpty())
        return false;
    if (!QDir().mkpath(configFolder))
        return false;
    QSettings settings(folderMemoryFile(configFolder), QSettings::IniFormat);
    // absolutePath drops the file name, so picking /books/a/ch1.txt keeps /books/a.
    settings.setValue(kGroup + QLatin1Char('/') + fileKindKey(kind), QFileInfo(pickedFile).absolutePath());
    // sync writes now, so the status checked next reports this write rather than a later one.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace qs
