#include "startup.h"

#include "project/installation.h"
#include "store/booksaddress.h"
#include "store/prompter.h"
#include "store/store.h"

#include "project/regularfile.h"

#include <QFile>
#include <QFileInfo>

namespace qs {

namespace {

constexpr qint64 kMaxLinkLineBytes = 64 * 1024;

} // namespace

QString readLinkLine(const QString& linkFile, QString* refused) {
    QFile f;
    QString reason;
    if (!openRegularFile(linkFile, f, &reason)) {
        // A missing or unreadable link file keeps its old message; only a file that is there but
        // is no regular file gets its own.
        const QFileInfo info(linkFile);
        if (refused && info.exists() && !info.isFile())
            *refused = linkFileNotRegularMessage(linkFile, reason);
        return {};
    }
    // The path of a book database: a line longer than any path is cut rather than read whole.
    QByteArray line = f.readLine(kMaxLinkLineBytes);
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

QString linkFileNotRegularMessage(const QString& linkFile, const QString& reason) {
    return QStringLiteral("Unable to read the link file '") + linkFile + QStringLiteral("': ") + reason +
           QStringLiteral(".\r\n\r\nClick 'OK' then replace it with a text file whose first line is the "
                          "fully-qualified path to 'qsBooks.mdb' database file.");
}

QString missingLinkMessage(const QString& line) {
    return QStringLiteral("Unable to locate the link file '") + line +
           QStringLiteral(
               "' specified in the LinkPath.txt file.\r\n\r\nClick 'OK' then open and edit the first "
               "line of the 'LinkPath.txt' file to contain the fully-qualified path to 'qsBooks.mdb' "
               "database file.");
}

QString unreachableServerMessage(const QString& line, const QString& reason) {
    return QStringLiteral("Unable to reach the book database '") + displayedAddress(line) +
           QStringLiteral("' specified in the LinkPath.txt file.\r\n\r\n") + reason.trimmed() +
           QStringLiteral(
               "\r\n\r\nClick 'OK' then open and edit the first line of the 'LinkPath.txt' file to "
               "contain the fully-qualified path to 'qsBooks.mdb' database file, or the address "
               "of a PostgreSQL database (postgresql://USER@HOST/DBNAME).");
}

bool startSession(const Paths& paths, Store& store, Prompter& prompter, UnreadableBooks unreadable) {
    if (needsInstallation(paths)) {
        QString error;
        if (!installData(paths, &error)) {
            prompter.message(QStringLiteral("Unable to set up the data folder '%1'.\r\n\r\n%2")
                                 .arg(paths.dataFolder, error),
                             Buttons::Ok, Icon::Critical);
            return false;
        }
    }
    QString refused;
    const QString line = readLinkLine(paths.linkFile(), &refused);
    if (!refused.isEmpty()) {
        prompter.message(refused);
        return false;
    }
    // A server is reached once the local database is open; a file must be there now. An address is
    // refused before then, so that one holding a password is never stored as the link.
    const bool server = isPostgresAddress(line);
    if (server) {
        QString bad;
        if (!parsePostgresAddress(line, &bad)) {
            prompter.message(unreachableServerMessage(line, bad));
            return false;
        }
    } else if (!FileExists(line)) {
        prompter.message(missingLinkMessage(line));
        return false;
    }
    QString error;
    if (!store.open(paths.localDatabase(), &error)) {
        prompter.message(
            QStringLiteral("Unable to open the local database '%1'.\r\n\r\n%2\r\n\r\nThe program "
                           "cannot work without it and will now end.")
                .arg(paths.localDatabase(), error),
            Buttons::Ok, Icon::Critical);
        return false;
    }
    // Templates added since the local database was made; without them only the builds that need
    // them stop, each naming its template.
    addMissingTemplates(store);
    QString booksError;
    const bool linked = store.relinkBooks(line, &booksError);
    if (!linked && server) {
        // As for a missing file: without its books the program has nothing to show.
        prompter.message(unreachableServerMessage(line, booksError));
        return false;
    }
    if (!linked && unreadable == UnreadableBooks::Stop) {
        prompter.message(
            QStringLiteral("Unable to read the book database '%1'.\r\n\r\n%2").arg(line, booksError),
            Buttons::Ok, Icon::Critical);
        return false;
    }
    // (in the window a failure leaves the project list empty)
    return true;
}

} // namespace qs
