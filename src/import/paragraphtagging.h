#pragma once
// Adding paragraph tags to the untagged paragraphs of a chapter in one pass, and
// stepping the caret to the next paragraph. The texts are in their stored form (CR LF
// line ends) and caret positions count characters of that form; the window converts
// with qs::crlf.
#include <QList>
#include <QString>
#include <QStringList>

namespace qs {

class Prompter;
class Store;

// 0-based positions of the separators (CR LF, or CR LF CR LF when `spaced`) that end a
// paragraph of at least two characters, all of them however long the text.
QList<qsizetype> paragraphEnds(const QString& text, bool spaced);

// Inline elements (italics, bold, note references, ...) that a paragraph may begin or end with
// while still being untagged text: its start and end tags, matched as prefixes.
struct InlineElements {
    QStringList openings; // e.g. "<i>", "<a class=\"noteref\""
    QStringList closings; // e.g. "</i>", "</a>"
};
// The elements of an imported manuscript's formatting and notes, with the project's own tags for
// bold, italic, underline and superscript (table HTML Tags).
InlineElements readInlineElements(Store& store);

// The tagging pass with the opening tag `openingTag` (the closing tag is "</p>").
// Whether a paragraph gets its opening and its closing tag is decided on the text as it
// was before the pass, and the last paragraph is closed without losing any text. A paragraph
// that begins with one of the inline `elements` is opened like text (and the one before it
// closed), one that ends with one of them is closed like text. No paragraph is opened before a
// line that is a block element of its own (`<p`, `<div`, `<h2`, `</div>`, ...), even after empty
// lines or blanks.
QString tagParagraphs(const QString& text, bool spaced, const QString& openingTag,
                      const InlineElements& elements = {});

// Whether the tagging pass would give the text a paragraph tag it lacks: the pass's own decisions,
// stopping at the first paragraph that would gain a tag, so that a book that needs tagging is found
// after a few lines of each chapter. A text of nothing but line ends and blanks holds nothing to
// tag. The pass's spacing of a spaced project (a blank line after every "</p>") is layout, not a
// missing tag: a tagged chapter of a spaced project needs nothing.
bool hasUntaggedParagraphs(const QString& text, bool spaced, const InlineElements& elements = {});

// The caret position after "Advance Cursor to Next Paragraph" (0-based, stored form).
qsizetype nextParagraphCaret(const QString& text, qsizetype caret);

// The style question of the pass: its prompt, title and proposed answer.
QString paragraphStylePrompt();
QString paragraphStyleTitle();

struct TagParagraphsOutcome {
    bool changed = false; // false: the question was cancelled and the text is unchanged
    QString text;         // the tagged text (the given text when unchanged)
};

// What the command reads from the databases: the project's SpaceChapters and the opening
// tags of the two styles (table HTML Tags). A pass over many texts reads them once.
struct TagParagraphsSettings {
    bool spaced = false;
    QString indentTag; // CmdIndentParagraph
    QString flushTag;  // CmdFlushParagraph
    InlineElements inlineElements;
};
TagParagraphsSettings readTagParagraphsSettings(Store& store, const QString& projectName);

// The whole command on one text of a project: reads the project's SpaceChapters, asks for the
// style, reads the opening tag of the chosen style from table HTML Tags and runs the pass.
TagParagraphsOutcome CommandTagParagraphs(Store& store, Prompter& prompter, const QString& projectName,
                                          const QString& text);
// The same with the settings already read.
TagParagraphsOutcome CommandTagParagraphs(const TagParagraphsSettings& settings, Prompter& prompter,
                                          const QString& text);

// The stored SpaceChapters of a project (1, -1, "True", "Yes" count as true).
bool projectSpaceChapters(Store& store, const QString& projectName);

} // namespace qs
