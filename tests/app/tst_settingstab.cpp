// The Settings tab and the three table windows, driven as the user does: typing, moving
// the focus, pressing the buttons; the results are read back from the store.
#include "support/testenv.h"

#include "app/settingstab.h"
#include "app/tablewindow.h"
#include "project/settings.h"
#include "store/schema.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace qs;
using namespace qs::test;

namespace {

// A shown Settings tab on its own window, with the focus inside it.
struct Tab {
    // The tab is built on the environment's own store, paths and prompter. Every question or
    // report it raises therefore lands in env.prompter, and every write can be read back from
    // env.store.
    explicit Tab(TestEnv& env) : tab(*env.store, env.paths, env.prompter) {
        tab.resize(900, 640);
        tab.show();
        // The focus-loss tests move the focus between the tab's widgets, and that only takes
        // effect once the tab is the active window.
        QApplication::setActiveWindow(&tab);
        QVERIFY(QTest::qWaitForWindowActive(&tab));
    }
    // Children are found by object name; the result is null if no child of type T has that name.
    template <typename T> T* find(const char* name) { return tab.findChild<T*>(QString::fromLatin1(name)); }
    void click(const char* name) {
        QPushButton* b = find<QPushButton>(name);
        // A missing button is reported with its object name as the failure message.
        QVERIFY2(b, name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The tab is a top-level widget held by value, so it is destroyed at the end of each test
    // together with the struct.
    SettingsTab tab;
};

// The column is read in rowid order, so lists taken before and after an edit line up element by
// element. Both names are quoted because names such as "Font List" and "Font Name" contain spaces.
QVariantList column(Store& store, const QString& table, const QString& col) {
    QVariantList values;
    QSqlQuery q(store.database());
    q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
               .arg(schema::quoteIdentifier(col), schema::quoteIdentifier(table)));
    while (q.next())
        values << q.value(0);
    return values;
}

// Runs `act` on the table window that a button opens (it is modal), then closes it.
void onTableWindow(const std::function<void(TableWindow*)>& act) {
    // The timer polls every 20 ms until the window turns up. It has to be started before the
    // button is clicked, because the click does not return while the modal window is open.
    auto* poll = new QTimer;
    // The timer itself is the connection's context, so the connection ends when the timer is
    // deleted.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
        auto* w = qobject_cast<TableWindow*>(QApplication::activeModalWidget());
        if (!w)
            return;
        // The timer is stopped at the first sight of the window, so act runs once. deleteLater is
        // used because this code is running inside the timer's own slot.
        poll->stop();
        poll->deleteLater();
        // Keys go to the active window: wait until the table window has taken over.
        if (QTest::qWaitForWindowActive(w))
            act(w);
        // Closing the window ends its modal loop, and the click that opened it then returns to the
        // test.
        w->close();
    });
    poll->start(20);
}

// Types into the grid's cell as the user does: select, type, Enter.
void typeIntoCell(TableWindow* w, int row, int col, const QString& text) {
    QTableView* grid = w->grid();
    QApplication::setActiveWindow(w);
    grid->setFocus();
    // The first character is typed on the grid, which opens the cell's editor. The rest goes to
    // the editor, which now has the focus. For "EB Garamond", "E" opens the editor and "B
    // Garamond" is typed into it.
    grid->setCurrentIndex(w->model()->index(row, col));
    QTest::keyClicks(grid, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    // If no editor opened inside the grid, the remaining keys would reach the wrong widget, so
    // this is checked first.
    QVERIFY(editor && editor != grid && grid->isAncestorOf(editor));
    QTest::keyClicks(editor, text.mid(1));
    // Return commits the editor's text to the model.
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid writes the cell once the key has been handled
}

// Columns are found by field name, so the tests do not depend on the column order in the tables.
int columnOf(TableWindow* w, const QString& name) {
    return w->model()->fieldIndex(name);
}

} // namespace

class TestSettingsTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTemplateInTurnWithItsLabel();
    void newTemplatesFollowTheOldOnesInAnOlderDatabase();
    void editedTemplateIsStoredBeforeTheNextIsShown();
    void templateIsStoredWhenTheBoxLosesTheFocus();
    void pathsAndWidthAreStoredOnFocusLoss();
    void browseButtonsFillOrEmptyThePathBox();
    void fontListEditFromTheButtonReachesTheTable();
    void printSettingsGridWritesAtOnce();
    void deleteKeyRemovesSelectedFontRows();
    void tagsFormEditsTagsButNotControlNames();
    void explanatoryTextsAreExact();
    void tableThatCannotBeOpenedIsReported();
};

