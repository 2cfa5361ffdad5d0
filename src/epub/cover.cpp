/*
 * Finds the project's cover picture and replaces it with a file the user picks. coverFile gives
 * the cover's path only when the project has a type, its name passes staysInFamilyFolder and the
 * file exists. copyCover checks the project folder, reads the chosen file up to kMaxPictureBytes
 * and writes it through QSaveFile. Cover_DblClick asks for the file and shows any failure. Every
 * successful result takes `shown` from coverFile afterwards, so it reflects what is on disk, not
 * what was copied.
 */
#include "cover.h"

#include "project/containment.h"
#include "project/projectfolders.h"
#include "project/projectpaths.h"
#include "project/regularfile.h"
#include "store/prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qs {

QString coverFile(const Paths& paths, ProjectType type, const QString& projectName) {
    if (type == ProjectType::None || !staysInFamilyFolder(projectName))
        return {};
    const QString path = projectFile(paths, type, projectName, projectName + QStringLiteral(".jpg"));
    return FileExists(path) ? path : QString();
}

namespace {

bool sameFolder(const QString& a, const QString& b) {
    // canonicalFilePath resolves links and is empty for a path that does not exist. Only when both
    // paths exist are they compared that way; otherwise the cleaned absolute paths are compared.
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

} // namespace

CoverResult copyCover(const Paths& paths, ProjectType type, const QString& projectName,
                      const QString& chosenFile) {
    CoverResult r;
    // The same gate as coverFile: without a type, or with a name that fails staysInFamilyFolder,
    // there is no folder to copy into.
    if (type == ProjectType::None || !staysInFamilyFolder(projectName)) {
        r.error =
            QStringLiteral("Path not found: the project '%1' has no project folder yet. Choose its Project "
                           "Type first.")
                .arg(projectName);
        return r;
    }
    const QString folder = projectFolder(paths, type, projectName);
    if (!QFileInfo(folder).isDir()) {
        r.error = QStringLiteral("Path not found: '%1'").arg(QDir::toNativeSeparators(folder));
        return r;
    }
    // A project folder that is a link would take the cover wherever it points.
    if (!liesInside(familyFolder(paths, type), folder)) {
        r.error = leadsOutMessage(folder);
        return r;
    }
    // A file chosen from the project folder itself is not copied. The result then shows whatever
    // cover coverFile finds, which may be empty.
    if (!sameFolder(QFileInfo(chosenFile).absolutePath(), folder)) {
        const RegularFileBytes source = readRegularFile(chosenFile, kMaxPictureBytes);
        if (!source.ok) {
            r.error = QStringLiteral("Unable to read '%1': %2").arg(chosenFile, source.reason);
            return r;
        }
        const QByteArray& bytes = source.bytes;
        // An existing cover spelt in another letter case is rewritten under its own name rather
        // than beside it.
        const QString targetPath = entryIgnoringCase(folder, projectName + QStringLiteral(".jpg"));
        // QSaveFile writes through a link to its target: a link standing as the cover is replaced
        // by the cover itself, and whatever it pointed to stays as it was.
        if (QFileInfo(targetPath).isSymLink() && !QFile::remove(targetPath)) {
            r.error = leadsOutMessage(targetPath);
            return r;
        }
        // QSaveFile writes beside the target and renames at the end, so a failed copy leaves the old cover.
        QSaveFile target(targetPath);
        if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() ||
            !target.setPermissions(copyPermissions(source.permissions)) || !target.commit()) {
            r.error = QStringLiteral("Unable to copy the cover image to '%1': %2")
                          .arg(QDir::toNativeSeparators(target.fileName()), target.errorString());
            return r;
        }
    }
    r.ok = true;
    r.shown = coverFile(paths, type, projectName);
    return r;
}

CoverResult Cover_DblClick(const Paths& paths, Prompter& prompter, ProjectType type,
                           const QString& projectName) {
    // The picker starts from the data folder. This changes the whole process's current folder, and
    // it is not set back.
    QDir::setCurrent(paths.dataFolder);
    const QString chosen =
        prompter.pickFile(QStringLiteral("JPEG Image files (*.jpg)|*.jpg|"), FileKind::Cover);
    // Cancelling counts as success and changes nothing; `shown` still names the current cover, so
    // the box keeps it.
    if (chosen.isEmpty()) {
        CoverResult r;
        r.cancelled = true;
        r.ok = true;
        r.shown = coverFile(paths, type, projectName);
        return r;
    }
    CoverResult r = copyCover(paths, type, projectName, chosen);
    // copyCover only fills in the error; it is shown to the user here.
    if (!r.ok)
        prompter.message(r.error);
    return r;
}

} // namespace qs
