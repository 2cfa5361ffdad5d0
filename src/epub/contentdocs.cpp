#include "contentdocs.h"

#include "project/fieldvalues.h"

#include <libxml/HTMLparser.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>

namespace qs {

namespace {

// The stored documents are markup that the author may have edited by hand, so they are read
// as a stream of tokens rather than as XML: a fault is left for the check before packing, which
// names it, instead of stopping here.
struct Token {
    enum Kind { Text, StartTag, EmptyTag, EndTag, Comment, Other } kind = Text;
    qsizetype begin = 0, end = 0; // [begin, end) in the text
    QStringView name;             // element name of the three tag kinds
};

bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.') ||
           c == QLatin1Char(':');
}

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

class Lexer {
public:
    explicit Lexer(QStringView text, qsizetype from = 0) : m_s(text), m_pos(from) {}
    bool atEnd() const { return m_pos >= m_s.size(); }
    qsizetype pos() const { return m_pos; }

    Token next() {
        Token t;
        t.begin = m_pos;
        if (m_s[m_pos] != QLatin1Char('<')) {
            const qsizetype lt = m_s.indexOf(QLatin1Char('<'), m_pos);
            m_pos = lt < 0 ? m_s.size() : lt;
            t.kind = Token::Text;
        } else if (m_s.sliced(m_pos).startsWith(QLatin1String("<!--"))) {
            t.kind = Token::Comment;
            skipPast(QLatin1String("-->"), 4);
        } else if (m_s.sliced(m_pos).startsWith(QLatin1String("<![CDATA["))) {
            t.kind = Token::Other;
            skipPast(QLatin1String("]]>"), 9);
        } else if (m_s.sliced(m_pos).startsWith(QLatin1String("<?"))) {
            t.kind = Token::Other;
            skipPast(QLatin1String("?>"), 2);
        } else if (m_s.sliced(m_pos).startsWith(QLatin1String("<!"))) {
            t.kind = Token::Other;
            skipDeclaration();
        } else {
            const bool closing = m_pos + 1 < m_s.size() && m_s[m_pos + 1] == QLatin1Char('/');
            qsizetype n = m_pos + (closing ? 2 : 1);
            const qsizetype nameStart = n;
            while (n < m_s.size() && isNameChar(m_s[n]))
                ++n;
            if (n == nameStart) {
                // A "<" that begins no markup: text, for the check to report.
                t.kind = Token::Text;
                const qsizetype lt = m_s.indexOf(QLatin1Char('<'), m_pos + 1);
                m_pos = lt < 0 ? m_s.size() : lt;
                return finish(t);
            }
            t.name = m_s.sliced(nameStart, n - nameStart);
            m_pos = tagEnd(n);
            const bool empty =
                m_pos >= 2 && m_s[m_pos - 1] == QLatin1Char('>') && m_s[m_pos - 2] == QLatin1Char('/');
            t.kind = closing ? Token::EndTag : empty ? Token::EmptyTag : Token::StartTag;
        }
        return finish(t);
    }

private:
    Token finish(Token t) {
        t.end = m_pos;
        return t;
    }
    void skipPast(QLatin1String close, qsizetype openLength) {
        const qsizetype at = m_s.indexOf(close, m_pos + openLength);
        m_pos = at < 0 ? m_s.size() : at + close.size();
    }
    // "<!DOCTYPE ...>" with an internal subset in brackets.
    void skipDeclaration() {
        int brackets = 0;
        QChar quote;
        for (qsizetype i = m_pos + 2; i < m_s.size(); ++i) {
            const QChar c = m_s[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('[')) {
                ++brackets;
            } else if (c == QLatin1Char(']')) {
                --brackets;
            } else if (c == QLatin1Char('>') && brackets <= 0) {
                m_pos = i + 1;
                return;
            }
        }
        m_pos = m_s.size();
    }
    // Just past the ">" that ends the tag whose name ends at `from` (quoted values may hold ">").
    qsizetype tagEnd(qsizetype from) const {
        QChar quote;
        for (qsizetype i = from; i < m_s.size(); ++i) {
            const QChar c = m_s[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                return i + 1;
            } else if (c == QLatin1Char('<')) {
                return i; // an unclosed tag: the check reports it
            }
        }
        return m_s.size();
    }