// The first template shown is columns[0], labelled "Kindle Style Sheet". Each Next moves on one
// column, and labels[i] is what shows after click i+1. With nine columns, click 9 wraps back to
// columns[0], which matches labels[8], "Kindle Style Sheet".
void TestSettingsTab::everyTemplateInTurnWithItsLabel() {
    TestEnv env;
    Tab t(env);
    auto* label = t.find<QLabel>("SettingLabel");
    auto* box = t.find<QPlainTextEdit>("Setting");
    const QStringList labels{
        "ePUB Style Sheet",           "ePUB Content OPF Template", "ePUB toc Template",
        "ePUB Cover Page Template",   "ePUB Title Page Template",  "ePUB Content Pages Template",
        "ePUB3 Content OPF Template", "ePUB3 Navigation Template", "Kindle Style Sheet"};
    const QStringList columns = schema::templateColumns();
    // The modular indexing in the loop only pairs labels with columns correctly when the two lists
    // have the same length.
    QCOMPARE(columns.size(), labels.size());
    // Each template its own text, so that the box shows which one it holds.
    for (const QString& c : columns)
        QVERIFY(writeSetting(*env.store, c, QStringLiteral("/* %1 */\r\nbody { }").arg(c)));
    // The tab is reloaded so that it shows the texts just written, not the ones it read when it
    // was built.
    t.tab.reload();
    QCOMPARE(label->text(), QStringLiteral("Kindle Style Sheet"));
    // The box holds "\n" line ends while the store holds the "\r\n" written above, so the box text
    // is converted before the comparison.
    QCOMPARE(box->toPlainText().replace('\n', "\r\n"), readSetting(*env.store, columns[0]));
    for (int i = 0; i < labels.size(); ++i) {
        t.click("CommandNextSetting");
        QCOMPARE(label->text(), labels[i]);
        const QString col = columns[(i + 1) % columns.size()];
        QCOMPARE(t.tab.shownColumn(), col);
        // Every column was given its own text above, so an empty box would mean the wrong text was
        // loaded.
        QVERIFY2(!box->toPlainText().isEmpty(), qPrintable(col));
        QCOMPARE(box->toPlainText().replace('\n', "\r\n"), readSetting(*env.store, col));
    }
    QVERIFY(env.prompter.messages.isEmpty());
}

void TestSettingsTab::newTemplatesFollowTheOldOnesInAnOlderDatabase() {
    TestEnv env;
    // A database given the EPUB 3 templates at start-up has them after its other settings columns;
    // the tab still shows them right after the old templates.
    QVERIFY(env.store->runSql(QStringLiteral("ALTER TABLE [Settings] DROP COLUMN [ePUB3 Content OPF]")));
    QVERIFY(env.store->runSql(QStringLiteral("ALTER TABLE [Settings] DROP COLUMN [ePUB3 Navigation]")));
    env.store->close();
    QVERIFY(env.open());
    // After reopening, the two dropped columns are back as the last two columns of Settings.
    QCOMPARE(settingsColumns(*env.store).mid(settingsColumns(*env.store).size() - 2),
             (QStringList{"ePUB3 Content OPF", "ePUB3 Navigation"}));
    Tab t(env);
    // Six clicks from the Kindle style sheet reach labels[5], "ePUB Content Pages". The seventh
    // click must then reach the EPUB 3 templates, even though their columns come last in the
    // table.
    for (int i = 0; i < 6; ++i)
        t.click("CommandNextSetting");
    QCOMPARE(t.tab.shownColumn(), QStringLiteral("ePUB Content Pages"));
    t.click("CommandNextSetting");
    QCOMPARE(t.tab.shownColumn(), QStringLiteral("ePUB3 Content OPF"));
    // The text contains version="3.0", which shows the re-added column was filled with the EPUB 3
    // template and not left empty.
    QVERIFY(t.find<QPlainTextEdit>("Setting")->toPlainText().contains(QLatin1String("version=\"3.0\"")));
    t.click("CommandNextSetting");
    QCOMPARE(t.tab.shownColumn(), QStringLiteral("ePUB3 Navigation"));
    t.click("CommandNextSetting");
    QCOMPARE(t.tab.shownColumn(), QStringLiteral("Kindle Style Sheet"));
}

