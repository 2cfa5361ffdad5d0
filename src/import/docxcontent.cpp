/*
 * Turns WordprocessingML XML into UTF-8 text in which characters from U+FDC0..U+FDFF mark italic,
 * bold, underline, superscript and subscript spans, headings, line breaks, notes and note
 * paragraphs. readStyles resolves each style's basedOn chain into a StyleSheet, and
 * readNotesRestart reads the numRestart setting from a root-level footnotePr. Content is driven by
 * start, end and text calls in document order and then finish; it keeps a stack of open paragraphs
 * (m_levels) and parks paragraphs whose mark was deleted (m_joined). In Notes mode it collects
 * each footnote and endnote into m_notesOut. In Body mode it writes CRLF-ended lines and inlines
 * each note at its first reference from the Notes map it was given, so that map must be filled
 * before the body is read.
 */
#include "docxcontent.h"

#include "inlinemarks.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cstring>

namespace qs::docx {

namespace {

// The main WordprocessingML namespace; an element or attribute is recognised only when it is in
// this namespace, whatever prefix the document binds to it.
const QLatin1String kWordNsText("http://schemas.openxmlformats.org/wordprocessingml/2006/main");

// The marks as UTF-8: EF B7 followed by the low byte plus 0x10 (U+FDD0 is EF B7 90).
struct Mark {
    char bytes[3];
};
// Valid only for marks in U+FDC0..U+FDFF, whose UTF-8 is always EF B7 followed by 0x80 plus the
// low six bits: U+FDD5 gives 0x15, and 0x80 | 0x15 = 0x95, so EF B7 95.
constexpr Mark utf8(char16_t mark) {
    return {{char(0xEF), char(0xB7), char(0x80 | ((mark - 0xFDC0) & 0x3F))}};
}

// The spans nest in one fixed order, outermost first; a span is closed and opened again only
// when one further out changes.
constexpr int kSpanKinds = 5;
// Index k here must match bit k of the mask enum below (italic is bit 0, subscript bit 4);
// syncSpans and closeSpans pair the bits with the marks by that index.
constexpr char16_t kOpenMarks[kSpanKinds] = {marks::kItalicOpen, marks::kBoldOpen, marks::kUnderlineOpen,
                                             marks::kSuperscriptOpen, marks::kSubscriptOpen};
constexpr char16_t kCloseMarks[kSpanKinds] = {marks::kItalicClose, marks::kBoldClose, marks::kUnderlineClose,
                                              marks::kSuperscriptClose, marks::kSubscriptClose};
// A span mask: bit k set means span kind k is wanted or open.
enum : uint8_t { kItalic = 1, kBold = 2, kUnderline = 4, kSuper = 8, kSub = 16 };

void appendMark(TextBuffer& out, char16_t mark) {
    const Mark m = utf8(mark);
    out.append(m.bytes, 3);
}

// Only space and tab; CR and LF are split off earlier by text, and other white space counts as
// visible.
bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

// An on/off property: present means on, unless its value says off.
int8_t onOff(const Attributes& a) {
    // Never returns -1, so a present b or i element always decides the property; with no val it is
    // on, and only "0", "false" or "off" turn it off.
    if (!a.has(AttrVal))
        return 1;
    const std::string_view v = a.get(AttrVal);
    return v == "0" || v == "false" || v == "off" ? 0 : 1;
}

// Any val other than "none" (single, double, wave and so on) counts as underlined, as does an
// element without val.
int8_t underlineOf(const Attributes& a) {
    return a.has(AttrVal) && a.get(AttrVal) == "none" ? 0 : 1;
}

// -1 for an unknown or missing val, which applyProperty takes as "leave the script as it was".
int8_t scriptOf(const Attributes& a) {
    const std::string_view v = a.get(AttrVal);
    return v == "superscript" ? 1 : v == "subscript" ? 2 : v == "baseline" ? 0 : -1;
}

// Accepts one or two decimal digits only: "0" gives 0, "10" gives 10, while "", "123" and "x" give
// -1 (not set).
int8_t outlineOf(const Attributes& a) {
    const std::string_view v = a.get(AttrVal);
    if (v.empty() || v.size() > 2)
        return -1;
    int n = 0;
    for (const char c : v) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return int8_t(n);
}

// Plain UTF-8 encoding; callers only pass values that symbolCharacter has already limited to
// U+10FFFF or below. U+2211, for example, becomes E2 88 91.
void appendCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The marks' own characters (U+FDD0..U+FDEF) never come from a document's text: a document that
// holds them would otherwise unbalance the marks.
bool holdsMarkCharacter(const char* p, std::size_t n) {
    // memchr jumps from one 0xEF lead byte to the next, so text without 0xEF is checked in a
    // single scan. EF B7 90..AF is exactly U+FDD0..U+FDEF.
    const char* end = p + n;
    while (p < end) {
        const char* e = static_cast<const char*>(std::memchr(p, '\xEF', std::size_t(end - p)));
        if (!e)
            return false;
        if (end - e >= 3 && e[1] == '\xB7' && uchar(e[2]) >= 0x90 && uchar(e[2]) <= 0xAF)
            return true;
        p = e + 1;
    }
    return false;
}

// Drops each three-byte EF B7 90..AF sequence and copies every other byte; the i + 2 < n test
// keeps the third byte inside the buffer.
std::string withoutMarkCharacters(const char* p, std::size_t n) {
    std::string s;
    s.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] == '\xEF' && i + 2 < n && p[i + 1] == '\xB7' && uchar(p[i + 2]) >= 0x90 &&
            uchar(p[i + 2]) <= 0xAF) {
            i += 2;
            continue;
        }
        s += p[i];
    }
    return s;
}

// Folds ASCII letters only; used for font names and the "heading 1" style name.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? char(a[i] + 32) : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? char(b[i] + 32) : b[i];
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

