#include "rtfwriter.h"

#include <QSet>
#include <QStringList>
#include <cmath>

namespace qs::print {

char rtfFallback(char32_t cp) {
    switch (cp) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x2032:
        return '\'';
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x00AB:
    case 0x00BB:
        return '"';
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
        return '-';
    case 0x00A0:
    case 0x2009:
    case 0x202F:
        return ' ';
    default:
        return '?';
    }
}

namespace {

void appendUnicode(QByteArray& out, char16_t unit, char fallback) {
    // RTF reads the number as a signed 16-bit value.
    out += "\\u" + QByteArray::number(static_cast<int>(static_cast<qint16>(unit)));
    if (fallback == '\\' || fallback == '{' || fallback == '}')
        fallback = '?';
    out += fallback;
}

} // namespace

QByteArray rtfEscape(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += static_cast<char>(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == 0x00A0) {
            out += "\\~";
        } else if (u < 0x20 || u == 0x7F) {
            continue; // line ends never reach here; other control characters have no place in print
        } else if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const char16_t low = text.at(i + 1).unicode();
            appendUnicode(out, u, '?');
            appendUnicode(out, low, '?');
            ++i;
        } else if (QChar::isSurrogate(u)) {
            appendUnicode(out, 0xFFFD, '?'); // an unpaired half of a pair
        } else {
            appendUnicode(out, u, rtfFallback(u));
        }
    }
    return out;
}

int inchesToTwips(double inches) {
    return static_cast<int>(std::lround(inches * 1440.0));
}
int pointsToTwips(double points) {
    return static_cast<int>(std::lround(points * 20.0));
}

namespace {

// Font names end at ';' inside the font table, so that character cannot be part of one.
QByteArray fontTableName(const QString& name) {
    QString n = name;
    n.remove(QLatin1Char(';'));
    return rtfEscape(n);
}

// The paragraph style of the notes' text, numbered as Word numbers its "footnote text".
constexpr const char* kNoteStyle = "\\s15";

class Writer {
public:
    explicit Writer(const Document& doc) : m_doc(doc) {
        m_fonts << (doc.defaultFont.isEmpty() ? QStringLiteral("Times New Roman") : doc.defaultFont);
        auto addFont = [&](const ParagraphFormat& f) {
            if (!f.font.isEmpty() && !m_fonts.contains(f.font))
                m_fonts << f.font;
        };
        // The notes' font joins the table only where there are notes, so that a document
        // without them is written as it always was.
        m_notes = hasNotes(doc);
        if (m_notes)
            addFont(doc.noteFormat);
        for (const Section& s : doc.sections) {
            addFont(s.headerFormat);
            addFont(s.footerFormat);
            for (const Paragraph& p : s.paragraphs)
                addFont(p.format);
        }
    }

    QByteArray write() {
        m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            m_out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + fontTableName(m_fonts[i]) + ";}";
        m_out += "}\n";
        // Colour 1 is black; colour 0 is the reader's automatic colour.
        m_out += "{\\colortbl;\\red0\\green0\\blue0;}\n";
        // LibreOffice sets the number in front of a note's text in the note's paragraph style, not
        // in the text's own format: the style carries the notes' font and size.
        if (m_notes)
            m_out += "{\\stylesheet{" +
                     paragraphFormat(m_doc.noteFormat, kNoteStyle).mid(qstrlen("\\pard\\plain")) +
                     characterFormat(m_doc.noteFormat) + "footnote text;}}\n";
        writeDocumentFormat();
        for (int i = 0; i < m_doc.sections.size(); ++i) {
            if (i > 0)
                m_out += "\\sect\n";
            writeSection(m_doc.sections[i]);
        }
        m_out += "}\n";
        return m_out;
    }

private:
    QByteArray tw(double points) const { return QByteArray::number(pointsToTwips(points)); }

    // The gutter is written as part of the inside (left, mirrored) margin: Word puts it there
    // with mirror margins, and LibreOffice reads no gutter from RTF at all, so both lay the
    // page out alike.
    double insideMargin() const { return m_doc.page.left + m_doc.page.gutter; }

