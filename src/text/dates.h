#pragma once
// Publication dates as authors type them: "2025-03-05", "5 March 2025", "March 2025",
// "2025" or the locale's own short and long forms. One reader serves the front matter's
// "Month Year" and the ePUB package's date, so both agree on what counts as a date.
#include <QDate>
#include <QLocale>
#include <QString>

namespace qs {

struct WrittenDate {
    enum class Precision { None, Year, Month, Day };
    QDate date; // the first day of the month or year when the text names no day or month
    Precision precision = Precision::None;
    bool isValid() const { return precision != Precision::None; }
};

// The date a text names, in the locale's language or in English; Precision::None for a text that
// is no date. A bare four-digit year gives Precision::Year, a month with its year Precision::Month.
WrittenDate parseWrittenDate(const QString& text, const QLocale& locale);

// The date as a package document writes it: "2025-03-05", "2025-03" or "2025" by its precision;
// the empty text for no date.
QString isoDateText(const WrittenDate& date);

} // namespace qs
