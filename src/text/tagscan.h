#pragma once
// The start tags of a markup text with where each one and each attribute value stands, for checks
// that point the author at the offending text. A small reader, not a parser: stored texts need not
// be well-formed, comments, CDATA sections, declarations and processing instructions are skipped,
// a "<" that begins no tag is text, and a ">" inside a quoted value does not end the tag.
#include <QList>
#include <QString>
#include <QStringView>

namespace qs {

struct TagAttribute {
    QString name;             // as written
    QString value;            // as written, without its quotes; character references not resolved
    qsizetype valueStart = 0; // offset of the value's first character (after the quote)
    bool hasValue = false;    // `name="..."`, not a bare name
};

struct StartTag {
    QString name;         // as written
    qsizetype start = 0;  // offset of its "<"
    qsizetype length = 0; // up to and including its ">" (to the text's end when it has none)
    QList<TagAttribute> attributes;

    // The first attribute of that name (ignoring letter case), or nullptr.
    const TagAttribute* attribute(QLatin1StringView attributeName) const;
};

// Every start tag (and empty-element tag) of the text, in order.
QList<StartTag> scanStartTags(QStringView text);

// The 1-based line of an offset of a text (counting LF).
qint64 lineAt(QStringView text, qsizetype offset);

} // namespace qs
