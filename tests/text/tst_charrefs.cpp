/*
 * Checks qs::numericReference against a table of reference bodies such as #8212. Decimal and hex
 * forms, with either x, give their code point. Values past 0x10FFFF, zero, surrogates, bodies with
 * no digits or with non-digits, and named references all give 0.
 */
#include "text/charrefs.h"

#include <QTest>

class TestCharRefs : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numericReference_data();
    void numericReference();
};

void TestCharRefs::numericReference_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<uint>("expected");
    QTest::newRow("decimal") << "#8212" << 0x2014u;
    QTest::newRow("hex lower") << "#x2014" << 0x2014u;
    QTest::newRow("hex upper X") << "#X1F600" << 0x1F600u;
    QTest::newRow("last code point") << "#x10FFFF" << 0x10FFFFu;
    // 0x110000 is one past the last Unicode code point, so it is refused while 0x10FFFF above is
    // accepted.
    QTest::newRow("past the last") << "#x110000" << 0u;
    QTest::newRow("zero") << "#0" << 0u;
    // A surrogate is refused whether it is written in hex or, in the next row, in decimal.
    QTest::newRow("high surrogate") << "#xD800" << 0u;
    QTest::newRow("low surrogate decimal") << "#57343" << 0u;
    QTest::newRow("no digits") << "#" << 0u;
    QTest::newRow("hex without digits") << "#x" << 0u;
    QTest::newRow("not a number") << "#12a" << 0u;
    QTest::newRow("named") << "amp" << 0u;
    QTest::newRow("empty") << "" << 0u;
}

void TestCharRefs::numericReference() {
    QFETCH(QString, body);
    QFETCH(uint, expected);
    QCOMPARE(uint(qs::numericReference(body)), expected);
}

QTEST_APPLESS_MAIN(TestCharRefs)
#include "tst_charrefs.moc"
