/*
 * Remakes the sample projects through the headless tool and dumps their rows from the book
 * database as JSON. makeSampleProjectsJson creates a scratch project, deletes each sample that is
 * already listed, rebuilds every sample with makeSample's chain of commands, then finds the
 * database through the link file and reads each sample's row with rowObject. A single failure text
 * runs through all of it: once it is set, later steps are skipped and the result is empty.
 * withoutImportTime blanks the import stamps so that two dumps can be compared.
 */
#include "samplebooks.h"

#include "project/installation.h"
#include "project/paths.h"
#include "runcli.h"
#include "store/schema.h"
#include "testpaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qs::test {
namespace {

// Builds the whole command list first, then runs it in order, stopping at the first command that
// fails and returning its message; an empty text means every step succeeded. The type is set
// before the import and before any type-specific columns.
QString makeSample(const SampleProject& sample, const QString& manuscript, const QString& cover) {
    const QString& name = sample.name;
    QList<QStringList> steps{
        {QStringLiteral("new"), name},
        {QStringLiteral("set"), name, QStringLiteral("Title"), QStringLiteral("The Canterville Ghost")},
        {QStringLiteral("set"), name, QStringLiteral("Author"), QStringLiteral("Oscar Wilde")},
        {QStringLiteral("set"), name, QStringLiteral("Publisher"), QStringLiteral("Sample Books")},
        {QStringLiteral("set"), name, QStringLiteral("Publisher Note"),
         QStringLiteral("The text of this story follows the edition of John W. Luce and Company, Boston and "
                        "London, 1906. It is in the public domain.")},
        {QStringLiteral("set"), name, QStringLiteral("Language"), QStringLiteral("en-GB")},
        {QStringLiteral("set-type"), name, projectTypeText(sample.type)},
    };
    // Print projects get their layout columns before the import, which then indents paragraphs by
    // 5; other types import with --blank-line yes, have all paragraphs tagged and get a header
    // built.
    if (sample.type == ProjectType::Print) {
        const QList<QPair<QString, QString>> print{
            {QStringLiteral("TrimSize"), QStringLiteral("5x8")},
            {QStringLiteral("FontName"), QStringLiteral("Liberation Serif")},
            {QStringLiteral("FontSize"), QStringLiteral("11")},
            {QStringLiteral("Title FontSize"), QStringLiteral("24")},
            {QStringLiteral("Author FontSize"), QStringLiteral("18")},
            {QStringLiteral("Chapter Title FontSize"), QStringLiteral("16")},
            {QStringLiteral("ChapterTitleAlign"), QStringLiteral("Center")},
            {QStringLiteral("ShowContents"), QStringLiteral("1")},
            {QStringLiteral("ShowHeaderText"), QStringLiteral("1")},
        };
        for (const auto& [column, value] : print)
            steps.append({QStringLiteral("set"), name, column, value});
        steps.append(
            {QStringLiteral("import"), name, manuscript, QStringLiteral("--indent"), QStringLiteral("5")});
    } else {
        steps.append({QStringLiteral("import"), name, manuscript, QStringLiteral("--blank-line"),
                      QStringLiteral("yes")});
        steps.append({QStringLiteral("tag-paragraphs"), name, QStringLiteral("--all")});
        steps.append({QStringLiteral("build-header"), name});
    }
    // Every type ends with its front matter built and the cover set.
    steps.append({QStringLiteral("build-front-matter"), name});
    steps.append({QStringLiteral("set-cover"), name, cover});
    for (const QStringList& args : steps) {
        if (const QString failed = cliStep(args); !failed.isEmpty())
            return failed;
    }
    return {};
}

// The project's row as the JSON object the installation inserts: every column of the schema
// but the row's ID, numbers as numbers and NULL as null.
QJsonObject rowObject(QSqlDatabase& db, const QString& name, QString* failed) {
    // Only the first matching row is read; a schema column the record lacks gives a null QVariant
    // and so a JSON null.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT * FROM [Books] WHERE [ProjectName] = ?"));
    q.addBindValue(name);
    // *failed is written only on this path; the caller checks it before each further call.
    if (!q.exec() || !q.next()) {
        *failed = QStringLiteral("no row for '%1' in the book database").arg(name);
        return {};
    }
    const QSqlRecord record = q.record();
    QJsonObject row;
    for (const QString& column : schema::booksColumns()) {
        if (column == QLatin1String("ID"))
            continue;
        const QVariant v = record.value(column);
        // Integer columns come out as JSON numbers and every other type, reals included, as text:
        // a FontSize of 11 stays 11, while a REAL 1.5 becomes "1.5".
        if (v.isNull())
            row.insert(column, QJsonValue::Null);
        else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
            row.insert(column, v.toLongLong());
        else
            row.insert(column, v.toString());
    }
    return row;
}

} // namespace