// Compatibility names are checked first because they share no name with the Word list. Every name
// not listed maps to Other, which Content::start only counts for depth.
Element elementOf(Ns ns, std::string_view n) {
    if (ns == Ns::Compatibility) {
        return n == "AlternateContent" ? Element::AlternateContent
               : n == "Choice"         ? Element::Choice
               : n == "Fallback"       ? Element::Fallback
                                       : Element::Other;
    }
    if (ns != Ns::Word)
        return Element::Other;
    // One-letter names (p, r, t, b, i, u) are the most frequent, so they are matched with a switch
    // before the string comparisons.
    if (n.size() == 1) {
        switch (n[0]) {
        case 'p':
            return Element::Paragraph;
        case 'r':
            return Element::Run;
        case 't':
            return Element::Text;
        case 'b':
            return Element::Bold;
        case 'i':
            return Element::Italic;
        case 'u':
            return Element::Underline;
        default:
            return Element::Other;
        }
    }
    if (n == "br")
        return Element::Break;
    if (n == "cr")
        return Element::CarriageReturn;
    if (n == "pPr")
        return Element::ParagraphProperties;
    if (n == "rPr")
        return Element::RunProperties;
    if (n == "tab")
        return Element::Tab;
    if (n == "sym")
        return Element::Symbol;
    if (n == "del")
        return Element::Deleted;
    if (n == "pStyle")
        return Element::ParagraphStyle;
    if (n == "rStyle")
        return Element::RunStyle;
    if (n == "vertAlign")
        return Element::VerticalAlign;
    if (n == "outlineLvl")
        return Element::OutlineLevel;
    if (n == "moveFrom")
        return Element::MovedFrom;
    if (n == "noBreakHyphen")
        return Element::NoBreakHyphen;
    if (n == "softHyphen")
        return Element::SoftHyphen;
    if (n == "footnoteReference")
        return Element::FootnoteReference;
    if (n == "endnoteReference")
        return Element::EndnoteReference;
    if (n == "footnote")
        return Element::Footnote;
    if (n == "endnote")
        return Element::Endnote;
    if (n == "sectPr")
        return Element::SectionProperties;
    if (n == "footnotePr")
        return Element::FootnoteProperties;
    if (n == "numRestart")
        return Element::NumberingRestart;
    // The earlier properties of a tracked formatting change: the accepted text has the new ones.
    if (n.size() > 6 && n.substr(n.size() - 6) == "Change" &&
        (n == "rPrChange" || n == "pPrChange" || n == "sectPrChange" || n == "tblPrChange" ||
         n == "tblPrExChange" || n == "trPrChange" || n == "tcPrChange" || n == "tblGridChange" ||
         n == "numberingChange"))
        return Element::PropertiesChange;
    return Element::Other;
}

// The local name is copied into a 32-byte ASCII buffer. A name of 32 characters or more, or one
// with a non-ASCII character, cannot equal any known name, so it is Other without comparing.
Element elementOf(QStringView namespaceUri, QStringView name) {
    char local[32];
    if (name.size() >= qsizetype(sizeof local))
        return Element::Other;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].unicode() >= 0x80)
            return Element::Other;
        local[i] = char(name[i].unicode());
    }
    const Ns ns =
        namespaceUri == kWordNsText ? Ns::Word
        : namespaceUri == QLatin1String("http://schemas.openxmlformats.org/markup-compatibility/2006")
            ? Ns::Compatibility
            : Ns::Other;
    return elementOf(ns, std::string_view(local, std::size_t(name.size())));
}

// Only Requires, used on mc:Choice, is matched without a prefix; a prefixed attribute counts only
// in the Word namespace. Returns the attribute slot, or -1 when none is kept.
int attributeOf(Ns ns, bool prefixed, std::string_view local) {
    if (!prefixed)
        return local == "Requires" ? AttrRequires : -1;
    if (ns != Ns::Word)
        return -1;
    return local == "val"    ? AttrVal
           : local == "type" ? AttrType
           : local == "id"   ? AttrId
           : local == "char" ? AttrChar
           : local == "font" ? AttrFont
                             : -1;
}

// The elements whose handling reads an attribute; readStyles builds WalkAttributes only for these,
// so a new element whose rule reads attributes must be added here too.
bool needsAttributes(Element e) {
    switch (e) {
    case Element::ParagraphStyle:
    case Element::OutlineLevel:
    case Element::RunStyle:
    case Element::Bold:
    case Element::Italic:
    case Element::Underline:
    case Element::VerticalAlign:
    case Element::Break:
    case Element::Symbol:
    case Element::FootnoteReference:
    case Element::EndnoteReference:
    case Element::Footnote:
    case Element::Endnote:
    case Element::NumberingRestart:
    case Element::Choice:
        return true;
    default:
        return false;
    }
}

// The names array must follow the order of the attribute slots, since names[k] is stored in slot
// k. Requires is looked up without a namespace and the others in the Word namespace. A missing
// attribute leaves its slot unset.
void readWalkAttributes(const QXmlStreamAttributes& attrs, WalkAttributes* out) {
    static const QLatin1String names[kAttrCount] = {QLatin1String("val"),  QLatin1String("type"),
                                                    QLatin1String("id"),   QLatin1String("char"),
                                                    QLatin1String("font"), QLatin1String("Requires")};
    for (int k = 0; k < kAttrCount; ++k) {
        const QString ns = k == AttrRequires ? QString() : QString(kWordNsText);
        if (!attrs.hasAttribute(ns, names[k]))
            continue;
        out->storage[k] = attrs.value(ns, names[k]).toUtf8().toStdString();
        out->attributes.set(k, out->storage[k]);
    }
}

// ---- the styles part ----

namespace {

// One w:style as written, before its base is followed; a negative outline or property means the
// style says nothing about it.
struct RawStyle {
    std::string basedOn;
    RunProps props;
    int8_t outline = -1;
    bool headingName = false;
};

std::string utf8Of(QStringView s) {
    return s.toUtf8().toStdString();
}

// Only bold, italic, underline and vertAlign matter; every other element leaves props unchanged.
void applyProperty(RunProps& props, Element e, const Attributes& a) {
    switch (e) {
    case Element::Bold:
        props.bold = onOff(a);
        break;
    case Element::Italic:
        props.italic = onOff(a);
        break;
    case Element::Underline:
        props.underline = underlineOf(a);
        break;
    case Element::VerticalAlign:
        if (const int8_t s = scriptOf(a); s >= 0)
            props.script = s;
        break;
    default:
        break;
    }
}

Element elementOfWalk(const QXmlStreamReader& x) {
    return elementOf(x.namespaceUri(), x.name());
}

} // namespace

