// Line-by-line template filling shared by the title page, package and navigation documents.
#include "text/templatefill.h"

#include <QtTest>

using namespace qs;

class TestTemplateFill : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fill_data();
    void fill();
    void strictFailures_data();
    void strictFailures();
    void everyPoint_data();
    void everyPoint();
};

// Builds the two fields every test uses; per the rows below, the author field, flagged true, loses
// its whole line when its value is empty, while the title's line stays.
static QList<TemplateField> fields(const QString& title, const QString& author) {
    return {{QStringLiteral("<!--tit"), title, false}, {QStringLiteral("<!--aut"), author, true}};
}

void TestTemplateFill::fill_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("author");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<QString>("expected");
    // The first line is never filled, even when it has a point and a marker; the second, identical
    // line is filled.
    QTest::newRow("first line untouched") << "<t>#####<!--tit-->\r\n<t>#####<!--tit-->"
                                          << "T"
                                          << "A" << false << false << "<t>#####<!--tit-->\r\n<t>T<!--tit-->";
    // Without everyPoint, only the first ##### on a marked line is replaced.
    QTest::newRow("only first point") << "x\r\n<!--tit-->##### #####"
                                      << "T"
                                      << "" << false << false << "x\r\n<!--tit-->T #####";
    // The empty author removes its line together with its CR LF, so the lines around it are
    // joined.
    QTest::newRow("empty author drops line") << "x\r\n<a>#####</a><!--aut-->\r\ny\r\n"
                                             << "T"
                                             << "" << false << false << "x\r\ny\r\n";
    // An empty title still replaces the point, which leaves the tags empty.
    QTest::newRow("empty title stays") << "x\r\n<t>#####</t><!--tit-->"
                                       << ""
                                       << "" << false << false << "x\r\n<t></t><!--tit-->";
    // A marker that matches no field leaves the line as it is.
    QTest::newRow("unknown marker unchanged") << "x\r\n<u>#####</u><!--uui-->"
                                              << "T"
                                              << "A" << false << false << "x\r\n<u>#####</u><!--uui-->";
    // Everything from <!--***** on is cut, "rest" included; trimming then strips leading blanks,
    // so '  x' becomes 'x' and the blank run before the cut vanishes.
    QTest::newRow("cut and trim blanks") << "  x\r\n<t>#####<!--tit-->\r\n   <!--*****-->rest"
                                         << "T"
                                         << "A" << true << true << "x\r\n<t>T<!--tit-->\r\n";
    QTest::newRow("cut without trim keeps blanks") << "  x\r\n   <!--*****-->"
                                                   << "T"
                                                   << "A" << true << false << "  x\r\n   ";
    // The value is inserted as given, with no escaping of & or <.
    QTest::newRow("value inserted as given") << "x\r\n#####<!--tit-->"
                                             << "A & B <i>c</i>"
                                             << "" << false << false << "x\r\nA & B <i>c</i><!--tit-->";
    // With strict off, a point on a line without a marker is not an error and stays as it is.
    QTest::newRow("no marker, lenient") << "x\r\n#####\r\n"
                                        << "T"
                                        << "" << false << false << "x\r\n#####\r\n";
}

void TestTemplateFill::fill() {
    QFETCH(QString, templ);
    QFETCH(QString, title);
    QFETCH(QString, author);
    QFETCH(bool, cut);
    QFETCH(bool, trim);
    QFETCH(QString, expected);
    TemplateFillOptions o;
    o.cutAtMarker = cut;
    o.trimBlanks = trim;
    const TemplateFillResult r = FillTemplateLines(templ, fields(title, author), o);
    QVERIFY(r.ok);
    QCOMPARE(r.text, expected);
}

void TestTemplateFill::strictFailures_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<bool>("ok");
    QString many;
    for (int i = 0; i < 499; ++i)
        many += QStringLiteral("l\r\n");
    // With cutAtMarker and strict both set, a template lacking <!--***** fails.
    QTest::newRow("no cut marker") << "x\r\ny" << false;
    // In strict mode, a point on a later line with no field marker fails.
    QTest::newRow("point without marker") << "x\r\n#####\r\n<!--*****" << false;
    // The first line is exempt from filling, so its point is not an error.
    QTest::newRow("first line point is fine") << "#####\r\n<!--*****" << true;
    QTest::newRow("499 lines is fine") << QString(many).chopped(2) + QStringLiteral("<!--*****") << true;
    QTest::newRow("500 lines fails") << many + QStringLiteral("<!--*****") << false;
    // A single line of 32766 characters plus the marker fails as too long.
    QTest::newRow("too long") << QString(32766, QLatin1Char('x')) + QStringLiteral("<!--*****") << false;
}

void TestTemplateFill::strictFailures() {
    QFETCH(QString, templ);
    QFETCH(bool, ok);
    TemplateFillOptions o;
    o.cutAtMarker = true;
    o.strict = true;
    const TemplateFillResult r = FillTemplateLines(templ, fields(QStringLiteral("T"), QString()), o);
    QCOMPARE(r.ok, ok);
    // An error text is set exactly when ok is false.
    QCOMPARE(r.error.isEmpty(), ok);
}

void TestTemplateFill::everyPoint_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("both attributes of a line") << "x\r\n<html lang=\"#####\" xml:lang=\"#####\"><!--tit-->"
                                               << "de"
                                               << "x\r\n<html lang=\"de\" xml:lang=\"de\"><!--tit-->";
    // Filling resumes after the inserted value, so a value holding ##### is not filled again.
    QTest::newRow("a value holding the point is not filled again") << "x\r\n<t>#####|#####</t><!--tit-->"
                                                                   << "a#####b"
                                                                   << "x\r\n<t>a#####b|a#####b</t><!--tit-->";
    // The line without a marker keeps its point; on the marked line, a point after the marker is
    // still filled.
    QTest::newRow("other lines keep theirs") << "x\r\n<t>#####</t>\r\n<!--tit-->#####"
                                             << "T"
                                             << "x\r\n<t>#####</t>\r\n<!--tit-->T";
}

void TestTemplateFill::everyPoint() {
    QFETCH(QString, templ);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    TemplateFillOptions o;
    o.everyPoint = true;
    const TemplateFillResult r = FillTemplateLines(templ, fields(title, QString()), o);
    QVERIFY(r.ok);
    QCOMPARE(r.text, expected);
}

QTEST_GUILESS_MAIN(TestTemplateFill)
#include "tst_templatefill.moc"
