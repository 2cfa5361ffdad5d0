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

// Text made safe for element content of a document that declares no entities: "<" becomes
// "&lt;", ">" "&gt;", and a "&" that does not begin a character reference or one of XML's five
// entities "&amp;"; a named reference of HTML's ("&eacute;") becomes its character.
QString escapeXmlText(const QString& text);
// The same for an attribute value in double quotes: '"' becomes "&quot;" as well.
QString escapeXmlAttribute(const QString& text);

// The marker table of both templates. Every value is escaped as escapeXmlText does, so that a
// typed "Tom & Jerry" or "Love < War" keeps the documents well-formed and reads as typed; the
// UUID, which the navigation template puts in an attribute, has its '"' escaped too.
QList<TemplateField> epubTemplateFields(const EpubMetadata& meta);

// A navigation label as plain text: the heading's tags (a "<" that begins a name, "/", "!" or
// "?" up to the next ">") removed, then escaped as escapeXmlText does.
QString navigationLabel(const QString& heading);

// Number of chapters of the book: those from 1 up to the one before the first empty text.
int epubChapterCount(const ChapterTexts& chapters);

// The ordinary files of the images folder (no hidden files, no folders), by name.
QStringList listImageFiles(const QString& imagesFolder);

// One manifest item per picture, in the order given. The type comes from the first of ".jpg",
// ".gif", ".png" found anywhere in the name, ignoring case (cameras and pickers give "IMG_0042.JPG");
// other files are not listed.
// The id is the name without its last four characters; an id that would not be a valid XML
// name, or that another item of the package already has, is mended so the package stays valid
// (see the implementation). The href is percent-encoded where the name holds characters that a
// URL or XML attribute cannot carry as they are.
struct ImageItem {
    QString href; // "images/..."
    QString id;
    QString mediaType;
};
// `moreIds` names further ids of the package's own items (an EPUB 3 book's navigation document).
QList<ImageItem> manifestImageItems(const QStringList& imageFiles, int chapterCount,
                                    const QStringList& moreIds = {});

// content.opf: the filled template (cut at "<!--*****", blanks trimmed), then manifest, spine,
// guide and "</package>". Fails on a template without the cut marker, a kept part beyond 499
// lines or 32,765 characters, or a line after the first with "#####" and no "<!--".
// `language` (empty = "en") replaces the content of the template's dc:language element.
EpubDocResult BuildContentOpf(const QString& opfTemplate, const EpubMetadata& meta,
                              const QStringList& imageFiles, int chapterCount,
                              const QString& language = QString());

// toc.ncx: the filled template (cut at "<!--*****", used exactly as read), then a navigation
// point per chapter from play order 3, one for the end matter, "</navMap>" and "</ncx>". Each
// label is the chapter's heading as project/chapterheadings.h reads it (a broken heading gives
// "Chapter N"), made plain text by navigationLabel.
EpubDocResult BuildTocNcx(const QString& tocTemplate, const EpubMetadata& meta, const ChapterTexts& chapters);

} // namespace qs
