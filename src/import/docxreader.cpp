#include "docxreader.h"

#include "docxcontent.h"
#include "docxreader_p.h"
#include "docxscanner.h"

#include <QList>
#include <QXmlStreamReader>
#include <libdeflate.h>
#include <zip.h>

#include <memory>

namespace qs {

namespace {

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

namespace {

docx::Element elementOf(const QXmlStreamReader& x) {
    return docx::elementOf(x.namespaceUri(), x.name());
}

// The part read by QXmlStreamReader, each element, attribute and text handed to the rules as the
// scanner hands them. False and the reason when the part is not well-formed.
bool walkPart(const QByteArray& xml, docx::Content& sink, QString* error) {
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        switch (x.readNext()) {
        case QXmlStreamReader::DTD:
            *error = QStringLiteral("The document holds a document type declaration.");
            return false;
        case QXmlStreamReader::StartElement: {
            const docx::Element e = elementOf(x);
            docx::WalkAttributes values;
            if (docx::needsAttributes(e))
                docx::readWalkAttributes(x.attributes(), &values);
            sink.start(e, values.attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            sink.end(elementOf(x));
            break;
        case QXmlStreamReader::Characters: {
            const QByteArray text = x.text().toUtf8();
            sink.text(text.constData(), std::size_t(text.size()));
            break;
        }
        default:
            break;
        }
    }
    if (x.hasError()) {
        *error = QStringLiteral("The document text is not well-formed XML (line %1): %2")
                     .arg(x.lineNumber())
                     .arg(x.errorString());
        return false;
    }
    sink.finish();
    return true;
}

// One part through the rules: the scanner when it reads the part, the walk otherwise.
struct ReadPart {
    bool ok = false;
    bool scanned = false;
    QString error;
    std::unique_ptr<docx::Content> content;
};
ReadPart readPart(const QByteArray& xml, docx::Content::Mode mode, const docx::StyleSheet* styles,
                  const docx::Notes* notes, bool scan = true) {
    ReadPart r;
    r.content = std::make_unique<docx::Content>(mode, styles, notes, xml.size());
    if (scan && scanDocxPart(xml, *r.content)) {
        r.ok = r.scanned = true;
        return r;
    }
    r.content = std::make_unique<docx::Content>(mode, styles, notes, xml.size());
    r.ok = walkPart(xml, *r.content, &r.error);
    if (!r.ok)
        r.content.reset();
    return r;
}

} // namespace

DocumentText docx::referenceBodyText(const QByteArray& documentXml) {
    DocumentText result;
    ReadPart r = readPart(documentXml, Content::Mode::Body, nullptr, nullptr, false);
    result.ok = r.ok;
    result.error = r.error;
    if (r.ok)
        result.text = QString::fromUtf8(r.content->takeResult());
    return result;
}

docx::NotesRead docx::referenceNotes(const QByteArray& notesXml, bool scan) {
    NotesRead n;
    ReadPart r = readPart(notesXml, Content::Mode::Notes, nullptr, nullptr, scan);
    n.ok = r.ok;
    n.scanned = r.scanned;
    n.error = r.error;
    if (r.ok)
        n.notes = std::move(r.content->notes());
    return n;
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

// The folder of a part's name ("word/" for "word/document.xml").
QByteArray folderOf(const QByteArray& name) {
    const qsizetype slash = name.lastIndexOf('/');
    return slash < 0 ? QByteArray() : name.left(slash + 1);
}

// The parts that the document part names in its relationships, by the ending of their type.
struct RelatedParts {
    QByteArray styles, settings, footnotes, endnotes;
};
RelatedParts relatedParts(zip_t* zip, const QByteArray& documentName, qint64 limit) {
    const QByteArray folder = folderOf(documentName);
    RelatedParts parts;
    QByteArray rels;
    QString ignored;
    const QByteArray relsName = folder + "_rels/" + documentName.mid(folder.size()) + ".rels";
    if (readMember(zip, relsName.constData(), qMin<qint64>(limit, 1024 * 1024), &rels, &ignored)) {
        QXmlStreamReader x(rels);
        while (!x.atEnd()) {
            if (x.readNext() != QXmlStreamReader::StartElement || x.namespaceUri() != kRelationshipsNs ||
                x.name() != QLatin1String("Relationship"))
                continue;
            const auto attrs = x.attributes();
            if (attrs.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            QByteArray target = attrs.value(QLatin1String("Target")).toUtf8();
            if (target.isEmpty())
                continue;
            target = target.startsWith('/') ? target.mid(1) : folder + target;
            const QStringView type = attrs.value(QLatin1String("Type"));
            QByteArray* slot = type.endsWith(QLatin1String("/styles"))      ? &parts.styles
                               : type.endsWith(QLatin1String("/settings"))  ? &parts.settings
                               : type.endsWith(QLatin1String("/footnotes")) ? &parts.footnotes
                               : type.endsWith(QLatin1String("/endnotes"))  ? &parts.endnotes
                                                                            : nullptr;
            if (slot && slot->isEmpty())
                *slot = target;
        }
    }
    // Where the relationships do not say, the usual names.
    for (auto [slot, usual] :
         {std::pair{&parts.styles, "styles.xml"}, std::pair{&parts.settings, "settings.xml"},
          std::pair{&parts.footnotes, "footnotes.xml"}, std::pair{&parts.endnotes, "endnotes.xml"}}) {
        if (slot->isEmpty())
            *slot = folder + usual;
    }
    return parts;
}

// A part that may be missing: empty when it is (or when it cannot be read and `error` is null).
bool readOptionalMember(zip_t* zip, const QByteArray& name, qint64 limit, QByteArray* out, QString* error) {
    out->clear();
    if (zip_name_locate(zip, name.constData(), ZIP_FL_NOCASE) < 0)
        return true;
    QString why;
    if (readMember(zip, name.constData(), limit, out, &why))
        return true;
    out->clear();
    if (!error)
        return true;
    *error = why;
    return false;
}

} // namespace

docx::Utf8Text docx::readDocxUtf8(const QByteArray& archive, qint64 maxPartSize, Reading reading) {
    const bool scan = reading == Reading::Fast;
    Utf8Text result;
    ZipPtr zip = openArchive(archive, &result.error);
    if (!zip)
        return result;
    const QByteArray name = mainDocumentName(zip.get(), maxPartSize);
    QByteArray xml;
    if (!readMember(zip.get(), name.constData(), maxPartSize, &xml, &result.error))
        return result;

    const RelatedParts related = relatedParts(zip.get(), name, maxPartSize);
    // Styles and settings only add to the text: one that cannot be read is left out.
    QByteArray part;
    StyleSheet styles;
    if (readOptionalMember(zip.get(), related.styles, maxPartSize, &part, nullptr) && !part.isEmpty())
        styles = readStyles(part);
    bool restart = false;
    if (readOptionalMember(zip.get(), related.settings, maxPartSize, &part, nullptr) && !part.isEmpty())
        restart = readNotesRestart(part);

    // The notes are the author's text: one that cannot be read is an error, after the body's own.
    Notes notes;
    QString notesError;
    for (const auto& [partName, endnotes] :
         {std::pair{related.footnotes, false}, std::pair{related.endnotes, true}}) {
        if (!notesError.isEmpty())
            break;
        if (!readOptionalMember(zip.get(), partName, maxPartSize, &part, &notesError) || part.isEmpty())
            continue;
        ReadPart r = readPart(part, Content::Mode::Notes, &styles, nullptr, scan);
        if (!r.ok) {
            notesError = r.error;
            break;
        }
        if (endnotes)
            notes.endnotes = std::move(r.content->notes().endnotes);
        else
            notes.footnotes = std::move(r.content->notes().footnotes);
    }

    ReadPart body = readPart(xml, Content::Mode::Body, &styles, &notes, scan);
    if (!body.ok) {
        result.error = body.error;
        return result;
    }
    if (!notesError.isEmpty()) {
        result.error = notesError;
        return result;
    }
    result.ok = true;
    result.text = body.content->takeResult();
    result.hasLoneLineEnd = body.content->hasLoneLineEnd();
    result.notesRestartEachSection = restart || body.content->restartEachSection();
    return result;
}

DocumentText docxBodyText(const QByteArray& documentXml) {
    DocumentText result;
    ReadPart r = readPart(documentXml, docx::Content::Mode::Body, nullptr, nullptr);
    result.ok = r.ok;
    result.error = r.error;
    if (r.ok) {
        result.text = QString::fromUtf8(r.content->takeResult());
        result.notesRestartEachSection = r.content->restartEachSection();
    }
    return result;
}

DocumentText readDocxText(const QByteArray& archive, qint64 maxPartSize) {
    docx::Utf8Text utf8 = docx::readDocxUtf8(archive, maxPartSize);
    DocumentText result;
    result.ok = utf8.ok;
    result.error = utf8.error;
    result.text = QString::fromUtf8(utf8.text);
    result.notesRestartEachSection = utf8.notesRestartEachSection;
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
