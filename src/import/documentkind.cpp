/*
 * Works out what a file's bytes hold from their leading signature and, for zip and compound files,
 * from their members, then checks that against what the file name's extension promises.
 * sniffDocumentKind looks at the first bytes and passes zip archives to zipKind, compound files to
 * ole2Kind and other NUL-free text to markupKind. describeDocumentKind turns a kind into a phrase
 * for messages. documentKindProblem joins namedAs with the sniffed kind and returns an empty
 * string when the content fits the name or the name promises nothing, otherwise a message that
 * cancels the import.
 */
#include "documentkind.h"

#include "project/paths.h"

#include <QByteArrayView>

#include <zip.h>

namespace qs {

namespace {

// What a zip archive holds, from its member names and, for OpenDocument, its mimetype member.
DocumentKind zipKind(const QByteArray& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source borrows the bytes without owning them (last flag 0), so `bytes` must
    // outlive the archive; once the open succeeds the archive holds the source, so only a failed
    // open frees it here.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return DocumentKind::Unknown;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        // Bytes with a zip signature that libzip cannot open count as DamagedZip, not Unknown.
        return DocumentKind::DamagedZip;
    }
    DocumentKind kind = DocumentKind::Zip;
    // word/document.xml is tested first, so an archive holding it and a mimetype member is
    // WordXml.
    if (zip_name_locate(archive, "word/document.xml", 0) >= 0) {
        kind = DocumentKind::WordXml;
    } else if (const zip_int64_t index = zip_name_locate(archive, "mimetype", 0); index >= 0) {
        // The mimetype member is a few dozen bytes; more than this is no OpenDocument's.
        char type[128] = {};
        if (zip_file_t* f = zip_fopen_index(archive, zip_uint64_t(index), 0)) {
            // At most 127 bytes are read, so the buffer keeps its final zero; a failed read (n =
            // -1) gives an empty view and the kind stays Zip.
            const zip_int64_t n = zip_fread(f, type, sizeof type - 1);
            zip_fclose(f);
            const QByteArrayView mime(type, n > 0 ? qsizetype(n) : 0);
            // Prefix tests let longer types of the same family match, e.g.
            // "application/vnd.oasis.opendocument.text-template" counts as a text, while the EPUB
            // type must match exactly, so a trailing newline leaves it Zip.
            if (mime.startsWith("application/vnd.oasis.opendocument.text"))
                kind = DocumentKind::OpenDocumentText;
            else if (mime.startsWith("application/vnd.oasis.opendocument.spreadsheet"))
                kind = DocumentKind::OpenDocumentSpreadsheet;
            else if (mime.startsWith("application/vnd.oasis.opendocument.presentation"))
                kind = DocumentKind::OpenDocumentPresentation;
            else if (mime.startsWith("application/vnd.oasis.opendocument."))
                kind = DocumentKind::OtherOpenDocument;
            else if (mime == "application/epub+zip")
                kind = DocumentKind::Epub;
        }
    } else if (zip_name_locate(archive, "content.xml", 0) >= 0) {
        // An OpenDocument written without its mimetype member; LibreOffice reads it all the same.
        kind = DocumentKind::OpenDocumentText;
    }
    zip_close(archive);
    return kind;
}

// Which program's file an OLE2 compound file is, by the name of its main stream. Stream names
// are stored in UTF-16LE in the file's directory.
DocumentKind ole2Kind(const QByteArray& bytes) {
    // Each ASCII name is widened by appending a zero byte after every character, e.g. "Book"
    // becomes B\0o\0o\0k\0, and is searched for anywhere in the whole file, not only in its
    // directory.
    auto holdsStream = [&](const char* name) {
        QByteArray utf16;
        for (const char* c = name; *c; ++c)
            utf16.append(*c).append('\0');
        return bytes.contains(utf16);
    };
    if (holdsStream("WordDocument"))
        return DocumentKind::WordBinary;
    // WordDocument is tested first, so a file holding both that name and Workbook is WordBinary.
    if (holdsStream("Workbook") || holdsStream("Book"))
        return DocumentKind::ExcelWorkbook;
    if (holdsStream("PowerPoint Document"))
        return DocumentKind::PowerPointPresentation;
    return DocumentKind::OtherOle2;
}

bool startsWithIgnoringCase(QByteArrayView text, QByteArrayView prefix) {
    // Text shorter than the prefix never matches; only its first prefix.size() bytes are compared,
    // ignoring case.
    return text.size() >= prefix.size() &&
           QByteArrayView(text.first(prefix.size())).compare(prefix, Qt::CaseInsensitive) == 0;
}

// Markup that a word processor may have saved under a document's name.
DocumentKind markupKind(QByteArrayView head) {
    // A UTF-8 byte-order mark and leading blanks are skipped, e.g. the mark, "\r\n" and then
    // "<HTML>" gives Html; the "<?xml" test below is case-sensitive.
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
        ++i;
    const QByteArrayView rest = head.sliced(i);
    if (startsWithIgnoringCase(rest, "<!doctype html") || startsWithIgnoringCase(rest, "<html"))
        return DocumentKind::Html;
    if (rest.startsWith("<?xml"))
        return DocumentKind::Xml;
    return DocumentKind::Text;
}

enum class NamedAs { Nothing, Word, OpenDocumentText, Rtf, WordPerfect, Markdown };

NamedAs namedAs(const QString& path) {
    const QString name = FileNameOf(path);
    const auto ends = [&](const char* suffix) {
        return name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    };
    // Suffixes are compared ignoring case, so "REPORT.DOCX" counts as Word; the binary and XML
    // Word names share one value.
    if (ends(".doc") || ends(".docx"))
        return NamedAs::Word;
    if (ends(".odt"))
        return NamedAs::OpenDocumentText;
    if (ends(".rtf"))
        return NamedAs::Rtf;
    if (ends(".wpd"))
        return NamedAs::WordPerfect;
    if (ends(".md") || ends(".markdown"))
        return NamedAs::Markdown;
    return NamedAs::Nothing;
}

} // namespace

