#include "printmarkup.h"

#include "quotes.h"

#include <vector>

namespace qs::print {

namespace {

enum class Element { Italic, Bold, Underline, Superscript, Subscript, Break, Note };

struct TagForm {
    QLatin1StringView text;
    Element element;
    bool open; // an opening tag; <br /> counts as one
};

constexpr TagForm kTags[] = {
    {QLatin1StringView("<i>"), Element::Italic, true},
    {QLatin1StringView("</i>"), Element::Italic, false},
    {QLatin1StringView("<b>"), Element::Bold, true},
    {QLatin1StringView("</b>"), Element::Bold, false},
    {QLatin1StringView("<u>"), Element::Underline, true},
    {QLatin1StringView("</u>"), Element::Underline, false},
    {QLatin1StringView("<sup>"), Element::Superscript, true},
    {QLatin1StringView("</sup>"), Element::Superscript, false},
    {QLatin1StringView("<sub>"), Element::Subscript, true},
    {QLatin1StringView("</sub>"), Element::Subscript, false},
    {QLatin1StringView("<br />"), Element::Break, true},
    {QLatin1StringView("<footnote>"), Element::Note, true},
    {QLatin1StringView("</footnote>"), Element::Note, false},
};

struct Tag {
    qsizetype pos = 0;
    const TagForm* form = nullptr;
    bool paired = false; // false: printed as typed
};

std::vector<Tag> findTags(const QString& text) {
    std::vector<Tag> tags;
    for (qsizetype i = text.indexOf(QLatin1Char('<')); i >= 0; i = text.indexOf(QLatin1Char('<'), i + 1)) {
        for (const TagForm& form : kTags) {
            if (QStringView(text).sliced(i).startsWith(form.text)) {
                tags.push_back({i, &form});
                break;
            }
        }
    }
    return tags;
}

// Marks the tags that pair up. A closing tag pairs with the nearest opening tag of its element
// that is still open, looking no further back than the note it stands in; the tags opened after
// that one were never closed in their place and print as typed. A note inside a note prints as typed.
void pairTags(std::vector<Tag>& tags) {
    std::vector<size_t> open; // indices of opening tags not yet closed, innermost last
    bool inNote = false;
    for (size_t t = 0; t < tags.size(); ++t) {
        Tag& tag = tags[t];
        const Element e = tag.form->element;
        if (e == Element::Break) {
            tag.paired = true;
            continue;
        }
        if (tag.form->open) {
            if (e == Element::Note) {
                if (inNote)
                    continue;
                inNote = true;
            }
            open.push_back(t);
            continue;
        }
        for (size_t k = open.size(); k-- > 0;) {
            const Element opened = tags[open[k]].form->element;
            if (opened == e) {
                tags[open[k]].paired = tag.paired = true;
                open.resize(k);
                if (e == Element::Note)
                    inNote = false;
                break;
            }
            if (opened == Element::Note)
                break;
        }
    }
}

unsigned styleFlag(Element e) {
    switch (e) {
    case Element::Italic:
        return Italic;
    case Element::Bold:
        return Bold;
    case Element::Underline:
        return Underline;
    case Element::Superscript:
        return Superscript;
    case Element::Subscript:
        return Subscript;
    default:
        return Plain;
    }
}

void appendText(QList<Inline>& pieces, QStringView text, unsigned style) {
    if (text.isEmpty())
        return;
    if (!pieces.isEmpty() && pieces.last().kind == Inline::Text && pieces.last().style == style) {
        pieces.last().text.append(text);
        return;
    }
    Inline piece;
    piece.text = text.toString();
    piece.style = style;
    pieces.append(piece);
}

} // namespace

QList<Inline> parseInlineMarkup(const QString& paragraph) {
    std::vector<Tag> tags = findTags(paragraph);
    pairTags(tags);
    bool any = false;
    for (const Tag& t : tags)
        any = any || t.paired;
    if (!any)
        return {};

    QList<Inline> body, note;
    QList<Inline>* target = &body;
    // The style of the text at each open element, innermost last; a note starts plain.
    std::vector<unsigned> bodyStyles{Plain}, noteStyles;
    std::vector<unsigned>* styles = &bodyStyles;
    qsizetype copied = 0;
    for (const Tag& tag : tags) {
        if (!tag.paired)
            continue;
        appendText(*target, QStringView(paragraph).sliced(copied, tag.pos - copied), styles->back());
        copied = tag.pos + tag.form->text.size();
        const Element e = tag.form->element;
        if (e == Element::Break) {
            Inline piece;
            piece.kind = Inline::LineBreak;
            target->append(piece);
        } else if (e == Element::Note) {
            if (tag.form->open) {
                note.clear();
                target = &note;
                noteStyles = {Plain};
                styles = &noteStyles;
            } else {
                Inline piece;
                piece.kind = Inline::Note;
                piece.note = note;
                body.append(piece);
                target = &body;
                styles = &bodyStyles;
            }
        } else if (tag.form->open) {
            unsigned style = styles->back() | styleFlag(e);
            // Superscript inside subscript (or the reverse) is what the inner one says.
            if (e == Element::Superscript)
                style &= ~unsigned(Subscript);
            else if (e == Element::Subscript)
                style &= ~unsigned(Superscript);
            styles->push_back(style);
        } else {
            styles->pop_back();
        }
    }
    appendText(body, QStringView(paragraph).sliced(copied), bodyStyles.back());
    return body;
}

QList<Inline> contentsEntry(const QList<Inline>& pieces) {
    QList<Inline> out;
    for (const Inline& piece : pieces) {
        if (piece.kind == Inline::Text)
            appendText(out, piece.text, piece.style);
        else if (piece.kind == Inline::LineBreak)
            appendText(out, u" ", Plain);
    }
    return out;
}

namespace {

// The start of the text that follows piece `from` in the paragraph, as far as a quote mark at the
// end of that piece needs to see it: a line break reads as white space, a note is passed over.
QStringView textAfter(const QList<Inline>& pieces, qsizetype from) {
    for (qsizetype i = from + 1; i < pieces.size(); ++i) {
        if (pieces[i].kind == Inline::Text)
            return pieces[i].text;
        if (pieces[i].kind == Inline::LineBreak)
            return u" ";
    }
    return {};
}

void quotesAfter(QList<Inline>& pieces, std::optional<QChar> before) {
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        Inline& piece = pieces[i];
        switch (piece.kind) {
        case Inline::Text:
            piece.text = typographicQuotes(piece.text, before, textAfter(pieces, i));
            if (!piece.text.isEmpty())
                before = piece.text.back();
            break;
        case Inline::LineBreak:
            before = QLatin1Char('\n');
            break;
        case Inline::Note:
            quotesAfter(piece.note, std::nullopt);
            break;
        }
    }
}

} // namespace

void typographicQuotes(QList<Inline>& pieces) {
    quotesAfter(pieces, std::nullopt);
}

} // namespace qs::print
