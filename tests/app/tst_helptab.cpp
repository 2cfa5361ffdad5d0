// The Help tab: the installed help page shown at each of its ten topics, the fallback to
// the desktop when the page is missing, and links inside the page.
#include "support/testenv.h"

#include "app/helptab.h"
#include "project/external.h"

#include <QAbstractTextDocumentLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// The top of the block that holds the anchor, in document coordinates; -1 when there is none.
int anchorTop(QTextDocument* doc, const QString& anchor) {
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(anchor))
                return int(doc->documentLayout()->blockBoundingRect(b).top());
    return -1;
}

} // namespace

class TestHelpTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void opensAtEachAnchor_data();
    void opensAtEachAnchor();
    void enteringTheTabShowsThePageFromItsTop();
    void missingPageFallsBackToTheDesktop();
    void linksInThePage();

private:
    // The installed page, as the program finds it beside its executable.
    QString m_page;
};

void TestHelpTab::initTestCase() {
    m_page = Paths::fromEnvironment().helpPage();
    QVERIFY2(FileExists(m_page), qPrintable(m_page));
}

void TestHelpTab::opensAtEachAnchor_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("anchor");
    const QStringList captions{"Tabs & Buttons",
                               "Source Files",
                               "System Settings",
                               "Kindle eBook Example",
                               "ePUB Example",
                               "Print Book Example",
                               "Print Fonts & Settings",
                               "HTML Tags Form",
                               "FAQ",
                               "Support"};
    const QStringList anchors{"Overview", "SourceFiles", "SystemSettings", "Kindle", "epubFile",
                              "PrintPDF", "FontForm",    "TagsForm",       "FAQ",    "Support"};
    for (int i = 0; i < 10; ++i)
        QTest::newRow(qPrintable(anchors[i]))
            << QStringLiteral("Command%1").arg(i + 1) << captions[i] << anchors[i];
}

void TestHelpTab::opensAtEachAnchor() {
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, anchor);
    TestEnv env;
    HelpTab tab(env.paths, env.prompter);
    tab.resize(1000, 560);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QTextBrowser* browser = tab.findChild<QTextBrowser*>(QStringLiteral("WebBrowser1"));
    QVERIFY(browser);
    QVERIFY(tab.showHelpPage());

    auto* b = tab.findChild<QPushButton*>(button);
    QVERIFY(b);
    QCOMPARE(b->text().remove(QLatin1Char('&')), QString(caption).remove(QLatin1Char('&')));
    QTest::mouseClick(b, Qt::LeftButton);

    QCOMPARE(browser->source().fragment(), anchor);
    const int top = anchorTop(browser->document(), anchor);
    QVERIFY2(top > 0, "the page has the anchor, below the page's start");
    // The anchor's heading is at the top of the view, or on screen when the page ends before.
    QScrollBar* bar = browser->verticalScrollBar();
    const int expected = qMin(top, bar->maximum());
    QVERIFY2(qAbs(bar->value() - expected) <= browser->fontMetrics().height(),
             qPrintable(QStringLiteral("scrolled to %1, anchor at %2").arg(bar->value()).arg(top)));
    QVERIFY(top >= bar->value() - 2 && top < bar->value() + browser->viewport()->height()); // layout rounds
    QVERIFY(env.prompter.shellOpened.isEmpty());
}

void TestHelpTab::enteringTheTabShowsThePageFromItsTop() {
    TestEnv env;
    HelpTab tab(env.paths, env.prompter);
    tab.resize(1000, 560);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(tab.showTopic(QStringLiteral("FAQ")));
    QVERIFY(tab.browser()->verticalScrollBar()->value() > 0);
    QVERIFY(tab.showHelpPage());
    QCOMPARE(tab.browser()->verticalScrollBar()->value(), 0);
    QVERIFY(tab.browser()->toPlainText().contains(QStringLiteral("Bramblecote Quillstead")));
}

void TestHelpTab::missingPageFallsBackToTheDesktop() {
    TestEnv env;
    env.paths.programFolder = env.root() + QStringLiteral("/no-program-files");
    HelpTab tab(env.paths, env.prompter);
    QVERIFY(!tab.showHelpPage());
    QTest::mouseClick(tab.findChild<QPushButton*>(QStringLiteral("Command9")), Qt::LeftButton);
    // Both times the Help button's action ran; it is silent on failure.
    QCOMPARE(env.prompter.shellOpened, QStringList(2, env.paths.helpPage()));
    QVERIFY(env.prompter.messages.isEmpty());
}

void TestHelpTab::linksInThePage() {
    TestEnv env;
    HelpTab tab(env.paths, env.prompter);
    tab.resize(1000, 560);
    tab.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tab));
    QVERIFY(tab.showHelpPage());
    // A link to a section stays here; a web address goes to the desktop's browser.
    Q_EMIT tab.browser()->anchorClicked(QUrl(QStringLiteral("#TagsForm")));
    QCOMPARE(tab.browser()->source().fragment(), QStringLiteral("TagsForm"));
    QVERIFY(tab.browser()->verticalScrollBar()->value() > 0);
    Q_EMIT tab.browser()->anchorClicked(QUrl(QStringLiteral("https://example.org/epub")));
    QCOMPARE(env.prompter.shellOpened, QStringList{QStringLiteral("https://example.org/epub")});
}

QTEST_MAIN(TestHelpTab)
#include "tst_helptab.moc"
