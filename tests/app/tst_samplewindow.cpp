// The window on a fresh data folder: it opens on the ePUB sample, and the Chapters tab shows the
// story's first chapter.
#include "support/windowfixture.h"

#include "app/tabviews.h"
#include "project/installation.h"

#include <QtTest>

using namespace qs;
using namespace qs::test;

class TestSampleWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opensOnTheEpubSampleChapterOne() {
        WindowFixture f;
        f.open();
        QCOMPARE(f.window->projectName(), sampleProjectName());
        f.showTab(TabChapters);
        QCOMPARE(f.window->currentChapter(), 1);
        const QString text = f.boxText(QStringLiteral("Chapter"));
        QVERIFY2(text.contains(QStringLiteral("When Mr. Hiram B. Otis, the American Minister")),
                 qPrintable(text.left(300)));
        QVERIFY(!text.contains(QLatin1Char('\r')));
        QVERIFY(f.get(QStringLiteral("Chapter"))->isVisible());
        // Nothing was asked or reported on the way.
        QCOMPARE(f.env.prompter.messages.size(), 0);
    }
};

QTEST_MAIN(TestSampleWindow)
#include "tst_samplewindow.moc"
