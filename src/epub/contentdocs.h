#pragma once
// The content documents as a book packs them, made at build time from what the project stores.
// The stored cover page template, title page, front matter, chapters and end matter are XHTML 1.1
// pages labelled English; the project's language and ePUB version decide what is packed, so a
// project can switch either at any time without its texts being rewritten.
#include "store/projectrecord.h"

#include <QString>
#include <QStringView>

namespace qs {

// Which of the book's documents a text is: it decides the structural semantics of an EPUB 3 page.
enum class ContentRole { CoverPage, TitlePage, FrontMatter, Chapter, EndMatter };

struct ContentFormat {
    bool epub3 = false;
    QString language = QStringLiteral("en"); // BCP 47
};

// The format of a project's content documents: EPUB 3 when its ePUB Version is "3" (an empty
// version is 2.0.1), and its Language ("en" when empty).
ContentFormat contentFormatOf(const ProjectRecord& project);

struct PackedContent {
    bool ok = true;
    QString text;    // the document to pack
    qint64 line = 0; // when !ok: the line of the fault, 1-based
    QString error;   // when !ok: what is wrong there
};

// The document to pack for a stored text. Both versions: every run of text and inline elements
// that stands directly in <body> (an end matter imported but never tagged) goes into <p>…</p>.
// 2.0.1: otherwise the stored bytes, with xml:lang of <html> set to the language.
// EPUB 3: an XHTML5 polyglot page: the XML declaration, <!DOCTYPE html>, <html> with the
// namespaces and lang and xml:lang, <meta charset="utf-8" /> in place of the http-equiv
// Content-Type, every named character reference other than XML's own five written as its
// character, and epub:type (with the ARIA role that matches it) by role. Fails on a named
// reference that HTML does not know. Every line of the stored text stays on its line, so a line
// named in a fault is the line the author sees.
PackedContent packContentDocument(const QString& stored, ContentRole role, const ContentFormat& format);

// The character that an HTML named character reference stands for ("mdash" gives U+2014), or 0
// for a name HTML does not define. Names are case-sensitive, as in HTML.
char32_t htmlNamedCharacter(QStringView name);

// True for the five names XML itself defines: amp, lt, gt, quot, apos.
bool isXmlPredefinedEntity(QStringView name);

// The first named character reference of a markup text, outside comments, CDATA sections and
// declarations, whose name is neither one of XML's five nor, when `htmlNames`, one HTML defines.
// Returns its 1-based line and sets *name, or 0 when there is none.
qint64 firstUndeclaredReference(QStringView markup, bool htmlNames, QString* name);

} // namespace qs
