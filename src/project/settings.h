#pragma once
// The Settings tab without its widgets: the cycle through the template columns
// of the one Settings row, their captions, and reading and writing single settings.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qs {

class Store;

// The caption shown above the template box: the column's name, followed by " Template"
// unless the name contains "style" in any letter case.
QString settingLabel(const QString& column);

// The column names of table Settings in their table order; empty when they cannot be read.
QStringList settingsColumns(Store& store);

// The template after `shown` in the cycle formed by `columns` (the last one is followed by the
// first); the Settings tab passes schema::templateColumns(), whose order a database given the later
// templates by ALTER TABLE does not share. A column that is not among them is not moved on: the
// result is `shown` itself.
QString nextTemplateColumn(const QStringList& columns, const QString& shown);

// One column of the Settings row as stored (Null and failures give the empty text).
QString readSetting(Store& store, const QString& column);

// Writes one column of the Settings row. Failures are not shown; false tells callers that ask.
bool writeSetting(Store& store, const QString& column, const QVariant& value);

} // namespace qs
