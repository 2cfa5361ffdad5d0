#include "markdownreader.h"

#include "inlinemarks.h"
#include "text/textcodec.h"

#include <QStringList>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstring>
#include <vector>

namespace qs {

namespace {

enum StyleBit : unsigned { Bold = 1, Italic = 2, Underline = 4, Superscript = 8, Subscript = 16 };

struct StyleMarks {
    unsigned bit;
    char16_t open;
    char16_t close;
};
// The order in which marks open when several start at one character, so ***x*** always gives
// the same nesting.
constexpr StyleMarks kStyleMarks[] = {
    {Bold, marks::kBoldOpen, marks::kBoldClose},
    {Italic, marks::kItalicOpen, marks::kItalicClose},
    {Underline, marks::kUnderlineOpen, marks::kUnderlineClose},
    {Superscript, marks::kSuperscriptOpen, marks::kSuperscriptClose},
    {Subscript, marks::kSubscriptOpen, marks::kSubscriptClose},
};
constexpr int kStyleCount = int(std::size(kStyleMarks));

const StyleMarks& marksOf(unsigned bit) {
    for (const StyleMarks& m : kStyleMarks)
        if (m.bit == bit)
            return m;
    Q_UNREACHABLE();
}

// One paragraph as it is built. Marks open only just before a character that carries them and
// close as soon as one does not, so spans are never empty, one style running on over several
// pieces of the source stays one span, and spans nest properly.
class ParagraphBuilder {
public:
    void text(QStringView s, unsigned style) {
        bool opened = false;
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            // Our marks and the two non-characters are never the author's text; line ends
            // inside a piece are blanks; other control characters are dropped.
            if (marks::isMark(c) || u == 0xFFFE || u == 0xFFFF)
                continue;
            if (u < 0x20 && u != '\t') {
                if (u != '\r' && u != '\n')
                    continue;
            }
            if (!opened) {
                setStyle(style);
                opened = true;
            }
            m_text.append(u == '\r' || u == '\n' ? QChar(u' ') : c);
            m_hasText = true;
        }
    }
    void lineBreak() { m_text.append(QChar(marks::kLineBreak)); }
    void note(const QString& noteText) {
        if (noteText.isEmpty())
            return;
        setStyle(0);
        m_text.append(QChar(marks::kNoteOpen));
        m_text.append(noteText);
        m_text.append(QChar(marks::kNoteClose));
        m_hasText = true;
    }
    // The paragraph with every mark closed; empty when it holds no text or note.
    QString finish() {
        setStyle(0);
        QString done = m_hasText ? std::move(m_text) : QString();
        m_text.clear();
        m_hasText = false;
        return done;
    }

private:
    void setStyle(unsigned style) {
        qsizetype keep = 0;
        while (keep < qsizetype(m_open.size()) && (style & m_open[size_t(keep)]))
            ++keep;
        while (qsizetype(m_open.size()) > keep) {
            m_text.append(QChar(marksOf(m_open.back()).close));
            m_open.pop_back();
        }
        for (const StyleMarks& m : kStyleMarks) {
            if ((style & m.bit) && std::find(m_open.begin(), m_open.end(), m.bit) == m_open.end()) {
                m_text.append(QChar(m.open));
                m_open.push_back(m.bit);
            }
        }
    }