// Depth is counted from the root at 1: each w:style sits at depth 2, and
// docDefaults/rPrDefault/rPr at depth 4. Each property element is recognised by being exactly one
// level below the remembered depth of its container. A DTD or any parse error yields an empty
// StyleSheet.
StyleSheet readStyles(const QByteArray& xml) {
    StyleSheet sheet;
    std::unordered_map<std::string, RawStyle> raw;
    QXmlStreamReader x(xml);
    // Where we are: inside docDefaults' run properties, or inside one style (and its properties).
    int depth = 0;
    int defaultsDepth = 0; // depth of docDefaults/rPrDefault/rPr
    int styleDepth = 0;
    int rPrDepth = 0;
    int pPrDepth = 0;
    int skipDepth = 0;
    RawStyle* current = nullptr;
    std::vector<std::string> path;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        // A document carrying a DTD is refused outright rather than having its declarations
        // processed.
        if (token == QXmlStreamReader::DTD)
            return {};
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (skipDepth)
                continue;
            const Element e = elementOfWalk(x);
            const bool word = x.namespaceUri() == kWordNsText;
            const QStringView name = x.name();
            // A tracked formatting change holds the old properties; skipDepth ignores its whole
            // subtree until its own end tag.
            if (e == Element::PropertiesChange) {
                skipDepth = depth;
                continue;
            }
            if (word && depth == 2 && name == QLatin1String("style")) {
                const auto attrs = x.attributes();
                const std::string id = utf8Of(attrs.value(kWordNsText, QLatin1String("styleId")));
                // A repeated styleId resets the entry, so the last definition wins. The pointer
                // stays valid while raw grows, because unordered_map never moves its elements.
                current = &raw[id];
                *current = RawStyle();
                styleDepth = depth;
                if (attrs.value(kWordNsText, QLatin1String("type")) == QLatin1String("paragraph") &&
                    (attrs.value(kWordNsText, QLatin1String("default")) == QLatin1String("1") ||
                     attrs.value(kWordNsText, QLatin1String("default")) == QLatin1String("true")))
                    sheet.defaultParagraph = id;
                continue;
            }
            // Only rPr reached through docDefaults/rPrDefault sets the document defaults. path[1]
            // and path[2] are the names of its depth-2 and depth-3 ancestors.
            if (word && depth == 4 && name == QLatin1String("rPr") && path.size() >= 3 &&
                path[1] == "docDefaults" && path[2] == "rPrDefault") {
                defaultsDepth = depth;
                path.push_back("rPr");
                continue;
            }
            // Trimming to depth - 1 keeps path[i] aligned with depth i + 1 even after a style or
            // defaults element skipped its push; an element outside the Word namespace is kept as
            // an empty name.
            path.resize(std::size_t(depth - 1));
            path.push_back(word ? utf8Of(name) : std::string());
            WalkAttributes wa;
            if (needsAttributes(e))
                readWalkAttributes(x.attributes(), &wa);
            // Dispatches by depth: a child of the defaults rPr, a direct child of the style, a
            // child of the style's rPr, or an outlineLvl inside the style's pPr.
            if (defaultsDepth && depth == defaultsDepth + 1) {
                applyProperty(sheet.defaults, e, wa.attributes);
            } else if (current && styleDepth && depth == styleDepth + 1) {
                if (word && name == QLatin1String("basedOn"))
                    current->basedOn = utf8Of(x.attributes().value(kWordNsText, QLatin1String("val")));
                else if (word && name == QLatin1String("name")) {
                    const std::string n = utf8Of(x.attributes().value(kWordNsText, QLatin1String("val")));
                    // (not "Title": a book's title stands in its front matter, not as a chapter)
                    current->headingName = equalsIgnoringCase(n, "heading 1");
                } else if (e == Element::RunProperties)
                    rPrDepth = depth;
                else if (e == Element::ParagraphProperties)
                    pPrDepth = depth;
            } else if (current && rPrDepth && depth == rPrDepth + 1) {
                applyProperty(current->props, e, wa.attributes);
            } else if (current && pPrDepth && depth == pPrDepth + 1 && e == Element::OutlineLevel) {
                current->outline = outlineOf(wa.attributes);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Inside a skipped subtree only depth is kept, so the element that set skipDepth
            // clears it at its own end tag.
            if (skipDepth) {
                if (depth == skipDepth)
                    skipDepth = 0;
                --depth;
                continue;
            }
            if (depth == defaultsDepth)
                defaultsDepth = 0;
            if (depth == rPrDepth)
                rPrDepth = 0;
            if (depth == pPrDepth)
                pPrDepth = 0;
            if (depth == styleDepth) {
                styleDepth = 0;
                current = nullptr;
            }
            --depth;
        }
    }
    if (x.hasError())
        return {};

    // Each style with what its chain gives: a style sets what it names, its base the rest.
    for (const auto& [id, style] : raw) {
        Style resolved;
        resolved.props = style.props;
        resolved.outline = style.outline;
        resolved.headingName = style.headingName;
        std::string base = style.basedOn;
        std::unordered_set<std::string> seen{id};
        // Walks the basedOn chain, filling each field the style leaves unset from the nearest base
        // that sets it. Seen stops a cycle such as A based on B based on A, and an unknown base
        // ends the chain. For example, Heading based on Normal with Normal bold=1 and Heading
        // silent about bold resolves Heading to bold=1.
        while (!base.empty() && seen.insert(base).second) {
            const auto it = raw.find(base);
            if (it == raw.end())
                break;
            const RawStyle& b = it->second;
            // The pairs hold a pointer to the resolved field and a copy of the base's value; the
            // outline is inherited the same way as the run properties.
            for (auto [mine, theirs] : {std::pair{&resolved.props.bold, b.props.bold},
                                        std::pair{&resolved.props.italic, b.props.italic},
                                        std::pair{&resolved.props.underline, b.props.underline},
                                        std::pair{&resolved.props.script, b.props.script},
                                        std::pair{&resolved.outline, b.outline}}) {
                if (*mine < 0)
                    *mine = theirs;
            }
            resolved.headingName = resolved.headingName || b.headingName;
            base = b.basedOn;
        }
        sheet.styles.emplace(id, resolved);
    }
    return sheet;
}

// Looks only at a footnotePr that is a direct child of the root and at its numRestart child; the
// last such numRestart decides. A DTD or a parse error gives false.
bool readNotesRestart(const QByteArray& xml) {
    QXmlStreamReader x(xml);
    int depth = 0;
    int footnotePrDepth = 0;
    bool restart = false;
    while (!x.atEnd()) {
        const auto token = x.readNext();
        if (token == QXmlStreamReader::DTD)
            return false;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const Element e = elementOfWalk(x);
            if (e == Element::FootnoteProperties && depth == 2)
                footnotePrDepth = depth;
            else if (e == Element::NumberingRestart && footnotePrDepth && depth == footnotePrDepth + 1) {
                const QStringView v = x.attributes().value(kWordNsText, QLatin1String("val"));
                restart = v == QLatin1String("eachSect") || v == QLatin1String("eachPage");
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == footnotePrDepth)
                footnotePrDepth = 0;
            --depth;
        }
    }
    return !x.hasError() && restart;
}

// ---- the rules ----

