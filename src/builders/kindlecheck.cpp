#include "kindlecheck.h"

#include "builders/htmllang.h"
#include "builders/kindleupload.h"
#include "project/leftoutchapters.h"
#include "text/tagscan.h"
#include "text/textcodec.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <limits>

namespace qs {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A finding of one kind is listed this often per stored text at most; the rest are counted in a
// note, so that one fault repeated through a chapter does not bury the others.
constexpr int kMostPerText = 20;

// One stored text as it stands in the upload file.
struct Piece {
    PlaceKind kind = PlaceKind::Book;
    int chapter = 0;
    QString stored; // as the author edits it
    QString inFile; // as the build writes it (the Header gets its language)
    qsizetype fileStart = -1;
    qint64 firstLine = 0; // the file's line of its first line
    qint64 lines = 0;     // how many lines of the file are its own
};

QString pieceName(const Piece& piece) {
    switch (piece.kind) {
    case PlaceKind::Header:
        return QStringLiteral("the Header");
    case PlaceKind::FrontMatter:
        return QStringLiteral("the Front Matter");
    case PlaceKind::EndMatter:
        return QStringLiteral("the End Matter");
    case PlaceKind::Chapter:
        return QStringLiteral("chapter %1").arg(piece.chapter);
    default:
        return QStringLiteral("the book");
    }
}

// Adds findings of one kind for one text, up to kMostPerText, and a note of how many more there were.
class Capped {
public:
    Capped(QList<Finding>& out, const Piece& piece, const QString& what)
        : m_out(out), m_piece(piece), m_what(what) {}
    ~Capped() {
        if (m_count > kMostPerText) {
            Finding f;
            f.severity = Severity::Note;
            f.place.kind = m_piece.kind;
            f.place.chapter = m_piece.chapter;
            f.message = QStringLiteral("%1 more of the same (%2) in %3 are not listed.")
                            .arg(m_count - kMostPerText)
                            .arg(m_what, pieceName(m_piece));
            m_out << f;
        }
    }
    void add(Finding f) {
        if (++m_count <= kMostPerText)
            m_out << std::move(f);
    }

private:
    QList<Finding>& m_out;
    const Piece& m_piece;
    QString m_what;
    int m_count = 0;
};

// --- The upload file as the build makes it --------------------------------------------------

// The pieces of the book in the file's order, with where each stands in `text`. False when the
// file is not laid out as expected, so that no line can be traced back.
bool locatePieces(QList<Piece>& pieces, const QString& text) {
    qsizetype at = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        Piece& piece = pieces[i];
        if (QStringView(text).mid(at, piece.inFile.size()) != piece.inFile)
            return false;
        piece.fileStart = at;
        piece.firstLine = lineAt(text, at);
        piece.lines = piece.inFile.count(QLatin1Char('\n')) +
                      (piece.inFile.isEmpty() || piece.inFile.endsWith(QLatin1Char('\n')) ? 0 : 1);
        // Each piece is followed by an empty line, the End Matter by the line end only.
        at += piece.inFile.size() + (i + 1 < pieces.size() ? 2 * kCrLf.size() : kCrLf.size());
    }
    return true;
}

// --- Parsing ---------------------------------------------------------------------------------

struct ParseError {
    int line = 0;
    int code = 0;
    QString message;
};

void collectError(void* collected, xmlError* error) {
    // Errors only: the tree's own check of ids repeats what the link check says as a warning.
    if (error == nullptr || error->level < XML_ERR_ERROR || error->domain == XML_FROM_VALID)
        return;
    ParseError e;
    e.line = error->line;
    e.code = error->code;
    e.message = QString::fromUtf8(error->message ? error->message : "").trimmed();
    static_cast<QList<ParseError>*>(collected)->append(e);
}

// libxml2's HTML parser's errors over the file's bytes, read in the file's encoding whatever the
// file declares (its declaration is checked on its own).
QList<ParseError> parseErrors(const QByteArray& bytes) {
    QList<ParseError> errors;
    if (bytes.size() > std::numeric_limits<int>::max())
        return errors;
    htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
    if (ctxt == nullptr)
        return errors;
    // The HTML parser reports through the thread's structured handler only (its own handler is no
    // SAX2 one), so that is borrowed for the parse and given back.
    const xmlStructuredErrorFunc earlier = xmlStructuredError;
    void* const earlierContext = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(&errors, collectError);
    htmlDocPtr doc = htmlCtxtReadMemory(ctxt, bytes.constData(), int(bytes.size()), nullptr, "windows-1252",
                                        HTML_PARSE_NONET | HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC);
    xmlSetStructuredErrorFunc(earlierContext, earlier);
    if (doc != nullptr)
        xmlFreeDoc(doc);
    htmlFreeParserCtxt(ctxt);
    return errors;
}

