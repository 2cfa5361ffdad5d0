#include "docxscanner.h"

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
// The text follows the walk's rules: line ends in text read as LF, a paragraph's line written
// when it ends (an inner paragraph first), tabs and breaks inside runs starting new lines, and
// fallback copies of alternate content skipped.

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

enum class Ns : uint8_t { Other, Word, Compatibility };

// What the walk does with an element.
enum class Role : uint8_t { None, Paragraph, Run, Text, LineBreak, Hyphen, Fallback };

struct Declaration {
    Bytes prefix; // empty: the default namespace
    Bytes uri;
    Ns ns = Ns::Other;
};

struct OpenElement {
    Bytes qualifiedName;
    Role role = Role::None;
    std::size_t declarationsBefore = 0;
};

// A start tag read recently, for Scanner::startTagInContent.
struct RecentTag {
    const char* bytes = nullptr;
    std::ptrdiff_t size = 0;
    std::ptrdiff_t nameSize = 0;
    Role role = Role::None;
    bool empty = false;
    uint64_t generation = 0; // 0: none
};
constexpr int kRecentTagBits = 6;
constexpr std::ptrdiff_t kMaxRecentTag = 256;

struct Attribute {
    Bytes prefix;
    Bytes local;
    Bytes uri;
};

class Scanner {
public:
    Scanner(const char* begin, const char* end, ScannedText* out) : m_p(begin), m_end(end), m_result(out) {}

