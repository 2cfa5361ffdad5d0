#pragma once
// The last look at a book before it is packed: every document of the OEBPS folder is parsed,
// and every file the package document lists must be there. A book that a reading system or a
// store would refuse is not made, and the author learns which document to mend and where.
#include <QByteArray>
#include <QString>

namespace qs {

struct PrepackFault {
    QString file;        // relative to the OEBPS folder, "content/chap7.xhtml"
    qint64 line = 0;     // 1-based; 0 when the fault has no line
    QString description; // what is wrong
};

struct PrepackCheck {
    bool ok = true;
    PrepackFault fault; // the first fault found, when !ok
};

// What the author calls a document of the book: "Chapter 7" for content/chap7.xhtml, "End
// Matter", "Title Page", ...; the path itself for a file the build does not make.
QString bookDocumentName(const QString& relativePath);

// One document's bytes, parsed as XML: well-formed, with the root its kind needs (<html> of XHTML
// for .xhtml and .html, <package> for .opf, <ncx> for .ncx), and no named character reference that
// it does not declare. An XHTML page that names the XHTML DTD may use HTML's named characters:
// the DTD declares them, though the reader does not load it.
PrepackCheck checkBookDocument(const QByteArray& bytes, const QString& relativePath);

// The whole folder: every .xhtml, .html, .opf and .ncx file in it and below, in name order, then
// every manifest item of content.opf (its href percent-decoded and taken relative to
// content.opf) is a regular file inside the folder.
PrepackCheck checkBeforePacking(const QString& oebpsFolder);

// The build's message for a fault: the book was not created, the document, the line and what is
// wrong, and that an earlier book stays as it was.
QString notCreatedMessage(const QString& bookFileName, const PrepackFault& fault);

} // namespace qs
