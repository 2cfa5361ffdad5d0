// The start-tag reader: every tag found once, with the offsets of its attribute values, through
// what stored texts hold (comments, quoted ">", unquoted values, a tag left open at the end).
#include "text/tagscan.h"

#include <QtTest>

using namespace qs;

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name.
class TestTagScan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tags_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tags"); // name, then attribute=value as found at its offset
        QTest::newRow("plain") << QStringLiteral("<p class=\"a\">x</p>") << QStringList{"p class=a"};
        QTest::newRow("quoted >") << QStringLiteral("<a href='x>y' id=b>t</a>")
                                  << QStringList{"a href=x>y id=b"};
        // Nothing inside a comment or a CDATA section counts as a tag, so neither the img nor the
        // b is reported.
        QTest::newRow("comment and CDATA skipped")
            << QStringLiteral("<!-- <img src=\"no\"> --><![CDATA[<b>]]><i>x</i>") << QStringList{"i"};
        // Processing instructions, doctypes and end tags are not start tags; the self-closing br
        // is one, and its slash is not read as an attribute.
        QTest::newRow("declarations and end tags")
            << QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE html></p><br/>") << QStringList{"br"};
        // A '<' followed by a blank is plain text and must not swallow the em tag after it.
        QTest::newRow("a < in text") << QStringLiteral("1 < 2 <em>yes</em>") << QStringList{"em"};
        // alt has no value, so its row shows no '='; src has an empty value, so it shows 'src='
        // with nothing after.
        QTest::newRow("bare attribute and empty value")
            << QStringLiteral("<img alt src=\"\" />") << QStringList{"img alt src="};
        // The img is never closed by '>', yet it is still reported with its value.
        QTest::newRow("left open at the end")
            << QStringLiteral("<p>x</p>\r\n<img src=\"m.jpg\"") << QStringList{"p", "img src=m.jpg"};
        QTest::newRow("line ends inside")
            << QStringLiteral("<a\r\n  href=\"#n\"\r\n>x</a>") << QStringList{"a href=#n"};
    }
    void tags() {
        QFETCH(QString, text);
        QFETCH(QStringList, tags);
        QStringList found;
        for (const StartTag& t : scanStartTags(text)) {
            // Each tag's start offset must point at its own '<'.
            QCOMPARE(text.at(t.start), QLatin1Char('<'));
            QString row = t.name;
            for (const TagAttribute& a : t.attributes) {
                row += QLatin1Char(' ') + a.name;
                if (!a.hasValue)
                    continue;
                // The offset stands where the value is in the text.
                QCOMPARE(text.mid(a.valueStart, a.value.size()), a.value);
                row += QLatin1Char('=') + a.value;
            }
            found << row;
        }
        // Comparing whole lists checks the order and that no tag is missed or reported twice.
        QCOMPARE(found, tags);
    }

    void attributeIgnoresCase() {
        const QList<StartTag> tags = scanStartTags(QStringLiteral("<IMG SRC=\"a.jpg\" Alt=\"A\">"));
        QCOMPARE(tags.size(), 1);
        // Names match regardless of case: the lowercase lookup finds SRC.
        QVERIFY(tags.first().attribute(QLatin1StringView("src")));
        QCOMPARE(tags.first().attribute(QLatin1StringView("alt"))->value, QStringLiteral("A"));
        QCOMPARE(tags.first().attribute(QLatin1StringView("id")), nullptr);
        // The length spans from '<' through '>', which is 25 characters for this text.
        QCOMPARE(tags.first().length, 25);
    }

    void lineAt_data() {
        QTest::addColumn<qsizetype>("offset");
        QTest::addColumn<qint64>("line");
        QTest::newRow("start") << qsizetype(0) << qint64(1);
        QTest::newRow("on the line end") << qsizetype(3) << qint64(1);
        QTest::newRow("next line") << qsizetype(4) << qint64(2);
        // An offset past the end gives the last line, 3.
        QTest::newRow("past the end") << qsizetype(99) << qint64(3);
    }
    void lineAt() {
        QFETCH(qsizetype, offset);
        QFETCH(qint64, line);
        QCOMPARE(qs::lineAt(QStringLiteral("ab\r\ncd\r\nef"), offset), line);
    }
};

QTEST_GUILESS_MAIN(TestTagScan)
#include "tst_tagscan.moc"
