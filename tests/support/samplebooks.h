#pragma once
// The sample projects of a new book database, made as an author makes them with the headless
// tool: a new project of each type, its fields, the import of the manuscript in data/sample,
// every chapter tagged and the title page built (e-books), the front matter and the cover. Their rows, as a
// JSON document, are what data/sample/sample-projects.json holds.
#include <QByteArray>
#include <QString>

namespace qs::test {

// data/sample in the source tree.
QString sampleSourceFolder();

// Makes the three projects in the running test's data folder (a TestEnv's) and returns their
// rows; on failure `failed` says which step went wrong and what it printed. The samples the
// installation put there are deleted first, so that the new ones take their names.
QByteArray makeSampleProjectsJson(QString* failed);

// The print sample's end matter closes with the time of its import: that line is the same
// placeholder in both texts this returns, so that two runs compare equal.
QByteArray withoutImportTime(const QByteArray& json);

} // namespace qs::test
