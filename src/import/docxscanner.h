#pragma once
// A fast reader of the XML of a .docx part (word/document.xml, the notes) for the documents word
// processors write: a scanner over the UTF-8 bytes that handles exactly the XML those documents
// use and feeds the same rules (docx::Content) with the same elements, attributes and text as the
// XML walk in docxreader.cpp.
//
// It gives up on whatever it does not fully understand (a document type declaration, another
// encoding, a name outside ASCII, markup that is not well-formed, ...); the caller then reads the
// part with the XML walk, which gives the same text or the error. So the scanner never reports
// an error of its own, and its text, when it has one, is the walk's text.
#include <QByteArray>

namespace qs {

namespace docx {
class Content;
}

// Feeds `sink` with the part, when the part is in the subset the scanner reads (true); false when
// the XML walk must read it, and `sink` is then to be thrown away.
bool scanDocxPart(const QByteArray& xml, docx::Content& sink);

// The document part alone (no styles, no notes), as scanDocxPart reads it.
struct ScannedText {
    QByteArray utf8; // one line per paragraph, each ended by CR LF, with the marks; as the walk gives it
    bool hasLoneLineEnd = false; // the text holds a CR or LF besides the CR LF pairs of line ends
};

// True and the text when the part is in the subset the scanner reads; false when the XML walk
// must read it.
bool scanDocxBody(const QByteArray& documentXml, ScannedText* out);

// The scanner's first check of a part (exposed for tests): every byte forms valid UTF-8 and every
// character is one XML allows.
bool docxCharactersValid(const char* begin, const char* end);

} // namespace qs