Content::Content(Mode mode, const StyleSheet* styles, const Notes* notes, qsizetype expectedSize)
    : m_mode(mode), m_styles(styles), m_notes(notes) {
    // Reserving the expected size up front avoids repeated growth of m_out while a long document
    // is appended.
    m_out.reserve(expectedSize);
    // The pointers kept here and in styleById point into the StyleSheet's map, so that sheet must
    // outlive this Content.
    if (m_styles && !m_styles->defaultParagraph.empty()) {
        const auto it = m_styles->styles.find(m_styles->defaultParagraph);
        if (it != m_styles->styles.end())
            m_defaultParagraph = &it->second;
    }
}

// Caches only the last successful lookup, because runs in a row usually name the same style; a
// miss is not cached and returns nullptr, as does a Content without a sheet.
const Style* Content::styleById(std::string_view id) {
    if (!m_styles)
        return nullptr;
    if (m_lastStyle && m_lastStyleId == id)
        return m_lastStyle;
    const auto it = m_styles->styles.find(std::string(id));
    if (it == m_styles->styles.end())
        return nullptr;
    m_lastStyleId.assign(id);
    m_lastStyle = &it->second;
    return m_lastStyle;
}

void Content::start(Element e, const Attributes& a) {
    // While skipping, each start raises m_skip and each end lowers it. The element that begins a
    // skip undoes its own depth increment and sets m_skip to 1, so its end tag returns m_skip to 0
    // without touching m_depth.
    if (m_skip > 0) {
        ++m_skip;
        return;
    }
    ++m_depth;
    switch (e) {
    case Element::Other:
        return;
    case Element::Paragraph:
        // In Notes mode a paragraph outside an accepted note is skipped together with all its
        // content.
        if (m_mode == Mode::Notes && !m_inNote) {
            --m_depth;
            m_skip = 1;
            return;
        }
        openParagraph();
        return;
    case Element::ParagraphProperties:
        // Only a pPr directly inside the innermost open paragraph counts; one nested further down,
        // for example in a text box, is ignored.
        if (!m_levels.empty() && m_depth == m_levels.back().depth + 1)
            m_pPrDepth = m_depth;
        return;
    case Element::ParagraphStyle:
        if (directChildOf(m_pPrDepth)) {
            Level& l = m_levels.back();
            const Style* s = styleById(a.get(AttrVal));
            // An unknown style id falls back to the default paragraph style rather than to no
            // style.
            l.paragraphStyle = s ? s : m_defaultParagraph;
            l.propsDirty = l.needsSync = true;
        }
        return;
    case Element::OutlineLevel:
        if (directChildOf(m_pPrDepth))
            m_levels.back().ownOutline = outlineOf(a);
        return;
    case Element::Run:
        // Direct properties and the run style belong to a single run, so both are cleared when a
        // run opens and again when it closes.
        if (!m_levels.empty()) {
            Level& l = m_levels.back();
            ++l.runDepth;
            l.direct = RunProps();
            l.runStyle = nullptr;
            l.propsDirty = l.needsSync = true;
        }
        return;
    case Element::RunProperties:
        // An rPr inside pPr formats the paragraph mark: m_rPrOfRun is false for it, so its b, i
        // and rStyle never reach the text, while its del and moveFrom still count.
        if (directChildOf(m_pPrDepth)) {
            m_rPrDepth = m_depth;
            m_rPrOfRun = false;
        } else if (m_pPrDepth == 0 && inRun()) {
            m_rPrDepth = m_depth;
            m_rPrOfRun = true;
        }
        return;
    case Element::RunStyle:
        if (m_rPrOfRun && directChildOf(m_rPrDepth)) {
            Level& l = m_levels.back();
            l.runStyle = styleById(a.get(AttrVal));
            l.propsDirty = l.needsSync = true;
        }
        return;
    case Element::Bold:
    case Element::Italic:
    case Element::Underline:
    case Element::VerticalAlign:
        if (m_rPrOfRun && directChildOf(m_rPrDepth)) {
            Level& l = m_levels.back();
            applyProperty(l.direct, e, a);
            l.propsDirty = l.needsSync = true;
        }
        return;
    case Element::Text:
        ++m_textDepth;
        return;
    case Element::Tab:
        if (inRun())
            addUnfiltered(m_levels.back(), "\t", 1);
        return;
    case Element::Break:
        // Only a text-wrapping break (no type, or type textWrapping) becomes a line-break mark;
        // page and column breaks are dropped.
        if (inRun() && (!a.has(AttrType) || a.get(AttrType) == "textWrapping"))
            addNeutral(utf8(marks::kLineBreak).bytes, 3);
        return;
    case Element::CarriageReturn:
        if (inRun())
            addNeutral(utf8(marks::kLineBreak).bytes, 3);
        return;
    case Element::NoBreakHyphen:
        // Written as U+2011 (E2 80 91), which shows, so spans are synchronised before it.
        if (inRun())
            addVisible(m_levels.back(), "\xE2\x80\x91", 3);
        return;
    case Element::SoftHyphen:
        return;
    case Element::Symbol:
        if (inRun()) {
            const char32_t c = symbolCharacter(a.get(AttrFont), a.get(AttrChar));
            if (c) {
                std::string s;
                appendCodePoint(s, c);
                addVisible(m_levels.back(), s.data(), s.size());
            }
        }
        return;
    case Element::Deleted:
    case Element::MovedFrom:
        // In the paragraph mark's properties: the mark itself was deleted (or moved away), and the
        // paragraph runs on into the next.
        if (!m_rPrOfRun && directChildOf(m_rPrDepth))
            m_levels.back().markDeleted = true;
        [[fallthrough]];
    case Element::PropertiesChange:
        --m_depth;
        m_skip = 1;
        return;
    case Element::FootnoteReference:
    case Element::EndnoteReference:
        if (inRun() && m_mode == Mode::Body)
            noteReference(e == Element::EndnoteReference, a);
        return;
    case Element::Footnote:
    case Element::Endnote: {
        if (m_mode != Mode::Notes)
            return;
        const std::string_view type = a.get(AttrType);
        // A note is accepted only at the top: not inside another note, not inside an open
        // paragraph, and not a separator or continuation part.
        if (m_inNote || !m_levels.empty() || type == "separator" || type == "continuationSeparator" ||
            type == "continuationNotice") {
            --m_depth;
            m_skip = 1;
            return;
        }
        m_inNote = true;
        m_noteIsEndnote = e == Element::Endnote;
        m_noteId.assign(a.get(AttrId));
        // From here on m_out holds only this note's text, which endNote moves into m_notesOut.
        m_out.clear();
        return;
    }
    case Element::SectionProperties:
        // Each sectPr starts with no restart; a numRestart in its footnotePr can set
        // m_sectionRestart.
        m_sectPrDepth = m_depth;
        m_sectionRestart = false;
        return;
    case Element::FootnoteProperties:
        if (directChildOf(m_sectPrDepth))
            m_footnotePrDepth = m_depth;
        return;
    case Element::NumberingRestart:
        if (directChildOf(m_footnotePrDepth))
            m_sectionRestart = a.get(AttrVal) == "eachSect" || a.get(AttrVal) == "eachPage";
        return;
    case Element::AlternateContent:
        m_alternates.push_back(false);
        return;
    case Element::Choice: {
        // Only text boxes (wps) are understood; any other choice is read through its fallback.
        bool understood = a.has(AttrRequires);
        std::string_view req = a.get(AttrRequires);
        bool anyToken = false;
        // Every space-separated token must be "wps", and the loop stops at the first other token:
        // "wps" is read, "wps wpg" and an empty Requires are not.
        while (understood && !req.empty()) {
            const std::size_t space = req.find(' ');
            const std::string_view token = req.substr(0, space);
            if (!token.empty()) {
                anyToken = true;
                understood = token == "wps";
            }
            req = space == std::string_view::npos ? std::string_view() : req.substr(space + 1);
        }
        // The first understood Choice of an AlternateContent is taken and marks the group; every
        // later Choice or Fallback in it is skipped.
        if (!understood || !anyToken || (!m_alternates.empty() && m_alternates.back())) {
            --m_depth;
            m_skip = 1;
            return;
        }
        if (!m_alternates.empty())
            m_alternates.back() = true;
        return;
    }
    case Element::Fallback:
        // A Fallback is read only when no Choice of its group was taken; a Fallback outside any
        // AlternateContent is skipped.
        if (m_alternates.empty() || m_alternates.back()) {
            --m_depth;
            m_skip = 1;
            return;
        }
        m_alternates.back() = true;
        return;
    }
}

