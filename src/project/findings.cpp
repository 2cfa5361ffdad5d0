#include "findings.h"

namespace qs {

QString severityText(Severity severity) {
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("error");
    case Severity::Warning:
        return QStringLiteral("warning");
    case Severity::Note:
        return QStringLiteral("note");
    }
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
            start = stored.size();
            break;
        }
        start = lf + 1;
    }
    qsizetype end = stored.indexOf(QLatin1Char('\n'), start);
    if (end < 0)
        end = stored.size();
    if (end > start && stored.at(end - 1) == QLatin1Char('\r'))
        --end;
    p.offset = start;
    p.length = qMax<qint64>(0, end - start);
    return p;
}

} // namespace qs