DocumentKind sniffDocumentKind(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return DocumentKind::Empty;
    // Only the first 8192 bytes are scanned for signatures, NULs and markup, while ole2Kind and
    // zipKind get all the bytes.
    const QByteArrayView head = QByteArrayView(bytes).first(qMin<qsizetype>(bytes.size(), 8192));
    // The eight-byte signature sends the bytes to ole2Kind.
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return ole2Kind(bytes);
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return zipKind(bytes);
    if (head.startsWith("{\\rtf"))
        return DocumentKind::Rtf;
    if (head.startsWith("\xFFWPC"))
        return DocumentKind::WordPerfect;
    if (head.startsWith("%PDF-"))
        return DocumentKind::Pdf;
    if (head.startsWith("\x89PNG\r\n\x1A\n"))
        return DocumentKind::Png;
    if (head.startsWith("\xFF\xD8\xFF"))
        return DocumentKind::Jpeg;
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return DocumentKind::Gif;
    // UTF-16 text holds NUL bytes, so its byte-order mark is looked for before them.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF"))
        return DocumentKind::Text;
    // A NUL within the scanned head and no UTF-16 mark means Unknown, so UTF-16 text without a
    // mark lands here.
    if (head.contains('\0'))
        return DocumentKind::Unknown;
    return markupKind(head);
}

