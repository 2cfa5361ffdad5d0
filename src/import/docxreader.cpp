#include "docxreader.h"

#include <QList>
#include <QXmlStreamReader>
#include <zip.h>

#include <memory>

namespace qs {

namespace {

const QLatin1String kWordNs("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QLatin1String kMarkupCompatibilityNs("http://schemas.openxmlformats.org/markup-compatibility/2006");
const QLatin1String kRelationshipsNs("http://schemas.openxmlformats.org/package/2006/relationships");

struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;

// One member of the archive, unpacked, refusing to grow past `limit` bytes whatever the
// archive's directory claims (a zip bomb may state a small size and unpack to gigabytes).
bool readMember(zip_t* zip, const char* name, qint64 limit, QByteArray* out, QString* error)
{
    const zip_int64_t index = zip_name_locate(zip, name, ZIP_FL_NOCASE);
    if (index < 0) {
        *error = QStringLiteral("The document has no part '%1'.").arg(QString::fromUtf8(name));
        return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > zip_uint64_t(limit)) {
        *error = QStringLiteral("The document part '%1' is too large.").arg(QString::fromUtf8(name));
        return false;
    }
    ZipFilePtr file(zip_fopen_index(zip, zip_uint64_t(index), 0));
    if (!file) {
        *error = QStringLiteral("The document part '%1' cannot be opened: %2")
                     .arg(QString::fromUtf8(name), QString::fromUtf8(zip_strerror(zip)));
        return false;
    }
    out->clear();
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file.get(), buffer, sizeof buffer);
        if (n < 0) {
            *error = QStringLiteral("The document part '%1' is damaged: %2")
                         .arg(QString::fromUtf8(name), QString::fromUtf8(zip_file_strerror(file.get())));
            return false;
        }
        if (n == 0)
            break;
        if (out->size() + n > limit) {
            *error = QStringLiteral("The document part '%1' is too large.").arg(QString::fromUtf8(name));
            return false;
        }
        out->append(buffer, qsizetype(n));
    }
    return true;
}

// The main document part named by the package relationships; the usual name when they
// do not say.
QByteArray mainDocumentName(zip_t* zip, qint64 limit)
{
    QByteArray rels;
    QString ignored;
    if (!readMember(zip, "_rels/.rels", qMin<qint64>(limit, 1024 * 1024), &rels, &ignored))
        return QByteArrayLiteral("word/document.xml");
    QXmlStreamReader x(rels);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.namespaceUri() != kRelationshipsNs || x.name() != QLatin1String("Relationship"))
            continue;
        const auto attrs = x.attributes();
        if (attrs.value(QLatin1String("Type")).endsWith(QLatin1String("/officeDocument")) &&
            attrs.value(QLatin1String("TargetMode")) != QLatin1String("External")) {
            QString target = attrs.value(QLatin1String("Target")).toString();
            while (target.startsWith(QLatin1Char('/')))
                target.remove(0, 1);
            if (!target.isEmpty())
                return target.toUtf8();
        }
    }
    return QByteArrayLiteral("word/document.xml");
}

} // namespace

DocumentText docxBodyText(const QByteArray& documentXml)
{
    DocumentText result;
    QXmlStreamReader x(documentXml);
    // Paragraphs nest (a text box inside a run of its paragraph): each open paragraph
    // collects its own line, and an inner one is written when it ends.
    QList<QString> paragraphs;
    QString& out = result.text;
    int runDepth = 0;
    int textDepth = 0;
    int skipDepth = 0; // inside a fallback copy of content that the document also holds as its preferred form

    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::DTD:
            result.error = QStringLiteral("The document holds a document type declaration.");
            return result;
        case QXmlStreamReader::StartElement: {
            if (skipDepth > 0) {
                ++skipDepth;
                break;
            }
            const QStringView ns = x.namespaceUri();
            const QStringView name = x.name();
            if (ns == kMarkupCompatibilityNs && name == QLatin1String("Fallback")) {
                skipDepth = 1;
                break;
            }
            if (ns != kWordNs)
                break;
            if (name == QLatin1String("p")) {
                paragraphs.append(QString());
            } else if (name == QLatin1String("r")) {
                ++runDepth;
            } else if (name == QLatin1String("t")) {
                ++textDepth;
            } else if (runDepth > 0 && !paragraphs.isEmpty()) {
                // Tab stops of the paragraph properties are also called "tab"; only those inside
                // a run are characters.
                if (name == QLatin1String("tab") || name == QLatin1String("br") || name == QLatin1String("cr"))
                    paragraphs.last().append(QLatin1String("\r\n"));
                else if (name == QLatin1String("noBreakHyphen"))
                    paragraphs.last().append(QLatin1Char('-'));
            }
            break;
        }
        case QXmlStreamReader::EndElement: {
            if (skipDepth > 0) {
                --skipDepth;
                break;
            }
            if (x.namespaceUri() != kWordNs)
                break;
            const QStringView name = x.name();
            if (name == QLatin1String("p") && !paragraphs.isEmpty()) {
                out.append(paragraphs.takeLast());
                out.append(QLatin1String("\r\n"));
            } else if (name == QLatin1String("r")) {
                runDepth = qMax(0, runDepth - 1);
            } else if (name == QLatin1String("t")) {
                textDepth = qMax(0, textDepth - 1);
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (skipDepth == 0 && textDepth > 0 && !paragraphs.isEmpty())
                paragraphs.last().append(x.text());
            break;
        default:
            break;
        }
    }
    if (x.hasError()) {
        result.error = QStringLiteral("The document text is not well-formed XML (line %1): %2")
                           .arg(x.lineNumber())
                           .arg(x.errorString());
        result.text.clear();
        return result;
    }
    result.ok = true;
    return result;
}

DocumentText readDocxText(const QByteArray& archive, qint64 maxPartSize)
{
    DocumentText result;
    if (archive.size() > kMaxDocumentFileSize) {
        result.error = QStringLiteral("The document is too large.");
        return result;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &zerr);
    if (!source) {
        result.error = QString::fromUtf8(zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return result;
    }
    ZipPtr zip(zip_open_from_source(source, ZIP_RDONLY, &zerr));
    if (!zip) {
        zip_source_free(source);
        result.error = QStringLiteral("The document is not a readable zip archive: ") +
                       QString::fromUtf8(zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return result;
    }
    zip_error_fini(&zerr);

    const QByteArray name = mainDocumentName(zip.get(), maxPartSize);
    QByteArray xml;
    if (!readMember(zip.get(), name.constData(), maxPartSize, &xml, &result.error))
        return result;
    return docxBodyText(xml);
}

} // namespace qs