    void writeDocumentFormat() {
        const PageSetup& p = m_doc.page;
        m_out += "\\paperw" + tw(p.width) + "\\paperh" + tw(p.height) + "\\margl" + tw(insideMargin()) +
                 "\\margr" + tw(p.right) + "\\margt" + tw(p.top) + "\\margb" + tw(p.bottom) + "\\gutter0";
        if (p.mirrorMargins)
            m_out += "\\margmirror";
        if (p.differentOddEven)
            m_out += "\\facingp";
        m_out += "\\widowctrl\\ftnbj";
        // Footnotes only (no endnotes), numbered 1, 2, 3, through the book or from each section.
        if (m_notes)
            m_out +=
                QByteArray("\\ftnnar") + (m_doc.notesRestartEachSection ? "\\ftnrestart" : "\\ftnrstcont");
        m_out += "\\aenddoc";
        if (m_notes)
            m_out += "\\fet0";
        m_out += "\\formshade\n";
    }

    // Readers take the page of a section from the section's own values, so every section
    // repeats them after \sectd (which resets them).
    void writeSectionPage() {
        const PageSetup& p = m_doc.page;
        m_out += "\\pgwsxn" + tw(p.width) + "\\pghsxn" + tw(p.height) + "\\marglsxn" + tw(insideMargin()) +
                 "\\margrsxn" + tw(p.right) + "\\margtsxn" + tw(p.top) + "\\margbsxn" + tw(p.bottom) +
                 "\\guttersxn0";
        if (p.mirrorMargins)
            m_out += "\\margmirsxn";
        m_out += "\\headery" + tw(p.headerDistance) + "\\footery" + tw(p.footerDistance);
    }

    int fontIndex(const QString& font) const {
        const qsizetype i = m_fonts.indexOf(font);
        return i < 0 ? 0 : static_cast<int>(i);
    }

    // The paragraph words, after a style's number when `style` is set.
    QByteArray paragraphFormat(const ParagraphFormat& f, const char* style = nullptr) const {
        QByteArray out = "\\pard\\plain";
        if (style)
            out += style;
        switch (f.align) {
        case Align::Left:
            out += "\\ql";
            break;
        case Align::Center:
            out += "\\qc";
            break;
        case Align::Right:
            out += "\\qr";
            break;
        case Align::Justify:
            out += "\\qj";
            break;
        }
        if (f.spaceAfter)
            out += "\\sa" + tw(*f.spaceAfter);
        return out;
    }

    // What a paragraph adds to its format: its indent and the right-aligned,
    // dot-led tab of a contents line at the right edge of the text.
    QByteArray paragraphExtras(const Paragraph& p) const {
        QByteArray out;
        if (p.firstLineIndent > 0)
            out += "\\fi" + tw(p.firstLineIndent);
        if (!p.pageRef.isEmpty())
            out += "\\tqr\\tldot\\tx" + tw(m_doc.page.width - insideMargin() - m_doc.page.right);
        return out;
    }

