/*
 * Builds the program's data on first run and supplies the seed texts compiled into the program as
 * Qt resources. installData makes, in order, the data folder, the text files folder, the ePUB
 * shell zip and the seeded local database. When there is no link file it also makes a books
 * database holding the sample projects, with their folders and covers, and then the link file
 * naming it; each step is skipped when its target exists. Each database is filled in one
 * transaction over a named SQLite connection that is removed afterwards. addMissingTemplates later
 * brings an older local database's Settings table up to the current template columns.
 */
#include "installation.h"

#include "projectfolders.h"
#include "projectpaths.h"
#include "store/prompter.h"
#include "store/schema.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <zip.h>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this free function; it registers the
// seed resources so that ':/seed/...' paths open.
static void initSeedResources() {
    Q_INIT_RESOURCE(seed);
}

namespace qs {

namespace {

constexpr auto kMimetype = "application/epub+zip";
constexpr auto kContainer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
    "  <rootfiles>\n"
    "    <rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
    "  </rootfiles>\n"
    "</container>\n";

bool writeShell(const QString& path, QString* error) {
    int err = 0;
    // ZIP_EXCL makes the open fail when the file already exists, so an existing file is never
    // rewritten here.
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &err);
    if (!z) {
        if (error)
            *error = QStringLiteral("Unable to create '%1'.").arg(path);
        return false;
    }
    bool ok = true;
    // The mimetype entry is added first and stored uncompressed, the layout an ePUB container
    // expects; freep 0 means libzip never frees the static constants these buffers point at.
    zip_source_t* mime = zip_source_buffer(z, kMimetype, strlen(kMimetype), 0);
    zip_int64_t mi = mime ? zip_file_add(z, "mimetype", mime, ZIP_FL_ENC_UTF_8) : -1;
    if (mi < 0) {
        // A source that zip_file_add did not take stays the caller's to free.
        zip_source_free(mime);
        ok = false;
    } else {
        zip_set_file_compression(z, static_cast<zip_uint64_t>(mi), ZIP_CM_STORE, 0);
    }
    if (ok) {
        zip_dir_add(z, "META-INF/", ZIP_FL_ENC_UTF_8);
        zip_source_t* cont = zip_source_buffer(z, kContainer, strlen(kContainer), 0);
        zip_int64_t ci = cont ? zip_file_add(z, "META-INF/container.xml", cont, ZIP_FL_ENC_UTF_8) : -1;
        if (ci < 0) {
            zip_source_free(cont);
            ok = false;
        }
    }
    // On any failure the half-built archive is discarded and its file removed, so a later run can
    // make it again despite ZIP_EXCL.
    if (!ok) {
        zip_discard(z);
        QFile::remove(path);
        if (error)
            *error = QStringLiteral("Unable to write '%1'.").arg(path);
        return false;
    }
    // zip_close is where the entries are actually written; when it fails the handle is still open,
    // so it is discarded as well.
    if (zip_close(z) != 0) {
        zip_discard(z);
        QFile::remove(path);
        if (error)
            *error = QStringLiteral("Unable to write '%1'.").arg(path);
        return false;
    }
    return true;
}

// Runs the statements of a seed SQL file, one per ';'-terminated line group.
bool runSeedSql(QSqlDatabase& db, const QString& sql, QString* error) {
    QString statement;
    const QStringList lines = sql.split(QLatin1Char('\n'));
    // Lines build up until a trimmed line ends in ';', and the gathered text then runs as one
    // query, so a statement may span lines. Blank and '--' lines are dropped, and text after the
    // last ';' line is never run. The first failing statement stops the run and is quoted in the
    // error.
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--")))
            continue;
        statement += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            QSqlQuery q(db);
            if (!q.exec(statement)) {
                if (error)
                    *error = q.lastError().text() + QStringLiteral(" in: ") + statement.trimmed();
                return false;
            }
            statement.clear();
        }
    }
    return true;
}

