#include "prepackcheck.h"

#include "contentdocs.h"
#include "zippackager.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <limits>
#include <thread>

namespace qs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

PrepackCheck fault(const QString& file, qint64 line, const QString& description) {
    return {false, {file, line, description}};
}

enum class DocumentKind { Page, Package, Ncx, None };

DocumentKind kindOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xhtml") || suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return DocumentKind::Page;
    if (suffix == QLatin1String("opf"))
        return DocumentKind::Package;
    if (suffix == QLatin1String("ncx"))
        return DocumentKind::Ncx;
    return DocumentKind::None;
}

struct Root {
    QLatin1String name, ns;
};

Root rootOf(DocumentKind kind) {
    switch (kind) {
    case DocumentKind::Page:
        return {QLatin1String("html"), QLatin1String("http://www.w3.org/1999/xhtml")};
    case DocumentKind::Package:
        return {QLatin1String("package"), QLatin1String("http://www.idpf.org/2007/opf")};
    case DocumentKind::Ncx:
        return {QLatin1String("ncx"), QLatin1String("http://www.daisy.org/z3986/2005/ncx/")};
    case DocumentKind::None:
        break;
    }
    return {QLatin1String(), QLatin1String()};
}

QString withStop(QString text) {
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// The manifest's hrefs with their lines.
struct ManifestItem {
    QString href;
    qint64 line = 0;
};

QList<ManifestItem> manifestItems(const QByteArray& opf) {
    QList<ManifestItem> items;
    QXmlStreamReader r(opf);
    const QLatin1String ns("http://www.idpf.org/2007/opf");
    bool inManifest = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::StartElement && r.namespaceUri() == ns) {
            if (r.name() == QLatin1String("manifest"))
                inManifest = true;
            else if (inManifest && r.name() == QLatin1String("item"))
                items.append({r.attributes().value(QLatin1String("href")).toString(), r.lineNumber()});
        } else if (t == QXmlStreamReader::EndElement && r.namespaceUri() == ns &&
                   r.name() == QLatin1String("manifest")) {
            inManifest = false;
        }
    }
    return items;
}

// What the quick reading below learns besides the verdict.
struct QuickRead {
    Root root;
    bool sawRoot = false;
    bool rootRight = false;
    bool dtd = false; // a DOCTYPE that names a DTD or declares anything: only Qt's reader is asked
};

void quickRootStart(void* data, const xmlChar* localName, const xmlChar*, const xmlChar* uri, int,
                    const xmlChar**, int, int, const xmlChar**) {
    auto* read = static_cast<QuickRead*>(data);
    if (read->sawRoot)
        return;
    read->sawRoot = true;
    const auto latin = [](const xmlChar* text) {
        return QLatin1String(text == nullptr ? "" : reinterpret_cast<const char*>(text));
    };
    read->rootRight =
        read->root.name.isEmpty() || (latin(localName) == read->root.name && latin(uri) == read->root.ns);
}

void quickDoctype(void* data, const xmlChar*, const xmlChar* publicId, const xmlChar* systemId) {
    if (publicId != nullptr || systemId != nullptr)
        static_cast<QuickRead*>(data)->dtd = true;
}

// Any declaration of an internal subset: entities change what a reference stands for and
// attribute defaults the namespaces, so such a document is Qt's reader's alone.
void quickEntityDecl(void* data, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    static_cast<QuickRead*>(data)->dtd = true;
}
void quickAttributeDecl(void* data, const xmlChar*, const xmlChar*, int, int, const xmlChar*,
                        xmlEnumerationPtr values) {
    xmlFreeEnumeration(values); // handed over to the callback
    static_cast<QuickRead*>(data)->dtd = true;
}
void quickElementDecl(void* data, const xmlChar*, int, xmlElementContentPtr) {
    static_cast<QuickRead*>(data)->dtd = true;
}
void quickNotationDecl(void* data, const xmlChar*, const xmlChar*, const xmlChar*) {
    static_cast<QuickRead*>(data)->dtd = true;
}
void quickUnparsedEntityDecl(void* data, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
    static_cast<QuickRead*>(data)->dtd = true;
}

void quickSilence(void*, xmlError*) {}

