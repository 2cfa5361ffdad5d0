/*
 * Fills a line-based template: the kept part of the template (optionally cut at the end marker and
 * trimmed of blanks, then checked against the strict limits) is split at CR LF, and each line
 * after the first that holds "#####" is matched by its marker to a field and has its point
 * replaced by that field's value. A failed check returns at once with ok false, an error and empty
 * text; otherwise ok stays true and text holds the filled result.
 */
#include "templatefill.h"

#include "text/textcodec.h"

namespace qs {

namespace {

const QString kCut = QStringLiteral("<!--*****");
const QString kPoint = QStringLiteral("#####");
const QString kComment = QStringLiteral("<!--");
constexpr int kMaxLines = 499;
constexpr int kMaxChars = 32765;

} // namespace

TemplateFillResult FillTemplateLines(const QString& templateText, const QList<TemplateField>& fields,
                                     const TemplateFillOptions& options) {
    TemplateFillResult result;
    QString kept = templateText;
    if (options.cutAtMarker) {
        // Only the first end marker counts; everything from it on, the marker included, is
        // dropped.
        const qsizetype cut = kept.indexOf(kCut);
        if (cut < 0) {
            result.ok = false;
            result.error = QStringLiteral("The template has no end marker \"<!--*****\".");
            return result;
        }
        kept.truncate(cut);
    }
    if (options.trimBlanks)
        kept = trimBlanks(kept).toString();
    if (options.strict) {
        if (kept.size() > kMaxChars) {
            result.ok = false;
            result.error = QStringLiteral("The template is longer than %1 characters.").arg(kMaxChars);
            return result;
        }
        // Lines are counted by their CR LF: more than 498 of them means more than 499 lines, as
        // the last line may have none.
        if (kept.count(QLatin1String("\r\n")) > kMaxLines - 1) {
            result.ok = false;
            result.error = QStringLiteral("The template has more than %1 lines.").arg(kMaxLines);
            return result;
        }
    }

    QString out;
    out.reserve(kept.size() + 256);
    qsizetype start = 0;
    bool first = true;
    while (start < kept.size()) {
        // Each line keeps its own CR LF, so copying lines rebuilds the text; a line ended by LF
        // alone runs on to the next CR LF.
        const qsizetype eol = kept.indexOf(QLatin1String("\r\n"), start);
        const qsizetype end = eol < 0 ? kept.size() : eol + 2;
        QString line = kept.mid(start, end - start);
        start = end;
        // The first line is never filled, even when it holds a point.
        if (first) {
            first = false;
            out += line;
            continue;
        }
        const qsizetype point = line.indexOf(kPoint);
        if (point < 0) {
            out += line;
            continue;
        }
        // The marker comes from the first "<!--" of the line, whether it stands before or after
        // the point.
        const qsizetype comment = line.indexOf(kComment);
        if (comment < 0) {
            if (options.strict) {
                result.ok = false;
                result.error = QStringLiteral("A template line holds \"#####\" without a marker: %1")
                                   .arg(line.trimmed());
                return result;
            }
            out += line;
            continue;
        }
        // The marker is the seven characters from that "<!--", as in "<!--tit"; the first field
        // with an equal marker is used.
        const QString marker = line.mid(comment, 7);
        const TemplateField* field = nullptr;
        for (const TemplateField& f : fields) {
            if (f.marker == marker) {
                field = &f;
                break;
            }
        }
        if (!field) {
            out += line;
            continue;
        }
        // Skipping the line drops its CR LF too, since the line was cut with it.
        if (field->value.isEmpty() && field->dropLineWhenEmpty)
            continue;
        // Example: "<dc:title>#####</dc:title><!--tit" with value "Rain" becomes
        // "<dc:title>Rain</dc:title><!--tit"; the marker comment stays in the output.
        out += QStringView(line).left(point);
        out += field->value;
        QString rest = line.mid(point + kPoint.size());
        // The value itself may hold "#####"; only the template's own points are replaced.
        if (options.everyPoint)
            rest.replace(kPoint, field->value);
        out += rest;
    }
    result.text = out;
    return result;
}

} // namespace qs