void Content::end(Element e) {
    // While skipping, end only lowers m_skip and leaves m_depth alone, mirroring start.
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    switch (e) {
    case Element::Paragraph:
        // The paragraph is closed only when the innermost open paragraph began at this depth, so
        // an unmatched end tag cannot close the wrong level.
        if (!m_levels.empty() && m_levels.back().depth == m_depth)
            closeParagraph();
        break;
    case Element::ParagraphProperties:
        if (m_depth == m_pPrDepth)
            m_pPrDepth = 0;
        break;
    case Element::RunProperties:
        if (m_depth == m_rPrDepth)
            m_rPrDepth = 0;
        break;
    case Element::Run:
        if (!m_levels.empty()) {
            Level& l = m_levels.back();
            // Clamped at zero so that a stray end tag cannot drive the run count negative.
            l.runDepth = std::max(0, l.runDepth - 1);
            l.direct = RunProps();
            l.runStyle = nullptr;
            l.propsDirty = l.needsSync = true;
        }
        break;
    case Element::Text:
        m_textDepth = std::max(0, m_textDepth - 1);
        break;
    case Element::SectionProperties:
        if (m_depth == m_sectPrDepth)
            m_sectPrDepth = 0;
        break;
    case Element::FootnoteProperties:
        if (m_depth == m_footnotePrDepth)
            m_footnotePrDepth = 0;
        break;
    case Element::AlternateContent:
        if (!m_alternates.empty())
            m_alternates.pop_back();
        break;
    case Element::Footnote:
    case Element::Endnote:
        if (m_inNote && m_levels.empty())
            endNote();
        break;
    default:
        break;
    }
    --m_depth;
}

void Content::text(const char* p, std::size_t n) {
    // Characters count only inside w:t, outside any skipped subtree, and within an open paragraph.
    if (m_textDepth == 0 || m_skip > 0 || m_levels.empty())
        return;
    const char* end = p + n;
    while (p < end) {
        const char* stop = p;
        while (stop < end && *stop != '\r' && *stop != '\n')
            ++stop;
        addText(p, std::size_t(stop - p));
        if (stop == end)
            break;
        // Each CR or LF is handled on its own: "x\r\ny" writes x, CR, then an empty piece, LF, y.
        // In Body mode the raw byte goes out with every span closed, and m_hasLoneLineEnd records
        // that one was written.
        if (m_mode == Mode::Notes) {
            // A note never holds a line end.
            addText(" ", 1);
        } else {
            Level& l = m_levels.back();
            closeSpans(l);
            flushSpace();
            l.headingDone = true; // a heading mark only ever starts the paragraph's first line
            m_out.append(*stop);
            m_hasLoneLineEnd = true;
        }
        p = stop + 1;
    }
}

void Content::addText(const char* p, std::size_t n) {
    if (n == 0)
        return;
    Level& l = m_levels.back();
    // Characters in U+FDD0..U+FDEF are removed before they can be mistaken for marks; the check is
    // rare, so only that case copies the text.
    if (Q_UNLIKELY(holdsMarkCharacter(p, n))) {
        const std::string clean = withoutMarkCharacters(p, n);
        addUnfiltered(l, clean.data(), clean.size());
        return;
    }
    addUnfiltered(l, p, n);
}

// The spans change only before a character that shows, so no span is empty and a space between
// two italic runs stays in one span; white space before that character waits, to go between the
// spans that end and those that begin.
void Content::addUnfiltered(Level& l, const char* p, std::size_t n) {
    // Leading blanks of a run whose spans may change wait in m_space, and a run of blanks only
    // writes nothing and keeps waiting. Trailing blanks always wait. With "word " in italic
    // followed by plain "next", the output is italic-open, word, italic-close, space, next.
    if (l.needsSync) {
        std::size_t i = 0;
        while (i < n && isSpace(p[i]))
            ++i;
        m_space.append(p, i);
        if (i == n)
            return;
        prepare(l);
        p += i;
        n -= i;
    } else {
        flushSpace();
    }
    std::size_t kept = n;
    while (kept > 0 && isSpace(p[kept - 1]))
        --kept;
    m_out.append(p, qsizetype(kept));
    m_space.append(p + kept, n - kept);
}

// For a single character that always shows, such as a symbol or a no-break hyphen, so no blanks
// are split off.
void Content::addVisible(Level& l, const char* p, std::size_t n) {
    if (l.needsSync)
        prepare(l);
    else
        flushSpace();
    m_out.append(p, qsizetype(n));
}

// Line breaks and notes: inside whatever spans are open.
void Content::addNeutral(const char* p, std::size_t n) {
    // Writes inside whatever spans are open, without synchronising, so pending property changes
    // wait for the next visible character.
    flushSpace();
    m_out.append(p, qsizetype(n));
}

