#include "docxreader.h"

#include "docxreader_p.h"
#include "docxscanner.h"

#include <QList>
#include <QXmlStreamReader>
#include <libdeflate.h>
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
struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileCloser>;
using DecompressorPtr = std::unique_ptr<libdeflate_decompressor, DecompressorFree>;

// DEFLATE cannot expand its input more than 1032 times (a 258-byte match per pair of bits).
constexpr zip_uint64_t kMaxDeflateRatio = 1032;

// A deflated member unpacked in one call: its compressed bytes read raw through libzip and
// inflated into a buffer of the size the central directory states. This is libzip's own reading
// made faster, so it gives up (false, nothing reported) on anything that is not plainly sound: a
// stated size over the limit or beyond what the compressed bytes can hold (no buffer is made for
// a size that lies), a stream that does not unpack to exactly that size, a CRC-32 that does not
// match. The member is then read as a stream, which reports what is wrong as it always has.
bool inflateAtOnce(zip_t* zip, zip_uint64_t index, const zip_stat_t& st, qint64 limit, QByteArray* out) {
    constexpr zip_uint64_t needed =
        ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
    if ((st.valid & needed) != needed || st.comp_method != ZIP_CM_DEFLATE ||
        st.encryption_method != ZIP_EM_NONE)
        return false;
    // The compressed bytes lie inside the archive, which is bounded (kMaxDocumentFileSize).
    if (st.size > zip_uint64_t(limit) || st.comp_size > zip_uint64_t(kMaxDocumentFileSize) ||
        st.size > st.comp_size * kMaxDeflateRatio + 1024)
        return false;

    ZipFilePtr file(zip_fopen_index(zip, index, ZIP_FL_COMPRESSED));
    if (!file)
        return false;
    QByteArray compressed(qsizetype(st.comp_size), Qt::Uninitialized);
    qsizetype have = 0;
    while (have < compressed.size()) {
        const zip_int64_t n =
            zip_fread(file.get(), compressed.data() + have, zip_uint64_t(compressed.size() - have));
        if (n <= 0)
            return false;
        have += qsizetype(n);
    }

    static thread_local DecompressorPtr decompressor(libdeflate_alloc_decompressor());
    if (!decompressor)
        return false;
    out->resize(qsizetype(st.size));
    // No actual size asked for: anything but exactly the stated size is a failure.
    if (libdeflate_deflate_decompress(decompressor.get(), compressed.constData(),
                                      std::size_t(compressed.size()), out->data(), std::size_t(out->size()),
                                      nullptr) != LIBDEFLATE_SUCCESS ||
        libdeflate_crc32(0, out->constData(), std::size_t(out->size())) != st.crc) {
        out->clear();
        return false;
    }
    return true;
}

// One member of the archive, unpacked, refusing to grow past `limit` bytes whatever the
// archive's directory claims (a zip bomb may state a small size and unpack to gigabytes).
bool readMember(zip_t* zip, const char* name, qint64 limit, QByteArray* out, QString* error,
                docx::Unpacking* unpacking = nullptr) {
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
    if (inflateAtOnce(zip, zip_uint64_t(index), st, limit, out)) {
        if (unpacking)
            *unpacking = docx::Unpacking::InflatedAtOnce;
        return true;
    }
    if (unpacking)
        *unpacking = docx::Unpacking::Streamed;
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
QByteArray mainDocumentName(zip_t* zip, qint64 limit) {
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

DocumentText docx::referenceBodyText(const QByteArray& documentXml) {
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
                if (name == QLatin1String("tab") || name == QLatin1String("br") ||
                    name == QLatin1String("cr"))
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

namespace {

// The archive opened for reading; null and the reason when it cannot be.
ZipPtr openArchive(const QByteArray& archive, QString* error) {
    if (archive.size() > kMaxDocumentFileSize) {
        *error = QStringLiteral("The document is too large.");
        return nullptr;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source =
        zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &zerr);
    if (!source) {
        *error = QString::fromUtf8(zip_error_strerror(&zerr));
        zip_error_fini(&zerr);
        return nullptr;
    }
    ZipPtr zip(zip_open_from_source(source, ZIP_RDONLY, &zerr));
    if (!zip) {
        zip_source_free(source);
        *error = QStringLiteral("The document is not a readable zip archive: ") +
                 QString::fromUtf8(zip_error_strerror(&zerr));
    }
    zip_error_fini(&zerr);
    return zip;
}

// The main document part of the archive, unpacked.
bool readDocumentPart(const QByteArray& archive, qint64 maxPartSize, QByteArray* xml, QString* error) {
    ZipPtr zip = openArchive(archive, error);
    if (!zip)
        return false;
    const QByteArray name = mainDocumentName(zip.get(), maxPartSize);
    return readMember(zip.get(), name.constData(), maxPartSize, xml, error);
}

} // namespace

DocumentText docxBodyText(const QByteArray& documentXml) {
    ScannedText scanned;
    if (!scanDocxBody(documentXml, &scanned))
        return docx::referenceBodyText(documentXml);
    DocumentText result;
    result.ok = true;
    result.text = QString::fromUtf8(scanned.utf8);
    return result;
}

DocumentText readDocxText(const QByteArray& archive, qint64 maxPartSize) {
    DocumentText result;
    QByteArray xml;
    if (!readDocumentPart(archive, maxPartSize, &xml, &result.error))
        return result;
    return docxBodyText(xml);
}

docx::Utf8Text docx::readDocxUtf8(const QByteArray& archive, qint64 maxPartSize) {
    Utf8Text result;
    QByteArray xml;
    if (!readDocumentPart(archive, maxPartSize, &xml, &result.error))
        return result;
    ScannedText scanned;
    if (scanDocxBody(xml, &scanned)) {
        result.ok = true;
        result.text = std::move(scanned.utf8);
        result.hasLoneLineEnd = scanned.hasLoneLineEnd;
        return result;
    }
    const DocumentText walked = referenceBodyText(xml);
    result.ok = walked.ok;
    result.text = walked.text.toUtf8();
    result.hasLoneLineEnd = true; // not looked at: the caller treats every line end alike
    result.error = walked.error;
    return result;
}

docx::ArchivePart docx::readArchivePart(const QByteArray& archive, const QByteArray& name, qint64 limit) {
    ArchivePart part;
    ZipPtr zip = openArchive(archive, &part.error);
    if (zip)
        part.ok = readMember(zip.get(), name.constData(), limit, &part.bytes, &part.error, &part.unpacking);
    if (!part.ok)
        part.bytes.clear();
    return part;
}

} // namespace qs