QString sampleSourceFolder() {
    // The samples sit two folders above the test data, in data/sample; cleanPath folds away the
    // ".." steps.
    return QDir::cleanPath(QStringLiteral(QS_TEST_DATA_DIR "/../../data/sample"));
}

QByteArray makeSampleProjectsJson(QString* failed) {
    failed->clear();
    const QString folder = sampleSourceFolder();
    const QString manuscript = folder + QStringLiteral("/canterville-ghost.md");
    const QString cover = folder + QStringLiteral("/cover.jpg");
    // Deleting refuses the last project: a scratch one stays beside the samples made anew.
    const QString scratch = QStringLiteral("Scratch");
    *failed = cliStep({QStringLiteral("new"), scratch});
    // A sample is deleted only when `list` prints its name as a whole line of output; once any
    // step has failed, both the check and the delete are skipped.
    for (const SampleProject& sample : sampleProjects()) {
        if (failed->isEmpty() &&
            !(runCli({QStringLiteral("list")}).outText().split(QLatin1Char('\n')).contains(sample.name)))
            continue;
        if (failed->isEmpty())
            *failed = cliStep({QStringLiteral("delete"), sample.name});
    }
    // Samples are made only after all deletions, in the order sampleProjects gives.
    for (const SampleProject& sample : sampleProjects()) {
        if (failed->isEmpty())
            *failed = makeSample(sample, manuscript, cover);
    }
    if (!failed->isEmpty())
        return {};

    // The link file holds the database's path; trimmed() drops the line end around it.
    const Paths paths = Paths::fromEnvironment();
    QFile link(paths.linkFile());
    if (!link.open(QIODevice::ReadOnly)) {
        *failed = QStringLiteral("cannot read %1").arg(paths.linkFile());
        return {};
    }
    const QString books = QFile::decodeName(link.readAll().trimmed());
    QJsonArray rows;
    // A named connection keeps these queries off the default one. The database object lives in its
    // own block, so it is destroyed before removeDatabase is called, as Qt needs in order to
    // remove the connection cleanly.
    const QString connection = QStringLiteral("qs-sample-books");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(books);
        // A database that does not open sets the failure text, so no row is read from it.
        if (!db.open())
            *failed = QStringLiteral("cannot open %1").arg(books);
        for (const SampleProject& sample : sampleProjects()) {
            if (failed->isEmpty())
                rows.append(rowObject(db, sample.name, failed));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!failed->isEmpty())
        return {};
    // The rows follow the order of sampleProjects, under a single "projects" key.
    return QJsonDocument(QJsonObject{{QStringLiteral("projects"), rows}}).toJson(QJsonDocument::Indented);
}

QByteArray withoutImportTime(const QByteArray& json) {
    // Matches one or two digits, a capitalised three-letter word, four digits, then hours and
    // minutes; each match anywhere in the JSON becomes IMPORT-TIME.
    static const QRegularExpression stamp(QStringLiteral("\\d{1,2}-[A-Z][a-z]{2}-\\d{4} \\d{2}:\\d{2}"));
    return QString::fromUtf8(json).replace(stamp, QStringLiteral("IMPORT-TIME")).toUtf8();
}

} // namespace qs::test