void TestSettingsTab::editedTemplateIsStoredBeforeTheNextIsShown() {
    TestEnv env;
    Tab t(env);
    auto* box = t.find<QPlainTextEdit>("Setting");
    for (int i = 0; i < 3; ++i)
        t.click("CommandNextSetting");
    // Three clicks land on labels[2], "ePUB toc".
    QCOMPARE(t.tab.shownColumn(), QStringLiteral("ePUB toc"));
    box->setFocus();
    // Selecting everything first makes the typing replace the whole template. The Return typed in
    // between is expected to be stored as "\r\n".
    box->selectAll();
    QTest::keyClicks(box, "<ncx>");
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, "</ncx>");
    // What the box shows when the next template appears must already be in the row.
    QString storedWhenShown;
    // The connection is made after the typing, so only the next template being put into the box
    // triggers it. At that moment it reads what the store holds for the template that was just
    // left.
    connect(box, &QPlainTextEdit::textChanged, this,
            [&] { storedWhenShown = readSetting(*env.store, QStringLiteral("ePUB toc")); });
    t.click("CommandNextSetting");
    QCOMPARE(t.tab.shownColumn(), QStringLiteral("ePUB Cover Page"));
    QCOMPARE(storedWhenShown, QStringLiteral("<ncx>\r\n</ncx>"));
    QCOMPARE(readSetting(*env.store, QStringLiteral("ePUB toc")), QStringLiteral("<ncx>\r\n</ncx>"));
}

void TestSettingsTab::templateIsStoredWhenTheBoxLosesTheFocus() {
    TestEnv env;
    Tab t(env);
    auto* box = t.find<QPlainTextEdit>("Setting");
    const QString before = readSetting(*env.store, QStringLiteral("Kindle Style Sheet"));
    box->setFocus();
    // Ctrl+End puts the caret at the very end, so the typed text is appended to before with no
    // break in between.
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, "p.x { }");
    // Moving the focus away is the only trigger here; no button is clicked.
    t.find<QLineEdit>("Kindle_Previewer")->setFocus();
    QCOMPARE(readSetting(*env.store, QStringLiteral("Kindle Style Sheet")),
             before + QStringLiteral("p.x { }"));
}

void TestSettingsTab::pathsAndWidthAreStoredOnFocusLoss() {
    TestEnv env;
    Tab t(env);
    auto* kindle = t.find<QLineEdit>("Kindle_Previewer");
    auto* adobe = t.find<QLineEdit>("Adobe_Previewer");
    auto* width = t.find<QLineEdit>("Text1");
    // Text1 is the image-width box, which starts at 100.
    QCOMPARE(width->text(), QStringLiteral("100"));

    kindle->setFocus();
    QTest::keyClicks(kindle, "/opt/Kindle Previewer/kp");
    adobe->setFocus();
    // Each path is stored as soon as the focus moves on to the next box.
    QCOMPARE(readSetting(*env.store, QStringLiteral("Kindle Previewer")),
             QStringLiteral("/opt/Kindle Previewer/kp"));
    QTest::keyClicks(adobe, "/opt/ade");
    width->setFocus();
    QCOMPARE(readSetting(*env.store, QStringLiteral("Adobe Previewer")), QStringLiteral("/opt/ade"));

    // Selecting all makes "75" replace "100" instead of being added to it.
    width->selectAll();
    QTest::keyClicks(width, "75");
    kindle->setFocus();
    QCOMPARE(
        env.store->LookupValue(QStringLiteral("DefaultImageWidthPct"), QStringLiteral("Settings")).toInt(),
        75);

    // A width that is no whole percentage is not stored; the box shows the stored one again.
    width->setFocus();
    // An emptied box is the value that is no whole percentage. Once the focus leaves, both the box
    // and the store hold 75 again.
    width->clear();
    kindle->setFocus();
    QCOMPARE(width->text(), QStringLiteral("75"));
    QCOMPARE(readSetting(*env.store, QStringLiteral("DefaultImageWidthPct")), QStringLiteral("75"));
}