// The line a fault reported at `line` of the file starts on: a tag the parser is still reading
// there (a quote left open runs on through the lines that follow) was begun on an earlier line,
// and the fault lies in that tag.
qint64 faultLine(const QList<StartTag>& tags, const QList<qsizetype>& lineStarts, qint64 line) {
    if (line < 1 || line > lineStarts.size())
        return line;
    const qsizetype at = lineStarts[line - 1];
    // The last tag that starts before the line; tags do not nest, so only it can run over it.
    auto it = std::lower_bound(tags.cbegin(), tags.cend(), at,
                               [](const StartTag& tag, qsizetype offset) { return tag.start < offset; });
    if (it == tags.cbegin())
        return line;
    --it;
    if (it->start + it->length <= at)
        return line;
    return std::upper_bound(lineStarts.cbegin(), lineStarts.cend(), it->start) - lineStarts.cbegin();
}

void checkParsing(const QList<Piece>& pieces, bool located, const QByteArray& bytes, QList<Finding>& out) {
    // The file as its bytes read, one character a byte, for the tags that run over lines.
    const QString fileText = decodeWindows1252(bytes);
    const QList<StartTag> tags = scanStartTags(fileText);
    QList<qsizetype> lineStarts{0};
    for (qsizetype i = fileText.indexOf(QLatin1Char('\n')); i >= 0;
         i = fileText.indexOf(QLatin1Char('\n'), i + 1))
        lineStarts << i + 1;

    QHash<const Piece*, int> perPiece;
    int inFileOnly = 0;
    QSet<QPair<qint64, QString>> seen;
    for (ParseError e : parseErrors(bytes)) {
        e.line = int(faultLine(tags, lineStarts, e.line));
        if (seen.contains({e.line, e.message}))
            continue;
        seen.insert({e.line, e.message});
        Finding f;
        // A tag libxml2 does not know is no fault of the markup itself: a newer element or one
        // of the store's own, which its converter may or may not take.
        const bool unknownTag = e.code == XML_HTML_UNKNOWN_TAG;
        f.severity = unknownTag ? Severity::Warning : Severity::Error;
        f.message = (unknownTag ? QStringLiteral("The upload file uses a tag HTML does not know: ")
                                : QStringLiteral("The upload file does not read as HTML here: ")) +
                    e.message;
        const Piece* from = nullptr;
        if (located) {
            for (const Piece& piece : pieces)
                if (e.line >= piece.firstLine && e.line < piece.firstLine + piece.lines)
                    from = &piece;
        }
        if (from) {
            if (++perPiece[from] > kMostPerText)
                continue;
            f.place = lineOfText(from->kind, from->stored, e.line - from->firstLine + 1, from->chapter);
        } else {
            if (++inFileOnly > kMostPerText)
                continue;
            f.place.kind = PlaceKind::ProductFile;
            f.place.line = e.line;
        }
        out << f;
    }
    for (auto it = perPiece.cbegin(); it != perPiece.cend(); ++it) {
        if (it.value() <= kMostPerText)
            continue;
        Finding f;
        f.severity = Severity::Note;
        f.place.kind = it.key()->kind;
        f.place.chapter = it.key()->chapter;
        f.message = QStringLiteral("%1 more places in %2 do not read as HTML and are not listed.")
                        .arg(it.value() - kMostPerText)
                        .arg(pieceName(*it.key()));
        out << f;
    }
}

// --- Encoding --------------------------------------------------------------------------------