    QString m_text;
    std::vector<unsigned> m_open;
    bool m_hasText = false;
};

// The style an inline HTML tag opens or closes; a <br> is a line break.
struct HtmlTag {
    unsigned style = 0;
    bool closing = false;
    bool lineBreak = false;
};

HtmlTag htmlTag(const char* literal) {
    HtmlTag tag;
    QByteArrayView s(literal);
    if (!s.startsWith('<'))
        return tag;
    s = s.sliced(1);
    if (s.startsWith('/')) {
        tag.closing = true;
        s = s.sliced(1);
    }
    qsizetype n = 0;
    while (n < s.size() &&
           ((s[n] >= 'a' && s[n] <= 'z') || (s[n] >= 'A' && s[n] <= 'Z') || (s[n] >= '0' && s[n] <= '9')))
        ++n;
    const QByteArray name = s.first(n).toByteArray().toLower();
    if (name == "i" || name == "em")
        tag.style = Italic;
    else if (name == "b" || name == "strong")
        tag.style = Bold;
    else if (name == "u" || name == "ins")
        tag.style = Underline;
    else if (name == "sup")
        tag.style = Superscript;
    else if (name == "sub")
        tag.style = Subscript;
    else if (name == "br")
        tag.lineBreak = !tag.closing;
    return tag;
}

bool isExtensionType(cmark_node* node, const char* name) {
    const char* type = cmark_node_get_type_string(node);
    return type && std::strcmp(type, name) == 0;
}

class MarkdownWalker {
public:
    explicit MarkdownWalker(cmark_node* document) {
        // cmark-gfm numbers the references in order and leaves the definitions that are
        // referenced at the document's end in that order; reference "n" is the n-th of them.
        for (cmark_node* n = cmark_node_first_child(document); n; n = cmark_node_next(n))
            if (cmark_node_get_type(n) == CMARK_NODE_FOOTNOTE_DEFINITION)
                m_definitions.push_back(n);
    }

    // Calls `paragraph(text, isHeading)` for every paragraph under `root`, in order.
    template <typename F> void walk(cmark_node* root, bool inNote, F&& paragraph) {
        cmark_iter* it = cmark_iter_new(root);
        ParagraphBuilder para;
        int depth[kStyleCount] = {};
        bool heading = false;
        auto style = [&] {
            unsigned s = 0;
            for (int i = 0; i < kStyleCount; ++i)
                if (depth[i] > 0)
                    s |= kStyleMarks[i].bit;
            return s;
        };
        auto count = [&](unsigned bit, int by) {
            for (int i = 0; i < kStyleCount; ++i)
                if (kStyleMarks[i].bit == bit)
                    depth[i] = qMax(0, depth[i] + by);
        };
        cmark_event_type ev;
        while ((ev = cmark_iter_next(it)) != CMARK_EVENT_DONE) {
            cmark_node* n = cmark_iter_get_node(it);
            const bool enter = ev == CMARK_EVENT_ENTER;
            const cmark_node_type type = cmark_node_get_type(n);
            switch (type) {
            case CMARK_NODE_PARAGRAPH:
            case CMARK_NODE_HEADING:
                if (enter) {
                    std::fill(std::begin(depth), std::end(depth), 0);
                    // Only a top-level heading is a chapter; one quoted or in a list is not.
                    heading = !inNote && type == CMARK_NODE_HEADING && cmark_node_get_heading_level(n) == 1 &&
                              cmark_node_get_type(cmark_node_parent(n)) == CMARK_NODE_DOCUMENT;
                } else {
                    paragraph(para.finish(), heading);
                }
                break;
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE:
                para.text(QString::fromUtf8(cmark_node_get_literal(n)), style());
                break;
            case CMARK_NODE_SOFTBREAK:
                para.text(u" ", style());
                break;
            case CMARK_NODE_LINEBREAK:
                para.lineBreak();
                break;
            case CMARK_NODE_EMPH:
                count(Italic, enter ? 1 : -1);
                break;
            case CMARK_NODE_STRONG:
                count(Bold, enter ? 1 : -1);
                break;
            case CMARK_NODE_HTML_INLINE: {
                const HtmlTag tag = htmlTag(cmark_node_get_literal(n));
                if (tag.lineBreak)
                    para.lineBreak();
                else if (tag.style)
                    count(tag.style, tag.closing ? -1 : 1);
                break;
            }
            case CMARK_NODE_FOOTNOTE_REFERENCE:
                // A note's text holds no other note; a reference inside one is dropped. (cmark
                // reports a reference's exit too, though it has no children.)
                if (enter && !inNote)
                    para.note(noteText(n));
                break;
            case CMARK_NODE_IMAGE:
                if (enter)
                    cmark_iter_reset(it, n, CMARK_EVENT_EXIT);
                break;
            case CMARK_NODE_FOOTNOTE_DEFINITION:
                // Printed at their references only.
                if (enter && n != root)
                    cmark_iter_reset(it, n, CMARK_EVENT_EXIT);
                break;
            case CMARK_NODE_CODE_BLOCK: {
                const QString code = QString::fromUtf8(cmark_node_get_literal(n));
                const QStringList lines = code.split(QLatin1Char('\n'));
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    if (i == lines.size() - 1 && lines[i].isEmpty())
                        break;
                    ParagraphBuilder line;
                    line.text(lines[i], 0);
                    paragraph(line.finish(), false);
                }
                break;
            }
            case CMARK_NODE_THEMATIC_BREAK:
                paragraph(QStringLiteral("* * *"), false);
                break;
            default:
                // GitHub's table cells hold their text directly, as a paragraph does.
                if (isExtensionType(n, "table_cell")) {
                    if (enter) {
                        std::fill(std::begin(depth), std::end(depth), 0);
                        heading = false;
                    } else {
                        paragraph(para.finish(), false);
                    }
                }
                // Everything else (the document, block quotes, lists and their items, links,
                // strikethrough, HTML blocks, tables and rows) gives its content and nothing
                // of its own.
                break;
            }
        }
        cmark_iter_free(it);
    }

private:
    QString noteText(cmark_node* reference) {
        bool ok = false;
        const qsizetype number = QByteArrayView(cmark_node_get_literal(reference)).toLongLong(&ok);
        if (!ok || number < 1 || number > qsizetype(m_definitions.size()))
            return {};
        QString text;
        walk(m_definitions[size_t(number - 1)], true, [&](const QString& p, bool) {
            if (p.isEmpty())
                return;
            if (!text.isEmpty())
                text.append(QChar(marks::kNoteParagraph));
            text.append(p);
        });
        return text;
    }