    QStringView m_s;
    qsizetype m_pos;
};

struct Attribute {
    QString name;
    qsizetype begin = 0, end = 0; // the whole "name=\"value\"" in the text
    QString value;                // as written, references not resolved
};

// The attributes of the start tag `tag`.
QList<Attribute> attributesOf(QStringView s, const Token& tag) {
    QList<Attribute> out;
    qsizetype i = tag.begin + 1 + tag.name.size();
    const qsizetype stop = tag.end;
    while (i < stop) {
        while (i < stop && isBlank(s[i]))
            ++i;
        const qsizetype nameStart = i;
        while (i < stop && isNameChar(s[i]))
            ++i;
        if (i == nameStart)
            break;
        Attribute a;
        a.begin = nameStart;
        a.name = s.sliced(nameStart, i - nameStart).toString();
        while (i < stop && isBlank(s[i]))
            ++i;
        if (i < stop && s[i] == QLatin1Char('=')) {
            ++i;
            while (i < stop && isBlank(s[i]))
                ++i;
            if (i < stop && (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\''))) {
                const QChar quote = s[i];
                const qsizetype close = s.indexOf(quote, i + 1);
                const qsizetype valueEnd = close < 0 || close >= stop ? stop : close;
                a.value = s.sliced(i + 1, valueEnd - i - 1).toString();
                i = qMin(stop, valueEnd + 1);
            }
        }
        a.end = i;
        out.append(a);
    }
    return out;
}

QString escapedAttributeValue(QString value) {
    value.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    value.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    value.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return value;
}

qsizetype lineBreaks(QStringView s) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\n') ||
            (s[i] == QLatin1Char('\r') && (i + 1 >= s.size() || s[i + 1] != QLatin1Char('\n'))))
            ++n;
    }
    return n;
}

qint64 lineAt(QStringView s, qsizetype pos) {
    return lineBreaks(s.first(pos)) + 1;
}

// Replacements made on the stored text, applied from the last to the first. A replaced span
// that held line breaks gets them back after its replacement, so no later line moves.
class Edits {
public:
    void replace(qsizetype begin, qsizetype end, const QString& with) { m_edits.append({begin, end, with}); }
    void insert(qsizetype at, const QString& text) { m_edits.append({at, at, text}); }
    QString applyTo(const QString& text) {
        std::stable_sort(m_edits.begin(), m_edits.end(), [](const Edit& a, const Edit& b) {
            // An insertion goes before a replacement that starts where it stands.
            if (a.begin != b.begin)
                return a.begin < b.begin;
            return a.end == a.begin && b.end != b.begin;
        });
        QString out;
        out.reserve(text.size() + 256);
        qsizetype at = 0;
        for (const Edit& e : m_edits) {
            if (e.begin < at)
                continue; // overlapping: the first one wins
            out.append(QStringView(text).sliced(at, e.begin - at));
            out.append(e.with);
            const qsizetype lost =
                lineBreaks(QStringView(text).sliced(e.begin, e.end - e.begin)) - lineBreaks(e.with);
            for (qsizetype k = 0; k < lost; ++k)
                out.append(QLatin1String("\r\n"));
            at = e.end;
        }
        out.append(QStringView(text).sliced(at));
        return out;
    }

private:
    struct Edit {
        qsizetype begin, end;
        QString with;
    };
    QList<Edit> m_edits;
};

// Elements that may stand in a paragraph; any other element is a block of its own.
bool isInlineElement(QStringView name) {
    static const QSet<QString> names{
        QStringLiteral("a"),      QStringLiteral("abbr"), QStringLiteral("acronym"),
        QStringLiteral("b"),      QStringLiteral("bdi"),  QStringLiteral("bdo"),
        QStringLiteral("big"),    QStringLiteral("br"),   QStringLiteral("cite"),
        QStringLiteral("code"),   QStringLiteral("data"), QStringLiteral("dfn"),
        QStringLiteral("em"),     QStringLiteral("font"), QStringLiteral("i"),
        QStringLiteral("img"),    QStringLiteral("kbd"),  QStringLiteral("mark"),
        QStringLiteral("q"),      QStringLiteral("s"),    QStringLiteral("samp"),
        QStringLiteral("small"),  QStringLiteral("span"), QStringLiteral("strike"),
        QStringLiteral("strong"), QStringLiteral("sub"),  QStringLiteral("sup"),
        QStringLiteral("time"),   QStringLiteral("tt"),   QStringLiteral("u"),
        QStringLiteral("var"),    QStringLiteral("wbr")};
    return names.contains(name.toString().toLower());
}

