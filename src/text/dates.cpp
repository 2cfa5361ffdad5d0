/*
 * Reads a typed date by trying forms from strictest to loosest and returning at the first that
 * gives a valid QDate: a bare four-digit year, ISO 8601, the locale's short and long formats (each
 * retried with a four-digit year), then a fixed list of written forms, first in the locale's
 * language and then in the C locale's English. The precision comes from whether the format that
 * matched names a day. isoDateText writes the date back, zero-padded, to that precision.
 */
#include "dates.h"

#include <QRegularExpression>
#include <QStringList>

namespace qs {

namespace {

using Precision = WrittenDate::Precision;

// A format that names no day describes a whole month.
Precision precisionOfFormat(const QString& format) {
    // Any 'd' counts, so "d MMMM yyyy" gives Day while "MMM yyyy" and "yyyy-MM" give Month; a bare
    // year never reaches here because it is caught before any format is tried.
    return format.contains(QLatin1Char('d')) ? Precision::Day : Precision::Month;
}

} // namespace

WrittenDate parseWrittenDate(const QString& text, const QLocale& locale) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // Exactly four digits after trimming: "2025" becomes 1 January 2025 at Year precision, while
    // "25" or "02025" go on to the other forms.
    static const QRegularExpression yearOnly(QStringLiteral("^[0-9]{4}$"));
    if (yearOnly.match(t).hasMatch())
        return {QDate(t.toInt(), 1, 1), Precision::Year};
    QDate d = QDate::fromString(t, Qt::ISODate);
    if (d.isValid())
        return {d, Precision::Day};
    // The locale's own written forms first, then the same with a four-digit year.
    for (const QLocale::FormatType ft : {QLocale::ShortFormat, QLocale::LongFormat}) {
        QString fmt = locale.dateFormat(ft);
        d = locale.toDate(t, fmt);
        if (d.isValid())
            return {d, precisionOfFormat(fmt)};
        // A short format such as "M/d/yy" would not read "3/5/2025", so it is widened to
        // "M/d/yyyy"; a format that already holds "yyyy" is skipped, since the replace would turn
        // it into "yyyyyyyy".
        if (!fmt.contains(QLatin1String("yyyy"))) {
            fmt.replace(QLatin1String("yy"), QLatin1String("yyyy"));
            d = locale.toDate(t, fmt);
            if (d.isValid())
                return {d, precisionOfFormat(fmt)};
        }
    }
    // Tried in order and the first valid result wins; the forms that name a day come before the
    // month-only ones.
    static const QStringList forms = {
        QStringLiteral("d MMMM yyyy"), QStringLiteral("MMMM d, yyyy"), QStringLiteral("MMMM d yyyy"),
        QStringLiteral("d MMM yyyy"),  QStringLiteral("MMM d, yyyy"),  QStringLiteral("MMM d yyyy"),
        QStringLiteral("d-MMM-yyyy"),  QStringLiteral("d. MMMM yyyy"), QStringLiteral("MMMM yyyy"),
        QStringLiteral("MMM yyyy"),    QStringLiteral("yyyy-MM"),      QStringLiteral("yyyy/M/d"),
    };
    // The locale's month names come first, then the C locale's English ones, so "5 March 2025" is
    // read under any locale.
    for (const QLocale& l : {locale, QLocale::c()}) {
        for (const QString& f : forms) {
            d = l.toDate(t, f);
            if (d.isValid())
                return {d, precisionOfFormat(f)};
        }
    }
    return {};
}

QString isoDateText(const WrittenDate& date) {
    // The year is padded to four digits, so year 800 gives "0800"; the month and day are padded to
    // two, so 5 March 2025 at Day gives "2025-03-05".
    const QString year = QStringLiteral("%1").arg(date.date.year(), 4, 10, QLatin1Char('0'));
    switch (date.precision) {
    case Precision::None:
        return {};
    case Precision::Year:
        return year;
    case Precision::Month:
        return year + QStringLiteral("-%1").arg(date.date.month(), 2, 10, QLatin1Char('0'));
    case Precision::Day:
        return year + QStringLiteral("-%1-%2")
                          .arg(date.date.month(), 2, 10, QLatin1Char('0'))
                          .arg(date.date.day(), 2, 10, QLatin1Char('0'));
    }
    // Reached only for a precision value outside the four the switch lists.
    return {};
}

} // namespace qs
