// The window at its smallest and while it works: every button reachable at the minimum size, the
// typed lists that take only what they list, and the print build's button and progress text.
#include "support/windowfixture.h"

#include "app/tabviews.h"
#include "project/projectpaths.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>

using namespace qs;
using namespace qs::test;

// Registers the type so that it can be a column of the data tables and be read back with QFETCH.
Q_DECLARE_METATYPE(qs::ProjectType)

class TestWindowFits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyButtonFitsAtTheMinimumSize_data();
    void everyButtonFitsAtTheMinimumSize();
    void projectListTakesOnlyExistingNames_data();
    void projectListTakesOnlyExistingNames();
    void printListsTakeOnlyListedValues_data();
    void printListsTakeOnlyListedValues();
    void printBuildButtonOffWhileItRuns_data();
    void printBuildButtonOffWhileItRuns();
    void pagePreviewWithoutBrowserSaysWhereThePageIs();
};

namespace {

// The open project's title is "Of " plus its name, so a title check can tell which project the
// fields show.
const QString kName = QStringLiteral("Tide");

// A layout that resizes its children can post new layout requests, so a single pass may leave
// nested layouts stale; three rounds of sending them and then handling the remaining events let
// the geometry settle before sizes are read.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Leaves the box being typed in: by Enter, or by the focus going to another control.
void leave(WindowFixture& f, QComboBox* list, bool byEnter) {
    // Enter is sent to the list's line edit, which receives the keys; the other way moves focus
    // through the fixture, so the list sees a focus-out.
    if (byEnter)
        QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    else
        f.leaveToQuit();
    // Lets the handlers for Enter or the focus change run before the caller checks the result.
    QCoreApplication::processEvents();
}

// The mouse focus reason makes the focus change look like a click; events are then processed so
// the list's focus-in handling finishes before typing.
void typeInto(WindowFixture& f, QComboBox* list, const QString& text) {
    list->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    // Selecting all makes the typed text replace the old value; for an empty text, keyClicks types
    // nothing, so Backspace is what clears the selection.
    list->lineEdit()->selectAll();
    if (text.isEmpty())
        QTest::keyClick(list->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(list->lineEdit(), text);
    Q_UNUSED(f);
}

} // namespace

void TestWindowFits::everyButtonFitsAtTheMinimumSize_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<int>("tab");
    QTest::addColumn<qreal>("fontScale");
    const QList<QPair<const char*, ProjectType>> types{
        {"ePUB", ProjectType::Epub}, {"Kindle", ProjectType::Kindle}, {"Print", ProjectType::Print}};
    // A row's tab index is its position in this list, so the order must follow the window's tabs.
    // There are 2 scales × 3 types × 8 tabs = 48 rows, named like "Print, Header, font x1.3".
    const QStringList tabs{"Project Info", "Header",     "Front Matter", "Chapters",
                           "End Matter",   "Make Files", "Settings",     "Help"};
    // A desktop with a larger font makes every caption wider than the rows were laid out for.
    for (const qreal scale : {1.0, 1.3})
        for (const auto& [typeName, type] : types)
            for (int tab = 0; tab < tabs.size(); ++tab)
                QTest::addRow("%s, %s, font x%.1f", typeName, qPrintable(tabs[tab]), scale)
                    << type << tab << scale;
}

// At 960 x 640 every button shown lies wholly inside the window and is as wide as its caption needs.
void TestWindowFits::everyButtonFitsAtTheMinimumSize() {
    QFETCH(ProjectType, type);
    QFETCH(int, tab);
    QFETCH(qreal, fontScale);
    // The font is changed before the window is built so its layout is computed with the larger
    // captions. For example, a 10 pt desktop font becomes 13 pt at ×1.3.
    const QFont desktopFont = QApplication::font();
    QFont font = desktopFont;
    font.setPointSizeF(font.pointSizeF() * fontScale);
    QApplication::setFont(font);
    // The guard puts the desktop font back even when a failed check returns from the test early,
    // so later rows start from the same font.
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(desktopFont); });
    WindowFixture f;
    MainWindow& w = f.open(kName, type);
    // Resizing to the minimum and then comparing both the minimum and the settled size checks that
    // the window really keeps 960 × 640 at this font.
    w.resize(w.minimumSize());
    QCOMPARE(w.minimumSize(), QSize(960, 640));
    settle();
    QCOMPARE(w.size(), QSize(960, 640));
    // Switching tabs shows new widgets, so the layout is settled again before any button geometry
    // is read.
    f.showTab(tab);
    QCOMPARE(f.tabs()->currentIndex(), tab);
    settle();

    int checked = 0;
    const QRect window = w.rect();
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        // Buttons on hidden tabs or for other project types are not visible and are skipped, so
        // each row checks only what the user can see.
        if (!b->isVisible())
            continue;
        // Unnamed buttons are reported by their caption so that a failure message still points at
        // one control.
        const QString name = b->objectName().isEmpty() ? b->text() : b->objectName();
        // The button's corner is mapped into window coordinates so it can be compared with the
        // window's own rectangle.
        const QRect inWindow(b->mapTo(&w, QPoint(0, 0)), b->size());
        QVERIFY2(window.contains(inWindow), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 lies outside")
                                                           .arg(name)
                                                           .arg(inWindow.x())
                                                           .arg(inWindow.y())
                                                           .arg(inWindow.width())
                                                           .arg(inWindow.height())));
        // The size hint is the width the caption needs at the current font; a narrower button
        // would cut the caption.
        QVERIFY2(b->width() >= b->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 is %2 px wide, its caption needs %3")
                                .arg(name)
                                .arg(b->width())
                                .arg(b->sizeHint().width())));
        // No ancestor cuts part of it off either.
        QVERIFY2(b->visibleRegion().boundingRect() == b->rect(),
                 qPrintable(name + QStringLiteral(" is cut off")));
        ++checked;
    }
    // The Quit button is on every tab: the loop has looked at the command row at least.
    QVERIFY(f.get<QAbstractButton>(QStringLiteral("CommandQuit"))->isVisible());
    // Guards against a run that found no visible buttons and so passed every check without testing
    // anything.
    QVERIFY(checked > 0);
}

