/*
 * Turns the marks of inlinemarks.h into the project's markup once segmentation is done.
 * readInlineTags takes the tag strings from the Store's HTML Tags table; withoutMarks, hasMarks
 * and notesOf let the line rules see a line without its marks, or only its notes. renderMarks
 * walks the text once, sending each character either to the output or to a buffer for the open
 * note. Each closed note becomes inline footnote markup or goes to LinkedNotes, which returns the
 * reference and gathers the note texts into a block placed at the text's end. The NoteNumbering
 * passed in carries on from call to call.
 */
#include "markrendering.h"

#include "inlinemarks.h"
#include "store/store.h"

#include <QStringList>

namespace qs {

using namespace marks;

InlineTags readInlineTags(Store& store) {
    InlineTags tags;
    const auto read = [&](const char* control, QString* open, QString* close) {
        const QString name = QLatin1String(control);
        const QString o = store.lookupText(QStringLiteral("[Tag]"), QStringLiteral("HTML Tags"),
                                           QStringLiteral("Control Name"), name);
        const QString c = store.lookupText(QStringLiteral("[End Tag]"), QStringLiteral("HTML Tags"),
                                           QStringLiteral("Control Name"), name);
        // Only a complete pair replaces the defaults: an opening row whose end-tag row is empty
        // leaves both plain elements. The line break has no close, so its opening alone is enough.
        if (!o.isEmpty() && (!c.isEmpty() || close == nullptr)) {
            *open = o;
            if (close)
                *close = c;
        }
    };
    read("CmdItalic", &tags.italicOpen, &tags.italicClose);
    read("CmdBold", &tags.boldOpen, &tags.boldClose);
    read("CmdUnderline", &tags.underlineOpen, &tags.underlineClose);
    read("CmdSuperscript", &tags.superscriptOpen, &tags.superscriptClose);
    // No row is read for subscript, so it always keeps the plain <sub> and </sub>.
    read("CmdLineBreak", &tags.lineBreak, nullptr);
    return tags;
}

QString withoutMarks(QStringView line) {
    QString out;
    out.reserve(line.size());
    bool inNote = false;
    for (const QChar c : line) {
        // Everything from kNoteOpen to kNoteClose is skipped, so "a", note "b", "c" gives "ac". A
        // note that never closes hides the rest of the line.
        if (c == kNoteOpen)
            inNote = true;
        else if (c == kNoteClose)
            inNote = false;
        else if (!inNote && !isMark(c))
            out.append(c);
    }
    return out;
}

bool hasMarks(QStringView text) {
    for (const QChar c : text) {
        if (isMark(c))
            return true;
    }
    return false;
}

QString notesOf(QStringView line) {
    QString out;
    qsizetype open = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A second kNoteOpen before any close restarts the note there, and a close with no open is
        // ignored. The kept notes still hold their own marks.
        if (line[i] == kNoteOpen) {
            open = i;
        } else if (line[i] == kNoteClose && open >= 0) {
            out.append(line.sliced(open, i - open + 1));
            open = -1;
        }
    }
    return out;
}

namespace {

// The markup of a formatting mark or a line break; null for the other marks.
const QString* markup(char16_t mark, const InlineTags& tags) {
    switch (mark) {
    case kItalicOpen:
        return &tags.italicOpen;
    case kItalicClose:
        return &tags.italicClose;
    case kBoldOpen:
        return &tags.boldOpen;
    case kBoldClose:
        return &tags.boldClose;
    case kUnderlineOpen:
        return &tags.underlineOpen;
    case kUnderlineClose:
        return &tags.underlineClose;
    case kSuperscriptOpen:
        return &tags.superscriptOpen;
    case kSuperscriptClose:
        return &tags.superscriptClose;
    case kSubscriptOpen:
        return &tags.subscriptOpen;
    case kSubscriptClose:
        return &tags.subscriptClose;
    case kLineBreak:
        return &tags.lineBreak;
    default:
        return nullptr;
    }
}

// The linked notes of one text, written as paragraphs after a rule.
class LinkedNotes {
public:
    // With `spaced`, each note paragraph is followed by an empty line, like the paragraphs of the
    // text.
    LinkedNotes(const QString& part, bool spaced) : m_part(part), m_lineEnd(spaced ? "\r\n\r\n" : "\r\n") {}

