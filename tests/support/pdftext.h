#pragma once
// The text of a PDF's pages as poppler's pdftotext lays it out, for tests that read a print book.
#include <QString>
#include <QStringList>

namespace qs::test {

// The non-empty lines of one page (from 1), in reading order, blanks around each line removed.
QStringList pdfPageLines(const QString& pdf, int page);

} // namespace qs::test
