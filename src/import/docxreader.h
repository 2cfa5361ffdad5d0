#pragma once
// The text of a word-processor document in Office Open XML (.docx): paragraphs
// become lines, and a tab or a manual line break inside a paragraph starts a new
// line. Reads bytes only; damaged or hostile archives end with an error, never
// with a crash, a hang or an unbounded allocation.
#include <QByteArray>
#include <QString>

namespace qs {

struct DocumentText {
    bool ok = false;
    QString text;  // one line per paragraph, each ended by CR LF
    QString error; // why it could not be read
};

// Upper bounds of what the reader accepts (bytes of the archive, bytes of an unpacked part).
inline constexpr qint64 kMaxDocumentFileSize = 256ll * 1024 * 1024;
inline constexpr qint64 kMaxDocxPartSize = 256ll * 1024 * 1024;

DocumentText readDocxText(const QByteArray& archive, qint64 maxPartSize = kMaxDocxPartSize);

// The text of the document part alone (word/document.xml).
DocumentText docxBodyText(const QByteArray& documentXml);

} // namespace qs
