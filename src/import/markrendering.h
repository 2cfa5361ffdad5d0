#pragma once
// Turning the marks of inlinemarks.h into a project's markup, after the segmentation has read
// its line rules and escaped the text: formatting into the project's tags, notes into numbered
// references with the note texts gathered at the end of their page part.
#include <QString>
#include <QStringView>

namespace qs {

class Store;

// The markup of the formatting marks. E-book projects use their own tag rows (the author may
// have changed them); print projects always get the plain elements that the print book renders.
struct InlineTags {
    QString italicOpen = QStringLiteral("<i>"), italicClose = QStringLiteral("</i>");
    QString boldOpen = QStringLiteral("<b>"), boldClose = QStringLiteral("</b>");
    QString underlineOpen = QStringLiteral("<u>"), underlineClose = QStringLiteral("</u>");
    QString superscriptOpen = QStringLiteral("<sup>"), superscriptClose = QStringLiteral("</sup>");
    QString subscriptOpen = QStringLiteral("<sub>"), subscriptClose = QStringLiteral("</sub>");
    QString lineBreak = QStringLiteral("<br />");
};

// The project's own tags for the marks (table HTML Tags: CmdItalic, CmdBold, CmdUnderline,
// CmdSuperscript, CmdLineBreak); a row that is missing or empty keeps the plain element.
InlineTags readInlineTags(Store& store);

// The line as the line rules read it: without its marks, and without the texts of its notes.
QString withoutMarks(QStringView line);
// True when the text holds any mark.
bool hasMarks(QStringView text);
// The notes of a line (each from its kNoteOpen to its kNoteClose), in order, nothing else.
QString notesOf(QStringView line);

// How the notes of a text are written.
enum class NoteStyle {
    Linked,    // e-books: a superscript number linked to the note at the end of the text, and back
    Footnotes, // print: <footnote>text</footnote> where the reference stood
};

struct NoteNumbering {
    int next = 1; // the number the next note gets
};

// The text with its marks turned into markup. Linked notes are numbered from numbering->next on;
// their texts follow the text's last line, or stand before its closing "</body>" when it has
// one; `part` makes their ids unique in the book ("fn3-1" and "fnref3-1" for part "3").
// `spaced`: paragraphs of the text are separated by an empty line, and so are the notes.
QString renderMarks(const QString& text, const InlineTags& tags, NoteStyle style, const QString& part,
                    bool spaced, NoteNumbering* numbering);

} // namespace qs
