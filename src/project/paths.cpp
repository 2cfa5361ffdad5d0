#include "paths.h"
#include "store/appinfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>

#include <dirent.h>

namespace qs {

namespace {

QString xdgFolder(const char* variable, const QString& fallbackBelowHome) {
    QString value = qEnvironmentVariable(variable);
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        value = QDir::homePath() + QLatin1Char('/') + fallbackBelowHome;
    return QDir::cleanPath(value);
}

QString programDataFolder() {
    // Installed layout: <prefix>/bin/quillstead and <prefix>/share/quillstead/...
    // The build tree mirrors it: build/bin and build/share/quillstead.
    const QString exeDir =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    const QString shared = QDir::cleanPath(exeDir + QStringLiteral("/../" QS_SHARE_SUBDIR));
    if (QFileInfo(shared).isDir())
        return shared;
    return exeDir;
}

} // namespace

Paths Paths::fromEnvironment() {
    Paths p;
    p.dataFolder =
        xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QLatin1Char('/') + programName();
    p.configFolder =
        xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QLatin1Char('/') + programName();
    p.programFolder = programDataFolder();
    return p;
}

QString Paths::localDatabase() const {
    return entryIgnoringCase(dataFolder, QStringLiteral("qsData.mdb"));
}
QString Paths::linkFile() const {
    return configFolder + QStringLiteral("/LinkPath.txt");
}
QString Paths::helpPage() const {
    return resolveIgnoringCase(programFolder, QStringLiteral("Help/Help.htm"));
}
QString Paths::textFilesFolder() const {
    return entryIgnoringCase(dataFolder, QStringLiteral("Text Files"));
}
QString Paths::epubShell() const {
    return entryIgnoringCase(dataFolder, QStringLiteral("ePubShell.zip"));
}

QString entryIgnoringCase(const QString& dir, const QString& name) {
    const QString exact = dir + QLatin1Char('/') + name;
    if (name.isEmpty() || QFileInfo::exists(exact))
        return exact;
    // The names alone are read, without a stat of every entry: a book's build looks up each of
    // its hundred files in a folder of a hundred files.
    DIR* d = opendir(QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir).constData());
    if (!d)
        return exact;
    // Of several spellings of the name, the first in case-sensitive order, whatever order
    // the file system lists them in.
    QString found;
    while (const dirent* e = readdir(d)) {
        if (qstrcmp(e->d_name, ".") == 0 || qstrcmp(e->d_name, "..") == 0)
            continue;
        // A name of plain ASCII letters that is not as long as the wanted name cannot match;
        // most entries are passed over without decoding them.
        const QByteArrayView bytes(e->d_name);
        bool ascii = true;
        for (const char c : bytes)
            ascii = ascii && uchar(c) < 0x80;
        if (ascii && bytes.size() != name.size())
            continue;
        const QString entry = QFile::decodeName(e->d_name);
        if (entry.compare(name, Qt::CaseInsensitive) == 0 && (found.isEmpty() || entry < found))
            found = entry;
    }
    closedir(d);
    return found.isEmpty() ? exact : dir + QLatin1Char('/') + found;
}

QString resolveIgnoringCase(const QString& base, const QString& relative) {
    QString path = base;
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : parts)
        path = entryIgnoringCase(path, part);
    return path;
}

bool FileExists(const QString& path) {
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

QString FileNameOf(const QString& path) {
    qsizetype cut = -1;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char(':') || c == QLatin1Char('\\') || c == QLatin1Char('/')) {
            cut = i;
            break;
        }
    }
    return path.mid(cut + 1);
}

void Pause(double seconds) {
    QElapsedTimer timer; // monotonic: midnight and clock changes do not matter
    timer.start();
    const qint64 wanted = qint64(seconds * 1000.0);
    while (timer.elapsed() <= wanted) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        const qint64 left = wanted - timer.elapsed();
        if (left >= 0)
            QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left + 1, 10)));
    }
}

} // namespace qs
