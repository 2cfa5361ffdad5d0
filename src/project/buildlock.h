#pragma once
// One build of a project at a time, across processes: the window and the headless tool (or two
// scripts) building the same book would write into the same folder and each take the other's
// half-written documents for its own. Every product's build holds this lock while it writes.
#include <QLockFile>
#include <QString>
#include <memory>

namespace qs {

class BuildLock {
public:
    // Tries once, without waiting, to take the lock of the project folder (which must exist). A
    // lock left behind by a process that died (killed, or the machine went down) is taken over.
    explicit BuildLock(const QString& projectFolder);
    ~BuildLock();
    BuildLock(const BuildLock&) = delete;
    BuildLock& operator=(const BuildLock&) = delete;

    bool held() const { return m_held; }
    // Why the lock is not held, as the message to show: another build runs, or the lock file
    // could not be made (with the cause).
    QString refusal() const { return m_refusal; }

    // The lock file's name inside the project folder.
    static QString fileName();
    // The message when another build of the project holds the lock.
    static QString runningMessage();

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
    QString m_refusal;
};

} // namespace qs
