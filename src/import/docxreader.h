#pragma once
// The text of a word-processor document in Office Open XML (.docx): paragraphs become lines,
// with what the author wrote besides the words carried by the marks of inlinemarks.h: italic,
// bold, underline, superscript and subscript, line breaks, footnotes and endnotes at their
// references, level-1 headings. Tracked changes read as accepted; text boxes follow the paragraph
// that holds them. Reads bytes only; damaged or hostile archives end with an error, never with a
// crash, a hang or an unbounded allocation.
#include <QByteArray>
#include <QString>

namespace qs {

struct DocumentText {
    bool ok = false;
    QString text;                         // one line per paragraph, each ended by CR LF
    QString error;                        // why it could not be read
    bool notesRestartEachSection = false; // note numbers start again in each section
};

// Upper bounds of what the reader accepts (bytes of the archive, bytes of an unpacked part).
inline constexpr qint64 kMaxDocumentFileSize = 256ll * 1024 * 1024;
inline constexpr qint64 kMaxDocxPartSize = 256ll * 1024 * 1024;

DocumentText readDocxText(const QByteArray& archive, qint64 maxPartSize = kMaxDocxPartSize);

// The text of the document part alone (word/document.xml), without styles or notes.
DocumentText docxBodyText(const QByteArray& documentXml);

} // namespace qs