// Where paragraphs go around the runs of text and inline elements that stand directly in the
// body: [bodyBegin, bodyEnd) is the body's content. A run ends at a line end outside its inline
// elements, at a block element, at a comment, or at the end of the body.
void wrapBodyText(QStringView s, qsizetype bodyBegin, qsizetype bodyEnd, Edits& edits) {
    int depth = 0;           // elements open inside the body
    qsizetype runStart = -1; // the open run's first character
    qsizetype runEnd = -1;   // just past its last character that is not blank
    const auto closeRun = [&] {
        if (runStart >= 0) {
            edits.insert(runStart, QStringLiteral("<p>"));
            edits.insert(runEnd, QStringLiteral("</p>"));
        }
        runStart = runEnd = -1;
    };
    const auto extend = [&](qsizetype begin, qsizetype end) {
        if (runStart < 0)
            runStart = begin;
        runEnd = end;
    };
    Lexer lex(s.first(bodyEnd), bodyBegin);
    while (!lex.atEnd()) {
        const Token t = lex.next();
        switch (t.kind) {
        case Token::Text:
            if (depth > 0) {
                // Inside an element a line end closes nothing: only an open run's last character
                // counts, and text in a tagged paragraph (most of a book) is passed over whole.
                if (runStart >= 0) {
                    for (qsizetype i = t.end - 1; i >= t.begin; --i) {
                        if (!isBlank(s[i])) {
                            extend(i, i + 1);
                            break;
                        }
                    }
                }
                break;
            }
            for (qsizetype i = t.begin; i < t.end; ++i) {
                const QChar c = s[i];
                if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                    if (depth == 0)
                        closeRun();
                } else if (c != QLatin1Char(' ') && c != QLatin1Char('\t')) {
                    if (depth == 0 || runStart >= 0)
                        extend(i, i + 1);
                }
            }
            break;
        case Token::StartTag:
        case Token::EmptyTag:
            if (depth == 0 && !isInlineElement(t.name))
                closeRun();
            else if (depth == 0 || runStart >= 0)
                extend(t.begin, t.end);
            if (t.kind == Token::StartTag)
                ++depth;
            break;
        case Token::EndTag:
            if (depth == 0) {
                closeRun(); // a stray end tag: the check reports it
            } else {
                --depth;
                if (runStart >= 0)
                    extend(t.begin, t.end);
            }
            break;
        case Token::Comment:
        case Token::Other:
            if (depth == 0)
                closeRun();
            else if (runStart >= 0)
                extend(t.begin, t.end);
            break;
        }
    }
    closeRun();
}

// The document's landmarks: the tags of <html>, <head>, the Content-Type <meta>, <body> and the
// last </body>, and the DOCTYPE and XML declaration before <html>.
struct Landmarks {
    Token xmlDecl, doctype, html, head, contentTypeMeta, body, bodyClose;
    bool hasXmlDecl = false, hasDoctype = false, hasHtml = false, hasHead = false, hasMeta = false,
         hasCharset = false, hasBody = false, hasBodyClose = false;
};