void TestSettingsTab::browseButtonsFillOrEmptyThePathBox() {
    TestEnv env;
    // The setting is written before the tab is built, so the tab picks it up when it is
    // constructed.
    writeSetting(*env.store, QStringLiteral("Adobe Previewer"), QStringLiteral("/old/ade"));
    Tab t(env);
    QCOMPARE(t.find<QLineEdit>("Adobe_Previewer")->text(), QStringLiteral("/old/ade"));
    // Only one file is queued. The second browse finds the queue empty and acts as a cancel,
    // which, as checked below, empties the Adobe box and the stored setting instead of keeping
    // "/old/ade".
    env.prompter.files << QStringLiteral("/opt/kp/kindlepreviewer"); // then a cancel
    t.click("CommandBrowseKindle");
    t.click("CommandBrowseAdobe");
    QCOMPARE(t.find<QLineEdit>("Kindle_Previewer")->text(), QStringLiteral("/opt/kp/kindlepreviewer"));
    QCOMPARE(readSetting(*env.store, QStringLiteral("Kindle Previewer")),
             QStringLiteral("/opt/kp/kindlepreviewer"));
    QCOMPARE(t.find<QLineEdit>("Adobe_Previewer")->text(), QString());
    QCOMPARE(readSetting(*env.store, QStringLiteral("Adobe Previewer")), QString());
    // Each of the two browses asked the prompter for a file once, with a filter.
    QCOMPARE(env.prompter.fileFilters.size(), 2);
}

void TestSettingsTab::fontListEditFromTheButtonReachesTheTable() {
    TestEnv env;
    Tab t(env);
    // The spy counts how often the tab reports that its table window has closed.
    QSignalSpy closed(&t.tab, &SettingsTab::tableWindowClosed);
    const QVariantList before = column(*env.store, QStringLiteral("Font List"), QStringLiteral("Font Name"));
    // Seen while the window was open; compared once it has closed.
    QString caption, newRowHeader;
    bool modal = false;
    QVariantList whileOpen;
    // The poller is set up before the click, since the click does not return while the modal
    // window is open.
    onTableWindow([&](TableWindow* w) {
        caption = w->windowTitle();
        modal = w->isModal();
        // The row just past the last table row is the "*" row. Typing into it adds a new table
        // row.
        const int newRow = w->model()->tableRowCount();
        newRowHeader = w->model()->headerData(newRow, Qt::Vertical).toString();
        typeIntoCell(w, newRow, columnOf(w, QStringLiteral("Font Name")), QStringLiteral("EB Garamond"));
        // This read happens while the window is still open, to show that the new font is written
        // at once.
        whileOpen = column(*env.store, QStringLiteral("Font List"), QStringLiteral("Font Name"));
        // Row 0 is overwritten next, which is why expected[0] is replaced before the final
        // comparison.
        typeIntoCell(w, 0, columnOf(w, QStringLiteral("Font Name")), QStringLiteral("Noto Serif"));
    });
    t.click("CommandFontList");
    QCOMPARE(caption, QStringLiteral("Font List for Print Projects"));
    QVERIFY(modal);
    QCOMPARE(newRowHeader, QStringLiteral("*"));
    QCOMPARE(closed.count(), 1);
    QVariantList expected = before;
    expected << QStringLiteral("EB Garamond");
    QCOMPARE(whileOpen, expected); // in the table at once, while the window was still open
    expected[0] = QStringLiteral("Noto Serif");
    QCOMPARE(column(*env.store, QStringLiteral("Font List"), QStringLiteral("Font Name")), expected);
}

