#pragma once
// The EPUB 3 package document and navigation document. They start from templates of their own
// ("ePUB3 Content OPF", "ePUB3 Navigation"), filled with the markers of the 2.0.1 templates and a
// few more, and continue with what the book's files and chapters give. The NCX of BuildTocNcx is
// kept beside them for reading systems that only know it.
#include "packagedocs.h"
#include "project/fieldvalues.h"

#include <QDateTime>

namespace qs {

// The manifest href of the navigation document, and the id of its item.
inline constexpr const char* kNavigationHref = "content/nav.xhtml";
inline constexpr const char* kNavigationId = "nav";

// What the EPUB 3 templates insert beyond EpubMetadata.
struct Epub3Metadata {
    EpubMetadata common;
    QString language;        // "<!--lan" (BCP 47; the empty text means "en")
    QString publicationDate; // "<!--pdt", already written as YYYY-MM-DD, YYYY-MM or YYYY; an empty
                             // value removes the line
    QDateTime modified;      // "<!--mod", written in UTC as CCYY-MM-DDThh:mm:ssZ
};

// What the book tells its readers about how it can be read.
struct AccessibilityMetadata {
    bool hasPictures = false;           // pictures besides the cover
    bool everyPictureDescribed = false; // every picture, the cover's included, has alt text
    QString summary;                    // written as given (escaped); the caller supplies the default
    QString certifier;                  // a conformance claim is made only when it is filled
};

// The meta elements of the metadata ("<!--acc"), one a line, separated by CR LF and `indent`.
QString accessibilityMetaLines(const AccessibilityMetadata& a11y, const QString& indent);

// content.opf of an EPUB 3 book: the filled template (cut at "<!--*****", blanks trimmed, every
// "#####" of a marked line filled), the content of its dc:language element set to the book's
// language, then a manifest with the navigation document and the cover picture marked, and a
// spine that reads the navigation document right after the front matter; the NCX stays. Fails as
// BuildContentOpf does.
EpubDocResult BuildContentOpf3(const QString& opfTemplate, const Epub3Metadata& meta,
                               const AccessibilityMetadata& a11y, const QStringList& imageFiles,
                               int chapterCount);

// The navigation document content/nav.xhtml: the filled template (cut at "<!--*****", used as
// read), then one list item per document of the reading order (cover, title page, front matter,
// each chapter by its heading as plain text, end matter), the end of the contents and a hidden
// landmarks list (cover, title page, contents, and the first chapter as the start of the body).
EpubDocResult BuildNavigationDocument(const QString& navTemplate, const Epub3Metadata& meta,
                                      const ChapterTexts& chapters);

// The NCX of BuildTocNcx as an EPUB 3 book keeps it: without its document type declaration (an
// EPUB 3 book may not name an external DTD, and the 2.0.1 template does) and with the book's
// language in the ncx element's xml:lang.
QString ncxForEpub3(const QString& ncx, const QString& language);

// The content of the first dc:language element of a package document set to `language`
// (escaped); a document without one comes back as it is. 2.0.1 templates carry the language as
// a literal, so this is how their books get the project's.
QString withPackageLanguage(const QString& package, const QString& language);

} // namespace qs