// Unknown names bring back the current name "Tide" with one beep. Known names match in any case
// but are shown as the list spells them. The current name typed in another case changes nothing
// and does not beep.
void TestWindowFits::projectListTakesOnlyExistingNames_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("beeps");
    QTest::newRow("unknown name, Enter") << "Nowhere" << true << "Tide" << 1;
    QTest::newRow("unknown name, focus leaves") << "Nowhere" << false << "Tide" << 1;
    QTest::newRow("known name, Enter") << "Stone" << true << "Stone" << 0;
    QTest::newRow("known name in other case, Enter") << "sTONE" << true << "Stone" << 0;
    QTest::newRow("known name in other case, focus leaves") << "stone" << false << "Stone" << 0;
    QTest::newRow("current name in other case") << "TIDE" << false << "Tide" << 0;
}

// The box never shows a name while the fields show another project.
void TestWindowFits::projectListTakesOnlyExistingNames() {
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, shown);
    QFETCH(int, beeps);
    WindowFixture f;
    // A second project is stored first so there is an existing name to switch to. Its title "Of
    // Stone" then shows that the fields followed the box.
    f.add(QStringLiteral("Stone"), ProjectType::Kindle,
          {{QStringLiteral("Title"), QStringLiteral("Of Stone")}});
    f.open(kName, ProjectType::Epub, {{QStringLiteral("Title"), QStringLiteral("Of Tide")}});
    auto* list = f.get<QComboBox>(QStringLiteral("ComboProjectName"));
    typeInto(f, list, typed);
    leave(f, list, byEnter);
    QCOMPARE(list->currentText(), shown);
    QCOMPARE(f.window->projectName(), shown);
    // The title shows that the fields belong to the project named in the box, so the box and the
    // fields never disagree.
    QCOMPARE(f.line(QStringLiteral("Title")), QStringLiteral("Of ") + shown);
    QCOMPARE(f.env.prompter.beeps, beeps);
}

void TestWindowFits::printListsTakeOnlyListedValues_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("refused");
    // The project starts with "Liberation Serif" and "6x9". A refused value, including an empty
    // font, brings these back. A listed value typed in another case is stored as the list spells
    // it, e.g. "5X8" becomes "5x8".
    QTest::newRow("font not listed, Enter") << "Font_Name"
                                            << "FontName"
                                            << "Comic Sans" << true << "Liberation Serif" << true;
    QTest::newRow("font not listed, focus leaves") << "Font_Name"
                                                   << "FontName"
                                                   << "Comic Sans" << false << "Liberation Serif" << true;
    QTest::newRow("font listed, other case") << "Font_Name"
                                             << "FontName"
                                             << "dejavu serif" << false << "DejaVu Serif" << false;
    QTest::newRow("font listed, Enter") << "Font_Name"
                                        << "FontName"
                                        << "Georgia" << true << "Georgia" << false;
    QTest::newRow("font emptied") << "Font_Name"
                                  << "FontName"
                                  << "" << false << "Liberation Serif" << true;
    QTest::newRow("trim not listed") << "TrimSize"
                                     << "TrimSize"
                                     << "6x10" << false << "6x9" << true;
    QTest::newRow("trim listed, other case") << "TrimSize"
                                             << "TrimSize"
                                             << "5X8" << false << "5x8" << false;
    QTest::newRow("trim listed, Enter") << "TrimSize"
                                        << "TrimSize"
                                        << "7x10" << true << "7x10" << false;
}

