#pragma once
// The print book: the whole book of a "Print Book" project laid out for its trim size,
// saved as "<project>.doc" (Rich Text Format, which word processors open under that name)
// in the project folder, then laid out by LibreOffice into "<project>.pdf" beside it, whose
// page count is the book's.
#include "pdfexport.h"
#include "preflight.h"
#include "printdocument.h"
#include "project/paths.h"
#include "project/projecttype.h"
#include "store/projectrecord.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qs {
class Prompter;
class Store;
} // namespace qs

namespace qs::print {

// What the layout reads besides the project row.
struct PrintLayout {
    PageSetup page;
    int chapterBlankLines = 1; // empty lines above every chapter title, at least 1
    // Footnotes numbered from 1 in each chapter (and in the end matter) rather than through the
    // book. The project row has no field for it yet: CreateBook takes it from its caller.
    bool notesRestartEachChapter = false;
    // The width of a blank in the body font, in ems: the unit of the paragraphs' first-line
    // indents, which the stored texts write as leading blanks.
    double spaceWidthEm = 0.25;
    // What a first layout found: the page number each chapter starts on (shown in the contents
    // until a reader works the numbers out itself), whether the front section needs a blank
    // page to end on an even page, so that chapter 1 opens on a right-hand page, and whether the
    // book needs a blank last page for an even page count.
    QList<int> chapterPages;
    bool blankPageEndsFront = false;
    bool blankLastPage = false;
};

// The bookmark of chapter n's title, which the contents refer to: letters and digits only, as
// LibreOffice writes other characters of a bookmark's name into the PDF encoded.
QString chapterBookmark(int n);

// The chapter titles, in order: for each chapter from 1, its text without the line ends at
// its start, up to its first CR LF. The first chapter that is empty, or that holds no CR LF
// after its title line, ends the list.
QStringList chapterTitles(const ProjectRecord& project);

// The body of a stored chapter: what follows its title line. The line ends ahead of the title
// are counted up to 101; when that many are found, *tooManyBlankLines is set and counting
// stops there. Everything up to and including the first line feed after the counted line
// ends is dropped.
QString chapterBody(const QString& storedChapter, bool* tooManyBlankLines = nullptr);

// The page geometry of a trim size from its "Print Settings" row, inches to points. A missing
// row or a value that is not a number leaves the writer's default for that value.
// Mirror margins are always on, whatever the row says.
PageSetup pageSetupFor(Store& store, const QString& trimSize);

// The document of the book. `onChapterBody` is told the body text of each chapter before it
// is laid out (the build stores it in the project's Buffer and its scratch file).
Document buildPrintDocument(const ProjectRecord& project, const PrintLayout& layout,
                            const std::function<void(int chapter, const QString& body)>& onChapterBody = {},
                            const std::function<void(int chapter)>& onTooManyBlankLines = {});

// The layout settings of the project as the build reads them: its page (pageSetupFor its trim
// size), the blank lines above chapter titles and the width of a blank in its font (the
// stand-in's when the font is not installed, as LibreOffice will use that one). The findings of
// a first layout (chapterPages, blank pages) are left unset.
PrintLayout printLayoutFor(Store& store, const ProjectRecord& project, bool notesRestartEachChapter);

// Why a project cannot be laid out on a page: no trim size, or one the Print Settings table does
// not hold. Empty when it can.
QString trimSizeRefusal(Store& store, const ProjectRecord& project);

// "<data>/Print Projects/<name>/<name>.doc" for a project of the given type (in the type's family
// folder), found ignoring letter case where it exists. Empty for None.
QString printDocumentPath(const Paths& paths, ProjectType type, const QString& projectName);

// How the layout went: LibreOffice's runs, and the inside margin when the build had to widen it
// for the page count.
struct PrintLayoutReport {
    int officeRuns = 0;
    int frontPages = -1; // pages before chapter 1, when known
    double insideMarginInches = 0;
    double widenedFromInches = 0; // 0 when the project's margin was kept
    QList<int> chapterPages;      // the page number each chapter starts on
};

// The book laid out by LibreOffice as CreateBook lays it out (margin widened and blank pages added
// as the page count asks), with nothing written: not the document, the PDF, the project's row,
// its Buffer nor the scratch file. LibreOffice works in a temporary folder of its own, gone
// afterwards. For a check of the book that must change nothing.
struct PrintBookLaidOut {
    QByteArray rtf; // the document CreateBook would save
    QByteArray pdf; // its PDF, page boxes fitted to the trim; empty unless status is Made
    PdfResult::Status status = PdfResult::Failed;
    QString error;  // why no PDF was made
    PageSetup page; // the project's page, before any widening of the margin
    int chapters = 0;
    PrintLayoutReport layout;
};
PrintBookLaidOut layOutPrintBook(Store& store, const ProjectRecord& project,
                                 const PdfOptions& pdfOptions = {}, bool notesRestartEachChapter = false);

struct CreateBookResult {
    bool saved = false;   // the document file was written
    QString documentPath; // its path; also the project's HTML File Name when saved
    int chapters = 0;     // chapters laid out
    PdfResult pdf;        // the PDF and its page count (status Failed when not tried)
    bool pdfTried = false;
    QString pdfFileName; // the project's PDF File Name after the build
    bool pdfFileNameChanged = false;
    PrintLayoutReport layout;
    QList<PreflightRule> preflight; // the printer's rules checked on the PDF (empty: no PDF)
    QString preflightReport;
};

// The whole build of the project named `projectName`, reading its row as stored: the
// document, the project's Buffer (last chapter body), HTML File Name and, when a PDF was made
// and PDF File Name is empty or names a missing file, PDF File Name; the scratch file
// "tempwrite.rtf" in the data folder is gone afterwards. Shows the completion message (or the
// message that says why nothing was saved) through the prompter, with the busy pointer on
// throughout. `beforeMessage` runs once the document is saved and the PDF made (or not), just
// before the completion message: the window shows documentPath in its HTML_File_Name box and
// pdfFileName in PDF_File_Name there; afterwards it shows chapter 1 on the Chapters tab.
// `notesRestartEachChapter` is PrintLayout's.
CreateBookResult CreateBook(Store& store, const Paths& paths, Prompter& prompter, const QString& projectName,
                            const PdfOptions& pdfOptions = {},
                            const std::function<void(const CreateBookResult&)>& beforeMessage = {},
                            bool notesRestartEachChapter = false);

} // namespace qs::print