    std::vector<cmark_node*> m_definitions;
};

// The source as UTF-8 for cmark, which reads nothing else.
QByteArray utf8Source(const QByteArray& source) {
    bool wasUtf16 = false;
    QByteArray utf8 = utf16ToUtf8IfMarked(source, &wasUtf16);
    if (wasUtf16)
        return utf8;
    if (isValidUtf8(source))
        return source.startsWith("\xEF\xBB\xBF") ? source.sliced(3) : source;
    return decodeWindows1252(source).toUtf8();
}

} // namespace

MarkdownText readMarkdownUtf8(const QByteArray& source) {
    MarkdownText r;
    static const bool registered = (cmark_gfm_core_extensions_ensure_registered(), true);
    Q_UNUSED(registered);

    const QByteArray utf8 = utf8Source(source);
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_FOOTNOTES);
    if (!parser) {
        r.error = QStringLiteral("The Markdown reader could not start.");
        return r;
    }
    for (const char* name : {"table", "strikethrough"})
        if (cmark_syntax_extension* ext = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser, ext);
    cmark_parser_feed(parser, utf8.constData(), size_t(utf8.size()));
    cmark_node* document = cmark_parser_finish(parser);
    if (!document) {
        cmark_parser_free(parser);
        r.error = QStringLiteral("The Markdown text could not be read.");
        return r;
    }

    QString out;
    out.reserve(utf8.size());
    MarkdownWalker walker(document);
    walker.walk(document, false, [&](const QString& p, bool heading) {
        if (p.isEmpty())
            return;
        if (heading)
            out.append(QChar(marks::kHeading));
        out.append(p);
        out.append(QLatin1String("\r\n"));
    });
    cmark_node_free(document);
    cmark_parser_free(parser);
    r.text = out.toUtf8();
    r.ok = true;
    return r;
}

} // namespace qs
