#pragma once
// Splitting a manuscript (one paragraph per line) into the Front Matter, up to 99
// chapters and the End Matter, with the markup every later stage reads: chapter
// headings with the anchors chap1..chap99, the page-break paragraph of Kindle books,
// ePUB chapters as complete pages, escaped body text and the closing credit.
//
// Everything here is pure: text and options in, texts out. The import driver reads
// the file, asks the questions, shows the encoding report and stores the result.
#include "markrendering.h"
#include "project/projecttype.h"
#include "store/store.h"
#include "text/textcodec.h" // trimBlanks

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <array>

namespace qs {

// The web address written into the closing credit of every import.
QString productWebAddress();

// The text of the closing credit line.
inline QString compilationCredit() {
    return QStringLiteral("Compilation created by Bramblecote Quillstead v4.0");
}

struct ImportOptions {
    // None is an e-book without page wrapping.
    ProjectType projectType = ProjectType::None;
    bool spaceChapters = false; // a blank line between paragraphs (not for print books)
    int paragraphIndent = 0;    // spaces before each print paragraph; used only for print books
    int chapterBlankLines = 0;  // empty lines ahead of print chapter titles and matter
    QString webAddress = productWebAddress();

    // The manuscript was read by a word-processor or Markdown reader: its lines carry the marks of
    // inlinemarks.h. The line rules read through them, and they become markup after escaping.
    bool inlineMarks = false;
    InlineTags inlineTags;                // the e-book markup of the marks (print uses plain elements)
    bool notesRestartEachChapter = false; // note numbers start at 1 in every chapter
};

struct SegmentResult {
    bool ok = false;
    QString error; // why it failed (not shown to the user; the driver has its own message)

    QString frontText; // as built (the window shows these untrimmed)
    QString endText;
    std::array<QString, 100> chapters; // [1]..[99]; chapters not found are empty; [0] unused
    int chapterCount = 0;
    QString flaggedChapters; // " 3, 10," : chapters whose text holds "??"
    // Chapter markers past the 99th that went into the End Matter (the 100th included).
    int chaptersInEndMatter = 0;

    // The Books columns the import writes: Front Matter, End Matter, Chapter1..Chapter99, trimmed.
    ColumnValues storedColumns() const;
};

// Cuts the content-page template just before its first "@@@@@". An empty template gives an
// empty head. False when the template is not empty but holds no "@@@@@".
bool pageHeadFromTemplate(const QString& contentPageTemplate, QString* pageHead);

// The page head for one title: the first "#####" replaced by the title. False (and no
// change to *page) when the head has no "#####".
bool pageHeadFor(const QString& pageHead, const QString& title, QString* page);

// True when upper-casing the text changes nothing.
bool IsAllUpper(QStringView text);

// Line tests of the manuscript reader.
bool isChapterMarker(QStringView line);
bool isEndMarker(QStringView line);

// The whole segmentation of one manuscript text. Lines end at CR LF, a lone CR or a lone LF.
SegmentResult SegmentManuscript(const QString& manuscript, const ImportOptions& options,
                                const QString& pageHead, const QDateTime& now);

// The same for the bytes of a text file, decoded as decodeTextFile decodes them (valid UTF-8,
// else Windows-1252) but a piece of about `chunkBytes` at a time, so that a large manuscript
// is never held as one decoded string. `validUtf8`: the caller vouches that the bytes are valid
// UTF-8 (a text our own conversion wrote), and the check of the whole file is left out.
inline constexpr qsizetype kSegmentChunkBytes = 64 * 1024;
SegmentResult SegmentManuscriptFile(const QByteArray& fileBytes, const ImportOptions& options,
                                    const QString& pageHead, const QDateTime& now,
                                    qsizetype chunkBytes = kSegmentChunkBytes, bool validUtf8 = false);

// The escaping of one chapter text (the part after its heading): ampersands up to the first
// one already escaped, "<" and ">" up to the closing body or html tag, em dashes. Appends
// " k," to *flagged when the text after the heading holds "??". Exposed for tests.
QString EscapeChapterText(const QString& chapter, int chapterNumber, QString* flagged);

// Reads a number typed into an import question: decimal text, blanks around it allowed, a
// fractional part rounded to the nearest whole number (halves to the even neighbour).
// False for anything else, and for a magnitude above 32767.
bool parseImportNumber(const QString& text, int* value);

} // namespace qs
