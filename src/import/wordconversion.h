#pragma once
// Turning a word-processor or Markdown manuscript into the text that the import reads: one
// paragraph per line, CR LF line ends, UTF-8, with the marks of inlinemarks.h for what the
// author formatted.
//  - .docx: read by our own reader (no outside program needed);
//  - .doc, .odt, .rtf, .wpd and whatever else LibreOffice opens: LibreOffice, run headless as a
//    separate process with its own temporary profile and a time limit and no shell in between,
//    saves it as .docx in a private folder, and our reader reads that, so every format keeps
//    what the .docx reader keeps;
//  - .md, .markdown: read by cmark-gfm (markdownreader.h);
//  - .txt (a name such as "notes.doc.txt" is sent here too): read as a text file.
// Which of the word-processor readers runs is decided by the file's bytes, not its name: a .doc
// saved under a .docx name is still read. A file whose bytes are no document of the kind its
// name promises (a picture or a text file renamed) is refused before anything else happens.
#include <QByteArray>
#include <QString>

namespace qs {

class Prompter;

struct ConversionSettings {
    // The LibreOffice program. Empty: "soffice", then "libreoffice", looked up on PATH.
    QString officeProgram;
    // How long the word processor may take before it is stopped.
    int timeLimitMs = 180000;
};

// What a conversion hands to the import.
struct ConvertedText {
    // UTF-8, one paragraph per line ended by CR LF, with the marks of inlinemarks.h.
    QByteArray bytes;
    // The document numbers its notes anew in every section, so they are numbered anew in every
    // chapter. The .docx reader tells it (it reads the document's settings); Markdown and text
    // files have no such setting.
    bool notesRestartEachChapter = false;
};

// The messages of a conversion, as the user sees them.
QString wordImportFailedMessage(); // the save as text failed; the plain fallback follows
QString conversionFailedMessage(); // nothing could be converted; the import ends

enum class DocumentReader { PlainText, Docx, Markdown, WordProcessor };
// Which reader a chosen file's name asks for, by the end of its name in any letter case: ".txt",
// ".docx", ".md" and ".markdown" are read by our own readers, the rest goes to the word
// processor. The conversion then checks the bytes: a Word document of the other form is read as
// what it is.
DocumentReader documentReaderFor(const QString& path);

// True for the names the import converts with wrdDoc before reading: .doc .docx .odt .rtf .wpd
// .md .markdown, in any letter case.
bool isConvertedDocument(const QString& path);

// The converted text as the author reads it in the text file: the marks written as tags (<i> </i>
// <b> </b> <u> </u> <sup> </sup> <sub> </sub>, <br /> for a line break, [note: ...] for a note
// whose paragraphs are parted by " / "), a heading's mark left out. Everything else is unchanged.
QByteArray markedTextAsTags(const QByteArray& utf8WithMarks);

// The word processor to run: the configured one, or the one found on PATH; empty when none.
QString findOfficeProgram(const ConversionSettings& settings);

// Converts the document at `inputPath` and writes it, marks as tags, as a text file at
// `outputPath` (an earlier file there is removed first). True when the text file has been
// written; `out`, when given, then holds the converted text with its marks (also when the text
// file could only be written in Windows-1252). Every failure has been shown to the user through
// the prompter when this returns false. A file refused for its content leaves `outputPath` as it
// was.
bool wrdDoc(const QString& inputPath, const QString& outputPath, Prompter& prompter,
            const ConversionSettings& settings = {}, ConvertedText* out = nullptr);

} // namespace qs
