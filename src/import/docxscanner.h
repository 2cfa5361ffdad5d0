#pragma once
// A fast reader of the text of a .docx document part (word/document.xml) for the documents
// word processors write: a scanner over the UTF-8 bytes that handles exactly the XML those
// documents use and reads the text the same way as the XML walk in docxreader.cpp.
//
// It gives up on whatever it does not fully understand (a document type declaration, another
// encoding, a name outside ASCII, markup that is not well-formed, ...); the caller then reads the
// part with the XML walk, which gives the same text or the error. So the scanner never reports
// an error of its own, and its text, when it has one, is the walk's text.
#include <QByteArray>

namespace qs {

struct ScannedText {
    QByteArray utf8;             // one line per paragraph, each ended by CR LF, as the walk gives it
    bool hasLoneLineEnd = false; // the text holds a CR or LF besides the CR LF pairs of line ends
};

// True and the text when the part is in the subset the scanner reads; false when the XML walk
// must read it.
bool scanDocxBody(const QByteArray& documentXml, ScannedText* out);

// The scanner's first check of a part (exposed for tests): every byte forms valid UTF-8 and every
// character is one XML allows.
bool docxCharactersValid(const char* begin, const char* end);

} // namespace qs
