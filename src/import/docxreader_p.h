#pragma once
// Internals of the .docx reader: the text as UTF-8 for the document conversion, and the pieces
// that tests hold against each other (the XML walk that reads any part the scanner leaves, and the
// unpacking of one archive member).
#include "docxcontent.h"
#include "docxreader.h"

namespace qs::docx {

// The text of the document part as the XML walk (QXmlStreamReader) reads it, with no fast path:
// the reference that the scanner of docxscanner.h must agree with.
DocumentText referenceBodyText(const QByteArray& documentXml);

// The notes of a notes part (word/footnotes.xml or word/endnotes.xml) by the scanner (when it
// reads the part and `scan` asks for it) or the walk.
struct NotesRead {
    bool ok = false;
    Notes notes;
    QString error;
    bool scanned = false; // read by the scanner
};
NotesRead referenceNotes(const QByteArray& notesXml, bool scan = false);

// The text of a document, as UTF-8: the same text and errors as readDocxText.
struct Utf8Text {
    bool ok = false;
    QByteArray text;             // one line per paragraph, each ended by CR LF, with the marks
    bool hasLoneLineEnd = false; // the text holds a CR or LF besides the CR LF pairs of line ends
    QString error;
    bool notesRestartEachSection = false; // note numbers start again in each section
};
// How the parts are read: the scanner where it can (what the program does), or the XML walk alone
// (the reference the tests and fuzz targets hold the scanner to).
enum class Reading { Fast, WalkOnly };
Utf8Text readDocxUtf8(const QByteArray& archive, qint64 maxPartSize = kMaxDocxPartSize,
                      Reading reading = Reading::Fast);

// One member of an archive, unpacked as the reader unpacks the document part.
enum class Unpacking {
    Streamed,       // read through libzip's own decompression, piece by piece
    InflatedAtOnce, // a deflated member unpacked in one call into a buffer of its stated size
};
struct ArchivePart {
    bool ok = false;
    QByteArray bytes;
    QString error;
    Unpacking unpacking = Unpacking::Streamed;
};
ArchivePart readArchivePart(const QByteArray& archive, const QByteArray& name, qint64 limit);

} // namespace qs::docx
