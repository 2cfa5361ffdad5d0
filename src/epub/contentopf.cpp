// content.opf: the package document of an ePUB book.
#include "package3.h"

#include "contentdocs.h"
#include "text/textcodec.h"

#include <QDir>
#include <QSet>

namespace qs {

namespace {

// Indents of three and six spaces and CRLF line ends, used by every line this file adds after the
// template's head.
const QString sp3 = QStringLiteral("   ");
const QString sp6 = QStringLiteral("      ");
const QString crlf = QStringLiteral("\r\n");

// Letters or an underscore may start an id; later characters may also be digits, marks, hyphens
// and dots, and a colon is never accepted.
bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
           c == QLatin1Char('.');
}

// An id must be an XML name without a colon: "1.jpg" would give "1", "my map.png" "my map".
QString validXmlId(const QString& stem) {
    // Each character that is not a name character becomes '_', so "my map" gives "my_map"; a stem
    // that is empty or starts with a digit, dot, hyphen or mark gets the prefix, so "1" gives
    // "img_1" and "" gives "img_".
    QString id = stem;
    for (QChar& c : id) {
        if (!isNameChar(c))
            c = QLatin1Char('_');
    }
    if (id.isEmpty() || !isNameStart(id.at(0)))
        id.prepend(QStringLiteral("img_"));
    return id;
}

// Characters a URL path cannot hold as they are, or that would end the XML attribute.
QString hrefForFileName(const QString& name) {
    // Each listed character, each control character and DEL becomes %XX in upper-case hex: "my
    // map.png" gives "my%20map.png" and "a#b.jpg" gives "a%23b.jpg". Characters outside ASCII pass
    // unchanged.
    static const QString unsafe = QStringLiteral(" \"<>&%#?\\^`{|}");
    QString out;
    for (const QChar c : name) {
        if (unsafe.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace

// Escapes < and > always and decides each & by the reference referenceLength finds there, whose
// length counts the ampersand and the semicolon: a bare ampersand ("Tom & Jerry") becomes &amp;, a
// numeric reference is copied whole, and a named one is decided below. Quotes are left as they
// are.
QString escapeXmlText(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<')) {
            out += QLatin1String("&lt;");
        } else if (c == QLatin1Char('>')) {
            out += QLatin1String("&gt;");
        } else if (c != QLatin1Char('&')) {
            out += c;
        } else if (const qsizetype length = referenceLength(text, i); length == 0) {
            out += QLatin1String("&amp;");
        } else if (text.at(i + 1) == QLatin1Char('#')) {
            out += QStringView(text).sliced(i, length);
            // The index moves to the reference's last character, and the loop's ++i steps past it.
            i += length - 1;
        } else {
            // These documents declare no entities: a name of HTML's ("&eacute;" typed in a title)
            // is written as its character, and a name nobody defines as the text it is.
            const QStringView name = QStringView(text).sliced(i + 1, length - 2);
            // The five XML names stay as references, "&eacute;" becomes é, and "&foo;" becomes
            // "&amp;foo;", with the name then copied as plain text on the following passes.
            if (isXmlPredefinedEntity(name)) {
                out += QStringView(text).sliced(i, length);
                i += length - 1;
            } else if (const char32_t named = htmlNamedCharacter(name); named != 0) {
                out += QString::fromUcs4(&named, 1);
                i += length - 1;
            } else {
                out += QLatin1String("&amp;");
            }
        }
    }
    return out;
}

QString escapeXmlAttribute(const QString& text) {
    // This runs after escapeXmlText, so a &quot; that was kept as a reference holds no quote
    // character and is not touched again. Only literal double quotes change, which is enough for
    // the double-quoted attributes this file writes.
    return escapeXmlText(text).replace(QLatin1Char('"'), QLatin1String("&quot;"));
}

QList<TemplateField> epubTemplateFields(const EpubMetadata& meta) {
    // Each marker of the package template and the text that replaces it. The date is today's,
    // written yyyy-MM-dd, and the UUID is escaped as an attribute value.
    return {
        {QStringLiteral("<!--tit"), escapeXmlText(meta.title), false},
        {QStringLiteral("<!--for"), meta.today.toString(QStringLiteral("yyyy-MM-dd")), false},
        {QStringLiteral("<!--aut"), escapeXmlText(meta.author), true},
        {QStringLiteral("<!--pub"), escapeXmlText(meta.publisher), true},
        {QStringLiteral("<!--uui"), escapeXmlAttribute(meta.uuid), true},
    };
}

int epubChapterCount(const ChapterTexts& chapters) {
    // Chapters are indexed 1 to kMaxChapters, and the count stops at the first empty one. With 1
    // and 2 filled, 3 empty and 4 filled, the result is 2 and chapter 4 is not counted. When every
    // chapter is filled, the result is kMaxChapters.
    for (int i = 1; i <= kMaxChapters; ++i) {
        if (chapters[i].isEmpty())
            return i - 1;
    }
    return kMaxChapters;
}

QStringList listImageFiles(const QString& imagesFolder) {
    // Only files are listed, sorted by name, so pictures reach the manifest in a fixed order. A
    // folder that does not exist gives an empty list.
    return QDir(imagesFolder).entryList(QDir::Files, QDir::Name);
}

QList<ImageItem> manifestImageItems(const QStringList& imageFiles, int chapterCount,
                                    const QStringList& moreIds) {
    // Ids the package gives its own items; a picture never takes one of them. The cover
    // picture keeps "cover", which the template's cover meta element names.
    QSet<QString> used{QStringLiteral("ncx"),          QStringLiteral("css"),
                       QStringLiteral("cover_page"),   QStringLiteral("title_page"),
                       QStringLiteral("front_matter"), QStringLiteral("end_matter")};
    // Each chapter id up to chapterCount is reserved, so a picture "chap2.png" gets the id
    // "chap2_2".
    for (int i = 1; i <= chapterCount; ++i)
        used.insert(QStringLiteral("chap%1").arg(i));
    for (const QString& id : moreIds)
        used.insert(id);
    const QString coverFile = QStringLiteral("cover.jpg");
    // "cover" is reserved only when cover.jpg is present in exactly that letter case. Without it,
    // a picture named cover.png can take the id "cover".
    if (imageFiles.contains(coverFile))
        used.insert(QStringLiteral("cover"));

    QList<ImageItem> items;
    for (const QString& name : imageFiles) {
        QString type;
        // The type is chosen by the first of .jpg, .gif and .png found anywhere in the name, in
        // any letter case. Any other file is left out of the manifest.
        if (name.contains(QLatin1String(".jpg"), Qt::CaseInsensitive))
            type = QStringLiteral("image/jpeg");
        else if (name.contains(QLatin1String(".gif"), Qt::CaseInsensitive))
            type = QStringLiteral("image/gif");
        else if (name.contains(QLatin1String(".png"), Qt::CaseInsensitive))
            type = QStringLiteral("image/png");
        else
            continue;
        QString id;
        if (name == coverFile) {
            id = QStringLiteral("cover");
        } else {
            // The last four characters, taken as the extension, are cut before the id is made. A
            // taken id gets _2, _3 and so on, so "a.jpg" and "a.png" give "a" and "a_2". Each
            // chosen id is reserved against the pictures that follow it.
            const QString base = validXmlId(name.left(name.size() - 4));
            id = base;
            for (int k = 2; used.contains(id); ++k)
                id = base + QLatin1Char('_') + QString::number(k);
            used.insert(id);
        }
        // The href is relative to content.opf, which lies in OEBPS beside the images folder.
        items.append({QStringLiteral("images/") + hrefForFileName(name), id, type});
    }
    return items;
}

namespace {

// The fixed documents of every book, in manifest order.
const QStringList& fixedDocuments() {
    static const QStringList ids{QStringLiteral("cover_page"), QStringLiteral("title_page"),
                                 QStringLiteral("front_matter"), QStringLiteral("end_matter")};
    return ids;
}

// Every content document is an XHTML item with the given id. The properties attribute is written
// only when given, as "nav" for the navigation document.
QString documentItem(const QString& href, const QString& id, const QString& properties = QString()) {
    return sp6 + QStringLiteral("<item href=\"") + href + QStringLiteral("\" id=\"") + id +
           QStringLiteral("\" media-type=\"application/xhtml+xml\"") +
           (properties.isEmpty() ? QString()
                                 : QStringLiteral(" properties=\"") + properties + QLatin1Char('"')) +
           QStringLiteral("/>") + crlf;
}

// The same item form for a picture, whose href hrefForFileName has already escaped. "cover-image"
// is the only property passed to it.
QString pictureItem(const ImageItem& item, const QString& properties = QString()) {
    const QChar q = QLatin1Char('"');
    return sp6 + QStringLiteral("<item href=") + q + item.href + q + QStringLiteral(" id=") + q + item.id +
           q + QStringLiteral(" media-type=") + q + item.mediaType + q +
           (properties.isEmpty() ? QString() : QStringLiteral(" properties=") + q + properties + q) +
           QStringLiteral(" />") + crlf;
}

QString chapterItems(int chapterCount) {
    QString t;
    for (int i = 1; i <= chapterCount; ++i)
        t += documentItem(QStringLiteral("content/chap%1.xhtml").arg(i), QStringLiteral("chap%1").arg(i));
    return t;
}

QString spine(const QStringList& ids) {
    // toc names the id of the NCX item that both packages list.
    QString t = sp3 + QStringLiteral("<spine toc=\"ncx\">") + crlf;
    for (const QString& id : ids)
        t += sp6 + QStringLiteral("<itemref idref=\"") + id + QStringLiteral("\"/>") + crlf;
    return t + sp3 + QStringLiteral("</spine>") + crlf + crlf;
}

QStringList readingOrder(int chapterCount, bool withNavigation) {
    // With two chapters and navigation, the spine is cover_page, title_page, front_matter, the
    // navigation id, chap1, chap2 and end_matter: seven itemrefs.
    QStringList ids{QStringLiteral("cover_page"), QStringLiteral("title_page"),
                    QStringLiteral("front_matter")};
    // The navigation document stands where the front matter's contents page is read.
    if (withNavigation)
        ids << QLatin1String(kNavigationId);
    for (int i = 1; i <= chapterCount; ++i)
        ids << QStringLiteral("chap%1").arg(i);
    ids << QStringLiteral("end_matter");
    return ids;
}

const QString kNcxItem =
    QStringLiteral("<item href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" id=\"ncx\"/>");
const QString kCssItem =
    QStringLiteral("<item href=\"style_sheet.css\" id=\"css\" media-type=\"text/css\"/>");

} // namespace

QString withPackageLanguage(const QString& package, const QString& language) {
    // Only the first dc:language is changed, and only when it has content between its start and
    // end tags. A package without one, with a self-closing one, or with no end tag is returned
    // unchanged. The new text is the escaped bookLanguage of the given language.
    const qsizetype open = package.indexOf(QLatin1String("<dc:language"));
    if (open < 0)
        return package;
    const qsizetype startEnd = package.indexOf(QLatin1Char('>'), open);
    if (startEnd < 0 || package.at(startEnd - 1) == QLatin1Char('/'))
        return package;
    const qsizetype close = package.indexOf(QLatin1String("</dc:language>"), startEnd);
    if (close < 0)
        return package;
    QString out = package;
    out.replace(startEnd + 1, close - startEnd - 1, escapeXmlText(bookLanguage(language)));
    return out;
}

EpubDocResult BuildContentOpf(const QString& opfTemplate, const EpubMetadata& meta,
                              const QStringList& imageFiles, int chapterCount, const QString& language) {
    EpubDocResult result;
    TemplateFillOptions options;
    options.cutAtMarker = true;
    options.trimBlanks = true;
    options.strict = true;
    // The template's head is filled first. A fault there ends this document with its error
    // prefixed by "content.opf: ", and no manifest is made.
    const TemplateFillResult head = FillTemplateLines(opfTemplate, epubTemplateFields(meta), options);
    if (!head.ok) {
        result.ok = false;
        result.error = QStringLiteral("content.opf: ") + head.error;
        return result;
    }

    // The language goes in after filling, so the project's language replaces whatever dc:language
    // text the template holds.
    QString t = withPackageLanguage(head.text, language);
    t += sp3 + QStringLiteral("<manifest>") + crlf;
    // Manifest order: pictures, NCX, style sheet, the four fixed documents, then the chapters.
    for (const ImageItem& item : manifestImageItems(imageFiles, chapterCount))
        t += pictureItem(item);
    t += sp6 + kNcxItem + crlf;
    t += sp6 + kCssItem + crlf;
    for (const QString& id : fixedDocuments())
        t += documentItem(QStringLiteral("content/") + id + QStringLiteral(".xhtml"), id);
    t += chapterItems(chapterCount);
    t += sp3 + QStringLiteral("</manifest>") + crlf + crlf;
    t += spine(readingOrder(chapterCount, false));

    // Only this 2.0.1 package carries a guide, which names the cover and title pages.
    t += sp3 + QStringLiteral("<guide>") + crlf;
    t += sp6 +
         QStringLiteral("<reference type=\"cover\" title=\"Cover\" href=\"content/cover_page.xhtml\" />") +
         crlf;
    t += sp6 +
         QStringLiteral(
             "<reference type=\"title-page\" title=\"Title Page\" href=\"content/title_page.xhtml\" />") +
         crlf;
    t += sp3 + QStringLiteral("</guide>") + crlf + crlf;
    t += QStringLiteral("</package>") + crlf;
    result.text = t;
    return result;
}

// Makes one meta element per entry and joins them with CRLF plus `indent`, so the first line sits
// wherever the marker stands in the template. With pictures of which some lack a description, the
// modes are textual and visual and the only sufficient mode is "textual,visual". alternativeText
// is claimed only when there are pictures and all are described.
QString accessibilityMetaLines(const AccessibilityMetadata& a11y, const QString& indent) {
    QStringList lines;
    auto meta = [&lines](const QString& property, const QString& value) {
        lines << QStringLiteral("<meta property=\"") + property + QStringLiteral("\">") +
                     escapeXmlText(value) + QStringLiteral("</meta>");
    };
    meta(QStringLiteral("schema:accessMode"), QStringLiteral("textual"));
    if (a11y.hasPictures)
        meta(QStringLiteral("schema:accessMode"), QStringLiteral("visual"));
    // Text alone carries the whole book only when every picture is described in words.
    if (!a11y.hasPictures || a11y.everyPictureDescribed)
        meta(QStringLiteral("schema:accessModeSufficient"), QStringLiteral("textual"));
    if (a11y.hasPictures)
        meta(QStringLiteral("schema:accessModeSufficient"), QStringLiteral("textual,visual"));
    meta(QStringLiteral("schema:accessibilityFeature"), QStringLiteral("structuralNavigation"));
    meta(QStringLiteral("schema:accessibilityFeature"), QStringLiteral("tableOfContents"));
    meta(QStringLiteral("schema:accessibilityFeature"), QStringLiteral("readingOrder"));
    if (a11y.hasPictures && a11y.everyPictureDescribed)
        meta(QStringLiteral("schema:accessibilityFeature"), QStringLiteral("alternativeText"));
    meta(QStringLiteral("schema:accessibilityFeature"), QStringLiteral("displayTransformability"));
    meta(QStringLiteral("schema:accessibilityHazard"), QStringLiteral("none"));
    // The summary is escaped as element text, and an empty summary still gives its element.
    meta(QStringLiteral("schema:accessibilitySummary"), a11y.summary);
    // A conformance claim means someone checked the book; without a name to stand behind it the
    // book makes none.
    if (!a11y.certifier.trimmed().isEmpty()) {
        meta(QStringLiteral("dcterms:conformsTo"),
             QStringLiteral("EPUB Accessibility 1.1 - WCAG 2.2 Level AA"));
        meta(QStringLiteral("a11y:certifiedBy"), a11y.certifier.trimmed());
    }
    return lines.join(crlf + indent);
}

EpubDocResult BuildContentOpf3(const QString& opfTemplate, const Epub3Metadata& meta,
                               const AccessibilityMetadata& a11y, const QStringList& imageFiles,
                               int chapterCount) {
    EpubDocResult result;
    TemplateFillOptions options;
    options.cutAtMarker = true;
    options.trimBlanks = true;
    options.strict = true;
    options.everyPoint = true;
    QList<TemplateField> fields = epubTemplateFields(meta.common);
    // Beyond the common fields, the EPUB 3 head gets the language as an attribute value, the
    // publication date, and the modification time in UTC written yyyy-MM-ddTHH:mm:ssZ. It also
    // gets the accessibility lines, indented by six spaces.
    fields << TemplateField{QStringLiteral("<!--lan"), escapeXmlAttribute(bookLanguage(meta.language)), false}
           << TemplateField{QStringLiteral("<!--pdt"), escapeXmlText(meta.publicationDate), true}
           << TemplateField{QStringLiteral("<!--mod"),
                            meta.modified.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'")), false}
           << TemplateField{QStringLiteral("<!--acc"), accessibilityMetaLines(a11y, sp6), false};
    const TemplateFillResult head = FillTemplateLines(opfTemplate, fields, options);
    if (!head.ok) {
        result.ok = false;
        result.error = QStringLiteral("content.opf: ") + head.error;
        return result;
    }

    QString t = withPackageLanguage(head.text, meta.language);
    t += sp3 + QStringLiteral("<manifest>") + crlf;
    const QString navigationId = QLatin1String(kNavigationId);
    // The navigation id is reserved so that no picture stem can take it. The picture whose id is
    // "cover" is marked cover-image.
    for (const ImageItem& item : manifestImageItems(imageFiles, chapterCount, {navigationId}))
        t += pictureItem(item, item.id == QLatin1String("cover") ? QStringLiteral("cover-image") : QString());
    t += sp6 + kNcxItem + crlf;
    t += sp6 + kCssItem + crlf;
    // The navigation document comes before the fixed documents in the manifest and after the front
    // matter in the spine. This package has no guide.
    t += documentItem(QLatin1String(kNavigationHref), navigationId, QStringLiteral("nav"));
    for (const QString& id : fixedDocuments())
        t += documentItem(QStringLiteral("content/") + id + QStringLiteral(".xhtml"), id);
    t += chapterItems(chapterCount);
    t += sp3 + QStringLiteral("</manifest>") + crlf + crlf;
    t += spine(readingOrder(chapterCount, true));
    t += QStringLiteral("</package>") + crlf;
    result.text = t;
    return result;
}

} // namespace qs