Landmarks findLandmarks(QStringView s) {
    Landmarks m;
    Lexer lex(s);
    bool inHead = false;
    while (!lex.atEnd()) {
        const Token t = lex.next();
        if (t.kind == Token::Other && !m.hasHtml) {
            if (!m.hasXmlDecl && s.sliced(t.begin).startsWith(QLatin1String("<?xml")) &&
                t.end - t.begin > 5 && isBlank(s[t.begin + 5])) {
                m.xmlDecl = t;
                m.hasXmlDecl = true;
            } else if (s.sliced(t.begin, t.end - t.begin)
                           .startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive)) {
                m.doctype = t;
                m.hasDoctype = true;
            }
        } else if (t.kind == Token::StartTag || t.kind == Token::EmptyTag) {
            if (!m.hasHtml && t.name == QLatin1String("html")) {
                m.html = t;
                m.hasHtml = true;
            } else if (m.hasHtml && !m.hasHead && !m.hasBody && t.name == QLatin1String("head")) {
                m.head = t;
                m.hasHead = true;
                inHead = t.kind == Token::StartTag;
            } else if (inHead && t.name == QLatin1String("meta")) {
                for (const Attribute& a : attributesOf(s, t)) {
                    if (a.name == QLatin1String("charset"))
                        m.hasCharset = true;
                    if (!m.hasMeta && a.name.compare(QLatin1String("http-equiv"), Qt::CaseInsensitive) == 0 &&
                        a.value.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0) {
                        m.contentTypeMeta = t;
                        m.hasMeta = true;
                    }
                }
            } else if (m.hasHtml && !m.hasBody && t.name == QLatin1String("body") &&
                       t.kind == Token::StartTag) {
                m.body = t;
                m.hasBody = true;
                inHead = false;
            }
        } else if (t.kind == Token::EndTag) {
            if (t.name == QLatin1String("head"))
                inHead = false;
            else if (m.hasBody && t.name == QLatin1String("body")) {
                m.bodyClose = t;
                m.hasBodyClose = true;
            }
        }
    }
    return m;
}

const QString kXhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");
const QString kOpsNamespace = QStringLiteral("http://www.idpf.org/2007/ops");

// The start tag `tag` with the attributes named in `drop` left out and `first` written before
// the others.
QString rewrittenStartTag(QStringView s, const Token& tag, const QString& first, const QStringList& drop) {
    QString out = QLatin1Char('<') + tag.name.toString() + first;
    for (const Attribute& a : attributesOf(s, tag)) {
        if (!drop.contains(a.name))
            out += QLatin1Char(' ') + s.sliced(a.begin, a.end - a.begin).toString();
    }
    out += tag.kind == Token::EmptyTag ? QStringLiteral(" />") : QStringLiteral(">");
    return out;
}

