// content.opf: the package document of an ePUB book.
#include "packagedocs.h"

#include "text/textcodec.h"

#include <QDir>
#include <QSet>

namespace qs {

namespace {

const QString sp3 = QStringLiteral("   ");
const QString sp6 = QStringLiteral("      ");
const QString crlf = QStringLiteral("\r\n");

bool isNameStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
           c == QLatin1Char('.');
}

// An id must be an XML name without a colon: "1.jpg" would give "1", "my map.png" "my map".
QString validXmlId(const QString& stem) {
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

QString escapeXmlText(const QString& text) {
    QString out = escapeBareAmpersands(text);
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return out;
}

QList<TemplateField> epubTemplateFields(const EpubMetadata& meta) {
    return {
        {QStringLiteral("<!--tit"), escapeXmlText(meta.title), false},
        {QStringLiteral("<!--for"), meta.today.toString(QStringLiteral("yyyy-MM-dd")), false},
        {QStringLiteral("<!--aut"), escapeXmlText(meta.author), true},
        {QStringLiteral("<!--pub"), escapeXmlText(meta.publisher), true},
        {QStringLiteral("<!--uui"),
         escapeXmlText(meta.uuid).replace(QLatin1Char('"'), QLatin1String("&quot;")), true},
    };
}

int epubChapterCount(const ChapterTexts& chapters) {
    for (int i = 1; i <= kMaxChapters; ++i) {
        if (chapters[i].isEmpty())
            return i - 1;
    }
    return kMaxChapters;
}

QStringList listImageFiles(const QString& imagesFolder) {
    return QDir(imagesFolder).entryList(QDir::Files, QDir::Name);
}

QList<ImageItem> manifestImageItems(const QStringList& imageFiles, int chapterCount) {
    // Ids the package gives its own items; a picture never takes one of them. The cover
    // picture keeps "cover", which the template's cover meta element names.
    QSet<QString> used{QStringLiteral("ncx"),          QStringLiteral("css"),
                       QStringLiteral("cover_page"),   QStringLiteral("title_page"),
                       QStringLiteral("front_matter"), QStringLiteral("end_matter")};
    for (int i = 1; i <= chapterCount; ++i)
        used.insert(QStringLiteral("chap%1").arg(i));
    const QString coverFile = QStringLiteral("cover.jpg");
    if (imageFiles.contains(coverFile))
        used.insert(QStringLiteral("cover"));

    QList<ImageItem> items;
    for (const QString& name : imageFiles) {
        QString type;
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
            const QString base = validXmlId(name.left(name.size() - 4));
            id = base;
            for (int k = 2; used.contains(id); ++k)
                id = base + QLatin1Char('_') + QString::number(k);
            used.insert(id);
        }
        items.append({QStringLiteral("images/") + hrefForFileName(name), id, type});
    }
    return items;
}

EpubDocResult BuildContentOpf(const QString& opfTemplate, const EpubMetadata& meta,
                              const QStringList& imageFiles, int chapterCount) {
    EpubDocResult result;
    TemplateFillOptions options;
    options.cutAtMarker = true;
    options.trimBlanks = true;
    options.strict = true;
    const TemplateFillResult head = FillTemplateLines(opfTemplate, epubTemplateFields(meta), options);
    if (!head.ok) {
        result.ok = false;
        result.error = QStringLiteral("content.opf: ") + head.error;
        return result;
    }

    const QChar q = QLatin1Char('"');
    QString t = head.text;
    t += sp3 + QStringLiteral("<manifest>") + crlf;
    for (const ImageItem& item : manifestImageItems(imageFiles, chapterCount)) {
        t += sp6 + QStringLiteral("<item href=") + q + item.href + q + QStringLiteral(" id=") + q + item.id +
             q + QStringLiteral(" media-type=") + q + item.mediaType + q + QStringLiteral(" />") + crlf;
    }
    t += sp6 + QStringLiteral("<item href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" id=\"ncx\"/>") +
         crlf;
    t += sp6 + QStringLiteral("<item href=\"style_sheet.css\" id=\"css\" media-type=\"text/css\"/>") + crlf;
    const QStringList fixed{QStringLiteral("cover_page"), QStringLiteral("title_page"),
                            QStringLiteral("front_matter"), QStringLiteral("end_matter")};
    for (const QString& id : fixed) {
        t += sp6 + QStringLiteral("<item href=\"content/") + id + QStringLiteral(".xhtml\" id=\"") + id +
             QStringLiteral("\" media-type=\"application/xhtml+xml\"/>") + crlf;
    }
    for (int i = 1; i <= chapterCount; ++i) {
        t += sp6 +
             QStringLiteral("<item href=\"content/chap%1.xhtml\" id=\"chap%1\" "
                            "media-type=\"application/xhtml+xml\"/>")
                 .arg(i) +
             crlf;
    }
    t += sp3 + QStringLiteral("</manifest>") + crlf + crlf;

    t += sp3 + QStringLiteral("<spine toc=\"ncx\">") + crlf;
    QStringList spine{QStringLiteral("cover_page"), QStringLiteral("title_page"),
                      QStringLiteral("front_matter")};
    for (int i = 1; i <= chapterCount; ++i)
        spine << QStringLiteral("chap%1").arg(i);
    spine << QStringLiteral("end_matter");
    for (const QString& id : spine)
        t += sp6 + QStringLiteral("<itemref idref=\"") + id + QStringLiteral("\"/>") + crlf;
    t += sp3 + QStringLiteral("</spine>") + crlf + crlf;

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

} // namespace qs
