// Publication dates as typed, read for the front matter and the ePUB package alike.
#include "text/dates.h"

#include <QtTest>

using namespace qs;

class TestDates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void packageDate_data();
    void packageDate();
};

// Each row gives the typed text, the locale it is read under and the ISO text expected. An empty
// expectation means no valid date. The precision follows what was typed: a day, a month or a year
// alone.
void TestDates::packageDate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    QTest::newRow("ISO day") << "2025-03-05" << us << "2025-03-05";
    QTest::newRow("blanks around") << "  2025-03-05 " << us << "2025-03-05";
    QTest::newRow("US short form") << "3/5/2025" << us << "2025-03-05";
    QTest::newRow("written out") << "March 5, 2025" << us << "2025-03-05";
    QTest::newRow("German short form") << "05.03.2025" << de << "2025-03-05";
    // An English month name is still read when the locale is German.
    QTest::newRow("English month, German locale") << "March 2025" << de << "2025-03";
    QTest::newRow("month and year") << "November 2024" << us << "2024-11";
    QTest::newRow("ISO month") << "2024-11" << us << "2024-11";
    QTest::newRow("year alone") << "2025" << us << "2025";
    // Fewer than four digits are not taken as a year.
    QTest::newRow("year of three digits is no date") << "202" << us << "";
    QTest::newRow("words") << "Spring 2025" << us << "";
    // A day that does not exist in its month gives no date rather than rolling over into the next
    // month.
    QTest::newRow("impossible day") << "2025-02-30" << us << "";
    QTest::newRow("empty") << "" << us << "";
}

void TestDates::packageDate() {
    QFETCH(QString, typed);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    const WrittenDate date = parseWrittenDate(typed, locale);
    QCOMPARE(isoDateText(date), expected);
    // Validity and the ISO text must agree: an empty text is exactly the invalid case.
    QCOMPARE(date.isValid(), !expected.isEmpty());
}

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