    // The reference that stands in the text for note n, whose text (paragraphs separated by
    // kNoteParagraph) is kept for the end.
    QString add(int n, const QString& noteText) {
        const QString number = QString::number(n);
        // For part "3" and n = 1 the id is "3-1", giving the anchors "fn3-1" and "fnref3-1".
        const QString id = m_part + QLatin1Char('-') + number;
        const QStringList paragraphs = noteText.split(QChar(kNoteParagraph));
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            // Only a note's first paragraph carries the id and the back link "1."; the paragraphs
            // after it are plain note paragraphs.
            if (i == 0)
                m_block += QStringLiteral("<p class=\"note\" id=\"fn%1\"><a href=\"#fnref%1\">%2.</a> ")
                               .arg(id, number);
            else
                m_block += QStringLiteral("<p class=\"note\">");
            m_block += paragraphs[i].trimmed();
            m_block += QLatin1String("</p>");
            m_block += m_lineEnd;
        }
        return QStringLiteral("<a class=\"noteref\" id=\"fnref%1\" href=\"#fn%1\"><sup>%2</sup></a>")
            .arg(id, number);
    }

    // The text with the notes after its last line, or before its closing "</body>".
    QString placedIn(QString text) const {
        if (m_block.isEmpty())
            return text;
        const QString block = QStringLiteral("<hr class=\"notes\" />") + m_lineEnd + m_block;
        const qsizetype body = text.lastIndexOf(QLatin1String("</body>"));
        // The block goes before "</body>" only when that tag starts a line or the text. Otherwise
        // it follows the last line, with a line end added first if one is missing.
        if (body >= 0 && (body == 0 || text[body - 1] == QLatin1Char('\n'))) {
            text.insert(body, block);
            return text;
        }
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
            text += QLatin1String("\r\n");
        return text + block;
    }

private:
    QString m_part;
    QLatin1String m_lineEnd;
    QString m_block;
};

} // namespace

QString renderMarks(const QString& text, const InlineTags& tags, NoteStyle style, const QString& part,
                    bool spaced, NoteNumbering* numbering) {
    // A text without marks comes back as it is, and the numbering does not move.
    if (!hasMarks(text))
        return text;
    QString out;
    out.reserve(text.size() + text.size() / 8);
    QString note;
    bool inNote = false;
    LinkedNotes linked(part, spaced);
    for (const QChar c : text) {
        // The target is chosen for each character, so formatting marks inside a note become markup
        // in the note's text.
        QString& target = inNote ? note : out;
        if (!isMark(c)) {
            target.append(c);
            continue;
        }
        if (const QString* m = markup(c.unicode(), tags)) {
            target.append(*m);
        } else if (c == kNoteOpen && !inNote) {
            inNote = true;
            note.clear();
        } else if (c == kNoteClose && inNote) {
            inNote = false;
            // The counter moves in both styles, although only linked notes print their number.
            const int n = numbering->next++;
            if (style == NoteStyle::Footnotes)
                out += QLatin1String("<footnote>") + note.trimmed() + QLatin1String("</footnote>");
            else
                out += linked.add(n, note);
        } else if (c == kNoteParagraph && inNote) {
            // Print notes keep their paragraphs apart as lines of one footnote.
            if (style == NoteStyle::Footnotes)
                note += tags.lineBreak;
            else
                note += c;
        }
        // kHeading has done its work in the segmentation; a stray mark is dropped.
    }
    // In Footnotes style the note paragraphs have already become line breaks, so the replace only
    // changes Linked notes.
    if (inNote) // a note that never closed keeps its words, where they stood
        out += note.replace(QChar(kNoteParagraph), QLatin1Char(' '));
    return style == NoteStyle::Linked ? linked.placedIn(std::move(out)) : out;
}

} // namespace qs