// In Body mode a heading's paragraph style is ignored entirely, so only its run style, direct
// formatting and the defaults can mark its words.
uint8_t Content::wantedSpans(const Level& l) const {
    const RunProps none;
    // A heading's style gives the look of a heading, which the book gives it anyway; only what the
    // author set on its words is kept.
    const bool styled = l.paragraphStyle && !(m_mode == Mode::Body && isHeading(l));
    const RunProps& para = styled ? l.paragraphStyle->props : none;
    const RunProps& chars = l.runStyle ? l.runStyle->props : none;
    const RunProps& defaults = m_styles ? m_styles->defaults : none;
    // Bold and italic toggle: each style level that sets them on turns them over; the document
    // defaults count only where no style says anything; direct formatting is absolute.
    auto toggle = [&](int8_t direct, int8_t p, int8_t c, int8_t d) {
        // Example: a paragraph style with bold=1 and a run style with bold=1, with no direct bold,
        // gives (1==1) != (1==1), so the text is not bold; the paragraph style alone gives bold.
        if (direct >= 0)
            return direct == 1;
        if (p < 0 && c < 0)
            return d == 1;
        return (p == 1) != (c == 1);
    };
    auto inherit = [](int8_t direct, int8_t c, int8_t p, int8_t d) {
        return direct >= 0 ? direct : c >= 0 ? c : p >= 0 ? p : d;
    };
    // Underline and script follow the nearest setting instead of toggling: direct formatting, then
    // the run style, then the paragraph style, then the defaults. A script of 1 means superscript
    // and 2 subscript.
    uint8_t mask = 0;
    if (toggle(l.direct.italic, para.italic, chars.italic, defaults.italic))
        mask |= kItalic;
    if (toggle(l.direct.bold, para.bold, chars.bold, defaults.bold))
        mask |= kBold;
    if (inherit(l.direct.underline, chars.underline, para.underline, defaults.underline) == 1)
        mask |= kUnderline;
    const int8_t script = inherit(l.direct.script, chars.script, para.script, defaults.script);
    if (script == 1)
        mask |= kSuper;
    else if (script == 2)
        mask |= kSub;
    return mask;
}

// The paragraph's own outlineLvl wins over its style's, then the resolved style outline, then a
// "heading 1" name. Only level 0 counts, so outlineLvl 1 on a heading-named style is not a
// heading.
bool Content::isHeading(const Level& l) const {
    if (l.ownOutline >= 0)
        return l.ownOutline == 0;
    if (!l.paragraphStyle)
        return false;
    if (l.paragraphStyle->outline >= 0)
        return l.paragraphStyle->outline == 0;
    return l.paragraphStyle->headingName;
}

// The mask is recomputed only after a property changed. The heading mark goes at the paragraph's
// start, but only once the first visible character arrives, so an empty heading paragraph gets no
// mark.
void Content::prepare(Level& l) {
    if (l.propsDirty) {
        l.want = wantedSpans(l);
        l.propsDirty = false;
    }
    if (!l.headingDone) {
        l.headingDone = true;
        if (isHeading(l)) {
            const Mark m = utf8(marks::kHeading);
            m_out.insert(l.start, m.bytes, 3);
        }
    }
    if (l.want != l.open)
        syncSpans(l);
    flushSpace();
    l.needsSync = false;
}

// Precondition: open differs from want (prepare checks this); if they were equal the search for
// the first differing bit would never end.
void Content::syncSpans(Level& l) {
    const uint8_t differ = l.open ^ l.want;
    int first = 0;
    // first is the outermost span kind that changes; spans further out stay open.
    while (!(differ & (1u << first)))
        ++first;
    // Closes every open span from the innermost out to first. With open italic+bold and want
    // italic+underline, first is 1: bold is closed, underline is opened, and italic stays open.
    for (int k = kSpanKinds - 1; k >= first; --k) {
        if (l.open & (1u << k))
            appendMark(m_out, kCloseMarks[k]);
    }
    flushSpace();
    // Reopens the wanted spans from first inward. With open bold and want italic+bold, first is 0,
    // so bold is closed and reopened inside the new italic to keep the nesting order.
    for (int k = first; k < kSpanKinds; ++k) {
        if (l.want & (1u << k))
            appendMark(m_out, kOpenMarks[k]);
    }
    l.open = l.want;
}

// Closes innermost first, keeping the nesting balanced; needsSync makes the next visible character
// reopen what is wanted.
void Content::closeSpans(Level& l) {
    for (int k = kSpanKinds - 1; k >= 0; --k) {
        if (l.open & (1u << k))
            appendMark(m_out, kCloseMarks[k]);
    }
    l.open = 0;
    l.needsSync = true;
}

// Pending blanks are written first, so they stay with the text before this paragraph.
void Content::openParagraph() {
    flushSpace();
    const std::size_t index = m_levels.size();
    // index is the nesting level in m_levels (0 for a body paragraph), so a parked paragraph is
    // continued only by the next paragraph at the same level. Its open spans and headingDone carry
    // over, so no second heading mark appears.
    if (!m_joined.empty() && m_joined.back().index == index) {
        // The paragraph before lost its mark: this one continues its line.
        Level l = std::move(m_joined.back());
        m_joined.pop_back();
        l.start = m_out.size();
        m_out.append(l.saved);
        l.saved.clear();
        l.depth = m_depth;
        l.runDepth = 0;
        l.paragraphStyle = m_defaultParagraph;
        l.runStyle = nullptr;
        l.direct = RunProps();
        l.ownOutline = -1;
        l.markDeleted = false;
        l.propsDirty = l.needsSync = true;
        m_levels.push_back(std::move(l));
        return;
    }
    Level l;
    l.start = m_out.size();
    l.depth = m_depth;
    l.index = index;
    l.paragraphStyle = m_defaultParagraph;
    // Notes never get a heading mark, so the heading check is marked done from the start.
    l.headingDone = m_mode == Mode::Notes;
    m_levels.push_back(std::move(l));
}

void Content::closeParagraph() {
    // Nested paragraphs that were parked with a deleted mark and never continued are finished
    // first, before this level ends.
    finishJoinedAbove(m_levels.size());
    Level& l = m_levels.back();
    // A deleted paragraph mark: the paragraph's text is cut from m_out into saved and the level is
    // parked in m_joined, without closing its spans, until a paragraph at the same level continues
    // it.
    if (l.markDeleted) {
        flushSpace();
        l.saved = m_out.mid(l.start);
        m_out.truncate(l.start);
        m_joined.push_back(std::move(l));
        m_levels.pop_back();
        return;
    }
    closeLevel();
}

