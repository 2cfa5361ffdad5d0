// Which font the print book gets for a name, whether that name is installed, and the width of a
// space in it. Liberation Serif and DejaVu Serif are installed by scripts/install-deps.sh.
#include "print/fontcheck.h"

#include <QtTest>

using namespace qs::print;

// Runs against the fonts installed on the machine; only the Garamond row adapts, skipping itself
// when that font exists.
class TestFontCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Derived widths: 512 / 2048 × 12 = 3.0 and × 10 = 2.5 for Liberation Serif, and 651 / 2048 ×
    // 12 ≈ 3.81 for DejaVu Serif. The name column varies case and spacing, while the expected
    // family keeps the installed spelling.
    void installedFont_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<double>("space");
        // A space is 512 of Liberation Serif's 2048 units to the em, 651 of DejaVu Serif's.
        QTest::newRow("Liberation Serif") << "Liberation Serif"
                                          << "Liberation Serif" << 12.0 << 3.0;
        QTest::newRow("DejaVu Serif") << "DejaVu Serif"
                                      << "DejaVu Serif" << 12.0 << 651.0 / 2048 * 12;
        QTest::newRow("other size") << "Liberation Serif"
                                    << "Liberation Serif" << 10.0 << 2.5;
        QTest::newRow("case ignored") << "liberation serif"
                                      << "Liberation Serif" << 12.0 << 3.0;
        QTest::newRow("upper case") << "DEJAVU SERIF"
                                    << "DejaVu Serif" << 12.0 << 651.0 / 2048 * 12;
        QTest::newRow("surrounding blanks") << " Liberation Serif "
                                            << "Liberation Serif" << 12.0 << 3.0;
    }
    void installedFont() {
        QFETCH(QString, name);
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(double, space);
        const FontMatch match = matchFont(name);
        // requested keeps the name exactly as passed, blanks and case included, while family
        // carries the matched spelling.
        QCOMPARE(match.requested, name);
        QVERIFY(match.installed);
        QCOMPARE(match.family, family);
        QVERIFY2(QFileInfo(match.file).isFile(), qPrintable(match.file));
        QVERIFY(missingFontNote(match).isEmpty());
        // The width is computed from the raw name, so it must resolve that name the same way
        // matchFont does.
        QCOMPARE(spaceWidth(name, points), space);
    }

    void missingFont_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("office name") << "Garamond";
        QTest::newRow("made up") << "No Such Font 123";
        QTest::newRow("style-like characters") << "No:Such-Font";
    }
    void missingFont() {
        QFETCH(QString, name);
        // Skips only if a Garamond family is installed here, compared without regard to case.
        if (name == QLatin1String("Garamond") && installedFontFamilies().contains(name, Qt::CaseInsensitive))
            QSKIP("Garamond is installed here");
        const FontMatch match = matchFont(name);
        QCOMPARE(match.requested, name);
        QVERIFY(!match.installed);
        // The stand-in is a font of its own that is installed, with a file to read.
        QVERIFY(!match.family.isEmpty());
        QVERIFY(match.family.compare(name, Qt::CaseInsensitive) != 0);
        // Matching the substitute family by its own name must report it installed, with the same
        // file.
        QVERIFY2(matchFont(match.family).installed, qPrintable(match.family));
        QCOMPARE(matchFont(match.family).file, match.file);
        QVERIFY(QFileInfo(match.file).isFile());
        // The space is the stand-in's.
        QVERIFY(spaceWidth(name, 12) > 0);
        QCOMPARE(spaceWidth(name, 12), spaceWidth(match.family, 12));
        // The note names the requested font first and the substitute second.
        QCOMPARE(missingFontNote(match),
                 QStringLiteral("The font '%1' is not installed on this computer: the print book will use "
                                "'%2' in its place. Install the font, or choose one that is installed, "
                                "for the book you meant.")
                     .arg(name, match.family));
    }

    // An empty name is not treated as missing. It resolves to the same family as "serif", counts
    // as installed and produces no note.
    void emptyNameIsTheDefaultSerif() {
        const FontMatch match = matchFont(QString());
        QVERIFY(match.installed);
        QVERIFY(!match.family.isEmpty());
        QCOMPARE(match.family, matchFont(QStringLiteral("serif")).family);
        QVERIFY(QFileInfo(match.file).isFile());
        QVERIFY(missingFontNote(match).isEmpty());
        QVERIFY(spaceWidth(QString(), 12) > 0);
    }

    // A default FontMatch with only the requested name set has no family to offer. Its note must
    // still name the font and say that no installed font was found.
    void noFontToStandIn() {
        FontMatch none;
        none.requested = QStringLiteral("Garamond");
        QVERIFY(missingFontNote(none).contains(QStringLiteral("'Garamond'")));
        QVERIFY(missingFontNote(none).contains(QStringLiteral("no installed font")));
    }

    // Both lists must be sorted strictly ascending ignoring case, which also rules out two entries
    // that differ only in case. The text list must be a subset of the full list.
    void familyLists() {
        const QStringList all = installedFontFamilies();
        const QStringList text = installedTextFontFamilies();
        for (const QStringList& list : {all, text}) {
            QVERIFY(list.contains(QStringLiteral("Liberation Serif")));
            QVERIFY(list.contains(QStringLiteral("DejaVu Serif")));
            QVERIFY(!list.contains(QStringLiteral("No Such Font 123"), Qt::CaseInsensitive));
            for (qsizetype i = 1; i < list.size(); ++i)
                QVERIFY2(list[i - 1].compare(list[i], Qt::CaseInsensitive) < 0,
                         qPrintable(list[i - 1] + QStringLiteral(" / ") + list[i]));
        }
        for (const QString& family : text)
            QVERIFY2(all.contains(family), qPrintable(family));
        QVERIFY(text.size() <= all.size());
    }
};

QTEST_GUILESS_MAIN(TestFontCheck)
#include "tst_fontcheck.moc"
