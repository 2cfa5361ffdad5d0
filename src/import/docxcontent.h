#pragma once
// What the markup of a .docx part means: one set of rules, fed by either reader of the XML (the
// byte scanner of docxscanner.cpp for what word processors write, the QXmlStreamReader walk of
// docxreader.cpp for everything else). The readers only tokenize: they name each element,
// hand over the few attribute values the rules look at, and pass the text on; so both give one
// answer whenever both read a part.
//
// The body of a document comes out as UTF-8, one line per paragraph ended by CR LF, with the
// marks of inlinemarks.h for formatting, line breaks, notes and level-1 headings; the notes part
// comes out as one text per note, ready to stand between a note's marks.
#include <QByteArray>
#include <QString>

class QXmlStreamAttributes;

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qs::docx {

enum class Ns : uint8_t { Other, Word, Compatibility };

// The elements whose meaning the rules know; everything else is Other.
enum class Element : uint8_t {
    Other,
    Paragraph,
    ParagraphProperties,
    ParagraphStyle,
    OutlineLevel,
    Run,
    RunProperties,
    RunStyle,
    Bold,
    Italic,
    Underline,
    VerticalAlign,
    Text,
    Tab,
    Break,
    CarriageReturn,
    NoBreakHyphen,
    SoftHyphen,
    Symbol,
    Deleted,
    MovedFrom,
    PropertiesChange,
    FootnoteReference,
    EndnoteReference,
    Footnote,
    Endnote,
    SectionProperties,
    FootnoteProperties,
    NumberingRestart,
    AlternateContent,
    Choice,
    Fallback,
};

Element elementOf(Ns ns, std::string_view local);
// The same from the names as QXmlStreamReader gives them.
Element elementOf(QStringView namespaceUri, QStringView local);

// The attributes the rules read: w:val, w:type, w:id, w:char, w:font, and Requires (no namespace).
enum Attr : uint8_t { AttrVal, AttrType, AttrId, AttrChar, AttrFont, AttrRequires, kAttrCount };
// Which of them an attribute is (-1: none of them).
int attributeOf(Ns ns, bool prefixed, std::string_view local);
// True for the elements whose attributes the rules read.
bool needsAttributes(Element e);

struct Attributes {
    std::string_view values[kAttrCount];
    uint8_t present = 0;
    void set(int a, std::string_view v) {
        values[a] = v;
        present |= uint8_t(1u << a);
    }
    bool has(Attr a) const { return present & (1u << a); }
    std::string_view get(Attr a) const { return values[a]; }
};

// The attributes the rules read, taken from QXmlStreamReader's (the walk and the styles reader).
struct WalkAttributes {
    std::string storage[kAttrCount];
    Attributes attributes;
};
void readWalkAttributes(const QXmlStreamAttributes& attrs, WalkAttributes* out);

// Run properties: -1 unset, else the value (script: 0 baseline, 1 superscript, 2 subscript).
struct RunProps {
    int8_t bold = -1;
    int8_t italic = -1;
    int8_t underline = -1;
    int8_t script = -1;
};

struct Style {
    RunProps props;           // along the basedOn chain, the nearest style that sets each one
    int8_t outline = -1;      // the same for the outline level
    bool headingName = false; // the style or one it is based on is the built-in "heading 1" or "Title"
};

struct StyleSheet {
    RunProps defaults;
    std::unordered_map<std::string, Style> styles; // by style id
    std::string defaultParagraph;                  // id of the default paragraph style
};

// The styles part (word/styles.xml); an unreadable part gives no styles.
StyleSheet readStyles(const QByteArray& xml);
// Whether the settings part says notes are numbered anew in each section (or page).
bool readNotesRestart(const QByteArray& xml);

struct Notes {
    std::unordered_map<std::string, QByteArray> footnotes; // by id: the text between the note marks
    std::unordered_map<std::string, QByteArray> endnotes;
};

// The text being written: a plain buffer grown by doubling, as QByteArray's own appends cost a
// call and checks per piece, and a book's text comes in many small pieces.
class TextBuffer {
public:
    void reserve(qsizetype n) {
        if (n > m_bytes.size()) {
            m_bytes.resize(n);
            m_data = m_bytes.data();
        }
    }
    qsizetype size() const { return m_size; }
    const char* constData() const { return m_data; }
    char operator[](qsizetype i) const { return m_data[i]; }
    void clear() { m_size = 0; }
    void truncate(qsizetype n) { m_size = n; }
    void append(char c) {
        if (m_size == m_bytes.size())
            grow(1);
        m_data[m_size++] = c;
    }
    void append(const char* p, qsizetype n) {
        if (n > m_bytes.size() - m_size)
            grow(n);
        if (n > 0)
            std::memcpy(m_data + m_size, p, std::size_t(n));
        m_size += n;
    }
    void append(const QByteArray& b) { append(b.constData(), b.size()); }
    void insert(qsizetype at, const char* p, qsizetype n) {
        append(p, n); // makes room
        std::memmove(m_data + at + n, m_data + at, std::size_t(m_size - n - at));
        std::memcpy(m_data + at, p, std::size_t(n));
    }
    QByteArray mid(qsizetype from) const { return QByteArray(m_data + from, m_size - from); }
    QByteArray take() {
        m_bytes.resize(m_size);
        QByteArray out = std::move(m_bytes);
        m_bytes = QByteArray();
        m_data = nullptr;
        m_size = 0;
        return out;
    }

private:
    void grow(qsizetype n) {
        m_bytes.resize(std::max<qsizetype>(m_size + n, m_bytes.size() * 2 + 64));
        m_data = m_bytes.data();
    }
    QByteArray m_bytes;
    char* m_data = nullptr;
    qsizetype m_size = 0;
};

// The rules, fed element by element.
class Content {
public:
    enum class Mode : uint8_t { Body, Notes };
    Content(Mode mode, const StyleSheet* styles, const Notes* notes, qsizetype expectedSize);

    void start(Element e, const Attributes& a);
    void end(Element e);
    // Text as the XML gives it (line ends read as LF; a CR may come from a reference).
    void text(const char* p, std::size_t n);
    // Text known to hold no CR and no LF.
    void plainText(const char* p, std::size_t n) {
        if (m_textDepth > 0 && m_skip == 0 && !m_levels.empty())
            addText(p, n);
    }
    // The end of the part.
    void finish();

    QByteArray takeResult() { return m_out.take(); }
    bool hasLoneLineEnd() const { return m_hasLoneLineEnd; }
    bool restartEachSection() const { return m_sectionRestart; }
    Notes& notes() { return m_notesOut; }

private:
    struct Level {
        qsizetype start = 0;
        int depth = 0;
        int runDepth = 0;
        const Style* paragraphStyle = nullptr;
        const Style* runStyle = nullptr;
        RunProps direct;
        int8_t ownOutline = -1;
        uint8_t open = 0;
        uint8_t want = 0;
        bool needsSync = true;
        bool propsDirty = true;
        bool headingDone = false;
        bool markDeleted = false;
        QByteArray after; // finished paragraphs anchored here (text boxes), written after this one
        QByteArray saved; // the text of a paragraph waiting to be joined with the next
        std::size_t index = 0;
    };

    void addText(const char* p, std::size_t n);
    void addUnfiltered(Level& l, const char* p, std::size_t n);
    void addVisible(Level& l, const char* p, std::size_t n);
    void addNeutral(const char* p, std::size_t n);
    void flushSpace() {
        if (!m_space.empty()) {
            m_out.append(m_space.data(), qsizetype(m_space.size()));
            m_space.clear();
        }
    }
    void prepare(Level& l);
    void syncSpans(Level& l);
    void closeSpans(Level& l);
    uint8_t wantedSpans(const Level& l) const;
    bool isHeading(const Level& l) const;
    void openParagraph();
    void closeParagraph();
    void closeLevel();
    void finishJoinedAbove(std::size_t index);
    void endNote();
    void noteReference(bool endnote, const Attributes& a);
    const Style* styleById(std::string_view id);
    bool inRun() const { return !m_levels.empty() && m_levels.back().runDepth > 0; }
    bool directChildOf(int depth) const { return depth > 0 && m_depth == depth + 1; }

    Mode m_mode;
    const StyleSheet* m_styles;
    const Notes* m_notes;
    const Style* m_defaultParagraph = nullptr;
    std::string m_lastStyleId;
    const Style* m_lastStyle = nullptr;

    TextBuffer m_out;
    std::vector<Level> m_levels;
    std::vector<Level> m_joined;    // paragraphs whose mark was deleted, by level index (ascending)
    std::vector<bool> m_alternates; // per open alternate content: whether a branch was taken
    std::unordered_set<std::string> m_usedNotes;
    // White space waiting for the next character that shows: it goes after the spans that end
    // there and before those that begin.
    std::string m_space;

    int m_skip = 0;
    int m_depth = 0;
    int m_textDepth = 0;
    int m_pPrDepth = 0;
    int m_rPrDepth = 0;
    bool m_rPrOfRun = false;
    int m_sectPrDepth = 0;
    int m_footnotePrDepth = 0;
    bool m_sectionRestart = false;
    bool m_hasLoneLineEnd = false;

    // Notes mode
    bool m_inNote = false;
    bool m_noteIsEndnote = false;
    std::string m_noteId;
    Notes m_notesOut;
};

// The character a w:sym stands for (0: none).
char32_t symbolCharacter(std::string_view font, std::string_view code);

} // namespace qs::docx
