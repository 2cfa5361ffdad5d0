#pragma once
// What a tag button inserts. The texts come from the button's row of table HTML Tags;
// four buttons (image, hyperlink, bookmark, comment) first ask the author for the rest.
// Every function returns empty texts when the button is to insert nothing.
#include "markup/wrapselection.h"
#include "project/projecttype.h"

#include <QSet>
#include <QString>

namespace qs {
class Prompter;
class Store;
struct Paths;
} // namespace qs

namespace qs::markup {

// What the asking buttons read from the window at the moment of the click.
struct MarkupContext {
    QString projectName;
    ProjectType projectType = ProjectType::None; // the project type box
    QString chapterNumberText;                   // the text of the chapter number box (the chapter shown)
    // Sum of the selection lengths of the Front Matter, chapter and End Matter views.
    int selectedLengthTotal = 0;
    // The Front Matter, chapter and End Matter views as shown, which may hold bookmarks not
    // yet saved; the bookmark button keeps its names unique against them and the stored texts.
    QString shownTexts;
};

// Tag and End Tag of the button's row (a missing row or value reads as empty).
TagTexts tagRow(Store& store, const QString& controlName);

// The texts of a button that does not ask: the row's texts; CmdBlankLine and CmdPageBreak
// put their element on a line of its own (CR LF before Tag, CR LF after End Tag).
TagTexts plainTagTexts(const QString& controlName, const TagTexts& row);

// One click of any of the tag buttons, identified by its control name: reads the row,
// asks the asking buttons' questions (through the prompter), copies a chosen image into
// the project, and returns the texts to hand to WrapSelectionInView.
TagTexts InsertTag(const QString& controlName, const MarkupContext& context, const Paths& paths, Store& store,
                   Prompter& prompter);

// The four asking buttons, given their row. A row with an empty Tag asks nothing and
// inserts nothing.
// CmdInsertImage: checks the image folder of the project, picks an image, copies it there
// and builds the image element (width from Settings [DefaultImageWidthPct]).
TagTexts insertImageTexts(const TagTexts& row, const MarkupContext& context, const Paths& paths, Store& store,
                          Prompter& prompter);
// CmdHyperlink: an external address, or an internal bookmark (Kindle: "#name"; otherwise
// a document of the ePUB and a bookmark in it).
TagTexts hyperlinkTexts(const TagTexts& row, const MarkupContext& context, Prompter& prompter);
// CmdBookmark: a named anchor around the selection. The name becomes a valid id
// (bookmarkId) that no id of the stored Front Matter, chapters or End Matter, nor of the
// shown texts, already has ("-2", "-3", ... appended); a changed name is told to the author.
TagTexts bookmarkTexts(const TagTexts& row, const MarkupContext& context, Store& store, Prompter& prompter);
// CmdComment: a comment holding the author's text.
TagTexts commentTexts(const TagTexts& row, Prompter& prompter);

// The ePUB document an internal link points to, from the author's answer to the location
// question (already trimmed) and the chapter shown. Empty `ok` ends the link.
struct LinkDocument {
    bool ok = false;
    QString document; // empty: the document of the chapter shown
};
LinkDocument linkDocumentFor(const QString& location, const QString& chapterNumberText);

// The id a bookmark name becomes, so that bookmarks and the internal links to them agree:
// blanks become "-", characters other than letters, digits, "-", "_" and "." are dropped, and
// a name that would not begin with a letter or "_" gets a leading "_" ("bookmark" when nothing
// is left).
QString bookmarkId(const QString& name);
// `id`, or `id` with "-2", "-3", ... appended, whichever is first not among `taken`.
QString uniqueId(const QString& id, const QSet<QString>& taken);
// The values of the id attributes in `text`.
QSet<QString> idsIn(const QString& text);

// The number at the start of a text, as the location question reads it: an optional sign,
// digits and an optional fraction; 0 when the text does not start with a number.
double leadingNumber(const QString& text);

// A text made safe to stand inside a double-quoted attribute: bare "&" becomes "&amp;"
// (references such as "&amp;" stay), '"' becomes "&quot;" and '<' becomes "&lt;".
QString attributeText(const QString& text);

// A text made safe inside a comment: "--" cannot occur in an XML comment.
QString commentText(const QString& text);

} // namespace qs::markup