// Qt's reader appends every character of a page's text to its buffer one by one, and a book is
// mostly text; libxml2 reads text much more quickly. It only says yes: a document it accepts as
// well-formed, namespaces included, with the right root, as XML 1.0 in UTF-8 and without a DTD,
// is one Qt's reader accepts too. Any other document is left to Qt's reader, whose words and line
// the author is given, so a fault is named as before.
bool soundAtFirstSight(const QByteArray& bytes, Root root) {
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = quickRootStart;
    sax.internalSubset = quickDoctype;
    sax.externalSubset = quickDoctype;
    sax.entityDecl = quickEntityDecl;
    sax.attributeDecl = quickAttributeDecl;
    sax.elementDecl = quickElementDecl;
    sax.notationDecl = quickNotationDecl;
    sax.unparsedEntityDecl = quickUnparsedEntityDecl;
    sax.serror = quickSilence;
    if (bytes.size() > std::numeric_limits<int>::max())
        return false;
    QuickRead read{root};
    xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.constData(), int(bytes.size()));
    if (ctxt == nullptr)
        return false;
    xmlSAXHandlerPtr own = ctxt->sax;
    ctxt->sax = &sax;
    ctxt->userData = &read;
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET);
    xmlParseDocument(ctxt);
    const auto is = [](const xmlChar* text, const char* value) {
        return text != nullptr && qstricmp(reinterpret_cast<const char*>(text), value) == 0;
    };
    const bool sound = ctxt->wellFormed && ctxt->nsWellFormed && read.sawRoot && read.rootRight &&
                       !read.dtd && is(ctxt->version, "1.0") &&
                       (ctxt->encoding == nullptr || is(ctxt->encoding, "UTF-8"));
    ctxt->sax = own;
    xmlFreeParserCtxt(ctxt);
    return sound;
}

} // namespace

QString bookDocumentName(const QString& relativePath) {
    const QString file = QFileInfo(relativePath).fileName().toLower();
    static const QList<QPair<QString, QString>> known{
        {QStringLiteral("content.opf"), QStringLiteral("Package Document")},
        {QStringLiteral("toc.ncx"), QStringLiteral("Table of Contents (NCX)")},
        {QStringLiteral("nav.xhtml"), QStringLiteral("Navigation Document")},
        {QStringLiteral("cover_page.xhtml"), QStringLiteral("Cover Page")},
        {QStringLiteral("title_page.xhtml"), QStringLiteral("Title Page")},
        {QStringLiteral("front_matter.xhtml"), QStringLiteral("Front Matter")},
        {QStringLiteral("end_matter.xhtml"), QStringLiteral("End Matter")}};
    for (const auto& [name, shown] : known) {
        if (file == name)
            return shown;
    }
    static const QRegularExpression chapter(QStringLiteral("^chap([1-9][0-9]?)\\.xhtml$"));
    if (const QRegularExpressionMatch m = chapter.match(file); m.hasMatch())
        return QStringLiteral("Chapter ") + m.captured(1);
    return relativePath;
}

PrepackCheck checkBookDocument(const QByteArray& bytes, const QString& relativePath) {
    const DocumentKind kind = kindOf(relativePath);
    const Root root = rootOf(kind);
    if (soundAtFirstSight(bytes, root))
        return {};
    QXmlStreamReader r(bytes);
    // A reference the reader does not resolve is one to a DTD it does not load; which names that
    // DTD declares is known here only for the XHTML DTDs.
    bool xhtmlDtd = false, externalDtd = false;
    bool sawRoot = false;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::DTD) {
            externalDtd = !r.dtdSystemId().isEmpty() || !r.dtdPublicId().isEmpty();
            xhtmlDtd =
                kind == DocumentKind::Page && r.dtdPublicId().startsWith(QLatin1String("-//W3C//DTD XHTML"));
        } else if (t == QXmlStreamReader::StartElement && !sawRoot) {
            sawRoot = true;
            if (!root.name.isEmpty() && (r.name() != root.name || r.namespaceUri() != root.ns)) {
                return fault(
                    relativePath, r.lineNumber(),
                    QStringLiteral("the document begins with <%1> where <%2> of namespace %3 belongs")
                        .arg(r.qualifiedName(), root.name, root.ns));
            }
        } else if (t == QXmlStreamReader::EntityReference) {
            if (!(xhtmlDtd && htmlNamedCharacter(r.name()) != 0))
                return fault(relativePath, r.lineNumber(),
                             QStringLiteral("'&%1;' is not the name of a character").arg(r.name()));
        }
    }
    if (r.hasError())
        return fault(relativePath, r.lineNumber(), r.errorString());
    // With an external DTD the reader also lets undeclared references in attribute values pass
    // without a word; the text is read for them.
    if (externalDtd) {
        QString name;
        if (const qint64 line = firstUndeclaredReference(QString::fromUtf8(bytes), xhtmlDtd, &name); line > 0)
            return fault(relativePath, line,
                         QStringLiteral("'&%1;' is not the name of a character").arg(name));
    }
    return {};
}