void TestSettingsTab::printSettingsGridWritesAtOnce() {
    TestEnv env;
    // The window is opened directly, without the tab and not modal. isReady confirms its table
    // could be opened.
    TableWindow w(TableWindow::Kind::PrintSettings, *env.store);
    QVERIFY(w.isReady());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TableGridModel* m = w.model();
    const int mirror = columnOf(&w, QStringLiteral("MirrorMargins"));
    // Header captions differ from field names; for example, "HeaderDistance" is shown as "Header
    // Dist".
    QCOMPARE(m->headerData(columnOf(&w, QStringLiteral("HeaderDistance")), Qt::Horizontal).toString(),
             QStringLiteral("Header Dist"));
    QVERIFY(w.grid()->isColumnHidden(columnOf(&w, QStringLiteral("ID"))));
    // MirrorMargins is shown as Yes or No, not as its stored number.
    QCOMPARE(m->index(0, mirror).data().toString(), QStringLiteral("Yes"));

    // A margin with a decimal comma, and a new trim size typed into the "*" row.
    typeIntoCell(&w, 0, columnOf(&w, QStringLiteral("Gutter")), QStringLiteral("0,125"));
    // The comma was typed as the decimal separator, yet 0.125 is stored. The row is looked up by
    // its TrimSize key "5x8", which here is row 0.
    QCOMPARE(env.store
                 ->LookupValue(QStringLiteral("Gutter"), QStringLiteral("Print Settings"),
                               QStringLiteral("TrimSize"), QStringLiteral("5x8"))
                 .toDouble(),
             0.125);
    // tableRowCount leaves out the "*" row, so newRow is the index of that row.
    const int newRow = m->tableRowCount();
    typeIntoCell(&w, newRow, columnOf(&w, QStringLiteral("TrimSize")), QStringLiteral("4.25x7"));
    // Typing a trim size into the "*" row made it a real row, so the table grew by one.
    QCOMPARE(m->tableRowCount(), newRow + 1);
    // Mirror margins were never typed for the new row, yet it is stored as "1".
    QCOMPARE(env.store->lookupText(QStringLiteral("MirrorMargins"), QStringLiteral("Print Settings"),
                                   QStringLiteral("TrimSize"), QStringLiteral("4.25x7")),
             QStringLiteral("1"));
    typeIntoCell(&w, newRow, columnOf(&w, QStringLiteral("PageWidth")), QStringLiteral("4.25"));
    QCOMPARE(env.store
                 ->LookupValue(QStringLiteral("PageWidth"), QStringLiteral("Print Settings"),
                               QStringLiteral("TrimSize"), QStringLiteral("4.25x7"))
                 .toDouble(),
             4.25);

    // Mirror margins switched off with the Yes/No choice.
    QVERIFY(m->setData(m->index(newRow, mirror), 0));
    QCOMPARE(m->index(newRow, mirror).data().toString(), QStringLiteral("No"));
    QCOMPARE(env.store->lookupText(QStringLiteral("MirrorMargins"), QStringLiteral("Print Settings"),
                                   QStringLiteral("TrimSize"), QStringLiteral("4.25x7")),
             QStringLiteral("0"));
    QVERIFY(env.prompter.messages.isEmpty());
}

void TestSettingsTab::deleteKeyRemovesSelectedFontRows() {
    TestEnv env;
    TableWindow w(TableWindow::Kind::FontList, *env.store);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVariantList fonts = column(*env.store, QStringLiteral("Font List"), QStringLiteral("Font Name"));
    QTableView* grid = w.grid();
    grid->setFocus();
    // Delete on a single cell removes nothing; on a whole row (chosen by its header) the row.
    grid->setCurrentIndex(w.model()->index(1, columnOf(&w, QStringLiteral("Font Name"))));
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(column(*env.store, QStringLiteral("Font List"), QStringLiteral("Font Name")), fonts);
    // selectRow selects the whole row, as a click on its header does.
    grid->selectRow(1);
    QTest::keyClick(grid, Qt::Key_Delete);
    // Only index 1 is dropped from the expected list, so the remaining fonts keep their order.
    fonts.removeAt(1);
    QCOMPARE(column(*env.store, QStringLiteral("Font List"), QStringLiteral("Font Name")), fonts);
    // The "*" row is no table row: deleting it does nothing.
    grid->selectRow(w.model()->tableRowCount());
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(column(*env.store, QStringLiteral("Font List"), QStringLiteral("Font Name")), fonts);
}

