// toc.ncx: the navigation file of an ePUB book.
#include "packagedocs.h"

#include "project/chapterheadings.h"
#include "text/textcodec.h"

namespace qs {

namespace {

const QString crlf = QStringLiteral("\r\n");

} // namespace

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
    // A broken heading names its chapter "Chapter N" rather than failing the build.
    for (int i = 1; i <= n; ++i)
        navPoint(QStringLiteral("chap%1").arg(i), i + 2,
                 escapeBareAmpersands(chapterHeading(QStringView(chapters[i]), i)),
                 QStringLiteral("content/chap%1.xhtml").arg(i));
    navPoint(QStringLiteral("end_matter"), n + 3, QStringLiteral("End Matter"),
             QStringLiteral("content/end_matter.xhtml"));
    t += QStringLiteral("</navMap>") + crlf + crlf;
    t += QStringLiteral("</ncx>") + crlf;
    result.text = t;
    return result;
}

} // namespace qs