// Writes the innermost open paragraph as finished: a line of the body, or a paragraph of a note;
// a paragraph inside another (a text box) goes after the one that anchors it.
void Content::closeLevel() {
    Level& l = m_levels.back();
    closeSpans(l);
    flushSpace();
    // In Body mode every paragraph, empty or not, ends a line with CRLF. In Notes mode a paragraph
    // of only blanks is dropped and every other one is preceded by the note-paragraph mark.
    if (m_mode == Mode::Body) {
        m_out.append("\r\n", 2);
    } else {
        const bool blank =
            std::all_of(m_out.constData() + l.start, m_out.constData() + m_out.size(), isSpace);
        if (blank) {
            m_out.truncate(l.start);
        } else {
            const Mark m = utf8(marks::kNoteParagraph);
            m_out.insert(l.start, m.bytes, 3);
        }
    }
    m_out.append(l.after);
    // A nested paragraph's finished text, with its own after text, is moved out of m_out into the
    // parent's after, so it appears after the parent's line.
    if (m_levels.size() > 1) {
        Level& parent = m_levels[m_levels.size() - 2];
        parent.after.append(m_out.constData() + l.start, m_out.size() - l.start);
        m_out.truncate(l.start);
    }
    m_levels.pop_back();
}

// Paragraphs at or above `index` still waiting for the one that would continue them: none will come.
void Content::finishJoinedAbove(std::size_t index) {
    // Parked paragraphs are stacked with rising index, so all those at or above index are at the
    // back of m_joined.
    if (m_joined.empty() || m_joined.back().index < index)
        return;
    // The white space waiting belongs to the paragraph being closed, not to these.
    std::string space;
    // m_space is set aside so that closeLevel's flush cannot write the blanks pending for the
    // paragraph being closed into these parked ones.
    space.swap(m_space);
    while (!m_joined.empty() && m_joined.back().index >= index) {
        Level l = std::move(m_joined.back());
        m_joined.pop_back();
        l.start = m_out.size();
        m_out.append(l.saved);
        l.saved.clear();
        m_levels.push_back(std::move(l));
        closeLevel();
    }
    m_space.swap(space);
}

// Paragraphs still parked inside the note are finished first. Pending blanks are dropped, since
// they would trail the note.
void Content::endNote() {
    finishJoinedAbove(0);
    m_inNote = false;
    m_space.clear();
    // Each paragraph came with a paragraph mark before it; the first needs none, nor the space
    // that usually follows the note's number.
    qsizetype from = 0;
    const Mark m = utf8(marks::kNoteParagraph);
    // The note's first paragraph mark and the blanks after it are skipped; a note left empty after
    // that is not stored at all.
    if (m_out.size() >= 3 && std::memcmp(m_out.constData(), m.bytes, 3) == 0)
        from = 3;
    while (from < m_out.size() && isSpace(m_out[from]))
        ++from;
    if (from < m_out.size()) {
        auto& map = m_noteIsEndnote ? m_notesOut.endnotes : m_notesOut.footnotes;
        // emplace keeps the first note stored under an id; a later note with the same id is not
        // stored.
        map.emplace(m_noteId, m_out.mid(from));
    }
    m_out.clear();
}

void Content::noteReference(bool endnote, const Attributes& a) {
    if (!m_notes)
        return;
    // Footnote and endnote ids are kept apart by the "f" and "e" prefixes, so footnote 1 and
    // endnote 1 can both appear once each. An id with no stored text writes nothing.
    const auto& map = endnote ? m_notes->endnotes : m_notes->footnotes;
    const std::string id(a.get(AttrId));
    const auto it = map.find(id);
    // Each note stands once, at its first reference.
    if (it == map.end() || !m_usedNotes.insert((endnote ? "e" : "f") + id).second)
        return;
    // The note is written inside the current spans, without synchronising them.
    flushSpace();
    appendMark(m_out, marks::kNoteOpen);
    m_out.append(it->second);
    appendMark(m_out, marks::kNoteClose);
}

// Closes every paragraph still open at the end of input, after first finishing the parked ones, so
// that each level gets its line end.
void Content::finish() {
    finishJoinedAbove(0);
    while (!m_levels.empty())
        closeLevel();
}

// ---- symbols ----

namespace {

// The Adobe Symbol encoding from 0x20 to 0xFF (0: nothing to show).
constexpr char16_t kSymbolFont[224] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, 0x0028, 0x0029, 0x2217, 0x002B, 0x002C,
    0x2212, 0x002E, 0x002F, 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039,
    0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6,
    0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, 0x03A0, 0x0398, 0x03A1, 0x03A3,
    0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, 0x203E,
    0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC,
    0x03BD, 0x03BF, 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6,
    0x007B, 0x007C, 0x007D, 0x223C, 0,
    // 0x80..0x9F: unused
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // 0xA0..
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190,
    0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260,
    0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205,
    0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, 0x2220, 0x2207, 0x00AE, 0x00A9,
    0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, 0x25CA,
    0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8,
    0x23A9, 0x23AA, 0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6,
    0x23AB, 0x23AC, 0x23AD, 0};

