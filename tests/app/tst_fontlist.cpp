// The print book's font list in the window: which fonts it marks as not installed, what it adds
// after the table's rows, and that choosing an item stores the font's name alone.
// Liberation Serif and DejaVu Serif are installed by scripts/install-deps.sh.
#include "support/windowfixture.h"

#include "app/fontlist.h"
#include "app/tabviews.h"
#include "print/fontcheck.h"

#include <QBrush>
#include <QComboBox>
#include <QSqlQuery>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

const QString kMissing = QStringLiteral("No Such Font 123");

// Index of the only item with that text, or -1 when there is none or more than one.
int onlyItem(const QComboBox* list, const QString& text) {
    int found = -1;
    for (int i = 0; i < list->count(); ++i) {
        if (list->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            if (found >= 0)
                return -1;
            found = i;
        }
    }
    return found;
}

bool isSeparator(const QComboBox* list, int i) {
    return list->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator");
}

} // namespace

class TestFontList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void marksFontsThatAreNotInstalled() {
        WindowFixture f;
        QSqlQuery q(f.env.store->database());
        QVERIFY(q.prepare(QStringLiteral("INSERT INTO [Font List] ([Font Name]) VALUES (?)")));
        q.addBindValue(kMissing);
        QVERIFY(q.exec());
        QStringList table;
        for (const QVariantMap& row : f.env.store->tableRows(QStringLiteral("Font List")))
            table << row.value(QStringLiteral("Font Name")).toString();
        QVERIFY(table.contains(QStringLiteral("Liberation Serif")));
        f.open(QStringLiteral("Printed"), ProjectType::Print, {{QStringLiteral("FontName"), kMissing}});
        f.showTab(TabMakeFiles);
        auto* list = f.get<QComboBox>(QStringLiteral("Font_Name"));

        // The table's rows come first, in their order.
        QVERIFY(list->count() >= table.size());
        for (int i = 0; i < table.size(); ++i)
            QCOMPARE(list->itemText(i), table[i]);

        const int missing = table.indexOf(kMissing);
        const QString standIn = print::matchFont(kMissing).family;
        QVERIFY(!standIn.isEmpty());
        QCOMPARE(list->itemData(missing, Qt::ToolTipRole).toString(),
                 QStringLiteral("Not installed on this computer: the print book would use %1.").arg(standIn));
        QVERIFY(list->itemData(missing, Qt::ForegroundRole).canConvert<QBrush>());
        for (const QString& installed :
             {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}) {
            const int i = table.indexOf(installed);
            QVERIFY(!list->itemData(i, Qt::ToolTipRole).isValid());
            QVERIFY(!list->itemData(i, Qt::ForegroundRole).isValid());
        }

        // The project's missing font is told of in the closed list as well.
        QCOMPARE(list->currentText(), kMissing);
        QCOMPARE(list->toolTip(), list->itemData(missing, Qt::ToolTipRole).toString());

        // Choosing a marked item stores the name alone; an installed one takes the note away.
        const int liberation = table.indexOf(QStringLiteral("Liberation Serif"));
        list->setCurrentIndex(liberation);
        Q_EMIT list->activated(liberation);
        QCOMPARE(f.stored(QStringLiteral("Printed"), QStringLiteral("FontName")),
                 QStringLiteral("Liberation Serif"));
        QCOMPARE(list->toolTip(), QString());
        list->setCurrentIndex(missing);
        Q_EMIT list->activated(missing);
        QCOMPARE(f.stored(QStringLiteral("Printed"), QStringLiteral("FontName")), kMissing);
    }

    void addsInstalledFontsAfterTheTable() {
        QComboBox list;
        list.setEditable(true);
        const QStringList table{QStringLiteral("Garamond-Like Missing"), QStringLiteral("liberation serif")};
        fillFontList(&list, table);
        QCOMPARE(list.itemText(0), table[0]);
        QCOMPARE(list.itemText(1), table[1]);
        QVERIFY(isSeparator(&list, 2));
        // A font of the machine that is a row already is not offered twice, whatever its case.
        QCOMPARE(onlyItem(&list, QStringLiteral("Liberation Serif")), 1);
        const int dejavu = onlyItem(&list, QStringLiteral("DejaVu Serif"));
        QVERIFY(dejavu > 2);
        QVERIFY(!list.itemData(dejavu, Qt::ToolTipRole).isValid());
        const QStringList offered = print::installedTextFontFamilies();
        for (int i = 3; i < list.count(); ++i) {
            QVERIFY2(offered.contains(list.itemText(i)), qPrintable(list.itemText(i)));
            QVERIFY(!isSeparator(&list, i));
        }
        QCOMPARE(list.count(), 3 + offered.size() - 1);

        // Filled again, the list holds the same items, not twice as many.
        const int count = list.count();
        fillFontList(&list, table);
        QCOMPARE(list.count(), count);
    }

    void noSeparatorWithoutTableRows() {
        QComboBox list;
        fillFontList(&list, {});
        QVERIFY(list.count() > 0);
        QVERIFY(!isSeparator(&list, 0));
        QCOMPARE(list.itemText(0), print::installedTextFontFamilies().first());
    }
};

QTEST_MAIN(TestFontList)
#include "tst_fontlist.moc"
