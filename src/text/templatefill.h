#pragma once
// Filling a template line by line: a line may hold one substitution point "#####"
// together with a marker (the seven characters starting at the first "<!--" of the
// line). Used by the ePUB title page, the package document and the navigation file.
#include <QList>
#include <QString>

namespace qs {

struct TemplateField {
    QString marker;         // e.g. "<!--tit"
    QString value;          // inserted as given
    bool dropLineWhenEmpty; // an empty value removes the whole line, its CR LF included
};

struct TemplateFillOptions {
    // Keep only the text before the first "<!--*****"; a template without it fails.
    bool cutAtMarker = false;
    // Remove leading and trailing blanks (U+0020 only) of the kept text.
    bool trimBlanks = false;
    // Fail on a kept part beyond 499 lines or 32,765 characters, and on a line after the
    // first that holds "#####" but no "<!--". Without it such a line is copied unchanged
    // and templates of any length are filled.
    bool strict = false;
    // Replace every "#####" of a line, not only the first: an element whose two attributes carry
    // one value ("lang" and "xml:lang") keeps both on the line its marker names.
    bool everyPoint = false;
};

struct TemplateFillResult {
    bool ok = true;
    QString text;
    QString error; // the failure's description when !ok
};

// The first line is copied unchanged; each later line has its first "#####" replaced by the
// value of its marker's field (only the first, unless `everyPoint`); unknown markers leave the
// line as it is.
TemplateFillResult FillTemplateLines(const QString& templateText, const QList<TemplateField>& fields,
                                     const TemplateFillOptions& options = {});

} // namespace qs
