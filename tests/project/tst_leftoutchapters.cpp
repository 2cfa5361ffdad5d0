// The chapters a product leaves out after the first empty chapter, and the sentence that says so.
#include "project/leftoutchapters.h"

#include <QtTest>

using namespace qs;

class TestLeftOutChapters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leftOut_data() {
        QTest::addColumn<QList<int>>("filled"); // chapters holding text
        QTest::addColumn<QList<int>>("leftOut");
        QTest::addColumn<QString>("message");
        QTest::newRow("no gap") << QList<int>{1, 2, 3} << QList<int>{} << QString();
        QTest::newRow("one after the gap")
            << QList<int>{1, 2, 3, 5} << QList<int>{5}
            << "Chapter 4 is empty, so the book ends before it: chapter 5 is not in it.";
        QTest::newRow("several, the last at 99")
            << QList<int>{1, 3, 7, 99} << QList<int>{3, 7, 99}
            << "Chapter 2 is empty, so the book ends before it: chapters 3, 7, 99 are not in it.";
        QTest::newRow("empty first chapter")
            << QList<int>{2} << QList<int>{2}
            << "Chapter 1 is empty, so the book ends before it: chapter 2 is not in it.";
    }
    void leftOut() {
        QFETCH(QList<int>, filled);
        QFETCH(QList<int>, leftOut);
        QFETCH(QString, message);
        std::array<QString, 100> chapters;
        for (const int n : filled)
            chapters[n] = QStringLiteral("<h2 id=\"chap%1\">T</h2>\r\n").arg(n);
        chapters[50] = QStringLiteral("  \r\n"); // blanks after the gap hold no text to miss
        QCOMPARE(chaptersLeftOut(chapters), leftOut);
        QCOMPARE(chaptersLeftOutMessage(chapters), message);
    }
};

QTEST_APPLESS_MAIN(TestLeftOutChapters)
#include "tst_leftoutchapters.moc"
