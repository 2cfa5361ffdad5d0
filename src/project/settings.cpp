/*
 * Reads and writes the single row of the Settings table by column name, and lists its columns so
 * the shown template can step to the next, wrapping at the end.
 */
#include "settings.h"

#include "store/schema.h"
#include "store/store.h"

#include <QSqlDatabase>
#include <QSqlRecord>

namespace qs {

namespace {
const QString kSettingsTable = QStringLiteral("Settings");
} // namespace

QString settingLabel(const QString& column) {
    // A name containing "style" in any letter case is shown as it is; any other gets " Template"
    // appended.
    if (column.contains(QLatin1String("style"), Qt::CaseInsensitive))
        return column;
    return column + QStringLiteral(" Template");
}

QStringList settingsColumns(Store& store) {
    QStringList names;
    const QSqlDatabase db = store.database();
    if (!db.isOpen())
        return names;
    // The driver reads the columns in their declared order.
    const QSqlRecord record = db.record(kSettingsTable);
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

QString nextTemplateColumn(const QStringList& columns, const QString& shown) {
    const qsizetype count = columns.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (columns.at(i).compare(shown, Qt::CaseInsensitive) == 0)
            return columns.at((i + 1) % count);
    }
    return shown;
}

QString readSetting(Store& store, const QString& column) {
    return store.lookupText(column, kSettingsTable);
}

bool writeSetting(Store& store, const QString& column, const QVariant& value) {
    const QString quoted = schema::quoteIdentifier(column);
    // A name that cannot be quoted writes nothing.
    if (quoted.isEmpty())
        return false;
    // The table holds exactly one row, so the statement needs no condition.
    return store.runSql(QStringLiteral("UPDATE [Settings] SET %1 = ?").arg(quoted), {value});
}

} // namespace qs
