#pragma once
// What a word-processor or Markdown manuscript brings besides its words, carried through the
// line-based import as single characters inside the text.
//
// A reader (.docx, Markdown) writes one paragraph per line, as a plain-text manuscript has, and
// marks inline formatting, soft line breaks, notes and level-1 headings with the characters
// below. They are Unicode noncharacters (U+FDD0..U+FDEF), which Unicode keeps for a program's
// own use and which no document exchanges, so they can never be mistaken for the author's text.
// The segmentation reads its line rules through them (a heading in italics is still a heading),
// escapes the text around them, and only then turns them into the project's markup. A
// plain-text import never looks for them, so its results stay exactly what they were.
//
// The readers promise:
//  - opening and closing marks are balanced and well nested within one paragraph, and a span of
//    one kind is never followed directly by another span of the same kind (runs are merged:
//    one italic phrase gives one open and one close mark);
//  - no mark pair encloses nothing;
//  - a note stands at its reference: kNoteOpen, the note's text (which may hold formatting
//    marks, kLineBreak and kNoteParagraph, never a line end or another note), kNoteClose;
//  - kHeading is the first character of its line when it is there at all.
#include <QString>
#include <QStringView>

namespace qs::marks {

inline constexpr char16_t kItalicOpen = 0xFDD0;
inline constexpr char16_t kItalicClose = 0xFDD1;
inline constexpr char16_t kBoldOpen = 0xFDD2;
inline constexpr char16_t kBoldClose = 0xFDD3;
inline constexpr char16_t kUnderlineOpen = 0xFDD4;
inline constexpr char16_t kUnderlineClose = 0xFDD5;
inline constexpr char16_t kSuperscriptOpen = 0xFDD6;
inline constexpr char16_t kSuperscriptClose = 0xFDD7;
inline constexpr char16_t kSubscriptOpen = 0xFDD8;
inline constexpr char16_t kSubscriptClose = 0xFDD9;
// A line break inside the paragraph (Shift+Enter in a word processor, a hard break in Markdown).
inline constexpr char16_t kLineBreak = 0xFDDA;
// A footnote or endnote: its text stands between the two, where the reference mark stood.
inline constexpr char16_t kNoteOpen = 0xFDDB;
inline constexpr char16_t kNoteClose = 0xFDDC;
// A paragraph break inside a note's text.
inline constexpr char16_t kNoteParagraph = 0xFDDD;
// First character of a paragraph that the manuscript styled as a level-1 heading (a chapter).
inline constexpr char16_t kHeading = 0xFDDE;

// True for every character above.
inline bool isMark(QChar c) {
    return c.unicode() >= kItalicOpen && c.unicode() <= kHeading;
}

// The UTF-8 form of a mark, for readers that build UTF-8 text (three bytes, EF B7 90..9E).
inline QByteArray utf8Mark(char16_t mark) {
    return QString(QChar(mark)).toUtf8();
}

} // namespace qs::marks