bool isNonNegativeInteger(QStringView value) {
    if (value.isEmpty())
        return false;
    for (const QChar c : value) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// HTML gives a picture's width and height in pixels only; the percentage that the image button
// writes ("50%", valid in XHTML 1.1) goes into the picture's style in an EPUB 3 page, where it
// keeps its meaning.
void movePercentSizesToStyle(QStringView s, qsizetype from, qsizetype to, Edits& edits) {
    // Most pages hold no picture: one search spares them a second reading of every tag. It goes
    // from "<" to "<", which is much quicker than a search for the four characters at once.
    qsizetype firstPicture = s.indexOf(QLatin1Char('<'), from);
    while (firstPicture >= 0 && firstPicture < to && !s.sliced(firstPicture).startsWith(u"<img"))
        firstPicture = s.indexOf(QLatin1Char('<'), firstPicture + 1);
    if (firstPicture < 0 || firstPicture >= to)
        return;
    Lexer lex(s, firstPicture);
    while (!lex.atEnd() && lex.pos() < to) {
        const Token t = lex.next();
        if ((t.kind != Token::StartTag && t.kind != Token::EmptyTag) || t.name != QLatin1String("img"))
            continue;
        QString style;
        QStringList drop;
        QString kept;
        for (const Attribute& a : attributesOf(s, t)) {
            const bool size = a.name == QLatin1String("width") || a.name == QLatin1String("height");
            if (size && !isNonNegativeInteger(a.value.trimmed())) {
                style += QStringLiteral("%1: %2; ").arg(a.name, a.value.trimmed());
                drop << a.name;
            } else if (a.name == QLatin1String("style")) {
                kept = a.value.trimmed();
                drop << a.name;
            }
        }
        if (style.isEmpty())
            continue;
        style = (style + kept).trimmed();
        edits.replace(t.begin, t.end,
                      rewrittenStartTag(s, t, QStringLiteral(" style=\"%1\"").arg(style), drop));
    }
}

// The body's structural semantics in an EPUB 3 book, and the section that holds the content.
struct RoleMarkup {
    QString bodyType;
    QString sectionOpen; // empty: the content stays directly in the body
};

RoleMarkup roleMarkup(ContentRole role) {
    switch (role) {
    case ContentRole::CoverPage:
        return {QStringLiteral("cover"), QString()};
    case ContentRole::TitlePage:
        return {QStringLiteral("frontmatter"), QStringLiteral("<section epub:type=\"titlepage\">")};
    case ContentRole::FrontMatter:
        return {QStringLiteral("frontmatter"), QString()};
    case ContentRole::Chapter:
        return {QStringLiteral("bodymatter"),
                QStringLiteral("<section epub:type=\"chapter\" role=\"doc-chapter\">")};
    case ContentRole::EndMatter:
        return {QStringLiteral("backmatter"), QString()};
    }
    return {};
}

// Calls `found(begin, end, name)` for every named character reference ("&name;", [begin, end))
// outside comments, CDATA sections and declarations, until it returns false. A "&" that begins
// no named reference is passed over: the check before packing reports a bare one.
template <typename Found> void forEachNamedReference(QStringView s, Found found) {
    Lexer lex(s);
    // The next "&" of the text, kept from token to token: a page has few of them, and a search
    // from every token would read on to the same one again and again.
    qsizetype amp = s.indexOf(QLatin1Char('&'));
    while (!lex.atEnd() && amp >= 0) {
        const Token t = lex.next();
        if (t.kind == Token::Comment || t.kind == Token::Other)
            continue;
        if (amp < t.begin)
            amp = s.indexOf(QLatin1Char('&'), t.begin);
        for (; amp >= 0 && amp < t.end; amp = s.indexOf(QLatin1Char('&'), amp + 1)) {
            const qsizetype i = amp;
            qsizetype n = i + 1;
            while (n < t.end && s[n].unicode() < 0x80 && s[n].isLetterOrNumber())
                ++n;
            if (n == i + 1 || n >= t.end || s[n] != QLatin1Char(';') || !s[i + 1].isLetter())
                continue;
            if (!found(i, n + 1, s.sliced(i + 1, n - i - 1)))
                return;
        }
    }
}

// Named references other than XML's own are written as their characters: an EPUB 3 document has
// no DTD that would declare them.
bool resolveNamedReferences(QStringView s, Edits& edits, qint64* line, QString* error) {
    bool ok = true;
    forEachNamedReference(s, [&](qsizetype begin, qsizetype end, QStringView name) {
        if (isXmlPredefinedEntity(name))
            return true;
        const char32_t c = htmlNamedCharacter(name);
        if (c == 0) {
            *line = lineAt(s, begin);
            *error = QStringLiteral("'&%1;' is not the name of a character").arg(name);
            ok = false;
            return false;
        }
        edits.replace(begin, end, QString::fromUcs4(&c, 1));
        return true;
    });
    return ok;
}

} // namespace

bool isXmlPredefinedEntity(QStringView name) {
    return name == QLatin1String("amp") || name == QLatin1String("lt") || name == QLatin1String("gt") ||
           name == QLatin1String("quot") || name == QLatin1String("apos");
}

char32_t htmlNamedCharacter(QStringView name) {
    // libxml2 keeps HTML's table of named characters; it is the set the XHTML 1.1 DTD declares,
    // so a name it knows is one that a 2.0.1 book may carry as it is. Its look-up goes through
    // the whole table, and a book names the same few characters thousands of times: each thread
    // keeps the answers it has had (the check before packing asks from two threads).
    thread_local QHash<QString, char32_t> known;
    const QString key = name.toString();
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    const QByteArray latin = key.toLatin1();
    const htmlEntityDesc* d = htmlEntityLookup(reinterpret_cast<const xmlChar*>(latin.constData()));
    const char32_t c =
        d == nullptr || d->name == nullptr || qstrcmp(d->name, latin.constData()) != 0 ? 0 : d->value;
    // Names that are no character are not kept: a damaged text could hold any number of them.
    if (c != 0)
        known.insert(key, c);
    return c;
}

qint64 firstUndeclaredReference(QStringView markup, bool htmlNames, QString* name) {
    qint64 line = 0;
    forEachNamedReference(markup, [&](qsizetype begin, qsizetype, QStringView found) {
        if (isXmlPredefinedEntity(found) || (htmlNames && htmlNamedCharacter(found) != 0))
            return true;
        line = lineAt(markup, begin);
        *name = found.toString();
        return false;
    });
    return line;
}

