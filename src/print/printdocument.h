#pragma once
// The print book as a small document model: sections of paragraphs, each section
// with its own odd and even page headers and an optional page-number footer, and one
// page setup for the whole document. The RTF writer turns it into a file that Word
// and LibreOffice open; nothing here knows about the file format.
#include <QList>
#include <QString>
#include <optional>

namespace qs::print {

enum class Align { Left, Center, Right, Justify };

// "Center" -> centred, "Justify" -> justified, anything else -> left.
Align alignFromText(const QString& text);

struct ParagraphFormat {
    QString font;     // empty: the document's default font
    double size = 12; // points
    Align align = Align::Left;
    std::optional<double> spaceAfter; // points; unset: the writer's default (none)
};

// Character formatting of a run of text; the flags combine.
enum CharStyle : unsigned {
    Plain = 0,
    Italic = 1,
    Bold = 2,
    Underline = 4,
    Superscript = 8,
    Subscript = 16,
};

// One piece of a paragraph that carries more than plain text: a run of text in one character
// style, a line break inside the paragraph, or a footnote whose own pieces stand where its
// reference mark goes. Inside a note, a line break separates the note's paragraphs.
struct Inline {
    enum Kind { Text, LineBreak, Note };
    Kind kind = Text;
    QString text;           // Text only
    unsigned style = Plain; // Text only: CharStyle flags
    QList<Inline> note;     // Note only

    bool operator==(const Inline&) const = default;
};

struct Paragraph {
    QString text; // one paragraph, without line ends
    // Empty for a paragraph of plain text. Otherwise what is printed, and `text` keeps the
    // paragraph as it was written.
    QList<Inline> inlines;
    ParagraphFormat format;
    bool pageBreakBefore = false;
    double firstLineIndent = 0; // points
    // A name the paragraph carries as a bookmark, for page references to it and, in the PDF, as
    // a named destination that tells where the paragraph landed; empty: none.
    QString bookmark;
    // A reference to the page of the paragraph bookmarked with this name, after a tab that
    // reaches the right edge of the text with a dotted leader (a contents line); empty: none.
    QString pageRef;
    QString pageRefShown = QStringLiteral("0"); // the number shown until a reader works it out
};

struct Section {
    bool startOnOddPage = false; // otherwise on the next page
    bool restartNumbering = false;
    int firstPageNumber = 1;
    QString oddHeader, evenHeader; // empty: no header text
    ParagraphFormat headerFormat;
    bool pageNumbers = false; // a page number in the footers of odd and even pages
    // The section's first page shows neither header nor page number (a chapter's opening page).
    bool plainFirstPage = false;
    ParagraphFormat footerFormat;
    QList<Paragraph> paragraphs;
};

// Lengths in points (72 to the inch).
struct PageSetup {
    double width = 612, height = 792; // the writer's defaults: US Letter
    double top = 72, bottom = 72, left = 72, right = 72;
    double gutter = 0;
    double headerDistance = 36, footerDistance = 36;
    bool mirrorMargins = true;
    bool differentOddEven = true;
};

struct Document {
    PageSetup page;
    QString defaultFont = QStringLiteral("Times New Roman");
    QList<Section> sections;
    // The text of the footnotes, at the foot of the page they are referred to on.
    ParagraphFormat noteFormat{QString(), 10, Align::Justify, 0};
    // Footnotes are numbered 1, 2, 3 through the whole document, or from 1 again in each section.
    bool notesRestartEachSection = false;
};

// Whether any paragraph of the document holds a footnote.
bool hasNotes(const Document& doc);

// Builds a document the way the print book is put together: paragraphs are appended at the
// end, a page break puts the next paragraph on a new page, a section break opens a new section.
class DocumentBuilder {
public:
    DocumentBuilder();

    Document& document() { return m_doc; }
    Section& section() { return m_doc.sections.last(); }

    // One paragraph.
    Paragraph& addParagraph(const QString& text, const ParagraphFormat& format);
    // Every line of the text becomes a paragraph. Lines end at CR LF, a lone CR or a lone LF;
    // a line end at the very end of the text closes the last paragraph and opens none.
    void addLines(const QString& text, const ParagraphFormat& format);
    // The next paragraph starts a new page. A break with nothing after it in its section
    // leaves an empty page.
    void pageBreak();
    // Everything after this is a new section, starting on the next odd (right-hand) page.
    void sectionBreakOddPage();
    // Everything after this is a new section on the next page, with the headers, footers and
    // page numbering of the section before it; its page numbers go on from there.
    void sectionBreakNextPage();
    // Everything after this is a new section on the next page without headers or page numbers
    // (the blank page that ends a book).
    void sectionBreakPlainPage();
    // Whether a page break is waiting for the next paragraph.
    bool breakPending() const { return m_pendingBreak; }
    // Closes pending breaks; call before writing.
    Document finish();

private:
    void flushPendingBreak();

    Document m_doc;
    bool m_pendingBreak = false;
    ParagraphFormat m_lastFormat;
};

// Splits text into lines at CR LF, lone CR or lone LF; a final line end adds no empty line.
QStringList splitLines(const QString& text);

} // namespace qs::print
