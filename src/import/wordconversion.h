#pragma once
// Turning a word-processor document into the plain text file that the import reads:
// one paragraph per line, CR LF line ends, UTF-8.
//  - .docx: read by our own reader (no outside program needed);
//  - .txt (a name such as "notes.doc.txt" is sent here too): read as a text file;
//  - anything else (.doc, ...): LibreOffice run headless as a separate process, with its
//    own temporary profile and a time limit, no shell in between.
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

// The messages of a conversion, as the user sees them.
QString wordImportFailedMessage(); // the save as text failed; the plain fallback follows
QString conversionFailedMessage(); // nothing could be converted; the import ends

enum class DocumentReader { PlainText, Docx, WordProcessor };
// Which reader handles a chosen file, by the end of its name in any letter case: ".txt" and
// ".docx" are read by our own readers, the rest goes to the word processor.
DocumentReader documentReaderFor(const QString& path);

// The word processor to run: the configured one, or the one found on PATH; empty when none.
QString findOfficeProgram(const ConversionSettings& settings);

// Converts the document at `inputPath` into a text file at `outputPath` (an earlier file there
// is removed first). True when the text file has been written; `written`, when given, then holds
// the file's bytes, and `writtenUtf8` whether those are UTF-8 (valid, as every conversion writes
// them; false only for the Windows-1252 copy written when the UTF-8 file could not be). Every
// failure has been shown to the user through the prompter when this returns false.
bool wrdDoc(const QString& inputPath, const QString& outputPath, Prompter& prompter,
            const ConversionSettings& settings = {}, QByteArray* written = nullptr,
            bool* writtenUtf8 = nullptr);

} // namespace qs
