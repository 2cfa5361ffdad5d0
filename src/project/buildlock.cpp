#include "buildlock.h"

#include <QDir>
#include <QFileInfo>

namespace qs {

QString BuildLock::fileName() {
    return QStringLiteral(".quillstead-build.lock");
}

QString BuildLock::runningMessage() {
    return QStringLiteral("A build of this project is already running. Try again when it has finished.");
}

BuildLock::BuildLock(const QString& projectFolder) {
    const QString path = QDir(projectFolder).filePath(fileName());
    m_lock = std::make_unique<QLockFile>(path);
    // A build may run for minutes (LibreOffice lays a print book out), so age alone never makes
    // a lock stale: only a holder that no longer runs does.
    m_lock->setStaleLockTime(0);
    m_held = m_lock->tryLock(0);
    if (m_held)
        return;
    switch (m_lock->error()) {
    case QLockFile::LockFailedError:
        m_refusal = runningMessage();
        break;
    case QLockFile::PermissionError:
        m_refusal = QStringLiteral("Unable to start the build: the lock file '%1' cannot be made (permission "
                                   "denied).")
                        .arg(path);
        break;
    default:
        m_refusal = QStringLiteral("Unable to start the build: the lock file '%1' cannot be made%2.")
                        .arg(path, QFileInfo(projectFolder).isDir()
                                       ? QString()
                                       : QStringLiteral(" (the project folder is missing)"));
        break;
    }
}

BuildLock::~BuildLock() {
    if (m_held)
        m_lock->unlock();
}

} // namespace qs
