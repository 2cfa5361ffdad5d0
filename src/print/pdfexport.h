#pragma once
// The print-ready PDF: LibreOffice lays the saved document out and writes the PDF; its
// page count is the book's page count.
#include <QByteArray>
#include <QString>

#include <functional>

namespace qs {
class Prompter;
}

namespace qs::print {

struct PdfOptions {
    // The LibreOffice program; empty: "soffice" (or "libreoffice") found on the PATH.
    QString officeProgram;
    // After this long the conversion is stopped and counts as failed.
    int timeLimitMs = 180000;
    // Asked about every tenth of a second while LibreOffice runs: true stops it (its whole process
    // group) at once, and the run counts as failed. Unset: only the time limit stops a run.
    std::function<bool()> cancelled;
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

// LibreOffice runs of one build: each lays an RTF document out and gives the PDF. They share a
// work folder and a profile of their own, made at the first run (a fresh profile costs a run
// its start-up), and run as separate processes without a shell; while one runs, the prompter
// keeps the window's events flowing.
class OfficeRuns {
public:
    explicit OfficeRuns(const PdfOptions& options, Prompter* prompter = nullptr);
    ~OfficeRuns();
    OfficeRuns(const OfficeRuns&) = delete;
    OfficeRuns& operator=(const OfficeRuns&) = delete;

    // The PDF of the document; on failure the empty array, with the status (OfficeMissing or
    // Failed) and the reason.
    QByteArray toPdf(const QByteArray& rtf, PdfResult::Status* status, QString* error);
    int runs() const { return m_runs; }

private:
    PdfOptions m_options;
    Prompter* m_prompter;
    struct Work;
    Work* m_work;
    int m_runs = 0;
};

// The page count of a PDF: /Count of the page tree's root, reached from the trailer's /Root.
// -1 with an error text when the file does not have that structure in plain sight.
int pdfPageCount(const QByteArray& pdf, QString* error = nullptr);

} // namespace qs::print
