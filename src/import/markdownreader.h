#pragma once
// The text of a Markdown manuscript, read by cmark-gfm (CommonMark with GitHub's footnotes,
// tables and strikethrough), as one paragraph per line with the marks of inlinemarks.h:
//  - emphasis and strong emphasis become italic and bold; inline HTML <i> <em> <b> <strong> <u>
//    <sup> <sub> does too, and <br> is a line break; all other HTML is dropped;
//  - a level-1 heading (ATX "# " or setext "===") is a line starting with kHeading; other
//    headings are plain paragraphs;
//  - a thematic break ("---", "***") is the scene break "* * *";
//  - a footnote's text stands at its reference between kNoteOpen and kNoteClose (its paragraphs
//    joined by kNoteParagraph); the definitions are not printed anywhere else;
//  - a hard line break is kLineBreak, a soft one a space; code spans and code blocks keep their
//    text, block quotes, list items and table cells are paragraphs of their text; links keep
//    their text, pictures are dropped.
#include <QByteArray>
#include <QString>

namespace qs {

struct MarkdownText {
    bool ok = false;
    QByteArray text; // UTF-8, every paragraph ended by CR LF
    QString error;
};

// `source` is the file's bytes: UTF-8 (with or without its mark), UTF-16 with a byte-order mark,
// or else Windows-1252.
MarkdownText readMarkdownUtf8(const QByteArray& source);

} // namespace qs
