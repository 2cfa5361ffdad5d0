#pragma once
// What a check of a book found: how bad it is, where it is (the text and the place in it that the
// author mends), and what is wrong. Every product's check speaks this one vocabulary, so that the
// window lists them and the headless tool prints them alike.
#include <QList>
#include <QString>

namespace qs {

struct ProjectRecord;

enum class Severity {
    Error,   // a store or a printer refuses the book
    Warning, // accepted, but a reader or a reviewer will notice
    Note,    // worth knowing; nothing to mend
};

// The stored text or thing a finding is about. The window opens the tab that shows it.
enum class PlaceKind {
    Book,        // the book as a whole
    ProjectInfo, // a field of the Project Info tab; Place::field names its column
    Header,      // the Header tab (the title page of an e-book)
    FrontMatter,
    Chapter, // Place::chapter says which
    EndMatter,
    Cover,       // the cover picture
    ProductFile, // the file made last (an upload file, a book, a PDF), not a stored text
};

struct Place {
    PlaceKind kind = PlaceKind::Book;
    QString field;   // ProjectInfo: the column ("Title", "Author", "Language")
    int chapter = 0; // Chapter: 1..99
    // In the stored text (CR LF line ends): where the offending text starts and how long it is;
    // offset -1 when the finding points at no particular text.
    qint64 offset = -1;
    qint64 length = 0;
    qint64 line = 0; // 1-based line of the stored text (or of the product file); 0 for none
    int page = 0;    // ProductFile of a print book: 1-based page of the PDF; 0 for none

    friend bool operator==(const Place&, const Place&) = default;
};

struct Finding {
    Severity severity = Severity::Error;
    Place place;
    QString message; // one sentence or two, in the author's words
    QString source;  // who found it: empty for our own checks, "EPUBCheck", "Ace"

    friend bool operator==(const Finding&, const Finding&) = default;
};

// "error", "warning", "note".
QString severityText(Severity severity);

// Where a finding is, as the author names it: "Book", "Project Info: Title", "Header, line 3",
// "Chapter 7, line 12", "End Matter", "Cover", "Product file, line 40", "Product file, page 12".
QString placeText(const Place& place);

// One finding on one line: severity, place and message separated by tabs; the message of a
// finding from an outside validator is led by its name ("EPUBCheck: ..."). Line breaks inside the
// message become blanks, so that every finding stays one line.
QString formatFinding(const Finding& finding);

// True when any finding is an error: the book would be refused.
bool hasErrors(const QList<Finding>& findings);

// The place of the 1-based line `line` of a stored text (CR LF or LF line ends): its offset and
// length without the line end. An offset past the end gives the end of the text.
Place lineOfText(PlaceKind kind, const QString& stored, qint64 line, int chapter = 0);

// The place of `length` characters from `offset` of a stored text, with the 1-based line the
// offset stands on (an offset past the end counts the lines of the whole text).
Place placeInText(PlaceKind kind, const QString& stored, qsizetype offset, qsizetype length, int chapter = 0);

// The stored text a place is in, as its offsets count: the Header, the Front Matter, chapter
// `place.chapter` (1..99), the End Matter, or the value of the Project Info field named by its
// column. Any other place (the book, the cover, the product file, a chapter number or column
// that names none) has an empty text.
const QString& textOfPlace(const ProjectRecord& project, const Place& place);

} // namespace qs
