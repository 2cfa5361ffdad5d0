#pragma once
// The two generated documents of an ePUB book: the package document content.opf and the
// navigation file toc.ncx. Each starts with its template from Settings, filled line by line,
// and continues with what the book's files and chapters give.
#include "store/projectrecord.h"
#include "text/templatefill.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace qs {

using ChapterTexts = std::array<QString, kMaxChapters + 1>; // [1]..[99]; [0] unused

// What the templates' markers insert.
struct EpubMetadata {
    QString title;     // "<!--tit"
    QString author;    // "<!--aut" (an empty value removes the line)
    QString publisher; // "<!--pub" (an empty value removes the line)
    QString uuid;      // "<!--uui" (an empty value removes the line)
    QDate today;       // "<!--for", written YYYY-MM-DD
};

struct EpubDocResult {
    bool ok = true;
    QString text;
    QString error; // the failure's description when !ok
};

// The marker table of both templates. A "&" in a value that does not begin a character or
// entity reference becomes "&amp;", so that a typed "Tom & Jerry" keeps the documents
// well-formed; everything else is inserted as typed.
QList<TemplateField> epubTemplateFields(const EpubMetadata& meta);

// Number of chapters of the book: those from 1 up to the one before the first empty text.
int epubChapterCount(const ChapterTexts& chapters);

// The ordinary files of the images folder (no hidden files, no folders), by name.
QStringList listImageFiles(const QString& imagesFolder);

// One manifest item per picture, in the order given. The type comes from the first of ".jpg",
// ".gif", ".png" found anywhere in the name (case-sensitive); other files are not listed.
// The id is the name without its last four characters; an id that would not be a valid XML
// name, or that another item of the package already has, is mended so the package stays valid
// (see the implementation). The href is percent-encoded where the name holds characters that a
// URL or XML attribute cannot carry as they are.
struct ImageItem {
    QString href; // "images/..."
    QString id;
    QString mediaType;
};
QList<ImageItem> manifestImageItems(const QStringList& imageFiles, int chapterCount);

// content.opf: the filled template (cut at "<!--*****", blanks trimmed), then manifest, spine,
// guide and "</package>". Fails on a template without the cut marker, a kept part beyond 499
// lines or 32,765 characters, or a line after the first with "#####" and no "<!--".
EpubDocResult BuildContentOpf(const QString& opfTemplate, const EpubMetadata& meta,
                              const QStringList& imageFiles, int chapterCount);

// toc.ncx: the filled template (cut at "<!--*****", used exactly as read), then a navigation
// point per chapter from play order 3, one for the end matter, "</navMap>" and "</ncx>". Each
// label is the chapter's heading as project/chapterheadings.h reads it (a broken heading gives
// "Chapter N"), with bare "&"s made "&amp;".
EpubDocResult BuildTocNcx(const QString& tocTemplate, const EpubMetadata& meta, const ChapterTexts& chapters);

} // namespace qs
