/*
 * Reads the address of a PostgreSQL book database, writes its settings back out as Qt connect
 * options, and makes a version of any address fit for messages. parsePostgresAddress checks the
 * scheme with isPostgresAddress and parses the text strictly with QUrl. It takes host, port, user
 * and database from the URL, then lets the query items replace them or add libpq settings. A
 * password, an unlisted key or a setting value holding ';' or NUL ends the parse, with the reason
 * written through fail. connectOptions quotes the settings that were kept, and displayedAddress
 * strips passwords from text that may not even parse.
 */
#include "booksaddress.h"

#include <algorithm>

#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

namespace qs {

namespace {

// The libpq settings an address may carry besides host, port and user: the ones about reaching
// and trusting a server. "password" is not among them, nor "options" (server settings).
const QStringList& passedSettings() {
    static const QStringList settings{
        QStringLiteral("sslmode"),          QStringLiteral("sslrootcert"),
        QStringLiteral("sslcert"),          QStringLiteral("sslkey"),
        QStringLiteral("sslcrl"),           QStringLiteral("connect_timeout"),
        QStringLiteral("service"),          QStringLiteral("passfile"),
        QStringLiteral("application_name"), QStringLiteral("target_session_attrs"),
        QStringLiteral("gssencmode"),       QStringLiteral("krbsrvname"),
    };
    return settings;
}

// Writes the text only when the caller passed somewhere to put it, and always gives false; the
// callers here ignore that and return nothing themselves.
bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

} // namespace

bool isPostgresAddress(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::optional<PostgresAddress> parsePostgresAddress(const QString& text, QString* error) {
    if (!isPostgresAddress(text)) {
        fail(error, QStringLiteral("The address does not begin with postgresql://."));
        return std::nullopt;
    }
    // In strict mode a malformed address is refused rather than repaired into something the user
    // never wrote.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        fail(error, QStringLiteral("The address cannot be read: %1").arg(url.errorString()));
        return std::nullopt;
    }
    if (url.userInfo().contains(QLatin1Char(':'))) {
        fail(error, QStringLiteral("The address holds a password. Keep it out of the link file: put it in "
                                   "~/.pgpass (or PGPASSWORD, or a service file) instead."));
        return std::nullopt;
    }
    PostgresAddress a;
    a.host = url.host(QUrl::FullyDecoded);
    // The port is -1 when the URL names none.
    a.port = url.port(-1);
    a.user = url.userName(QUrl::FullyDecoded);
    a.database = url.path(QUrl::FullyDecoded);
    if (a.database.startsWith(QLatin1Char('/')))
        a.database.remove(0, 1);
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        if (key == QLatin1String("host")) {
            a.host = value;
        } else if (key == QLatin1String("port")) {
            bool ok = false;
            a.port = value.toInt(&ok);
            // "5433x" fails toInt, and "0" or "70000" are out of range, so each is refused.
            if (!ok || a.port <= 0 || a.port > 65535) {
                fail(error, QStringLiteral("The port '%1' is no port number.").arg(value));
                return std::nullopt;
            }
        } else if (key == QLatin1String("user")) {
            a.user = value;
        } else if (key == QLatin1String("dbname")) {
            a.database = value;
        } else if (key == QLatin1String("password")) {
            fail(error, QStringLiteral("The address holds a password. Keep it out of the link file: put it "
                                       "in ~/.pgpass (or PGPASSWORD, or a service file) instead."));
            return std::nullopt;
        } else if (passedSettings().contains(key)) {
            // Qt joins the settings with ';' turned into blanks; a value holding one would change
            // what follows it.
            if (value.contains(QLatin1Char(';')) || value.contains(QChar(0))) {
                fail(error, QStringLiteral("The setting '%1' holds a character it cannot hold.").arg(key));
                return std::nullopt;
            }
            // Settings keep their order, and a repeated key is appended again.
            a.options.append({key, value});
        } else {
            fail(error, QStringLiteral("The address names the setting '%1', which is not taken.").arg(key));
            return std::nullopt;
        }
    }
    // The database may come from the path or from "dbname". An empty one is accepted only beside a
    // "service" setting, which can name it instead.
    if (a.database.isEmpty() && !std::any_of(a.options.cbegin(), a.options.cend(), [](const auto& o) {
            return o.first == QLatin1String("service");
        })) {
        fail(error, QStringLiteral("The address names no database (postgresql://USER@HOST/DBNAME)."));
        return std::nullopt;
    }
    return a;
}

// A file path, or any other text that is no address, is shown as it stands.
QString displayedAddress(const QString& text) {
    if (!isPostgresAddress(text))
        return text;
    QUrl url(text, QUrl::TolerantMode);
    // An address that cannot be read is not echoed, since its raw text could hold a password.
    if (!url.isValid())
        return QStringLiteral("postgresql://...");
    // Both places a password can sit are cleared: the user part and a "password" query item.
    url.setPassword(QString());
    QUrlQuery query(url);
    query.removeAllQueryItems(QStringLiteral("password"));
    url.setQuery(query);
    return url.toDisplayString(QUrl::RemovePassword);
}

// Each value goes in single quotes, with backslash and quote escaped: a'b\c becomes 'a\'b\\c'.
// Backslashes are doubled first, so the backslash added before each quote is not doubled again.
QString connectOptions(const PostgresAddress& address) {
    QStringList parts;
    for (const auto& [key, value] : address.options) {
        QString quoted = value;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        quoted.replace(QLatin1Char('\''), QLatin1String("\\'"));
        parts << key + QStringLiteral("='") + quoted + QLatin1Char('\'');
    }
    // The separator cannot appear inside a value, because parsePostgresAddress refused any value
    // holding ';'.
    return parts.join(QLatin1Char(';'));
}

} // namespace qs
