#include "docxscanner.h"

#include "docxcontent.h"

#include <QByteArrayView>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// What the scanner accepts, and why each rule is there. The XML walk (QXmlStreamReader) decides
// what a part means; the scanner only reads parts on which it is certain to agree with it:
//  - UTF-8 throughout (an optional byte-order mark, no other declared encoding), no character
//    XML forbids (control characters other than tab, LF and CR; U+FFFE, U+FFFF);
//  - an XML declaration only in its plain form (version 1.0, encoding UTF-8, standalone);
//  - no document type declaration nor any other "<!" construct than comments and CDATA;
//  - names in ASCII only, with at most one prefix; every prefix declared; namespace
//    declarations whose value holds no reference and no white space but blanks;
//  - character references to characters XML allows and the five predefined entities;
//  - no "]]>" in text, written or made by references (the walk refuses some of these).
//  - the attribute values the rules read (w:val, w:id, ...) written plainly, with no reference
//    and no white space the walk would turn into blanks.
// What the elements and text mean is decided by docx::Content, which both readers feed alike.

namespace qs {

namespace {

constexpr std::string_view kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kCompatibilityNs = "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view kXmlNs = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNs = "http://www.w3.org/2000/xmlns/";

// Longer names and more attributes than any word processor writes; past them the walk reads
// the part (it treats very long names in its own way).
constexpr std::ptrdiff_t kMaxName = 1000;
constexpr std::size_t kMaxAttributes = 256;
constexpr std::size_t kMaxDeclarations = 4096;

enum CharClass : uint8_t {
    NameStart = 1,
    NameChar = 2,
    Space = 4,
    EndsDoubleQuoted = 8,  // ends a stretch of an attribute value in double quotes
    EndsSingleQuoted = 16, // ... in single quotes
    EndsText = 32,         // ends a stretch of plain text
    Refused = 64,          // a control character XML does not allow
};

constexpr std::array<uint8_t, 256> makeClasses() {
    std::array<uint8_t, 256> t{};
    for (int c = 'A'; c <= 'Z'; ++c)
        t[c] = NameStart | NameChar;
    for (int c = 'a'; c <= 'z'; ++c)
        t[c] = NameStart | NameChar;
    t['_'] = NameStart | NameChar;
    for (int c = '0'; c <= '9'; ++c)
        t[c] = NameChar;
    t['.'] = NameChar;
    t['-'] = NameChar;
    t[' '] = Space;
    t['\t'] = Space;
    t['\n'] = Space;
    t['\r'] = Space;
    t['"'] |= EndsDoubleQuoted;
    t['\''] |= EndsSingleQuoted;
    for (int c : {'<', '&'})
        t[c] |= EndsDoubleQuoted | EndsSingleQuoted;
    for (int c : {'<', '&', '>', '\r', '\n'})
        t[c] |= EndsText;
    for (int c = 0; c < 0x20; ++c) {
        if (c != '\t' && c != '\n' && c != '\r')
            t[c] = Refused;
    }
    return t;
}
constexpr std::array<uint8_t, 256> kClass = makeClasses();

inline uint8_t charClass(char c) {
    return kClass[uint8_t(c)];
}

// The first byte in [p, end) that ends a stretch of plain text: '<', '&', '>', CR or LF.
const char* findTextStop(const char* p, const char* end) {
    while (p < end && !(charClass(*p) & EndsText))
        ++p;
    return p;
}

// Names are short: a loop beats a call to memcmp.
Q_ALWAYS_INLINE bool sameBytes(const char* a, const char* b, std::ptrdiff_t n) {
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

struct Bytes {
    const char* data = nullptr;
    std::ptrdiff_t size = 0;

    bool empty() const { return size == 0; }
    bool operator==(std::string_view s) const {
        return size == std::ptrdiff_t(s.size()) && sameBytes(data, s.data(), size);
    }
    bool operator==(const Bytes& o) const { return size == o.size && sameBytes(data, o.data, size); }
};

using docx::Element;
using docx::Ns;

struct Declaration {
    Bytes prefix; // empty: the default namespace
    Bytes uri;
    Ns ns = Ns::Other;
};

struct OpenElement {
    Bytes qualifiedName;
    Element role = Element::Other;
    std::size_t declarationsBefore = 0;
};

// A start tag read recently, for Scanner::startTagInContent.
struct RecentTag {
    const char* bytes = nullptr;
    std::ptrdiff_t size = 0;
    std::ptrdiff_t nameSize = 0;
    Element role = Element::Other;
    bool empty = false;
    // The attribute values the rules read, as places in the tag's bytes.
    uint8_t present = 0;
    uint8_t valueOffset[docx::kAttrCount] = {};
    uint8_t valueSize[docx::kAttrCount] = {};
    uint64_t generation = 0; // 0: none
};
constexpr int kRecentTagBits = 6;
constexpr std::ptrdiff_t kMaxRecentTag = 256;

struct Attribute {
    Bytes prefix;
    Bytes local;
    Bytes uri;
    Bytes value;
    bool plain = true; // the value is its own bytes
    Ns ns = Ns::Other;
};

class Scanner {
public:
    Scanner(const char* begin, const char* end, docx::Content& sink) : m_p(begin), m_end(end), m_sink(sink) {}

    bool run() {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        if (m_end - m_p < 4)
            return false;

        return docxCharactersValid(m_p, m_end) && scanDocument();
    }

private:
    bool scanDocument() {
        m_declarations.push_back({{"xml", 3}, {kXmlNs.data(), std::ptrdiff_t(kXmlNs.size())}, Ns::Other});

        if (startsWith("<?xml") && m_end - m_p > 5 && (charClass(m_p[5]) & Space)) {
            if (!xmlDeclaration())
                return false;
        }
        bool sawRoot = false;
        for (;;) {
            skipSpace();
            if (m_p == m_end)
                break;
            if (*m_p != '<' || m_end - m_p < 2)
                return false;
            if (m_p[1] == '?') {
                if (!processingInstruction())
                    return false;
            } else if (m_p[1] == '!') {
                if (!comment())
                    return false;
            } else {
                if (sawRoot || !rootElement())
                    return false;
                sawRoot = true;
            }
        }
        if (!sawRoot)
            return false;
        m_sink.finish();
        return true;
    }

    // ---- reading ----

    bool startsWith(std::string_view s) const {
        return m_end - m_p >= std::ptrdiff_t(s.size()) && std::memcmp(m_p, s.data(), s.size()) == 0;
    }

    Q_ALWAYS_INLINE bool skipSpace() {
        const char* start = m_p;
        while (m_p < m_end && (charClass(*m_p) & Space))
            ++m_p;
        return m_p != start;
    }

    Q_ALWAYS_INLINE bool expect(char c) {
        if (m_p < m_end && *m_p == c) {
            ++m_p;
            return true;
        }
        return false;
    }

    // An ASCII name without a colon.
    Q_ALWAYS_INLINE bool name(Bytes* out) {
        const char* start = m_p;
        if (m_p >= m_end || !(charClass(*m_p) & NameStart))
            return false;
        ++m_p;
        while (m_p < m_end && (charClass(*m_p) & NameChar))
            ++m_p;
        *out = {start, m_p - start};
        return out->size <= kMaxName;
    }

    // A name with at most one prefix; `qualified` is the whole of it.
    Q_ALWAYS_INLINE bool qualifiedName(Bytes* prefix, Bytes* local, Bytes* qualified) {
        const char* start = m_p;
        Bytes first;
        if (!name(&first))
            return false;
        if (m_p < m_end && *m_p == ':') {
            ++m_p;
            if (!name(local))
                return false;
            *prefix = first;
        } else {
            *prefix = {};
            *local = first;
        }
        if (m_p < m_end && *m_p == ':')
            return false;
        *qualified = {start, m_p - start};
        return qualified->size <= kMaxName;
    }

    // "&...;" at m_p: a character reference or a predefined entity, as a code point.
    bool reference(uint32_t* cp) {
        ++m_p; // '&'
        if (m_p < m_end && *m_p == '#') {
            ++m_p;
            const bool hex = m_p < m_end && *m_p == 'x';
            if (hex)
                ++m_p;
            uint64_t v = 0;
            int digits = 0;
            for (; m_p < m_end && digits <= 10; ++m_p, ++digits) {
                const char c = *m_p;
                int d;
                if (c >= '0' && c <= '9')
                    d = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    d = c - 'A' + 10;
                else
                    break;
                v = v * (hex ? 16 : 10) + uint64_t(d);
            }
            if (digits == 0 || digits > 10 || !expect(';'))
                return false;
            if (!(v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) ||
                  (v >= 0xE000 && v <= 0xFFFD) || (v >= 0x10000 && v <= 0x10FFFF)))
                return false;
            *cp = uint32_t(v);
            return true;
        }
        Bytes n;
        if (!name(&n) || !expect(';'))
            return false;
        if (n == "lt")
            *cp = '<';
        else if (n == "gt")
            *cp = '>';
        else if (n == "amp")
            *cp = '&';
        else if (n == "apos")
            *cp = '\'';
        else if (n == "quot")
            *cp = '"';
        else
            return false;
        return true;
    }

    // A quoted attribute value at m_p. Its characters have been checked already; what is left
    // is that it holds no '<' and only sound references. `raw` asks for a value that is its own
    // bytes (no reference, no white space that the reader would turn into blanks).
    bool attributeValue(Bytes* raw, Attribute* captured = nullptr) {
        if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
            return false;
        const char quote = *m_p++;
        const uint8_t ends = quote == '"' ? EndsDoubleQuoted : EndsSingleQuoted;
        const char* start = m_p;
        bool plain = true;
        for (;;) {
            const char* stretch = m_p;
            while (m_p < m_end && !(charClass(*m_p) & ends))
                ++m_p;
            if (std::find_if(stretch, m_p, [](char c) { return c == '\t' || c == '\n' || c == '\r'; }) !=
                m_p) {
                if (raw)
                    return false;
                plain = false;
            }
            if (m_p >= m_end || *m_p != '&')
                break;
            if (raw)
                return false;
            plain = false;
            uint32_t cp;
            if (!reference(&cp))
                return false;
        }
        if (m_p >= m_end || *m_p != quote)
            return false;
        if (raw)
            *raw = {start, m_p - start};
        if (captured) {
            captured->value = {start, m_p - start};
            captured->plain = plain;
        }
        ++m_p;
        return true;
    }

    bool xmlDeclaration() {
        m_p += 5;
        skipSpace();
        if (!startsWith("version"))
            return false;
        m_p += 7;
        auto value = [&](Bytes* v) {
            skipSpace();
            if (!expect('='))
                return false;
            skipSpace();
            return attributeValue(v);
        };
        Bytes v;
        if (!value(&v) || !(v == "1.0"))
            return false;
        bool sawEncoding = false;
        bool sawStandalone = false;
        for (;;) {
            const bool space = skipSpace();
            if (startsWith("?>")) {
                m_p += 2;
                return true;
            }
            if (!space)
                return false;
            if (!sawEncoding && !sawStandalone && startsWith("encoding")) {
                m_p += 8;
                if (!value(&v) || v.size != 5)
                    return false;
                for (int i = 0; i < 5; ++i) {
                    const char c = v.data[i];
                    const char lower = c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
                    if (lower != "utf-8"[i])
                        return false;
                }
                sawEncoding = true;
            } else if (!sawStandalone && startsWith("standalone")) {
                m_p += 10;
                if (!value(&v) || !(v == "yes" || v == "no"))
                    return false;
                sawStandalone = true;
            } else {
                return false;
            }
        }
    }

    bool processingInstruction() {
        m_p += 2; // "<?"
        Bytes target;
        if (!name(&target))
            return false;
        if (target.size == 3 && (target.data[0] | 0x20) == 'x' && (target.data[1] | 0x20) == 'm' &&
            (target.data[2] | 0x20) == 'l')
            return false;
        if (startsWith("?>")) {
            m_p += 2;
            return true;
        }
        if (!skipSpace())
            return false;
        const void* found = memmem(m_p, std::size_t(m_end - m_p), "?>", 2);
        if (!found)
            return false;
        m_p = static_cast<const char*>(found) + 2;
        return true;
    }

    bool comment() {
        if (!startsWith("<!--"))
            return false;
        m_p += 4;
        const void* found = memmem(m_p, std::size_t(m_end - m_p), "--", 2);
        if (!found)
            return false;
        m_p = static_cast<const char*>(found) + 2;
        return expect('>');
    }

    bool cdata() {
        m_p += 9; // "<![CDATA["
        const void* found = memmem(m_p, std::size_t(m_end - m_p), "]]>", 3);
        if (!found)
            return false;
        const char* stop = static_cast<const char*>(found);
        // Line ends read as LF, as in text.
        while (m_p < stop) {
            const char* cr = static_cast<const char*>(std::memchr(m_p, '\r', std::size_t(stop - m_p)));
            const char* upTo = cr ? cr : stop;
            m_sink.text(m_p, std::size_t(upTo - m_p));
            m_p = upTo;
            if (cr) {
                m_sink.text("\n", 1);
                ++m_p;
                if (m_p < stop && *m_p == '\n')
                    ++m_p;
            }
        }
        m_p = stop + 3;
        return true;
    }

    // ---- elements ----

    // The declaration in scope for a prefix (the empty prefix: the default namespace); null
    // when there is none.
    Q_ALWAYS_INLINE const Declaration* lookup(Bytes prefix) {
        if (m_cacheGeneration == m_generation && m_cachePrefix == prefix)
            return m_cacheHit;
        const Declaration* hit = nullptr;
        for (auto it = m_declarations.rbegin(); it != m_declarations.rend(); ++it) {
            if (it->prefix == prefix) {
                hit = &*it;
                break;
            }
        }
        m_cacheGeneration = m_generation;
        m_cachePrefix = prefix;
        m_cacheHit = hit;
        return hit;
    }

    void popDeclarations(std::size_t size) {
        if (m_declarations.size() != size) {
            m_declarations.resize(size);
            ++m_generation;
        }
    }

    // A start tag at m_p ('<' followed by a name), read and its names resolved; the walk has not
    // seen it yet (enterElement). `empty` tells whether it also closes the element.
    bool readStartTag(OpenElement* element, bool* empty, docx::Attributes* values) {
        ++m_p; // '<'
        Bytes prefix, local;
        if (!qualifiedName(&prefix, &local, &element->qualifiedName))
            return false;
        element->declarationsBefore = m_declarations.size();
        std::size_t attributeCount = 0;
        for (;;) {
            const bool space = skipSpace();
            if (m_p >= m_end)
                return false;
            if (*m_p == '>') {
                ++m_p;
                *empty = false;
                break;
            }
            if (*m_p == '/') {
                ++m_p;
                if (!expect('>'))
                    return false;
                *empty = true;
                break;
            }
            if (!space)
                return false;
            Attribute a;
            Bytes qualified;
            if (!qualifiedName(&a.prefix, &a.local, &qualified))
                return false;
            skipSpace();
            if (!expect('='))
                return false;
            skipSpace();
            const bool defaultDeclaration = a.prefix.empty() && a.local == "xmlns";
            if (defaultDeclaration || a.prefix == "xmlns") {
                Declaration d;
                if (!attributeValue(&d.uri))
                    return false;
                if (!defaultDeclaration) {
                    d.prefix = a.local;
                    if (d.prefix == "xml" || d.prefix == "xmlns" || d.uri.empty())
                        return false;
                }
                if (d.uri == kXmlNs || d.uri == kXmlnsNs)
                    return false;
                // A prefix declared twice in one tag: the reader keeps the last; not ours to mimic.
                for (std::size_t i = element->declarationsBefore; i < m_declarations.size(); ++i) {
                    if (m_declarations[i].prefix == d.prefix)
                        return false;
                }
                if (m_declarations.size() >= kMaxDeclarations)
                    return false;
                d.ns = d.uri == kWordNs            ? Ns::Word
                       : d.uri == kCompatibilityNs ? Ns::Compatibility
                                                   : Ns::Other;
                m_declarations.push_back(d);
                ++m_generation;
            } else {
                if (attributeCount == kMaxAttributes || !attributeValue(nullptr, &a))
                    return false;
                m_attributes[attributeCount++] = a;
            }
        }

        // Names are resolved once the whole tag has been read, with its own declarations.
        Ns ns = Ns::Other;
        if (const Declaration* d = lookup(prefix))
            ns = d->ns;
        else if (!prefix.empty())
            return false;
        for (std::size_t i = 0; i < attributeCount; ++i) {
            Attribute& a = m_attributes[i];
            if (!a.prefix.empty()) {
                const Declaration* d = lookup(a.prefix);
                if (!d)
                    return false;
                a.uri = d->uri;
                a.ns = d->ns;
            }
            for (std::size_t j = 0; j < i; ++j) {
                if (m_attributes[j].local == a.local && m_attributes[j].uri == a.uri)
                    return false;
            }
        }

        element->role = docx::elementOf(ns, std::string_view(local.data, std::size_t(local.size)));
        if (docx::needsAttributes(element->role)) {
            for (std::size_t i = 0; i < attributeCount; ++i) {
                const Attribute& a = m_attributes[i];
                const int key = docx::attributeOf(a.ns, !a.prefix.empty(),
                                                  std::string_view(a.local.data, std::size_t(a.local.size)));
                if (key < 0)
                    continue;
                // A value the walk would rewrite (references, line ends, tabs): the walk reads the part.
                if (!a.plain)
                    return false;
                values->set(key, std::string_view(a.value.data, std::size_t(a.value.size)));
            }
        }
        return true;
    }

    // The walk's steps for a start tag just read.
    bool enterElement(const OpenElement& element, bool empty, const docx::Attributes& values) {
        m_sink.start(element.role, values);
        if (empty) {
            popDeclarations(element.declarationsBefore);
            m_sink.end(element.role);
            return true;
        }
        m_open.push_back(element);
        return true;
    }

    bool startTag() {
        OpenElement element;
        bool empty;
        docx::Attributes values;
        return readStartTag(&element, &empty, &values) && enterElement(element, empty, values);
    }

    // A start tag inside the root. Word processors write the same few tags over and over, so a
    // tag that is byte for byte one read recently, with the same declarations in scope, is taken
    // as read: reading it again could only give the same names, role and verdict.
    bool startTagInContent() {
        if (m_end - m_p < 5)
            return startTag();
        uint32_t key;
        std::memcpy(&key, m_p + 1, 4);
        RecentTag& recent = m_recentTags[(key * 2654435761u) >> (32 - kRecentTagBits)];
        if (recent.generation == m_generation && m_end - m_p >= recent.size &&
            std::memcmp(m_p, recent.bytes, std::size_t(recent.size)) == 0) {
            const OpenElement element{{m_p + 1, recent.nameSize}, recent.role, m_declarations.size()};
            docx::Attributes values;
            for (int k = 0; k < docx::kAttrCount; ++k) {
                if (recent.present & (1u << k))
                    values.set(k, std::string_view(m_p + recent.valueOffset[k], recent.valueSize[k]));
            }
            m_p += recent.size;
            return enterElement(element, recent.empty, values);
        }
        const char* start = m_p;
        const uint64_t generation = m_generation;
        OpenElement element;
        bool empty;
        docx::Attributes values;
        if (!readStartTag(&element, &empty, &values))
            return false;
        // Only a tag that declares nothing: one that does changes what its names mean.
        if (m_generation == generation && m_p - start <= kMaxRecentTag) {
            recent.bytes = start;
            recent.size = m_p - start;
            recent.nameSize = element.qualifiedName.size;
            recent.role = element.role;
            recent.empty = empty;
            recent.generation = generation;
            recent.present = values.present;
            for (int k = 0; k < docx::kAttrCount; ++k) {
                if (values.present & (1u << k)) {
                    recent.valueOffset[k] = uint8_t(values.values[k].data() - start);
                    recent.valueSize[k] = uint8_t(values.values[k].size());
                }
            }
        }
        return enterElement(element, empty, values);
    }

    // An end tag at m_p ("</"). True when it closes the element open last.
    bool endTag() {
        m_p += 2;
        if (m_open.empty())
            return false;
        // The name must be the open element's name: compared in place, then it must end there.
        const Bytes open = m_open.back().qualifiedName;
        if (m_end - m_p < open.size || !sameBytes(m_p, open.data, open.size))
            return false;
        m_p += open.size;
        if (m_p < m_end && ((charClass(*m_p) & NameChar) || *m_p == ':'))
            return false;
        skipSpace();
        if (!expect('>'))
            return false;
        const OpenElement element = m_open.back();
        m_open.pop_back();
        popDeclarations(element.declarationsBefore);
        m_sink.end(element.role);
        return true;
    }

    // The root element and everything in it.
    bool rootElement() {
        if (!(charClass(m_p[1]) & NameStart) || !startTag())
            return false;
        // Trailing ']' of the text read since the last markup, to refuse "]]>" (at most 2 counted).
        int brackets = 0;
        while (!m_open.empty()) {
            if (m_p >= m_end)
                return false;
            const char c = *m_p;
            if (c == '<') {
                brackets = 0;
                if (m_end - m_p < 2)
                    return false;
                const char next = m_p[1];
                bool ok;
                if (next == '/') {
                    ok = endTag();
                } else if (next == '!') {
                    if (startsWith("<![CDATA["))
                        ok = cdata();
                    else
                        ok = comment();
                } else if (next == '?') {
                    ok = processingInstruction();
                } else if (charClass(next) & NameStart) {
                    ok = startTagInContent();
                } else {
                    ok = false;
                }
                if (!ok)
                    return false;
            } else if (c == '&') {
                uint32_t cp;
                if (!reference(&cp))
                    return false;
                emitCodePoint(cp);
                brackets = cp == ']' ? qMin(2, brackets + 1) : 0;
            } else if (c == '>') {
                if (brackets >= 2)
                    return false;
                m_sink.plainText(">", 1);
                brackets = 0;
                ++m_p;
            } else if (c == '\r' || c == '\n') {
                // CR LF and a lone CR are read as LF.
                m_sink.text("\n", 1);
                ++m_p;
                if (c == '\r' && m_p < m_end && *m_p == '\n')
                    ++m_p;
                brackets = 0;
            } else {
                const char* start = m_p;
                m_p = findTextStop(m_p, m_end);
                const std::ptrdiff_t n = m_p - start;
                m_sink.plainText(start, std::size_t(n));
                int trailing = 0;
                while (trailing < 2 && trailing < n && start[n - 1 - trailing] == ']')
                    ++trailing;
                brackets = trailing == n ? qMin(2, brackets + int(n)) : trailing;
            }
        }
        return true;
    }

    void emitCodePoint(uint32_t cp) {
        char b[4];
        int n;
        if (cp < 0x80) {
            b[0] = char(cp);
            n = 1;
        } else if (cp < 0x800) {
            b[0] = char(0xC0 | (cp >> 6));
            b[1] = char(0x80 | (cp & 0x3F));
            n = 2;
        } else if (cp < 0x10000) {
            b[0] = char(0xE0 | (cp >> 12));
            b[1] = char(0x80 | ((cp >> 6) & 0x3F));
            b[2] = char(0x80 | (cp & 0x3F));
            n = 3;
        } else {
            b[0] = char(0xF0 | (cp >> 18));
            b[1] = char(0x80 | ((cp >> 12) & 0x3F));
            b[2] = char(0x80 | ((cp >> 6) & 0x3F));
            b[3] = char(0x80 | (cp & 0x3F));
            n = 4;
        }
        if (cp == '\r' || cp == '\n')
            m_sink.text(b, std::size_t(n));
        else
            m_sink.plainText(b, std::size_t(n));
    }

    const char* m_p;
    const char* m_end;
    docx::Content& m_sink;

    std::vector<Declaration> m_declarations;
    std::vector<OpenElement> m_open;
    std::array<Attribute, kMaxAttributes> m_attributes;
    std::array<RecentTag, 1 << kRecentTagBits> m_recentTags{};
    // Changes whenever the declarations in scope change; what was worked out from them is good
    // while it stays the same.
    uint64_t m_generation = 1;
    uint64_t m_cacheGeneration = 0;
    Bytes m_cachePrefix;
    const Declaration* m_cacheHit = nullptr;
};

} // namespace

bool docxCharactersValid(const char* begin, const char* end) {
    const QByteArrayView part(begin, end - begin);
    if (!part.isValidUtf8())
        return false;
    // One pass for the control characters and the non-characters U+FFFE and U+FFFF (EF BF BE,
    // EF BF BF), which XML does not allow either.
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char c = part[i];
        if (charClass(c) & Refused)
            return false;
        if (c == '\xEF' && i + 2 < part.size() && part[i + 1] == '\xBF' &&
            (part[i + 2] == '\xBE' || part[i + 2] == '\xBF'))
            return false;
    }
    return true;
}

bool scanDocxPart(const QByteArray& xml, docx::Content& sink) {
    Scanner scanner(xml.constData(), xml.constData() + xml.size(), sink);
    return scanner.run();
}

bool scanDocxBody(const QByteArray& documentXml, ScannedText* out) {
    *out = ScannedText();
    docx::Content content(docx::Content::Mode::Body, nullptr, nullptr, documentXml.size());
    if (!scanDocxPart(documentXml, content))
        return false;
    out->utf8 = content.takeResult();
    out->hasLoneLineEnd = content.hasLoneLineEnd();
    return true;
}

} // namespace qs
