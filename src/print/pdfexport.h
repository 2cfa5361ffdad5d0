#pragma once
// The print-ready PDF: LibreOffice lays the saved document out and writes the PDF; its
// page count is the book's page count.
#include <QByteArray>
#include <QString>

namespace qs {
class Prompter;
}

namespace qs::print {

struct PdfOptions {
    // The LibreOffice program; empty: "soffice" (or "libreoffice") found on the PATH.
    QString officeProgram;
    // After this long the conversion is stopped and counts as failed.
    int timeLimitMs = 180000;
};

struct PdfResult {
    enum Status { Made, OfficeMissing, Failed };
    Status status = Failed;
    QString pdfPath;    // set when made
    int pageCount = -1; // -1 when the PDF's page count could not be read
    QString error;      // why no PDF was made (Failed), or why no count could be read
};

// The program that would be started, or the empty text when none is found.
QString findOfficeProgram(const PdfOptions& options);

// Converts the document (an RTF file under any name) to a PDF of the same base name beside it,
// replacing an earlier one only when the new one was made. LibreOffice runs as a separate
// process with a profile of its own in a temporary folder, without a shell; while it runs,
// the prompter keeps the window's events flowing.
PdfResult makePdf(const QString& documentPath, const PdfOptions& options, Prompter* prompter = nullptr);

// Lays an RTF document out with LibreOffice and returns its page count, keeping nothing;
// -1 with an error text when LibreOffice is missing or fails.
int officePageCount(const QByteArray& rtf, const PdfOptions& options, Prompter* prompter = nullptr,
                    QString* error = nullptr);

// The page count of a PDF: /Count of the page tree's root, reached from the trailer's /Root.
// -1 with an error text when the file does not have that structure in plain sight.
int pdfPageCount(const QByteArray& pdf, QString* error = nullptr);

} // namespace qs::print