    // Bookmark names and field instructions are our own ASCII names; anything else is dropped so
    // that no name can leave its group.
    static QByteArray bookmarkName(const QString& name) {
        QByteArray out;
        for (const QChar c : name)
            if ((c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('_'))
                out += static_cast<char>(c.unicode());
        return out;
    }

    QByteArray characterFormat(const ParagraphFormat& f, bool black = false) const {
        QByteArray out = "\\f" + QByteArray::number(fontIndex(f.font)) + "\\fs" +
                         QByteArray::number(static_cast<int>(std::lround(f.size * 2)));
        out += black ? "\\cf1" : "\\cf0";
        return out + ' ';
    }

    void writeHeader(const char* destination, const QString& text, const ParagraphFormat& f) {
        m_out += QByteArray("{\\") + destination + ' ' + paragraphFormat(f) + characterFormat(f, true) +
                 rtfEscape(text) + "\\par}\n";
    }

    void writeFooterNumber(const char* destination, const ParagraphFormat& f) {
        m_out += QByteArray("{\\") + destination + ' ' + paragraphFormat(f) + characterFormat(f) +
                 "{\\field{\\*\\fldinst PAGE }{\\fldrslt 1}}\\par}\n";
    }

    void writeSection(const Section& s) {
        m_out += "\\sectd";
        m_out += s.startOnOddPage ? "\\sbkodd" : "\\sbkpage";
        writeSectionPage();
        m_out += "\\vertalt";
        if (s.restartNumbering)
            m_out += "\\pgnrestart\\pgnstarts" + QByteArray::number(s.firstPageNumber);
        if (s.plainFirstPage)
            m_out += "\\titlepg";
        m_out += "\\pgndec\n";
        // Headers and footers are written for every section, empty ones included, so that a
        // section never shows those of the section before it.
        const bool facing = m_doc.page.differentOddEven;
        writeHeader(facing ? "headerr" : "header", s.oddHeader, s.headerFormat);
        if (facing)
            writeHeader("headerl", s.evenHeader, s.headerFormat);
        if (s.pageNumbers) {
            writeFooterNumber(facing ? "footerr" : "footer", s.footerFormat);
            if (facing)
                writeFooterNumber("footerl", s.footerFormat);
        } else {
            writeHeader(facing ? "footerr" : "footer", QString(), s.footerFormat);
            if (facing)
                writeHeader("footerl", QString(), s.footerFormat);
        }
        if (s.plainFirstPage) {
            writeHeader("headerf", QString(), s.headerFormat);
            writeHeader("footerf", QString(), s.footerFormat);
        }
        if (s.paragraphs.isEmpty())
            m_out += "\\pard\\plain\\par\n";
        for (const Paragraph& p : s.paragraphs) {
            m_out += paragraphFormat(p.format) + paragraphExtras(p);
            if (p.pageBreakBefore)
                m_out += "\\pagebb";
            m_out += characterFormat(p.format);
            const QByteArray mark = bookmarkName(p.bookmark);
            if (!mark.isEmpty())
                m_out += "{\\*\\bkmkstart " + mark + '}';
            m_out += p.inlines.isEmpty() ? rtfEscape(p.text) : pieces(p.inlines, false);
            if (!mark.isEmpty())
                m_out += "{\\*\\bkmkend " + mark + '}';
            if (const QByteArray ref = bookmarkName(p.pageRef); !ref.isEmpty())
                m_out += "\\tab{\\field{\\*\\fldinst PAGEREF " + ref + " \\\\h }{\\fldrslt " +
                         rtfEscape(p.pageRefShown) + "}}";
            m_out += "\\par\n";
        }
    }

    static QByteArray styleWords(unsigned style) {
        QByteArray out;
        if (style & Italic)
            out += "\\i";
        if (style & Bold)
            out += "\\b";
        if (style & Underline)
            out += "\\ul";
        if (style & Superscript)
            out += "\\super";
        if (style & Subscript)
            out += "\\sub";
        return out;
    }

    // Each formatted run is a group of its own, so that its formatting ends with it whatever
    // follows. Inside a note, a line break starts the note's next paragraph.
    QByteArray pieces(const QList<Inline>& list, bool inNote) const {
        QByteArray out;
        for (const Inline& piece : list) {
            switch (piece.kind) {
            case Inline::Text:
                if (piece.text.isEmpty())
                    break;
                if (piece.style == Plain)
                    out += rtfEscape(piece.text);
                else
                    out += '{' + styleWords(piece.style) + ' ' + rtfEscape(piece.text) + '}';
                break;
            case Inline::LineBreak:
                out += inNote ? "\\par " : "\\line ";
                break;
            case Inline::Note:
                // The reference mark, then the note with the same mark at its start; the reader
                // numbers both.
                out += "{\\super\\chftn}{\\footnote" + paragraphFormat(m_doc.noteFormat, kNoteStyle) +
                       characterFormat(m_doc.noteFormat) + "{\\super\\chftn} " + pieces(piece.note, true) +
                       '}';
                break;
            }
        }
        return out;
    }

    const Document& m_doc;
    bool m_notes = false;
    QStringList m_fonts;
    QByteArray m_out;
};

} // namespace

QByteArray writeRtf(const Document& doc) {
    return Writer(doc).write();
}

} // namespace qs::print