ContentFormat contentFormatOf(const ProjectRecord& project) {
    ContentFormat f;
    f.epub3 = project.epubVersion.trimmed() == QLatin1String("3");
    f.language = bookLanguage(project.language);
    return f;
}

PackedContent packContentDocument(const QString& stored, ContentRole role, const ContentFormat& format) {
    PackedContent out;
    // EPUB 3 pages carry characters in place of names first, so that the tags rewritten below
    // (an attribute of <body>, say) carry them too. No name stands for a line break or for a
    // character of markup, so every later position and line is found as in the stored text.
    QString resolved;
    if (format.epub3) {
        Edits characters;
        if (!resolveNamedReferences(stored, characters, &out.line, &out.error)) {
            out.ok = false;
            return out;
        }
        resolved = characters.applyTo(stored);
    }
    const QString& text = format.epub3 ? resolved : stored;
    const QStringView s(text);
    const Landmarks m = findLandmarks(s);
    Edits edits;
    const QString lang = escapedAttributeValue(format.language);

    // Insertions at one place are made in the order given: the section opens before the first
    // paragraph that wrapping adds and closes after the last.
    const RoleMarkup markup = roleMarkup(role);
    const bool section = format.epub3 && m.hasBody && m.hasBodyClose && !markup.sectionOpen.isEmpty();
    if (section)
        edits.insert(m.body.end, markup.sectionOpen);
    if (m.hasBody)
        wrapBodyText(s, m.body.end, m.hasBodyClose ? m.bodyClose.begin : s.size(), edits);
    if (section)
        edits.insert(m.bodyClose.begin, QStringLiteral("</section>"));

    if (!format.epub3) {
        if (m.hasHtml) {
            bool found = false;
            for (const Attribute& a : attributesOf(s, m.html)) {
                if (a.name == QLatin1String("xml:lang")) {
                    edits.replace(a.begin, a.end, QStringLiteral("xml:lang=\"%1\"").arg(lang));
                    found = true;
                    break;
                }
            }
            if (!found) {
                const qsizetype close = m.html.end - (m.html.kind == Token::EmptyTag ? 2 : 1);
                edits.insert(close, QStringLiteral(" xml:lang=\"%1\"").arg(lang));
            }
        }
        out.text = edits.applyTo(stored);
        return out;
    }

    const QString xmlDecl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    const QString doctype = QStringLiteral("<!DOCTYPE html>");
    // Blanks before the declaration would make the page ill-formed; they go with it.
    if (m.hasXmlDecl)
        edits.replace(s.first(m.xmlDecl.begin).trimmed().isEmpty() ? 0 : m.xmlDecl.begin, m.xmlDecl.end,
                      xmlDecl);
    else
        edits.insert(0, xmlDecl);
    if (m.hasDoctype)
        edits.replace(m.doctype.begin, m.doctype.end, doctype);
    else if (m.hasHtml)
        edits.insert(m.html.begin, doctype);
    if (m.hasHtml) {
        edits.replace(
            m.html.begin, m.html.end,
            rewrittenStartTag(s, m.html,
                              QStringLiteral(" xmlns=\"%1\" xmlns:epub=\"%2\" lang=\"%3\" xml:lang=\"%3\"")
                                  .arg(kXhtmlNamespace, kOpsNamespace, lang),
                              {QStringLiteral("xmlns"), QStringLiteral("xmlns:epub"), QStringLiteral("lang"),
                               QStringLiteral("xml:lang"), QStringLiteral("version")}));
    }
    const QString charset = QStringLiteral("<meta charset=\"utf-8\" />");
    if (m.hasMeta)
        edits.replace(m.contentTypeMeta.begin, m.contentTypeMeta.end, m.hasCharset ? QString() : charset);
    else if (m.hasHead && !m.hasCharset && m.head.kind == Token::StartTag)
        edits.insert(m.head.end, charset);

    if (m.hasBody) {
        edits.replace(m.body.begin, m.body.end,
                      rewrittenStartTag(s, m.body, QStringLiteral(" epub:type=\"%1\"").arg(markup.bodyType),
                                        {QStringLiteral("epub:type")}));
        movePercentSizesToStyle(s, m.body.end, m.hasBodyClose ? m.bodyClose.begin : s.size(), edits);
    }
    out.text = edits.applyTo(text);
    return out;
}

} // namespace qs
