#pragma once
// The book's language on the <html> element of the pages put together from stored pieces (the
// Kindle upload file, the page preview). It is added when the page is built, not kept in the
// stored Header, so that Headers made before the book had a language get it too and a change of
// the Language reaches the next build.
#include <QString>

namespace qs {

// `page` with lang="<language>" on its <html> start tag (empty language: "en"). The start tag is
// the first tag of the page after comments, the document type and an XML declaration; a page
// whose first tag is another one, or whose <html> tag already has a lang attribute, is returned as
// it is, so an author's own choice stands. xml:lang is no lang attribute: a browser reads only lang.
QString withHtmlLanguage(const QString& page, const QString& language);

} // namespace qs