    bool run() {
        if (m_end - m_p >= 3 && std::memcmp(m_p, "\xEF\xBB\xBF", 3) == 0)
            m_p += 3;
        if (m_end - m_p < 4)
            return false;

        return docxCharactersValid(m_p, m_end) && scanDocument();
    }

private:
    bool scanDocument() {
        // Every character of the text comes from at least one byte of the part.
        m_result->utf8.resize(m_end - m_p);
        m_out = m_result->utf8.data();
        m_o = m_out;
        m_outEnd = m_out + (m_end - m_p);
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
        if (!sawRoot || m_paragraphDepth != 0)
            return false;
        m_result->utf8.resize(m_o - m_out);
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
    bool attributeValue(Bytes* raw) {
        if (m_p >= m_end || (*m_p != '"' && *m_p != '\''))
            return false;
        const char quote = *m_p++;
        const uint8_t ends = quote == '"' ? EndsDoubleQuoted : EndsSingleQuoted;
        const char* start = m_p;
        for (;;) {
            while (m_p < m_end && !(charClass(*m_p) & ends))
                ++m_p;
            if (raw &&
                std::find_if(start, m_p, [](char c) { return c == '\t' || c == '\n' || c == '\r'; }) != m_p)
                return false;
            if (m_p >= m_end || *m_p != '&')
                break;
            if (raw)
                return false;
            uint32_t cp;
            if (!reference(&cp))
                return false;
        }
        if (m_p >= m_end || *m_p != quote)
            return false;
        if (raw)
            *raw = {start, m_p - start};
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
        const std::size_t size = std::size_t(stop - m_p);
        if (collecting() && (std::memchr(m_p, '\r', size) || std::memchr(m_p, '\n', size)))
            m_result->hasLoneLineEnd = true;
        // Line ends read as LF, as in text.
        while (m_p < stop) {
            const char* cr = static_cast<const char*>(std::memchr(m_p, '\r', std::size_t(stop - m_p)));
            const char* upTo = cr ? cr : stop;
            if (!emit(m_p, upTo - m_p))
                return false;
            m_p = upTo;
            if (cr) {
                if (!emitChar('\n'))
                    return false;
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
    bool readStartTag(OpenElement* element, bool* empty) {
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
                if (!attributeValue(nullptr) || attributeCount == kMaxAttributes)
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
            }
            for (std::size_t j = 0; j < i; ++j) {
                if (m_attributes[j].local == a.local && m_attributes[j].uri == a.uri)
                    return false;
            }
        }

        element->role = roleOf(ns, local);
        return true;
    }

    // The walk's steps for a start tag just read.
    bool enterElement(const OpenElement& element, bool empty) {
        if (!startElement(element.role))
            return false;
        if (empty) {
            popDeclarations(element.declarationsBefore);
            return endElement(element.role);
        }
        m_open.push_back(element);
        return true;
    }

    bool startTag() {
        OpenElement element;
        bool empty;
        return readStartTag(&element, &empty) && enterElement(element, empty);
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
            m_p += recent.size;
            return enterElement(element, recent.empty);
        }
        const char* start = m_p;
        const uint64_t generation = m_generation;
        OpenElement element;
        bool empty;
        if (!readStartTag(&element, &empty))
            return false;
        // Only a tag that declares nothing: one that does changes what its names mean.
        if (m_generation == generation && m_p - start <= kMaxRecentTag) {
            recent.bytes = start;
            recent.size = m_p - start;
            recent.nameSize = element.qualifiedName.size;
            recent.role = element.role;
            recent.empty = empty;
            recent.generation = generation;
        }
        return enterElement(element, empty);
    }

    static Role roleOf(Ns ns, Bytes local) {
        if (ns == Ns::Compatibility)
            return local == "Fallback" ? Role::Fallback : Role::None;
        if (ns != Ns::Word)
            return Role::None;
        switch (local.size) {
        case 1:
            return local.data[0] == 'p'   ? Role::Paragraph
                   : local.data[0] == 'r' ? Role::Run
                   : local.data[0] == 't' ? Role::Text
                                          : Role::None;
        case 2:
            return local == "br" || local == "cr" ? Role::LineBreak : Role::None;
        case 3:
            return local == "tab" ? Role::LineBreak : Role::None;
        case 13:
            return local == "noBreakHyphen" ? Role::Hyphen : Role::None;
        default:
            return Role::None;
        }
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
        return endElement(element.role);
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
                if (!reference(&cp) || !emitCodePoint(cp))
                    return false;
                if (cp == '\r' || cp == '\n') {
                    if (collecting())
                        m_result->hasLoneLineEnd = true;
                }
                brackets = cp == ']' ? qMin(2, brackets + 1) : 0;
            } else if (c == '>') {
                if (brackets >= 2 || !emitChar('>'))
                    return false;
                brackets = 0;
                ++m_p;
            } else if (c == '\r' || c == '\n') {
                // CR LF and a lone CR are read as LF.
                if (collecting())
                    m_result->hasLoneLineEnd = true;
                if (!emitChar('\n'))
                    return false;
                ++m_p;
                if (c == '\r' && m_p < m_end && *m_p == '\n')
                    ++m_p;
                brackets = 0;
            } else {
                const char* start = m_p;
                m_p = findTextStop(m_p, m_end);
                const std::ptrdiff_t n = m_p - start;
                if (!emit(start, n))
                    return false;
                int trailing = 0;
                while (trailing < 2 && trailing < n && start[n - 1 - trailing] == ']')
                    ++trailing;
                brackets = trailing == n ? qMin(2, brackets + int(n)) : trailing;
            }
        }
        return true;
    }

    // ---- the walk ----

    bool collecting() const { return m_skipDepth == 0 && m_textDepth > 0 && m_paragraphDepth > 0; }

    bool startElement(Role role) {
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        bool ok = true;
        switch (role) {
        case Role::Fallback:
            m_skipDepth = 1;
            break;
        case Role::Paragraph:
            ok = openParagraph();
            break;
        case Role::Run:
            ++m_runDepth;
            break;
        case Role::Text:
            ++m_textDepth;
            break;
        case Role::LineBreak:
            if (m_runDepth > 0 && m_paragraphDepth > 0)
                ok = put("\r\n", 2);
            break;
        case Role::Hyphen:
            if (m_runDepth > 0 && m_paragraphDepth > 0)
                ok = put("-", 1);
            break;
        case Role::None:
            break;
        }
        return ok;
    }

    bool endElement(Role role) {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return true;
        }
        bool ok = true;
        switch (role) {
        case Role::Paragraph:
            if (m_paragraphDepth > 0)
                ok = closeParagraph();
            break;
        case Role::Run:
            m_runDepth = qMax(0, m_runDepth - 1);
            break;
        case Role::Text:
            m_textDepth = qMax(0, m_textDepth - 1);
            break;
        default:
            break;
        }
        return ok;
    }

    // The open paragraph's text so far is set aside while an inner paragraph is read: the inner
    // one's line comes first.
    bool openParagraph() {
        if (m_paragraphDepth > 0) {
            char* start = m_out + m_paragraphStart;
            m_suspended.emplace_back(start, std::size_t(m_o - start));
            m_o = start;
        }
        ++m_paragraphDepth;
        m_paragraphStart = m_o - m_out;
        return true;
    }

    bool closeParagraph() {
        if (!put("\r\n", 2))
            return false;
        --m_paragraphDepth;
        if (m_paragraphDepth > 0) {
            m_paragraphStart = m_o - m_out;
            const std::string outer = std::move(m_suspended.back());
            m_suspended.pop_back();
            return put(outer.data(), std::ptrdiff_t(outer.size()));
        }
        return true;
    }

    // ---- output ----
    // The text written never outgrows the part: every character, line end and hyphen comes from
    // bytes of its own (a line end from a tag of at least four bytes). The checks below keep it so
    // even if that reasoning were wrong.

    bool put(const char* s, std::ptrdiff_t n) {
        if (m_outEnd - m_o < n)
            return false;
        std::memcpy(m_o, s, std::size_t(n));
        m_o += n;
        return true;
    }

    // Text: written only where the walk collects it.
    bool emit(const char* s, std::ptrdiff_t n) { return !collecting() || n == 0 || put(s, n); }

    bool emitChar(char c) { return emit(&c, 1); }

    bool emitCodePoint(uint32_t cp) {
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
        return emit(b, n);
    }

    const char* m_p;
    const char* m_end;
    ScannedText* m_result;
    char* m_out = nullptr;
    char* m_o = nullptr;
    char* m_outEnd = nullptr;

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

    int m_runDepth = 0;
    int m_textDepth = 0;
    int m_skipDepth = 0;
    int m_paragraphDepth = 0;
    std::ptrdiff_t m_paragraphStart = 0;
    std::vector<std::string> m_suspended;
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

bool scanDocxBody(const QByteArray& documentXml, ScannedText* out) {
    *out = ScannedText();
    Scanner scanner(documentXml.constData(), documentXml.constData() + documentXml.size(), out);
    if (scanner.run())
        return true;
    *out = ScannedText();
    return false;
}

} // namespace qs
