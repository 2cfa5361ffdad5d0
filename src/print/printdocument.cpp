/*
 * Implements the builder behind the print document model: it always holds at least one section,
 * appends each paragraph to the last section, and keeps a requested page break as a flag that the
 * next added paragraph takes as its pageBreakBefore. A second break, a section break to an odd
 * page, or finish() turns a waiting flag into an empty paragraph, while the two next-page section
 * breaks drop it.
 */
#include "printdocument.h"

namespace qs::print {

Align alignFromText(const QString& text) {
    if (text == QLatin1String("Center"))
        return Align::Center;
    if (text == QLatin1String("Justify"))
        return Align::Justify;
    return Align::Left;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    QString current;
    bool open = false;
    // Example: "a\r\nb\n" yields "a" and "b"; "\n" yields one empty line; an empty text yields
    // none.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            lines << current;
            current.clear();
            open = false;
        } else {
            current += c;
            open = true;
        }
    }
    if (open)
        lines << current;
    return lines;
}

DocumentBuilder::DocumentBuilder() {
    // The first section, so that section() always has a last element to return.
    m_doc.sections.append(Section{});
}

bool hasNotes(const Document& doc) {
    for (const Section& s : doc.sections)
        for (const Paragraph& p : s.paragraphs)
            for (const Inline& piece : p.inlines)
                if (piece.kind == Inline::Note)
                    return true;
    return false;
}

Paragraph& DocumentBuilder::addParagraph(const QString& text, const ParagraphFormat& format) {
    Paragraph p;
    p.text = text;
    p.format = format;
    p.pageBreakBefore = m_pendingBreak;
    m_pendingBreak = false;
    // Kept so that empty paragraphs made for pending breaks match the text before them; before any
    // paragraph it is the default format.
    m_lastFormat = format;
    section().paragraphs.append(p);
    // A reference into the section's list, so a later append may move it.
    return section().paragraphs.last();
}

void DocumentBuilder::addLines(const QString& text, const ParagraphFormat& format) {
    for (const QString& line : splitLines(text))
        addParagraph(line, format);
}

void DocumentBuilder::pageBreak() {
    // Two breaks in a row leave an empty page between them.
    if (m_pendingBreak)
        addParagraph(QString(), m_lastFormat);
    m_pendingBreak = true;
}

void DocumentBuilder::flushPendingBreak() {
    if (m_pendingBreak)
        addParagraph(QString(), m_lastFormat);
}

void DocumentBuilder::sectionBreakOddPage() {
    flushPendingBreak();
    Section next;
    next.startOnOddPage = true;
    m_doc.sections.append(next);
}

void DocumentBuilder::sectionBreakNextPage() {
    // The new section starts a page by itself: a page break still pending would add an empty one.
    m_pendingBreak = false;
    // Copying the section keeps its headers, footers and page-number settings.
    Section next = section();
    next.paragraphs.clear();
    next.startOnOddPage = false;
    next.restartNumbering = false;
    next.plainFirstPage = false;
    m_doc.sections.append(next);
}

void DocumentBuilder::sectionBreakPlainPage() {
    m_pendingBreak = false;
    Section next;
    next.startOnOddPage = false;
    m_doc.sections.append(next);
}

Document DocumentBuilder::finish() {
    flushPendingBreak();
    return m_doc;
}

} // namespace qs::print
