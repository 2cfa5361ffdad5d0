// content/nav.xhtml: the navigation document of an EPUB 3 book.
#include "package3.h"

#include "project/chapterheadings.h"

namespace qs {

namespace {

// Every line this builder adds ends in a CR LF pair.
const QString crlf = QStringLiteral("\r\n");

// One list entry of a nav list, with the href and label inserted as given. The epub:type attribute
// is written only for a non-empty type, so listItem("a.xhtml", "A") gives <li><a
// href="a.xhtml">A</a></li>.
QString listItem(const QString& href, const QString& label, const QString& type = QString()) {
    return QStringLiteral("<li><a ") +
           (type.isEmpty() ? QString() : QStringLiteral("epub:type=\"") + type + QStringLiteral("\" ")) +
           QStringLiteral("href=\"") + href + QStringLiteral("\">") + label + QStringLiteral("</a></li>") +
           crlf;
}

} // namespace

// Fills the template's head with the book's common fields plus the language, then appends the
// table of contents and a hidden landmarks list. If the fill fails, only the error comes back,
// prefixed with the file name, and no text.
EpubDocResult BuildNavigationDocument(const QString& navTemplate, const Epub3Metadata& meta,
                                      const ChapterTexts& chapters) {
    EpubDocResult result;
    TemplateFillOptions options;
    options.cutAtMarker = true;
    options.strict = true;
    options.everyPoint = true;
    QList<TemplateField> fields = epubTemplateFields(meta.common);
    fields << TemplateField{QStringLiteral("<!--lan"), escapeXmlAttribute(bookLanguage(meta.language)),
                            false};
    const TemplateFillResult head = FillTemplateLines(navTemplate, fields, options);
    if (!head.ok) {
        result.ok = false;
        result.error = QStringLiteral("nav.xhtml: ") + head.error;
        return result;
    }

    // Chapters are indexed from 1, so the loop below reads chapters[1] through chapters[n].
    const int n = epubChapterCount(chapters);
    QString t = head.text;
    t += listItem(QStringLiteral("cover_page.xhtml"), QStringLiteral("Cover"));
    t += listItem(QStringLiteral("title_page.xhtml"), QStringLiteral("Title Page"));
    t += listItem(QStringLiteral("front_matter.xhtml"), QStringLiteral("Front Matter"));
    for (int i = 1; i <= n; ++i) {
        // A link without text is invalid in a navigation document, and a reader could not name it
        // either: a heading that is empty (or only tags) names its chapter by number.
        QString label = navigationLabel(chapterHeading(QStringView(chapters[i]), i));
        if (label.trimmed().isEmpty())
            label = QStringLiteral("Chapter %1").arg(i);
        t += listItem(QStringLiteral("chap%1.xhtml").arg(i), label);
    }
    t += listItem(QStringLiteral("end_matter.xhtml"), QStringLiteral("End Matter"));
    // Closes the list and nav element that the filled template leaves open.
    t += QStringLiteral("</ol>") + crlf + QStringLiteral("</nav>") + crlf + crlf;

    t += QStringLiteral("<nav epub:type=\"landmarks\" hidden=\"\">") + crlf;
    t += QStringLiteral("<h2>Landmarks</h2>") + crlf + QStringLiteral("<ol>") + crlf;
    t += listItem(QStringLiteral("cover_page.xhtml"), QStringLiteral("Cover"), QStringLiteral("cover"));
    t += listItem(QStringLiteral("title_page.xhtml"), QStringLiteral("Title Page"),
                  QStringLiteral("titlepage"));
    // Links to this document's own element with id toc.
    t += listItem(QStringLiteral("nav.xhtml#toc"), QStringLiteral("Contents"), QStringLiteral("toc"));
    // The body begins with the first chapter; a book of end matter only begins there.
    t += listItem(n > 0 ? QStringLiteral("chap1.xhtml") : QStringLiteral("end_matter.xhtml"),
                  QStringLiteral("Start of Content"), QStringLiteral("bodymatter"));
    t += QStringLiteral("</ol>") + crlf + QStringLiteral("</nav>") + crlf + crlf;
    // The document's closing tags are written here, after the last nav.
    t += QStringLiteral("</body>") + crlf + QStringLiteral("</html>") + crlf;
    result.text = t;
    return result;
}

} // namespace qs