// Seed templates keep "\n" in the source tree; stored texts use CR LF.
QString withCrLf(const QString& text) {
    QString t = text;
    // Existing CR LF pairs are first made plain '\n' so they are not doubled: 'a\r\nb\nc' becomes
    // 'a\nb\nc' and then 'a\r\nb\r\nc'.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

bool seedLocal(const QString& path, QString* error) {
    if (!createLocalDatabase(path, error))
        return false;
    // A connection name of its own keeps this apart from any other connection. The inner block
    // destroys the db handle before removeDatabase, which expects no handle to remain.
    const QString name = QStringLiteral("qs-install-local");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            // All seed statements share one transaction, and commit is reached with ok still true
            // only when every step succeeded.
            db.transaction();
            ok = runSeedSql(db, seedText(QStringLiteral("local.sql")), error) &&
                 runSeedSql(db, seedText(QStringLiteral("html_tags.sql")), error);
            if (ok) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("INSERT INTO [CurrentProject] ([ProjectName]) VALUES (?)"));
                q.addBindValue(sampleProjectName());
                ok = q.exec();
                if (!ok && error)
                    *error = q.lastError().text();
            }
            if (ok) {
                // One Settings row; each template comes from its own file.
                const QStringList& cols = schema::templateColumns();
                for (const QString& c : cols) {
                    QSqlQuery q(db);
                    // With no WHERE clause, the column is set in every row of Settings.
                    q.prepare(QStringLiteral("UPDATE [Settings] SET %1 = ?").arg(schema::quoteIdentifier(c)));
                    q.addBindValue(
                        withCrLf(seedText(QStringLiteral("templates/") + c + QStringLiteral(".txt"))));
                    if (!q.exec()) {
                        ok = false;
                        if (error)
                            *error = q.lastError().text();
                        break;
                    }
                }
            }
            // On failure installData removes the whole database file.
            ok = ok && db.commit();
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A JSON value of the sample file as the value to bind: numbers stay numbers (the integer
// columns), null stays NULL, everything else is text.
QVariant boundValue(const QJsonValue& value) {
    // A null becomes a null QString-typed variant, which binds as SQL NULL.
    if (value.isNull())
        return QVariant(QMetaType::fromType<QString>());
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers bind as integers: 12.0 binds as 12, while 12.5 stays a double.
        if (d == double(qint64(d)))
            return QVariant(qint64(d));
        return QVariant(d);
    }
    return value.toString();
}

// Inserts the sample projects' rows. Only the Books columns our schema names are written, so
// the file decides values and never a column name; every value is bound.
bool insertSampleProjects(QSqlDatabase& db, QStringList* inserted, QString* error) {
    const QJsonDocument doc =
        QJsonDocument::fromJson(seedText(QStringLiteral("sample/sample-projects.json")).toUtf8());
    const QJsonArray rows = doc.object().value(QStringLiteral("projects")).toArray();
    for (const QJsonValue& entry : rows) {
        const QJsonObject row = entry.toObject();
        QStringList columns;
        QVariantList values;
        for (const QString& column : schema::booksColumns()) {
            // ID is never written. JSON keys that are not schema columns are never read.
            if (column == QLatin1String("ID") || !row.contains(column))
                continue;
            columns << schema::quoteIdentifier(column);
            values << boundValue(row.value(column));
        }
        // A row that shares no column with the schema inserts nothing and is not listed.
        if (columns.isEmpty())
            continue;
        QSqlQuery q(db);
        // One placeholder per column, so three columns give VALUES (?, ?, ?), bound in the same
        // order as the columns.
        q.prepare(QStringLiteral("INSERT INTO [Books] (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")),
                           QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec()) {
            if (error)
                *error = q.lastError().text();
            return false;
        }
        *inserted << row.value(QStringLiteral("ProjectName")).toString();
    }
    return true;
}

bool seedBooks(const QString& path, QStringList* inserted, QString* error) {
    if (!createBooksDatabase(path, error))
        return false;
    const QString name = QStringLiteral("qs-install-books");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open()) {
            ok = db.transaction() && insertSampleProjects(db, inserted, error);
            // Commits on success. On failure it rolls back and ok stays false whatever rollback
            // returns.
            ok = ok ? db.commit() : (db.rollback(), false);
            db.close();
        } else if (error) {
            *error = db.lastError().text();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Making the folders says what it made; nobody is there to read it during the installation.
class QuietPrompter : public Prompter {
public:
    Answer message(const QString&, Buttons, Icon, const QString&, Default) override { return Answer::Ok; }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QString pickFile(const QString&, FileKind) override { return {}; }
    bool openWithShell(const QString&) override { return false; }
    bool startProgram(const QString&, const QString&) override { return false; }
    void beep() override {}
    void setBusy(bool) override {}
    void clearClipboard() override {}
};

// The folders of each sample project inserted, as choosing its type makes them, and its cover
// where the cover command puts it: <project folder>/<project name>.jpg.
bool placeSampleProjects(const Paths& paths, const QStringList& inserted, QString* error) {
    // MakeProjectFolders reports through a prompter; this one shows nothing and answers Ok.
    QuietPrompter quiet;
    initSeedResources();
    QFile cover(QStringLiteral(":/seed/sample/cover.jpg"));
    // An unreadable cover resource leaves the bytes empty, which makes the first cover write below
    // fail.
    const QByteArray coverBytes = cover.open(QIODevice::ReadOnly) ? cover.readAll() : QByteArray();
    for (const SampleProject& sample : sampleProjects()) {
        // Only projects whose rows went into the books database get folders and a cover.
        if (!inserted.contains(sample.name))
            continue;
        MakeProjectFolders(paths, quiet, sample.name, sample.type);
        const QString target = projectFolder(paths, sample.type, sample.name) + QLatin1Char('/') +
                               sample.name + QStringLiteral(".jpg");
        // An existing cover is left untouched.
        if (QFileInfo::exists(target))
            continue;
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves no partial cover.
        QSaveFile file(target);
        if (coverBytes.isEmpty() || !file.open(QIODevice::WriteOnly) ||
            file.write(coverBytes) != coverBytes.size() || !file.commit()) {
            if (error)
                *error = QStringLiteral("Unable to write '%1'.").arg(target);
            return false;
        }
    }
    return true;
}

} // namespace