QString codePoint(char32_t c) {
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

bool isNoncharacter(char32_t c) {
    return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE;
}

// Why no reader can be given the character, or the empty text when one can.
QString unwritable(char32_t c) {
    if (c == 0x09 || c == 0x0A || c == 0x0D || c == 0x0C)
        return {};
    if (c < 0x20 || c == 0x7F)
        return QStringLiteral("the control character %1 is not allowed in HTML").arg(codePoint(c));
    if (c >= 0x80 && c <= 0x9F)
        // Written as itself it is a byte Windows-1252 leaves undefined or another character, and
        // as a reference HTML reads it as the Windows-1252 character of that byte.
        return QStringLiteral("the control character %1 does not reach a reader: HTML reads it as another "
                              "character or none")
            .arg(codePoint(c));
    if (isNoncharacter(c))
        return QStringLiteral("%1 is no character and is not allowed in HTML").arg(codePoint(c));
    return {};
}

void checkCharacters(const Piece& piece, QList<Finding>& out) {
    Capped capped(out, piece, QStringLiteral("characters that cannot be written"));
    const QString& s = piece.stored;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        QString why;
        qsizetype length = 1;
        if (ch.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            why = unwritable(QChar::surrogateToUcs4(ch, s.at(i + 1)));
            length = 2;
        } else if (ch.isSurrogate()) {
            why =
                QStringLiteral("half of a character pair (%1) stands alone; it is written as the replacement "
                               "character")
                    .arg(codePoint(ch.unicode()));
        } else {
            why = unwritable(ch.unicode());
        }
        if (!why.isEmpty()) {
            Finding f;
            f.place = placeInText(piece.kind, piece.stored, i, length, piece.chapter);
            f.message = QStringLiteral("This character cannot be written into the upload file: %1.").arg(why);
            capped.add(f);
        }
        i += length - 1;
    }
}

