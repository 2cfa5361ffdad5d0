#pragma once
// The pictures a content document shows: each <img> element with its src and alt, read by a small
// tag reader rather than a pattern, so that a ">" inside a quoted attribute or a commented-out
// picture does not mislead it. The build uses it for the accessibility metadata (does the book
// hold pictures, does every one have alternative text) and to tell the author which pictures lack
// that text.
#include <QList>
#include <QString>
#include <QStringView>

namespace qs {

struct PictureRef {
    QString src;         // as written (empty when the element has none)
    bool hasAlt = false; // the element carries an alt attribute
    QString alt;         // its value as written
    // A picture without a description: alt missing, empty or only blanks.
    bool lacksAlt() const { return !hasAlt || alt.trimmed().isEmpty(); }
};

// The <img> elements of a document (the name in any letter case), in document order. Comments,
// CDATA sections, declarations and processing instructions are skipped; a "<" that begins no tag
// is text. Stored texts need not be well-formed: an unterminated tag at the end is still read.
QList<PictureRef> scanPictures(QStringView document);

// The pictures of one document of the book, with the name the completion message gives it
// ("Chapter 3", "End Matter").
struct DocumentPictures {
    QString document;
    QList<PictureRef> pictures;
    bool isCoverPage = false; // the cover page's picture repeats what the title page says in text
};

struct BookPictures {
    // Pictures outside the cover page: the book has content that is read by looking.
    bool hasPictures = false;
    // Every picture of the book, the cover's included, has a description.
    bool everyPictureDescribed = true;
};
BookPictures summarizePictures(const QList<DocumentPictures>& documents);

// One line per picture without a description, "Chapter 3: images/map.jpg" (a leading "../" of
// the src left out, as the author knows the picture by its place in the book's folder), under a
// heading; the empty text when every picture has one.
QString picturesWithoutAltMessage(const QList<DocumentPictures>& documents);

} // namespace qs