void TestSettingsTab::tagsFormEditsTagsButNotControlNames() {
    TestEnv env;
    TableWindow w(TableWindow::Kind::Tags, *env.store);
    QSignalSpy closedSpy(&w, &TableWindow::windowClosed);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    TableGridModel* m = w.model();
    // rowCount equal to tableRowCount means there is no "*" row.
    QCOMPARE(m->rowCount(), m->tableRowCount()); // no "*" row: the rows belong to the buttons
    int row = -1;
    // The row is found by its Control Name value; if several rows match, the last one is kept.
    for (int r = 0; r < m->tableRowCount(); ++r)
        if (m->index(r, columnOf(&w, QStringLiteral("Control Name"))).data().toString() == "CmdUserDef1")
            row = r;
    QVERIFY(row >= 0);
    // Control Name is shown but not editable.
    QVERIFY(!(m->flags(m->index(row, columnOf(&w, QStringLiteral("Control Name")))) & Qt::ItemIsEditable));
    typeIntoCell(&w, row, columnOf(&w, QStringLiteral("Tag")), QStringLiteral("<span class=\"sc\">"));
    QCOMPARE(env.store->lookupText(QStringLiteral("Tag"), QStringLiteral("HTML Tags"),
                                   QStringLiteral("Control Name"), QStringLiteral("CmdUserDef1")),
             QStringLiteral("<span class=\"sc\">"));

    // A cell still open when the window closes is written too.
    w.grid()->setFocus();
    w.grid()->setCurrentIndex(m->index(row, columnOf(&w, QStringLiteral("End Tag"))));
    // The editor is opened with "<" and given the rest, but Return is never pressed. Closing the
    // window has to commit the open editor.
    QTest::keyClicks(w.grid(), "<");
    QTest::keyClicks(QApplication::focusWidget(), "/span>");
    w.close();
    QCOMPARE(closedSpy.count(), 1);
    QCOMPARE(env.store->lookupText(QStringLiteral("End Tag"), QStringLiteral("HTML Tags"),
                                   QStringLiteral("Control Name"), QStringLiteral("CmdUserDef1")),
             QStringLiteral("</span>"));
}

void TestSettingsTab::explanatoryTextsAreExact() {
    TestEnv env;
    const QList<TableWindow::Kind> kinds{TableWindow::Kind::PrintSettings, TableWindow::Kind::FontList,
                                         TableWindow::Kind::Tags};
    for (TableWindow::Kind kind : kinds) {
        // The window is built without being shown; its explanation label already exists at
        // construction.
        TableWindow w(kind, *env.store);
        auto* text = w.findChild<QLabel*>(QStringLiteral("Explanation"));
        QVERIFY(text);
        // The label shows the lines of explanation(kind) joined with "\n", centred horizontally.
        QCOMPARE(text->text(), TableWindow::explanation(kind).join('\n'));
        QVERIFY(text->alignment() & Qt::AlignHCenter);
    }
    QCOMPARE(TableWindow::explanation(TableWindow::Kind::PrintSettings).last(),
             QStringLiteral("\"Mirror Margins\" are used for all Bramblecote Quillstead Print Projects."));
    // Entry 11 is the twelfth line of the Print Settings explanation.
    QCOMPARE(
        TableWindow::explanation(TableWindow::Kind::PrintSettings).at(11),
        QStringLiteral("1-23 pgs: 0      24-150 pgs: 0.1      151-400 pgs: 0.3      401-600 pgs: 0.6      "
                       "More than 600 pgs: 0.8"));
    QCOMPARE(TableWindow::explanation(TableWindow::Kind::FontList).at(2),
             QStringLiteral("selecting row and press keyboard 'Delete-Key.' "));
    QCOMPARE(TableWindow::explanation(TableWindow::Kind::Tags).at(2), QString());
}

void TestSettingsTab::tableThatCannotBeOpenedIsReported() {
    TestEnv env;
    // Without its table, the Font List window cannot be opened.
    QVERIFY(env.store->runSql(QStringLiteral("DROP TABLE [Font List]")));
    Tab t(env);
    QSignalSpy closed(&t.tab, &SettingsTab::tableWindowClosed);
    t.click("CommandFontList");
    // The failure is reported as exactly one message. Since no window opened, the close signal
    // never fires.
    QCOMPARE(env.prompter.messages.size(), 1);
    QVERIFY(!env.prompter.lastMessage().isEmpty());
    QCOMPARE(closed.count(), 0);
}

QTEST_MAIN(TestSettingsTab)
#include "tst_settingstab.moc"
