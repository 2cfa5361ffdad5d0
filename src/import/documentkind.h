#pragma once
// What a chosen manuscript file holds, told from its bytes rather than its name, so that a
// picture or a text file that was merely renamed never reaches the word processor, and a Word
// document saved under the other Word ending is still read for what it is.
#include <QByteArray>
#include <QString>

namespace qs {

enum class DocumentKind {
    Empty,
    Text,             // no NUL byte near the start, or UTF-16 with a byte-order mark
    WordBinary,       // an OLE2 compound file holding a WordDocument stream (.doc)
    WordXml,          // a zip holding word/document.xml (.docx)
    OpenDocumentText, // a zip whose mimetype (or content.xml) is an OpenDocument text (.odt)
    Rtf,
    WordPerfect,
    // Kinds that are never a manuscript here; they only name what a refused file seems to be.
    ExcelWorkbook,
    PowerPointPresentation,
    OtherOle2,
    OpenDocumentSpreadsheet,
    OpenDocumentPresentation,
    OtherOpenDocument,
    Epub,
    Zip,
    DamagedZip, // starts as a zip but cannot be opened as one: only a reader can tell what it was
    Pdf,
    Png,
    Jpeg,
    Gif,
    Html,
    Xml,
    Unknown, // binary of no kind above
};

// The kind of the whole file's bytes.
DocumentKind sniffDocumentKind(const QByteArray& bytes);

// What the file seems to be, to follow "seems to be " in a message ("a PNG picture").
QString describeDocumentKind(DocumentKind kind);

// True for the kinds our import can read as a word-processor document (through LibreOffice when
// it is not a .docx).
bool isWordProcessorKind(DocumentKind kind);

// The message refusing the file at `path` whose name promises one thing and whose bytes hold
// another; empty when its content fits its name (or its name promises nothing we check).
// A file named as a word-processor document (.doc .docx .odt .rtf .wpd) must hold one of the
// word-processor kinds, whichever; a Markdown file (.md .markdown) must hold text.
QString documentKindProblem(const QString& path, const QByteArray& bytes);

} // namespace qs
