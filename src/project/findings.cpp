/*
 * Turns findings into one-line text and ties places back to the stored project texts. severityText
 * and placeText build the parts that formatFinding joins with tabs. lineOfText and placeInText
 * convert between a line number and a character offset in a stored text. textOfPlace returns the
 * text those offsets count in, finding Project Info fields through a table of member pointers.
 */
#include "findings.h"

#include "store/projectrecord.h"
#include "text/tagscan.h"

namespace qs {

namespace {

// The Project Info fields by the columns that findings name them with.
struct InfoColumn {
    const char* column;
    // A pointer to member, read as project.*value, so one table serves every field.
    QString ProjectRecord::*value;
};

// The columns must match Place::field exactly: textOfPlace compares them with letter case, so
// "title" finds nothing.
constexpr InfoColumn kInfoColumns[] = {
    {"Title", &ProjectRecord::title},
    {"Subtitle", &ProjectRecord::subtitle},
    {"Author", &ProjectRecord::author},
    {"Edition", &ProjectRecord::edition},
    {"Publication Date", &ProjectRecord::publicationDate},
    {"ISBN10", &ProjectRecord::isbn10},
    {"ISBN13", &ProjectRecord::isbn13},
    {"UUID", &ProjectRecord::uuid},
    {"Copyright", &ProjectRecord::copyright},
    {"Publisher", &ProjectRecord::publisher},
    {"Publisher Note", &ProjectRecord::publisherNote},
    {"Author Note", &ProjectRecord::authorNote},
    {"Language", &ProjectRecord::language},
    {"ePUB Version", &ProjectRecord::epubVersion},
    {"Accessibility Summary", &ProjectRecord::accessibilitySummary},
    {"Accessibility Certifier", &ProjectRecord::accessibilityCertifier},
};

} // namespace

QString severityText(Severity severity) {
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("error");
    case Severity::Warning:
        return QStringLiteral("warning");
    case Severity::Note:
        return QStringLiteral("note");
    }
    // Reached only for a value outside the enum.
    return QString();
}

QString placeText(const Place& place) {
    QString where;
    switch (place.kind) {
    case PlaceKind::Book:
        where = QStringLiteral("Book");
        break;
    case PlaceKind::ProjectInfo:
        where = QStringLiteral("Project Info: ") + place.field;
        break;
    case PlaceKind::Header:
        where = QStringLiteral("Header");
        break;
    case PlaceKind::FrontMatter:
        where = QStringLiteral("Front Matter");
        break;
    case PlaceKind::Chapter:
        where = QStringLiteral("Chapter %1").arg(place.chapter);
        break;
    case PlaceKind::EndMatter:
        where = QStringLiteral("End Matter");
        break;
    case PlaceKind::Cover:
        where = QStringLiteral("Cover");
        break;
    case PlaceKind::ProductFile:
        where = QStringLiteral("Product file");
        break;
    }
    if (place.line > 0)
        where += QStringLiteral(", line %1").arg(place.line);
    if (place.page > 0)
        where += QStringLiteral(", page %1").arg(place.page);
    return where;
}

QString formatFinding(const Finding& finding) {
    QString message =
        finding.source.isEmpty() ? finding.message : finding.source + QStringLiteral(": ") + finding.message;
    // Tabs are blanked as well as line breaks, because tabs separate the three fields of the line;
    // simplified then collapses runs, so "a\r\nb" becomes "a b".
    for (QChar& c : message) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return severityText(finding.severity) + QLatin1Char('\t') + placeText(finding.place) + QLatin1Char('\t') +
           message.simplified();
}

bool hasErrors(const QList<Finding>& findings) {
    for (const Finding& f : findings) {
        if (f.severity == Severity::Error)
            return true;
    }
    return false;
}

Place lineOfText(PlaceKind kind, const QString& stored, qint64 line, int chapter) {
    Place p;
    p.kind = kind;
    p.chapter = chapter;
    p.line = line;
    qint64 start = 0;
    for (qint64 n = 1; n < line; ++n) {
        const qsizetype lf = stored.indexOf(QLatin1Char('\n'), start);
        if (lf < 0) {
            // A line past the last gives the end of the text, with length 0.
            start = stored.size();
            break;
        }
        start = lf + 1;
    }
    qsizetype end = stored.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = stored.size();
    // Dropping the CR before the LF gives CR LF and LF lines the same length; the end > start test
    // keeps an empty line from reaching back before its start.
    if (end > start && stored.at(end - 1) == QLatin1Char('\r'))
        --end;
    p.offset = start;
    p.length = qMax<qint64>(0, end - start);
    return p;
}

Place placeInText(PlaceKind kind, const QString& stored, qsizetype offset, qsizetype length, int chapter) {
    Place p;
    p.kind = kind;
    p.chapter = chapter;
    p.offset = offset;
    p.length = length;
    p.line = lineAt(stored, offset);
    return p;
}

const QString& textOfPlace(const ProjectRecord& project, const Place& place) {
    // The static empty text gives every branch a reference that outlives the call.
    static const QString none;
    switch (place.kind) {
    case PlaceKind::Header:
        return project.header;
    case PlaceKind::FrontMatter:
        return project.frontMatter;
    case PlaceKind::Chapter:
        // chapters is indexed directly by chapter number, so a number outside 1..kMaxChapters must
        // not reach it.
        return place.chapter >= 1 && place.chapter <= kMaxChapters ? project.chapters[place.chapter] : none;
    case PlaceKind::EndMatter:
        return project.endMatter;
    case PlaceKind::ProjectInfo:
        for (const InfoColumn& c : kInfoColumns) {
            if (place.field == QLatin1String(c.column))
                return project.*c.value;
        }
        return none;
    // Book, Cover and ProductFile have no stored text.
    default:
        return none;
    }
}

} // namespace qs