// Inside <style> and <script> a reference is text, not a character: what Windows-1252 cannot
// hold is lost there.
void checkRawText(const Piece& piece, QList<Finding>& out) {
    Capped capped(out, piece, QStringLiteral("characters of a style sheet or script that cannot be written"));
    const QString& s = piece.stored;
    for (const StartTag& tag : scanStartTags(s)) {
        const bool style = tag.name.compare(QLatin1String("style"), Qt::CaseInsensitive) == 0;
        if (!style && tag.name.compare(QLatin1String("script"), Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype from = tag.start + tag.length;
        qsizetype to = s.indexOf(QLatin1String("</") + tag.name, from, Qt::CaseInsensitive);
        if (to < 0)
            to = s.size();
        for (qsizetype i = from; i < to; ++i) {
            char32_t c = s.at(i).unicode();
            qsizetype length = 1;
            if (s.at(i).isHighSurrogate() && i + 1 < to && s.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
                length = 2;
            }
            if (windows1252Byte(c) < 0 && unwritable(c).isEmpty() && !QChar::isSurrogate(c)) {
                Finding f;
                f.place = placeInText(piece.kind, piece.stored, i, length, piece.chapter);
                f.message =
                    QStringLiteral("The upload file is written in Windows-1252, which has no %1 (%2); "
                                   "inside <%3> its character reference is not read as the character.")
                        .arg(s.mid(i, length), codePoint(c), tag.name.toLower());
                capped.add(f);
            }
            i += length - 1;
        }
    }
}

// The names of the encoding the file is written in, as a page may declare it: HTML reads
// ISO-8859-1 and ASCII as Windows-1252.
bool namesWindows1252(const QString& label) {
    static const QStringList names{QStringLiteral("windows-1252"),  QStringLiteral("cp1252"),
                                   QStringLiteral("x-cp1252"),      QStringLiteral("iso-8859-1"),
                                   QStringLiteral("iso8859-1"),     QStringLiteral("iso_8859-1"),
                                   QStringLiteral("latin1"),        QStringLiteral("l1"),
                                   QStringLiteral("us-ascii"),      QStringLiteral("ascii"),
                                   QStringLiteral("ansi_x3.4-1968")};
    return names.contains(label.trimmed().toLower());
}

// A charset that a <meta> tag declares: where its name stands in the stored text.
struct Declared {
    const Piece* piece = nullptr;
    qsizetype offset = 0;
    QString label;
};

QList<Declared> declaredCharsets(const QList<Piece>& pieces) {
    QList<Declared> found;
    for (const Piece& piece : pieces) {
        for (const StartTag& tag : scanStartTags(piece.stored)) {
            if (tag.name.compare(QLatin1String("meta"), Qt::CaseInsensitive) != 0)
                continue;
            if (const TagAttribute* a = tag.attribute(QLatin1StringView("charset")); a && a->hasValue) {
                found.append({&piece, a->valueStart, a->value});
                continue;
            }
            const TagAttribute* equiv = tag.attribute(QLatin1StringView("http-equiv"));
            const TagAttribute* content = tag.attribute(QLatin1StringView("content"));
            if (!equiv || !content ||
                equiv->value.trimmed().compare(QLatin1String("content-type"), Qt::CaseInsensitive) != 0)
                continue;
            const qsizetype at = content->value.indexOf(QLatin1String("charset="), 0, Qt::CaseInsensitive);
            if (at < 0)
                continue;
            const qsizetype start = at + 8;
            qsizetype end = start;
            while (end < content->value.size() && content->value.at(end) != QLatin1Char(';') &&
                   !content->value.at(end).isSpace())
                ++end;
            found.append({&piece, content->valueStart + start, content->value.mid(start, end - start)});
        }
    }
    return found;
}

void checkDeclaredCharset(const QList<Piece>& pieces, const QByteArray& bytes, QList<Finding>& out) {
    // Only bytes beyond ASCII are read otherwise under another charset.
    bool beyondAscii = false;
    for (const char b : bytes)
        if (uchar(b) >= 0x80) {
            beyondAscii = true;
            break;
        }
    if (!beyondAscii)
        return;
    for (const Declared& d : declaredCharsets(pieces)) {
        if (namesWindows1252(d.label))
            continue;
        Finding f;
        f.place = placeInText(d.piece->kind, d.piece->stored, d.offset, d.label.size(), d.piece->chapter);
        f.message =
            QStringLiteral("The upload file is written in Windows-1252, but this declares it %1: a reader "
                           "shows its accented letters and typographic marks as other characters. "
                           "Declare windows-1252 here.")
                .arg(d.label.trimmed());
        out << f;
    }
}

// --- Links -----------------------------------------------------------------------------------

struct Target {
    const Piece* piece = nullptr;
    qsizetype offset = 0;
};

bool isAnchor(const StartTag& tag) {
    return tag.name.compare(QLatin1String("a"), Qt::CaseInsensitive) == 0;
}

// The ids and <a name>s of the pieces; a repeated id is a warning at its second place.
QHash<QString, Target> targetsOf(const QList<Piece>& pieces, QList<Finding>* duplicates) {
    QHash<QString, Target> targets;
    for (const Piece& piece : pieces) {
        for (const StartTag& tag : scanStartTags(piece.stored)) {
            for (const TagAttribute& a : tag.attributes) {
                const bool id = a.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0;
                const bool name =
                    isAnchor(tag) && a.name.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0;
                if (!a.hasValue || (!id && !name) || a.value.isEmpty())
                    continue;
                const auto known = targets.constFind(a.value);
                if (known == targets.cend()) {
                    targets.insert(a.value, {&piece, a.valueStart});
                } else if (duplicates && id && known->piece != nullptr &&
                           !(known->piece == &piece && known->offset == a.valueStart)) {
                    Finding f;
                    f.severity = Severity::Warning;
                    f.place =
                        placeInText(piece.kind, piece.stored, a.valueStart, a.value.size(), piece.chapter);
                    f.message =
                        QStringLiteral("The id \"%1\" is given twice (first in %2, line %3): a link to it "
                                       "leads to the first.")
                            .arg(a.value, pieceName(*known->piece))
                            .arg(lineAt(known->piece->stored, known->offset));
                    *duplicates << f;
                }
            }
        }
    }
    return targets;
}

void checkLinks(const QList<Piece>& pieces, const QList<Piece>& leftOut, QList<Finding>& out) {
    const QHash<QString, Target> targets = targetsOf(pieces, &out);
    const QHash<QString, Target> outside = targetsOf(leftOut, nullptr);
    for (const Piece& piece : pieces) {
        Capped capped(out, piece, QStringLiteral("links that lead nowhere"));
        for (const StartTag& tag : scanStartTags(piece.stored)) {
            const TagAttribute* href = tag.attribute(QLatin1StringView("href"));
            if (!href || !href->hasValue)
                continue;
            const QString value = href->value.trimmed();
            if (!value.startsWith(QLatin1Char('#')) || value.size() == 1)
                continue;
            const QString name = value.mid(1);
            const QString decoded = QUrl::fromPercentEncoding(name.toUtf8());
            if (targets.contains(name) || targets.contains(decoded))
                continue;
            Finding f;
            f.place =
                placeInText(piece.kind, piece.stored, href->valueStart, href->value.size(), piece.chapter);
            const auto there = outside.constFind(name);
            f.message =
                there != outside.cend()
                    ? QStringLiteral("The link to \"%1\" leads out of the book: its target is in %2, "
                                     "which the book leaves out.")
                          .arg(value, pieceName(*there->piece))
                    : QStringLiteral("The link to \"%1\" leads nowhere: no id or name \"%2\" is in the book.")
                          .arg(value, name);
            capped.add(f);
        }
    }
}

// --- The project -----------------------------------------------------------------------------

void checkProjectInfo(const ProjectRecord& project, QList<Finding>& out) {
    const auto require = [&](const QString& value, const QString& field, const QString& why) {
        if (!value.trimmed().isEmpty())
            return;
        Finding f;
        f.place.kind = PlaceKind::ProjectInfo;
        f.place.field = field;
        f.message = why;
        out << f;
    };
    require(project.title, QStringLiteral("Title"),
            QStringLiteral("The book has no title: the store asks for one. Fill in the Title."));
    require(project.author, QStringLiteral("Author"),
            QStringLiteral("The book has no author: the store asks for one. Fill in the Author."));
    if (project.header.trimmed().isEmpty()) {
        Finding f;
        f.place.kind = PlaceKind::Header;
        f.message =
            QStringLiteral("The Header is empty, so the upload file would not be a web page and is not "
                           "made. Build the Header on the Header tab (Build HTML Header).");
        out << f;
    }
}

void checkLeftOut(const ProjectRecord& project, QList<Finding>& out) {
    int firstEmpty = 1;
    while (firstEmpty <= kMaxChapters && !project.chapters[firstEmpty].isEmpty())
        ++firstEmpty;
    for (const int n : chaptersLeftOut(project.chapters)) {
        Finding f;
        f.place.kind = PlaceKind::Chapter;
        f.place.chapter = n;
        f.message =
            QStringLiteral("Chapter %1 is not in the book: chapter %2 is empty, and the book ends before "
                           "it. Fill chapter %2 or move the chapters after it up.")
                .arg(n)
                .arg(firstEmpty);
        out << f;
    }
}

} // namespace

QList<Finding> checkKindleBook(const ProjectRecord& project) {
    QList<Finding> out;
    checkProjectInfo(project, out);
    checkLeftOut(project, out);

    // The pieces as makeKindleUpload takes them from the row.
    KindleUploadParts parts;
    parts.header = project.header;
    parts.frontMatter = project.frontMatter;
    parts.endMatter = project.endMatter;
    parts.language = project.language;
    QList<Piece> pieces;
    pieces.append({PlaceKind::Header, 0, project.header, withHtmlLanguage(project.header, project.language)});
    pieces.append({PlaceKind::FrontMatter, 0, project.frontMatter, project.frontMatter});
    int n = 1;
    for (; n <= kMaxChapters && !project.chapters[n].isEmpty(); ++n) {
        parts.chapters << project.chapters[n];
        pieces.append({PlaceKind::Chapter, n, project.chapters[n], project.chapters[n]});
    }
    pieces.append({PlaceKind::EndMatter, 0, project.endMatter, project.endMatter});
    QList<Piece> leftOut;
    for (; n <= kMaxChapters; ++n)
        if (!project.chapters[n].isEmpty())
            leftOut.append({PlaceKind::Chapter, n, project.chapters[n], project.chapters[n]});

    const QString text = kindleUploadText(parts, QDateTime::currentDateTime(), QLocale());
    const QByteArray bytes = encodeWindows1252(text);
    const bool located = locatePieces(pieces, text);

    // Without a Header the build makes no file, and a parse of the rest would only repeat that.
    if (!project.header.trimmed().isEmpty())
        checkParsing(pieces, located, bytes, out);
    for (const Piece& piece : pieces) {
        checkCharacters(piece, out);
        checkRawText(piece, out);
    }
    checkDeclaredCharset(pieces, bytes, out);
    checkLinks(pieces, leftOut, out);
    return out;
}

} // namespace qs