PrepackCheck checkBeforePacking(const QString& oebpsFolder) {
    const QDir oebps(oebpsFolder);
    QStringList documents;
    // Links, pipes, devices, sockets and files too large to pack are not opened here: the packer
    // refuses them with a message of their own.
    QDirIterator it(oebpsFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        if (kindOf(path) != DocumentKind::None && info.isFile() && !info.isSymLink() &&
            info.size() <= kMaxPackedFileBytes)
            documents << oebps.relativeFilePath(path);
    }
    std::sort(documents.begin(), documents.end());
    // The documents are independent of one another: two threads share them, and the first fault
    // in name order is the one reported, as if they had been read one after the other.
    QList<PrepackCheck> results(documents.size());
    const auto checkEvery = [&](qsizetype first, qsizetype step) {
        for (qsizetype i = first; i < documents.size(); i += step) {
            QFile f(oebps.filePath(documents[i]));
            results[i] =
                f.open(QIODevice::ReadOnly)
                    ? checkBookDocument(f.readAll(), documents[i])
                    : fault(documents[i], 0, QStringLiteral("it cannot be read: ") + f.errorString());
        }
    };
    {
        xmlInitParser(); // once, before two threads use the parser
        std::thread other(checkEvery, 1, 2);
        checkEvery(0, 2);
        other.join();
    }
    QString opfName;
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (!results[i].ok)
            return results[i];
        if (documents[i].compare(QLatin1String("content.opf"), Qt::CaseInsensitive) == 0)
            opfName = documents[i];
    }
    QByteArray opf;
    if (!opfName.isEmpty()) {
        QFile f(oebps.filePath(opfName));
        if (!f.open(QIODevice::ReadOnly))
            return fault(opfName, 0, QStringLiteral("it cannot be read: ") + f.errorString());
        opf = f.readAll();
    }
    if (opfName.isEmpty())
        return fault(QStringLiteral("content.opf"), 0, QStringLiteral("it is missing"));

    const QString base = QFileInfo(oebps.filePath(opfName)).absolutePath();
    const QString root = QDir::cleanPath(QFileInfo(oebpsFolder).absoluteFilePath());
    for (const ManifestItem& item : manifestItems(opf)) {
        QString href = item.href;
        href.truncate(href.indexOf(QLatin1Char('#')) < 0 ? href.size() : href.indexOf(QLatin1Char('#')));
        const QUrl url(href);
        if (!url.scheme().isEmpty())
            continue; // a remote resource is not part of the folder
        const QString decoded = QUrl::fromPercentEncoding(href.toUtf8());
        const QString path = QDir::cleanPath(base + QLatin1Char('/') + decoded);
        const QFileInfo info(path);
        if (decoded.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
            return fault(opfName, item.line,
                         QStringLiteral("the manifest lists '%1', which is not a file of the book's folder")
                             .arg(item.href));
        // A listed link is there; the packer names it when it refuses it.
        if (!info.isFile() && !info.isSymLink())
            return fault(
                opfName, item.line,
                QStringLiteral("the manifest lists '%1', which is not in the book's folder").arg(item.href));
    }
    return {};
}

QString notCreatedMessage(const QString& bookFileName, const PrepackFault& fault) {
    QString where = bookDocumentName(fault.file);
    if (where != fault.file)
        where += QStringLiteral(" (") + fault.file + QLatin1Char(')');
    if (fault.line > 0)
        where += QStringLiteral(", line %1").arg(fault.line);
    return QStringLiteral("File '%1' was not created.").arg(bookFileName) + kCrLf + where +
           QStringLiteral(": ") + withStop(fault.description) + kCrLf +
           QStringLiteral("Mend the document and make the book again; an earlier '%1' is left as it was.")
               .arg(bookFileName);
}

} // namespace qs