QString seedText(const QString& name) {
    initSeedResources();
    QFile f(QStringLiteral(":/seed/") + name);
    // A missing resource gives empty text; runSeedSql then runs nothing, and a template column
    // gets an empty value.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString sampleProjectName() {
    return sampleProjects().first().name;
}

const QList<SampleProject>& sampleProjects() {
    // Built once, on first call. The order decides which project sampleProjectName returns.
    static const QList<SampleProject> projects{
        {QStringLiteral("Sample ePUB Book"), ProjectType::Epub},
        {QStringLiteral("Sample Kindle Book"), ProjectType::Kindle},
        {QStringLiteral("Sample Print Book"), ProjectType::Print},
    };
    return projects;
}

QByteArray epubShellBytes() {
    // libzip writes to a file, so the shell is made in a temporary folder, read back, and deleted
    // with the folder when dir goes out of scope. Any failure gives an empty array.
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/shell.zip");
    if (!writeShell(path, nullptr))
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool addMissingTemplates(Store& store, QString* error) {
    const QSqlDatabase db = store.database();
    if (!db.isOpen()) {
        if (error)
            *error = QStringLiteral("The database is not open.");
        return false;
    }
    // The column list is read once, before any ALTER. Each template column missing from it is
    // added as TEXT and filled with its seed text in every row.
    const QSqlRecord present = db.record(QStringLiteral("Settings"));
    for (const QString& column : schema::templateColumns()) {
        if (present.contains(column))
            continue;
        const QString quoted = schema::quoteIdentifier(column);
        // Stops at the first failure; columns added before it stay added.
        if (!store.runSql(QStringLiteral("ALTER TABLE [Settings] ADD COLUMN %1 TEXT").arg(quoted), {},
                          error) ||
            !store.runSql(
                QStringLiteral("UPDATE [Settings] SET %1 = ?").arg(quoted),
                {withCrLf(seedText(QStringLiteral("templates/") + column + QStringLiteral(".txt")))}, error))
            return false;
    }
    return true;
}

bool needsInstallation(const Paths& paths) {
    // Both must be missing: a local database or a link file means an earlier installation, even a
    // partial one.
    return !QFileInfo::exists(paths.localDatabase()) && !QFileInfo::exists(paths.linkFile());
}

bool installData(const Paths& paths, QString* error) {
    if (!QDir().mkpath(paths.dataFolder)) {
        if (error)
            *error = QStringLiteral("Unable to create the data folder '%1'.").arg(paths.dataFolder);
        return false;
    }
    QDir().mkpath(paths.textFilesFolder());
    if (!QFileInfo::exists(paths.epubShell()) && !writeShell(paths.epubShell(), error))
        return false;
    // A failed seed removes the half-made file, so the next start does not find a half-seeded
    // database.
    if (!QFileInfo::exists(paths.localDatabase()) && !seedLocal(paths.localDatabase(), error)) {
        QFile::remove(paths.localDatabase());
        return false;
    }
    if (!QFileInfo::exists(paths.linkFile())) {
        // The books database is found in any letter case; an existing one is kept and only linked.
        const QString books = entryIgnoringCase(paths.dataFolder, QStringLiteral("qsBooks.mdb"));
        if (!QFileInfo::exists(books)) {
            QStringList inserted;
            if (!seedBooks(books, &inserted, error)) {
                QFile::remove(books);
                return false;
            }
            if (!placeSampleProjects(paths, inserted, error))
                return false;
        }
        if (!QDir().mkpath(paths.configFolder)) {
            if (error)
                *error = QStringLiteral("Unable to create the folder '%1'.").arg(paths.configFolder);
            return false;
        }
        QFile link(paths.linkFile());
        // NewOnly refuses a link file that appeared in the meantime rather than overwriting it.
        if (!link.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (error)
                *error = QStringLiteral("Unable to write '%1'.").arg(paths.linkFile());
            return false;
        }
        // The link file holds the books database's path in file-system encoding, followed by a
        // newline.
        link.write(QFile::encodeName(books) + "\n");
    }
    return true;
}

} // namespace qs
