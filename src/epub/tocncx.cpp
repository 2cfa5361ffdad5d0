// toc.ncx: the navigation file of an ePUB book.
#include "packagedocs.h"

#include "text/textcodec.h"

namespace qs {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The text inside the first heading that opens with `open`, or nothing when there is no such
// heading. A closing tag that is missing or stands before the opening one is a failure.
bool headingText(const QString& c, const QString& open, const QString& close, int number, QString* label,
                 QString* error, bool* found) {
    const qsizetype s = c.indexOf(open);
    *found = s >= 0;
    if (s < 0)
        return true;
    const qsizetype a = c.indexOf(QLatin1Char('>'), s + 1);
    const qsizetype b = c.indexOf(close);
    if (b < 0 || b < s || a < 0 || b - a - 1 < 0) {
        *error = QStringLiteral("Chapter %1: the heading \"%2\" has no closing \"%3\" after it.")
                     .arg(number)
                     .arg(open, close);
        return false;
    }
    *label = c.mid(a + 1, b - a - 1);
    return true;
}

} // namespace

NavLabelResult ChapterNavLabel(const QString& chapterText, int number) {
    NavLabelResult r;
    bool found = false;
    if (!headingText(chapterText, QStringLiteral("<h2 id="), QStringLiteral("</h2>"), number, &r.label,
                     &r.error, &found)) {
        r.ok = false;
        return r;
    }
    if (found)
        return r;
    if (!headingText(chapterText, QStringLiteral("<h1 id="), QStringLiteral("</h1>"), number, &r.label,
                     &r.error, &found)) {
        r.ok = false;
        return r;
    }
    if (!found)
        r.label = QStringLiteral("Chapter ") + QString::number(number);
    return r;
}

EpubDocResult BuildTocNcx(const QString& tocTemplate, const EpubMetadata& meta,
                          const ChapterTexts& chapters) {
    EpubDocResult result;
    TemplateFillOptions options;
    options.cutAtMarker = true;
    options.strict = true;
    const TemplateFillResult head = FillTemplateLines(tocTemplate, epubTemplateFields(meta), options);
    if (!head.ok) {
        result.ok = false;
        result.error = QStringLiteral("toc.ncx: ") + head.error;
        return result;
    }

    std::array<QString, kMaxChapters + 1> labels;
    for (int i = 1; i <= kMaxChapters; ++i) {
        if (chapters[i].isEmpty())
            continue;
        const NavLabelResult l = ChapterNavLabel(chapters[i], i);
        if (!l.ok) {
            result.ok = false;
            result.error = QStringLiteral("toc.ncx: ") + l.error;
            return result;
        }
        labels[i] = escapeBareAmpersands(l.label);
    }

    const int n = epubChapterCount(chapters);
    QString t = head.text;
    auto navPoint = [&t](const QString& id, int playOrder, const QString& label, const QString& src) {
        t += QStringLiteral("   <navPoint id=\"%1\" playOrder=\"%2\">").arg(id).arg(playOrder) + crlf;
        t += QStringLiteral("      <navLabel>") + crlf;
        t += QStringLiteral("         <text>") + label + QStringLiteral("</text>") + crlf;
        t += QStringLiteral("      </navLabel>") + crlf;
        t += QStringLiteral("      <content src=\"") + src + QStringLiteral("\"/>") + crlf;
        t += QStringLiteral("   </navPoint>") + crlf + crlf;
    };
    for (int i = 1; i <= n; ++i)
        navPoint(QStringLiteral("chap%1").arg(i), i + 2, labels[i],
                 QStringLiteral("content/chap%1.xhtml").arg(i));
    navPoint(QStringLiteral("end_matter"), n + 3, QStringLiteral("End Matter"),
             QStringLiteral("content/end_matter.xhtml"));
    t += QStringLiteral("</navMap>") + crlf + crlf;
    t += QStringLiteral("</ncx>") + crlf;
    result.text = t;
    return result;
}

} // namespace qs
