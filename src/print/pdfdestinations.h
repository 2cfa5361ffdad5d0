#pragma once
// Where named places of a PDF landed: LibreOffice writes each bookmark of a document as a named
// destination when asked to, which tells the print build the page each chapter starts on.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace qs::print {

// The physical page (from 1) of each named destination, in the order of the names; -1 for a name
// the PDF does not hold. Empty, with the reason, when the PDF cannot be read.
QList<int> namedDestinationPages(const QByteArray& pdf, const QStringList& names, QString* error = nullptr);

} // namespace qs::print
