/*
 * Looks up named destinations in a PDF held in memory through Poppler and reports each name's
 * page. A PDF that cannot be loaded, or is locked, gives an empty list.
 */
#include "pdfdestinations.h"

#include <poppler-qt6.h>

namespace qs::print {

QList<int> namedDestinationPages(const QByteArray& pdf, const QStringList& names, QString* error) {
    const std::unique_ptr<Poppler::Document> doc = Poppler::Document::loadFromData(pdf);
    if (!doc || doc->isLocked()) {
        if (error)
            *error = QStringLiteral("the PDF could not be read");
        return {};
    }
    QList<int> pages;
    pages.reserve(names.size());
    for (const QString& name : names) {
        const std::unique_ptr<Poppler::LinkDestination> dest = doc->linkDestination(name);
        // A missing destination, or one whose page number is not above 0, becomes -1.
        pages << (dest && dest->pageNumber() > 0 ? dest->pageNumber() : -1);
    }
    return pages;
}

} // namespace qs::print