// Unknown, and any value outside the listed ones, falls through to the phrase at the end.
QString describeDocumentKind(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::Empty:
        return QStringLiteral("an empty file");
    case DocumentKind::Text:
        return QStringLiteral("a plain text file");
    case DocumentKind::WordBinary:
        return QStringLiteral("a Word 97-2003 document (.doc)");
    case DocumentKind::WordXml:
        return QStringLiteral("a Word document (.docx)");
    case DocumentKind::OpenDocumentText:
        return QStringLiteral("an OpenDocument text (.odt)");
    case DocumentKind::Rtf:
        return QStringLiteral("an RTF document");
    case DocumentKind::WordPerfect:
        return QStringLiteral("a WordPerfect document");
    case DocumentKind::ExcelWorkbook:
        return QStringLiteral("an Excel workbook");
    case DocumentKind::PowerPointPresentation:
        return QStringLiteral("a PowerPoint presentation");
    case DocumentKind::OtherOle2:
        return QStringLiteral("an Office file that is not a Word document");
    case DocumentKind::OpenDocumentSpreadsheet:
        return QStringLiteral("an OpenDocument spreadsheet");
    case DocumentKind::OpenDocumentPresentation:
        return QStringLiteral("an OpenDocument presentation");
    case DocumentKind::OtherOpenDocument:
        return QStringLiteral("an OpenDocument file that is not a text");
    case DocumentKind::Epub:
        return QStringLiteral("an EPUB book");
    case DocumentKind::Zip:
        return QStringLiteral("a zip archive that is not a document");
    case DocumentKind::DamagedZip:
        return QStringLiteral("a damaged zip archive");
    case DocumentKind::Pdf:
        return QStringLiteral("a PDF document");
    case DocumentKind::Png:
        return QStringLiteral("a PNG picture");
    case DocumentKind::Jpeg:
        return QStringLiteral("a JPEG picture");
    case DocumentKind::Gif:
        return QStringLiteral("a GIF picture");
    case DocumentKind::Html:
        return QStringLiteral("a web page");
    case DocumentKind::Xml:
        return QStringLiteral("an XML file");
    case DocumentKind::Unknown:
        break;
    }
    return QStringLiteral("a file of an unknown kind");
}

// documentKindProblem accepts any of these kinds for any word-processor name, so a .rtf name
// holding a Word XML document raises no problem.
bool isWordProcessorKind(DocumentKind kind) {
    return kind == DocumentKind::WordBinary || kind == DocumentKind::WordXml ||
           kind == DocumentKind::OpenDocumentText || kind == DocumentKind::Rtf ||
           kind == DocumentKind::WordPerfect;
}

QString documentKindProblem(const QString& path, const QByteArray& bytes) {
    const NamedAs named = namedAs(path);
    // A name with none of the listed suffixes never raises a problem, and the bytes are not even
    // sniffed.
    if (named == NamedAs::Nothing)
        return {};
    const DocumentKind kind = sniffDocumentKind(bytes);
    QString promised;
    switch (named) {
    case NamedAs::Markdown:
        // A Markdown name accepts text, HTML or XML; any other kind, Word documents included, is
        // reported.
        if (kind == DocumentKind::Text || kind == DocumentKind::Html || kind == DocumentKind::Xml)
            return {};
        promised = QStringLiteral("a Markdown text");
        break;
    case NamedAs::Word:
        promised = QStringLiteral("a Word document");
        break;
    case NamedAs::OpenDocumentText:
        promised = QStringLiteral("an OpenDocument text");
        break;
    case NamedAs::Rtf:
        promised = QStringLiteral("an RTF document");
        break;
    case NamedAs::WordPerfect:
        promised = QStringLiteral("a WordPerfect document");
        break;
    case NamedAs::Nothing:
        break;
    }
    // A damaged archive may be a document that was not wholly saved or copied; the reader's own
    // failure tells the user more than a guess at what it was.
    if (named != NamedAs::Markdown && (isWordProcessorKind(kind) || kind == DocumentKind::DamagedZip))
        return {};
    // For example, "a.docx" whose bytes start with "%PDF-" is named as Word and sniffed as Pdf,
    // which is not a word-processor kind, so the message reads "The file a.docx is named as a Word
    // document but seems to be a PDF document. Import operation cancelled."
    return QStringLiteral("The file ") + path + QStringLiteral(" is named as ") + promised +
           QStringLiteral(" but seems to be ") + describeDocumentKind(kind) +
           QStringLiteral(". Import operation cancelled.");
}

} // namespace qs
