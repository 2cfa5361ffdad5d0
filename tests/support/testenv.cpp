#include "testenv.h"

#include "project/installation.h"
#include "project/startup.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace qs::test {

TestEnv::TestEnv(bool install) {
    m_oldData = qgetenv("XDG_DATA_HOME");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path() + QStringLiteral("/config")));
    paths = Paths::fromEnvironment();
    store = std::make_unique<Store>(prompter);
    if (install) {
        QString error;
        if (!installData(paths, &error))
            qWarning("installation failed: %s", qPrintable(error));
        open();
    }
}

TestEnv::~TestEnv() {
    store.reset();
    qputenv("XDG_DATA_HOME", m_oldData);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
}

bool TestEnv::open() {
    return startSession(paths, *store, prompter);
}

QString TestEnv::addProject(const QString& name, ProjectType type) {
    return addProject(name, projectTypeText(type));
}

QString TestEnv::addProject(const QString& name, const QString& storedType) {
    store->insertProject(name);
    if (!storedType.isEmpty())
        store->editProjectRow(name, {{QStringLiteral("ProjectType"), storedType}});
    return name;
}

QByteArray TestEnv::readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TestEnv::writeAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

} // namespace qs::test
