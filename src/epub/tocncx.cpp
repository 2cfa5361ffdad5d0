// toc.ncx: the navigation file of an ePUB book.
#include "package3.h"

#include "project/chapterheadings.h"

namespace qs {

namespace {

// Every line appended below ends with CR LF, and ncxForEpub3 also removes one that directly
// follows the DOCTYPE.
const QString crlf = QStringLiteral("\r\n");

// A "<" opens a tag only when the next character is a letter, "/", "!" or "?". A "<" at the very
// end has no next character, so it opens none.
bool beginsTag(const QString& text, qsizetype at) {
    if (at + 1 >= text.size())
        return false;
    const QChar c = text.at(at + 1);
    return c.isLetter() || c == QLatin1Char('/') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

} // namespace

// A label is text only: reading systems show it as it stands, and markup inside <text> makes the
// navigation file invalid. A "<" that opens no tag (or whose tag never closes) is kept as text.
QString navigationLabel(const QString& heading) {
    QString plain;
    plain.reserve(heading.size());
    qsizetype i = 0;
    // For example, "Part <em>One</em> & <3" becomes "Part One &amp; &lt;3". Both tags are dropped,
    // and "<3" stays as text for escapeXmlText.
    while (i < heading.size()) {
        if (heading.at(i) == QLatin1Char('<') && beginsTag(heading, i)) {
            const qsizetype end = heading.indexOf(QLatin1Char('>'), i + 1);
            // Without a closing ">", the "<" is copied like any other character and the scan goes
            // on from the next one.
            if (end >= 0) {
                i = end + 1;
                continue;
            }
        }
        plain += heading.at(i);
        ++i;
    }
    return escapeXmlText(plain);
}

QString ncxForEpub3(const QString& ncx, const QString& language) {
    QString out = ncx;
    const qsizetype doctype = out.indexOf(QLatin1String("<!DOCTYPE"));
    const qsizetype root = out.indexOf(QLatin1String("<ncx"));
    // The DOCTYPE is removed only when it comes before the root.
    if (doctype >= 0 && (root < 0 || doctype < root)) {
        qsizetype end = out.indexOf(QLatin1Char('>'), doctype);
        if (end >= 0) {
            ++end;
            if (QStringView(out).mid(end).startsWith(crlf))
                end += crlf.size();
            out.remove(doctype, end - doctype);
        }
    }
    // The root is searched for again, because removing the DOCTYPE moved it.
    const qsizetype start = out.indexOf(QLatin1String("<ncx"));
    const qsizetype startEnd = start < 0 ? -1 : out.indexOf(QLatin1Char('>'), start);
    const QString attribute = QStringLiteral("xml:lang=\"");
    const qsizetype lang = start < 0 ? -1 : out.indexOf(attribute, start);
    // The value is replaced only when xml:lang and its closing quote both lie inside the ncx start
    // tag. A start tag without xml:lang gets none added.
    if (lang >= 0 && lang < startEnd) {
        const qsizetype valueStart = lang + attribute.size();
        const qsizetype valueEnd = out.indexOf(QLatin1Char('"'), valueStart);
        if (valueEnd >= 0 && valueEnd < startEnd)
            out.replace(valueStart, valueEnd - valueStart, escapeXmlAttribute(bookLanguage(language)));
    }
    return out;
}

EpubDocResult BuildTocNcx(const QString& tocTemplate, const EpubMetadata& meta,
                          const ChapterTexts& chapters) {
    EpubDocResult result;
    TemplateFillOptions options;
    options.cutAtMarker = true;
    options.strict = true;
    const TemplateFillResult head = FillTemplateLines(tocTemplate, epubTemplateFields(meta), options);
    // A template that cannot be filled fails the whole file, and its error is prefixed with
    // "toc.ncx: ".
    if (!head.ok) {
        result.ok = false;
        result.error = QStringLiteral("toc.ncx: ") + head.error;
        return result;
    }

    // Chapters take play orders 3 to n+2 and the end matter n+3. With 2 chapters that gives 3, 4
    // and 5; a book without chapters lists only the end matter, at 3.
    const int n = epubChapterCount(chapters);
    QString t = head.text;
    auto navPoint = [&t](const QString& id, int playOrder, const QString& label, const QString& src) {
        t += QStringLiteral("   <navPoint id=\"%1\" playOrder=\"%2\">").arg(id).arg(playOrder) + crlf;
        t += QStringLiteral("      <navLabel>") + crlf;
        t += QStringLiteral("         <text>") + label + QStringLiteral("</text>") + crlf;
        t += QStringLiteral("      </navLabel>") + crlf;
        t += QStringLiteral("      <content src=\"") + src + QStringLiteral("\"/>") + crlf;
        // An empty line follows each navigation point.
        t += QStringLiteral("   </navPoint>") + crlf + crlf;
    };
    // A broken heading names its chapter "Chapter N" rather than failing the build.
    for (int i = 1; i <= n; ++i)
        navPoint(QStringLiteral("chap%1").arg(i), i + 2,
                 navigationLabel(chapterHeading(QStringView(chapters[i]), i)),
                 QStringLiteral("content/chap%1.xhtml").arg(i));
    navPoint(QStringLiteral("end_matter"), n + 3, QStringLiteral("End Matter"),
             QStringLiteral("content/end_matter.xhtml"));
    t += QStringLiteral("</navMap>") + crlf + crlf;
    t += QStringLiteral("</ncx>") + crlf;
    result.text = t;
    return result;
}

} // namespace qs