// A typed value is stored as the list spells it, or refused: the stored value comes back and the
// status bar says why. Nothing is shown that is not stored.
void TestWindowFits::printListsTakeOnlyListedValues() {
    QFETCH(QString, list);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    WindowFixture f;
    f.open(kName, ProjectType::Print,
           {{QStringLiteral("TrimSize"), QStringLiteral("6x9")},
            {QStringLiteral("FontName"), QStringLiteral("Liberation Serif")}});
    f.showTab(TabMakeFiles);
    QCOMPARE(f.tabs()->currentIndex(), int(TabMakeFiles));
    auto* box = f.get<QComboBox>(list);
    QVERIFY(box->isVisible());
    typeInto(f, box, typed);
    leave(f, box, byEnter);
    QCOMPARE(box->currentText(), stored);
    // The value is read from the book database, not from the box, so a value shown but not stored
    // would fail here.
    QCOMPARE(f.stored(kName, column), stored);
    QCOMPARE(f.env.prompter.beeps, refused ? 1 : 0);
    const QString status = f.window->statusBar()->currentMessage();
    if (refused) {
        // The refusal message must quote what was typed and name the value that was kept.
        QVERIFY2(status.contains(QLatin1Char('\'') + typed + QLatin1Char('\'')) && status.contains(stored),
                 qPrintable(status));
    } else {
        QVERIFY2(status.isEmpty(), qPrintable(status));
    }
}

void TestWindowFits::printBuildButtonOffWhileItRuns_data() {
    QTest::addColumn<QString>("trim");
    QTest::addColumn<bool>("built");
    QTest::newRow("book made") << "6x9" << true;
    // With no trim size the build is refused; the button and the status bar must still be
    // restored.
    QTest::newRow("refused: no trim size") << "" << false;
}

// The button is off and the status bar speaks while the build runs (LibreOffice's runs let the
// window repaint), and both are back to normal afterwards, however the build ended.
void TestWindowFits::printBuildButtonOffWhileItRuns() {
    QFETCH(QString, trim);
    QFETCH(bool, built);
    WindowFixture f;
    f.open(kName, ProjectType::Print,
           {{QStringLiteral("Title"), QStringLiteral("Tide")},
            {QStringLiteral("TrimSize"), trim},
            {QStringLiteral("FontName"), QStringLiteral("Liberation Serif")},
            {QStringLiteral("Chapter1"), QStringLiteral("\r\nThe Quay\r\n     It was wet.\r\n")}});
    f.showTab(TabMakeFiles);
    auto* button = f.get<QAbstractButton>(QStringLiteral("CommandPreview"));
    QVERIFY(button->isVisible() && button->isEnabled());
    QStringList seen;
    // Each time the build shows something through the prompter, the button state, whether the
    // status bar has a message, and the first 20 characters of what was shown are recorded.
    f.env.prompter.watch = [&](const QString& what) {
        seen << QStringLiteral("%1|%2|%3")
                    .arg(button->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"),
                         f.window->statusBar()->currentMessage().isEmpty() ? QStringLiteral("quiet")
                                                                           : QStringLiteral("told"),
                         what.left(20));
    };
    f.click(QStringLiteral("CommandPreview"));
    // The hook is cleared right after the click so that no later prompt calls it with references
    // to locals that no longer exist.
    f.env.prompter.watch = nullptr;
    QVERIFY(!seen.isEmpty());
    // Every observation must find the button off, whether it came from a progress text, a question
    // or the closing message.
    for (const QString& s : seen)
        QVERIFY2(s.startsWith(QStringLiteral("off|")), qPrintable(seen.join(QLatin1String(" / "))));
    // The build tells its stages while it runs, before its closing message.
    if (built)
        QVERIFY2(f.env.prompter.progressTexts.value(0).startsWith(QStringLiteral("Making the print book")),
                 qPrintable(f.env.prompter.progressTexts.join(QLatin1String(" / "))));
    // The status bar message is set before the first thing the build shows, not only partway
    // through.
    QVERIFY2(seen.first().startsWith(QStringLiteral("off|told|")),
             qPrintable(seen.join(QLatin1String(" / "))));
    // Once the click returns, the button is on again and the status bar is empty, whether the
    // build succeeded or was refused.
    QVERIFY(button->isEnabled());
    QVERIFY(f.window->statusBar()->currentMessage().isEmpty());
}

// The click is not lost in silence when no browser starts: the message names the page written.
void TestWindowFits::pagePreviewWithoutBrowserSaysWhereThePageIs() {
    WindowFixture f;
    f.open(kName, ProjectType::Epub, {{QStringLiteral("Chapter1"), QStringLiteral("<p>Wet.</p>")}});
    f.showTab(TabChapters);
    // The prompter reports that opening the page in the shell failed, as it would when no browser
    // starts.
    f.env.prompter.shellResult = false;
    f.click(QStringLiteral("CommandPagePreview"));
    const QString page = projectFolder(f.env.paths, ProjectType::Epub, kName) +
                         QStringLiteral("/OEBPS/content/EPubPagePreview.html");
    // The preview page is written into the project's content folder and handed to the shell by its
    // full path.
    QCOMPARE(f.env.prompter.shellOpened, QStringList{page});
    QVERIFY(QFileInfo::exists(page));
    // The final message must give that path and say that no browser opened, so the user can find
    // the page by hand.
    QVERIFY2(f.env.prompter.lastMessage().contains(page) &&
                 f.env.prompter.lastMessage().contains(QStringLiteral("no web browser")),
             qPrintable(f.env.prompter.lastMessage()));
}

// Widgets need a full application object, unlike the command-line tests, which make no widgets.
QTEST_MAIN(TestWindowFits)
#include "tst_windowfits.moc"
