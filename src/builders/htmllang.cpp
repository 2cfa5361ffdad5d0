#include "htmllang.h"

#include "project/fieldvalues.h"

namespace qs {

namespace {

bool isSpace(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// Where the <html> start tag begins, or -1 when the page's first tag is another one.
qsizetype htmlStartTag(const QString& page) {
    qsizetype i = 0;
    while (true) {
        i = page.indexOf(u'<', i);
        if (i < 0)
            return -1;
        const QStringView rest = QStringView(page).mid(i);
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = page.indexOf(QStringLiteral("-->"), i + 4);
            if (end < 0)
                return -1;
            i = end + 3;
        } else if (rest.startsWith(u"<!") || rest.startsWith(u"<?")) {
            // The document type or an XML declaration.
            const qsizetype end = page.indexOf(u'>', i);
            if (end < 0)
                return -1;
            i = end + 1;
        } else {
            const bool html = rest.size() > 5 && rest.startsWith(u"<html", Qt::CaseInsensitive) &&
                              (isSpace(rest[5]) || rest[5] == u'>' || rest[5] == u'/');
            return html ? i : -1;
        }
    }
}

// Scans the attributes of the tag whose name ends at `from`: tells whether one is named lang and
// returns where the tag's closing ">" (or "/>") stands, or -1 when the tag is not closed.
qsizetype scanAttributes(const QString& page, qsizetype from, bool* hasLang) {
    qsizetype i = from;
    const qsizetype n = page.size();
    while (i < n) {
        while (i < n && isSpace(page[i]))
            ++i;
        if (i >= n)
            return -1;
        if (page[i] == u'>')
            return i;
        if (page[i] == u'/' && i + 1 < n && page[i + 1] == u'>')
            return i;
        const qsizetype nameStart = i;
        while (i < n && !isSpace(page[i]) && page[i] != u'=' && page[i] != u'>' &&
               !(page[i] == u'/' && i + 1 < n && page[i + 1] == u'>'))
            ++i;
        if (QStringView(page).mid(nameStart, i - nameStart).compare(u"lang", Qt::CaseInsensitive) == 0)
            *hasLang = true;
        if (i == nameStart) // a stray "/" standing alone
            ++i;
        while (i < n && isSpace(page[i]))
            ++i;
        if (i < n && page[i] == u'=') {
            ++i;
            while (i < n && isSpace(page[i]))
                ++i;
            if (i < n && (page[i] == u'"' || page[i] == u'\'')) {
                const qsizetype close = page.indexOf(page[i], i + 1);
                if (close < 0)
                    return -1;
                i = close + 1;
            } else {
                while (i < n && !isSpace(page[i]) && page[i] != u'>')
                    ++i;
            }
        }
    }
    return -1;
}

QString attributeValue(const QString& text) {
    QString v = text;
    v.replace(u'&', QStringLiteral("&amp;"));
    v.replace(u'"', QStringLiteral("&quot;"));
    v.replace(u'<', QStringLiteral("&lt;"));
    return v;
}

} // namespace

QString withHtmlLanguage(const QString& page, const QString& language) {
    const qsizetype tag = htmlStartTag(page);
    if (tag < 0)
        return page;
    bool hasLang = false;
    const qsizetype close = scanAttributes(page, tag + 5, &hasLang);
    if (close < 0 || hasLang)
        return page;
    // Written before the tag's end, after whatever attributes it has: "<html>" becomes
    // <html lang="de">, and a tag the author wrapped over lines keeps its lines.
    qsizetype at = close;
    while (at > tag + 5 && isSpace(page[at - 1]))
        --at;
    QString out = page;
    out.insert(at, QStringLiteral(" lang=\"") + attributeValue(bookLanguage(language)) + QLatin1Char('"'));
    return out;
}

} // namespace qs
