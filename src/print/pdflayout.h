#pragma once
// The print PDF read back after LibreOffice laid it out: how many pages and how large, which of
// them are empty, where each chapter landed (its bookmark) and which fonts it carries. The build
// takes its page numbers and page count from here, and the printer's check its figures.
#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

namespace qs::print {

struct PdfFont {
    QString name;
    bool embedded = false;
};

struct PdfOutlineEntry {
    QString title;
    int page = 0; // 1-based physical page of its destination; 0 when it points nowhere in the file
};

struct PdfLayout {
    QString error; // empty when the PDF was read
    int pageCount = 0;
    QList<QSizeF> pageSizes;        // each page's size in points (the media box as poppler gives it)
    QList<bool> blankPages;         // a page with no text and no picture
    QList<PdfOutlineEntry> outline; // the top-level bookmarks, in order
    QList<PdfFont> fonts;
    bool ok() const { return error.isEmpty(); }
};

PdfLayout readPdfLayout(const QByteArray& pdf);
PdfLayout readPdfLayout(const QString& path);

// LibreOffice snaps an RTF page height within about 0.2 mm of a paper size it knows to that size
// (5x8 in becomes 360 x 575.46 pt). This rewrites, in place, every /MediaBox (and /CropBox,
// /TrimBox, /BleedBox, /ArtBox if present) whose width and height are each within `tolerance`
// points of the trim, to exactly the trim, writing each changed number in exactly as many bytes
// as the old one (padded with zeros after a decimal point, e.g. 575.461417322835 -> 576.000000000000),
// so every byte offset and the cross-reference table stay right. The box keeps its lower left
// corner; its upper right one moves. Returns the number of boxes changed, or -1 (and leaves the
// data unchanged) when a box could not be rewritten in the same length. Boxes inside compressed
// object streams are out of reach; LibreOffice writes its page objects in plain sight.
int fitPageBoxesToTrim(QByteArray& pdf, QSizeF trimPoints, double tolerance = 1.0);

} // namespace qs::print