// Wingdings codes with a Unicode equivalent (code, character).
constexpr std::pair<uint8_t, char32_t> kWingdings[] = {
    {0x20, 0x0020},  {0x21, 0x1F589}, {0x22, 0x2702},  {0x23, 0x2701},  {0x24, 0x1F453}, {0x25, 0x1F56D},
    {0x26, 0x1F56E}, {0x27, 0x1F56F}, {0x28, 0x1F57F}, {0x29, 0x2706},  {0x2A, 0x1F582}, {0x2B, 0x1F583},
    {0x2C, 0x1F4EA}, {0x2D, 0x1F4EB}, {0x2E, 0x1F4EC}, {0x2F, 0x1F4ED}, {0x30, 0x1F4C1}, {0x31, 0x1F4C2},
    {0x32, 0x1F4C4}, {0x33, 0x1F5CF}, {0x34, 0x1F5D0}, {0x35, 0x1F5C4}, {0x36, 0x231B},  {0x37, 0x1F5AE},
    {0x38, 0x1F5B0}, {0x39, 0x1F5B2}, {0x3A, 0x1F5B3}, {0x3B, 0x1F5B4}, {0x3C, 0x1F5AB}, {0x3D, 0x1F5AC},
    {0x3E, 0x2707},  {0x3F, 0x270D},  {0x40, 0x1F58E}, {0x41, 0x270C},  {0x42, 0x1F44C}, {0x43, 0x1F44D},
    {0x44, 0x1F44E}, {0x45, 0x261C},  {0x46, 0x261E},  {0x47, 0x261D},  {0x48, 0x261F},  {0x49, 0x1F590},
    {0x4A, 0x263A},  {0x4B, 0x1F610}, {0x4C, 0x2639},  {0x4D, 0x1F4A3}, {0x4E, 0x2620},  {0x4F, 0x1F3F3},
    {0x50, 0x1F3F1}, {0x51, 0x2708},  {0x52, 0x263C},  {0x53, 0x1F4A7}, {0x54, 0x2744},  {0x55, 0x1F546},
    {0x56, 0x271E},  {0x57, 0x1F548}, {0x58, 0x2720},  {0x59, 0x2721},  {0x5A, 0x262A},  {0x5B, 0x262F},
    {0x5C, 0x0950},  {0x5D, 0x2638},  {0x5E, 0x2648},  {0x5F, 0x2649},  {0x60, 0x264A},  {0x61, 0x264B},
    {0x62, 0x264C},  {0x63, 0x264D},  {0x64, 0x264E},  {0x65, 0x264F},  {0x66, 0x2650},  {0x67, 0x2651},
    {0x68, 0x2652},  {0x69, 0x2653},  {0x6A, 0x1F670}, {0x6B, 0x1F675}, {0x6C, 0x25CF},  {0x6D, 0x1F53E},
    {0x6E, 0x25A0},  {0x6F, 0x25A1},  {0x70, 0x1F790}, {0x71, 0x2751},  {0x72, 0x2752},  {0x73, 0x2B27},
    {0x74, 0x29EB},  {0x75, 0x25C6},  {0x76, 0x2756},  {0x77, 0x2B25},  {0x78, 0x2327},  {0x79, 0x2BB9},
    {0x7A, 0x2318},  {0x7B, 0x1F3F5}, {0x7C, 0x1F3F6}, {0x7D, 0x1F676}, {0x7E, 0x1F677}, {0x80, 0x24EA},
    {0x81, 0x2460},  {0x82, 0x2461},  {0x83, 0x2462},  {0x84, 0x2463},  {0x85, 0x2464},  {0x86, 0x2465},
    {0x87, 0x2466},  {0x88, 0x2467},  {0x89, 0x2468},  {0x8A, 0x2469},  {0x8B, 0x24FF},  {0x8C, 0x2776},
    {0x8D, 0x2777},  {0x8E, 0x2778},  {0x8F, 0x2779},  {0x90, 0x277A},  {0x91, 0x277B},  {0x92, 0x277C},
    {0x93, 0x277D},  {0x94, 0x277E},  {0x95, 0x277F},  {0x9E, 0x00B7},  {0x9F, 0x2022},  {0xA0, 0x25AA},
    {0xA1, 0x25CB},  {0xA4, 0x25C9},  {0xA5, 0x25CE},  {0xA7, 0x25AA},  {0xA8, 0x25FB},  {0xAA, 0x2726},
    {0xAB, 0x2605},  {0xAC, 0x2736},  {0xAD, 0x2734},  {0xAE, 0x2739},  {0xAF, 0x2735},  {0xB1, 0x2316},
    {0xB2, 0x27E1},  {0xB3, 0x2311},  {0xB5, 0x272A},  {0xB6, 0x2730},  {0xB7, 0x1F550}, {0xB8, 0x1F551},
    {0xB9, 0x1F552}, {0xBA, 0x1F553}, {0xBB, 0x1F554}, {0xBC, 0x1F555}, {0xBD, 0x1F556}, {0xBE, 0x1F557},
    {0xBF, 0x1F558}, {0xC0, 0x1F559}, {0xC1, 0x1F55A}, {0xC2, 0x1F55B}, {0xD5, 0x232B},  {0xD6, 0x2326},
    {0xD8, 0x27A2},  {0xDF, 0x2B60},  {0xE0, 0x2B62},  {0xE1, 0x2B61},  {0xE2, 0x2B63},  {0xE8, 0x2794},
    {0xEF, 0x21E6},  {0xF0, 0x21E8},  {0xF1, 0x21E7},  {0xF2, 0x21E9},  {0xF3, 0x2B04},  {0xF4, 0x21F3},
    {0xF9, 0x25AD},  {0xFA, 0x25AB},  {0xFB, 0x2717},  {0xFC, 0x2713},  {0xFD, 0x2612},  {0xFE, 0x2611},
};

// Refuses C0 and C1 controls, surrogates, the noncharacters U+FDD0..U+FDEF (the marks' own range),
// any code point ending in FFFE or FFFF (0x1FFFE & 0xFFFE == 0xFFFE) and anything above U+10FFFF.
bool showable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE || c > 0x10FFFF)
        return false;
    return true;
}

} // namespace

// Returns 0, meaning nothing is written, for any code that cannot be shown.
char32_t symbolCharacter(std::string_view font, std::string_view code) {
    // char must be one to six hex digits; any other character in it gives 0.
    if (code.empty() || code.size() > 6)
        return 0;
    char32_t c = 0;
    for (const char h : code) {
        int d;
        if (h >= '0' && h <= '9')
            d = h - '0';
        else if (h >= 'a' && h <= 'f')
            d = h - 'a' + 10;
        else if (h >= 'A' && h <= 'F')
            d = h - 'A' + 10;
        else
            return 0;
        c = c * 16 + char32_t(d);
    }
    // Symbol fonts give their characters either in the private-use range F020..F0FF or at the low
    // codes themselves.
    const char32_t low = c >= 0xF000 && c <= 0xF0FF ? c - 0xF000 : c <= 0xFF ? c : 0x10000;
    // low is 0x10000 when the code is neither F000..F0FF nor at most 0xFF, so this branch only
    // handles font codes. "Symbol", char "F041" gives low 0x41 and entry 0x21 of the table; an
    // entry of 0 returns 0 with no further fallback.
    if (low <= 0xFF) {
        // The table covers 0x20..0xFF at index low - 0x20; codes below 0x20, including F000..F01F,
        // show nothing.
        if (equalsIgnoringCase(font, "Symbol")) {
            if (low < 0x20)
                return 0;
            return kSymbolFont[low - 0x20];
        }
        // A Wingdings code missing from the list goes on to the general rules below.
        if (equalsIgnoringCase(font, "Wingdings")) {
            for (const auto& [w, u] : kWingdings) {
                if (w == low)
                    return u;
            }
        }
        // For another font the private-use form is read as the low code itself: char "F0E9" in an
        // ordinary font gives U+00E9 if showable.
        if (c >= 0xF000)
            return showable(low) ? low : 0;
    }
    // A plain code such as "2022" is taken as that code point; private-use U+E000..U+F8FF is
    // refused, because without its font it would show nothing meaningful.
    return showable(c) && !(c >= 0xE000 && c <= 0xF8FF) ? c : 0;
}

} // namespace qs::docx
