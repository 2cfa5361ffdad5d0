// The Project Info fields of the book's language, ePUB version and accessibility: which project
// types show them, how stored values appear, how edits are saved with the other fields, the
// refusal of a language that is no tag, their access keys and their place in the tab order.
#include "support/windowfixture.h"

#include "app/mainwindow.h"
#include "app/tabviews.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// Object names of the fields shown only for ePUB books and of their captions; shownPerType checks
// each one is visible exactly when the project is ePUB, while Language is checked on its own
// because every type shows it.
const QStringList kEpubOnly{"EpubVersion",
                            "LabelEpubVersion",
                            "AccessibilitySummary",
                            "LabelAccessibilitySummary",
                            "AccessibilityCertifier",
                            "LabelAccessibilityCertifier"};

// The access key of a caption ("&Language" -> 'L'), or 0 for none ("&&" is a plain "&").
QChar accessKey(const QString& caption) {
    // The loop stops one short of the end, so caption[i + 1] is always in range and a trailing "&"
    // gives no key. For example, "&&Save" finds "&&" at index 0, skips to index 2, meets no other
    // "&" and returns null, while "Accessibilit&y Certifier" returns 'Y'.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        // Upper-casing the result lets keys that differ only in case be counted as the same Alt
        // key.
        return caption[i + 1].toUpper();
    }
    // An empty caption, or one with only doubled "&", gives a null QChar, which claim takes as "no
    // key".
    return {};
}

} // namespace

// Each slot builds its own WindowFixture, so no state carries from one test to the next; each
// _data slot feeds the rows that its same-named test reads with QFETCH.
class TestProjectInfoFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shownPerType_data();
    void shownPerType();
    void storedValuesShownAsTheyAre_data();
    void storedValuesShownAsTheyAre();
    void editsSavedWithTheOtherFields();
    void refusedLanguageKeepsTheStoredOne();
    void accessKeysAreUniqueAndReachTheirField();
    void tabOrderWalksTheNewFields();
};

// The epub column says whether the ePUB-only fields must be visible; ProjectType::None covers a
// book whose type is not yet chosen.
void TestProjectInfoFields::shownPerType_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<bool>("epub");
    QTest::newRow("ePUB") << ProjectType::Epub << true;
    QTest::newRow("Kindle") << ProjectType::Kindle << false;
    QTest::newRow("Print") << ProjectType::Print << false;
    QTest::newRow("no type yet") << ProjectType::None << false;
}

void TestProjectInfoFields::shownPerType() {
    QFETCH(ProjectType, type);
    QFETCH(bool, epub);
    WindowFixture f;
    // "Other" always gets the opposite kind of type. For the ePUB row it is Kindle and the fields
    // must hide on switching; for the other rows it is ePUB and they must appear. This way both
    // directions of the change are checked.
    f.add(QStringLiteral("Other"), epub ? ProjectType::Kindle : ProjectType::Epub);
    f.open(QStringLiteral("Book"), type);
    // Every book has a language.
    QVERIFY(f.get(QStringLiteral("Language"))->isVisible());
    for (const QString& name : kEpubOnly)
        QVERIFY2(f.get(name)->isVisible() == epub, qPrintable(name));
    // They follow a change of project, whichever way it goes.
    f.select(QStringLiteral("Other"));
    for (const QString& name : kEpubOnly)
        QVERIFY2(f.get(name)->isVisible() == !epub, qPrintable(name));
    QVERIFY(f.get(QStringLiteral("Language"))->isVisible());
    // Switching projects must raise no message; the last message is printed if one appears.
    QVERIFY2(f.env.prompter.messages.isEmpty(), qPrintable(f.env.prompter.lastMessage()));
}

// Each row gives the stored Language and ePUB Version and the text each combo box must then show.
void TestProjectInfoFields::storedValuesShownAsTheyAre_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("shownLanguage");
    QTest::addColumn<QString>("shownVersion");
    QTest::newRow("listed tag, version 3") << "en-GB"
                                           << "3"
                                           << "en-GB"
                                           << "3";
    QTest::newRow("tag not in the list") << "tlh-Latn"
                                         << "2.0.1"
                                         << "tlh-Latn"
                                         << "2.0.1";
    // A row written before these fields: an empty version is built as 2.0.1, and says so.
    QTest::newRow("nothing stored") << ""
                                    << ""
                                    << ""
                                    << "2.0.1";
    // Stored "4" is not among the version choices, so the box shows no text, yet the check after
    // leaving the tab still requires "4" to stay stored.
    QTest::newRow("version no choice names") << "de"
                                             << "4"
                                             << "de"
                                             << "";
}

void TestProjectInfoFields::storedValuesShownAsTheyAre() {
    QFETCH(QString, language);
    QFETCH(QString, version);
    QFETCH(QString, shownLanguage);
    QFETCH(QString, shownVersion);
    WindowFixture f;
    // The summary is stored with "\r\n", and the box must show it with "\n" only.
    f.open(QStringLiteral("Book"), ProjectType::Epub,
           {{QStringLiteral("Language"), language},
            {QStringLiteral("ePUB Version"), version},
            {QStringLiteral("Accessibility Summary"), QStringLiteral("Line one.\r\nLine two.")},
            {QStringLiteral("Accessibility Certifier"), QStringLiteral("Reading Aloud Ltd")}});
    QCOMPARE(f.get<QComboBox>(QStringLiteral("Language"))->currentText(), shownLanguage);
    QCOMPARE(f.get<QComboBox>(QStringLiteral("EpubVersion"))->currentText(), shownVersion);
    QCOMPARE(f.boxText(QStringLiteral("AccessibilitySummary")), QStringLiteral("Line one.\nLine two."));
    QCOMPARE(f.line(QStringLiteral("AccessibilityCertifier")), QStringLiteral("Reading Aloud Ltd"));
    // Showing is no edit: leaving the tab writes nothing.
    QVERIFY(!f.window->session().hasDirtyFields());
    f.showTab(TabHeader);
    QCOMPARE(f.stored(QStringLiteral("Book"), QStringLiteral("ePUB Version")), version);
    QCOMPARE(f.stored(QStringLiteral("Book"), QStringLiteral("Language")), language);
}

void TestProjectInfoFields::editsSavedWithTheOtherFields() {
    WindowFixture f;
    f.open(QStringLiteral("Book"), ProjectType::Epub);
    auto* language = f.get<QComboBox>(QStringLiteral("Language"));
    // Clearing first makes each typed text replace the shown language rather than add to it.
    language->clearEditText();
    // What is typed stays as typed, even when a listed tag begins with it ("zh-Hans").
    f.type(QStringLiteral("Language"), QStringLiteral("zh"));
    QCOMPARE(language->currentText(), QStringLiteral("zh"));
    language->clearEditText();
    f.type(QStringLiteral("Language"), QStringLiteral("de-AT"));
    // The version is a choice from its list, made with the keyboard as a user would.
    f.focus(QStringLiteral("EpubVersion"));
    auto* version = f.get<QComboBox>(QStringLiteral("EpubVersion"));
    QCOMPARE(version->currentText(), QStringLiteral("2.0.1"));
    // One Up from "2.0.1" gives "3", so "3" sits directly above "2.0.1" in the list.
    QTest::keyClick(version, Qt::Key_Up);
    QCOMPARE(version->currentText(), QStringLiteral("3"));
    f.type(QStringLiteral("AccessibilitySummary"), QStringLiteral("Text only."));
    // Return inside the summary box starts a new line, which is stored as "\r\n" (see the check
    // below).
    QTest::keyClick(f.get(QStringLiteral("AccessibilitySummary")), Qt::Key_Return);
    QTest::keyClicks(f.get(QStringLiteral("AccessibilitySummary")), QStringLiteral("Resizable."));
    f.type(QStringLiteral("AccessibilityCertifier"), QStringLiteral("Checkers & Co"));
    // A QList comparison needs this exact order of the four dirty fields.
    QCOMPARE(f.window->session().dirtyFields(),
             (QList<Field>{Field::Language, Field::EpubVersion, Field::AccessibilitySummary,
                           Field::AccessibilityCertifier}));
    // Nothing is written while the tab is open: the store still holds "en".
    QCOMPARE(f.stored(QStringLiteral("Book"), QStringLiteral("Language")), QStringLiteral("en"));

    // Leaving the tab saves all four dirty fields in one go and empties the dirty set.
    f.showTab(TabHeader);
    QCOMPARE(f.stored(QStringLiteral("Book"), QStringLiteral("Language")), QStringLiteral("de-AT"));
    QCOMPARE(f.stored(QStringLiteral("Book"), QStringLiteral("ePUB Version")), QStringLiteral("3"));
    QCOMPARE(f.stored(QStringLiteral("Book"), QStringLiteral("Accessibility Summary")),
             QStringLiteral("Text only.\r\nResizable."));
    QCOMPARE(f.stored(QStringLiteral("Book"), QStringLiteral("Accessibility Certifier")),
             QStringLiteral("Checkers & Co"));
    QVERIFY(!f.window->session().hasDirtyFields());
    QVERIFY2(f.env.prompter.messages.isEmpty(), qPrintable(f.env.prompter.lastMessage()));
}

// A Kindle book stored with "fr". "French (Canada)" is refused when the tab is left, and that
// raises exactly one message. Both the stored and the shown language return to "fr", while
// Subtitle, saved in the same pass, is still written.
void TestProjectInfoFields::refusedLanguageKeepsTheStoredOne() {
    WindowFixture f;
    f.open(QStringLiteral("Book"), ProjectType::Kindle, {{QStringLiteral("Language"), QStringLiteral("fr")}});
    auto* language = f.get<QComboBox>(QStringLiteral("Language"));
    language->clearEditText();
    f.type(QStringLiteral("Language"), QStringLiteral("French (Canada)"));
    f.type(QStringLiteral("Subtitle"), QStringLiteral("Saved all the same"));
    f.showTab(TabHeader);
    QCOMPARE(f.env.prompter.messageTexts().size(), 1);
    QVERIFY2(f.env.prompter.lastMessage().startsWith(
                 QStringLiteral("'French (Canada)' is not a language tag. Type the language as a tag "
                                "such as en, en-GB")),
             qPrintable(f.env.prompter.lastMessage()));
    QCOMPARE(f.stored(QStringLiteral("Book"), QStringLiteral("Language")), QStringLiteral("fr"));
    QCOMPARE(language->currentText(), QStringLiteral("fr"));
    QCOMPARE(f.stored(QStringLiteral("Book"), QStringLiteral("Subtitle")),
             QStringLiteral("Saved all the same"));
    // The refused text is gone: a change of project or a build is not held up by it.
    QVERIFY(!f.window->session().hasDirtyFields());
    // With the messages cleared, a second round trip through the tabs must raise nothing. This
    // shows the refused text left no dirty state behind.
    f.env.prompter.clear();
    f.showTab(TabProjectInfo);
    f.showTab(TabHeader);
    QVERIFY(f.env.prompter.messages.isEmpty());
}

// Each visible label and button on the window claims its access key, and any key claimed twice
// fails the test, naming both widgets.
void TestProjectInfoFields::accessKeysAreUniqueAndReachTheirField() {
    WindowFixture f;
    f.open(QStringLiteral("Book"), ProjectType::Epub);
    // Every caption with an access key on the window as the Project Info tab shows it.
    QHash<QChar, QString> owners;
    // Hidden widgets and captions without a key are skipped, so only what the Project Info tab
    // shows is counted.
    const auto claim = [&](QWidget* w, const QString& caption) {
        const QChar key = accessKey(caption);
        if (key.isNull() || !w->isVisible())
            return;
        QVERIFY2(!owners.contains(key),
                 qPrintable(
                     QStringLiteral("%1 and %2 share Alt+%3").arg(owners.value(key), w->objectName(), key)));
        owners.insert(key, caption);
    };
    for (QLabel* l : f.window->findChildren<QLabel*>())
        claim(l, l->text());
    for (QAbstractButton* b : f.window->findChildren<QAbstractButton*>())
        claim(b, b->text());
    // Each caption, trailing space included, must own a key and match a label's text exactly. That
    // label's buddy must be the named field, and the field must have a tooltip.
    const QList<QPair<QString, QString>> keys{{"&Language ", "Language"},
                                              {"&ePUB Version ", "EpubVersion"},
                                              {"Accessibility &Summary ", "AccessibilitySummary"},
                                              {"Accessibilit&y Certifier ", "AccessibilityCertifier"}};
    for (const auto& [caption, field] : keys) {
        QVERIFY2(owners.contains(accessKey(caption)), qPrintable(caption));
        QLabel* label = nullptr;
        // If several labels have the same text, the last one found is kept.
        for (QLabel* l : f.window->findChildren<QLabel*>())
            if (l->text() == caption)
                label = l;
        QVERIFY2(label, qPrintable(caption));
        QCOMPARE(label->buddy(), f.get(field));
        QVERIFY(!f.get(field)->toolTip().isEmpty());
    }
    QVERIFY(f.get(QStringLiteral("AccessibilityCertifier"))
                ->toolTip()
                .contains(QLatin1String("Only when this is filled does the ePUB 3 book claim to conform")));
}

// Two starting points check the two stretches of the tab order where the new fields sit: after
// ProjectType and after AuthorNote.
void TestProjectInfoFields::tabOrderWalksTheNewFields() {
    WindowFixture f;
    f.open(QStringLiteral("Book"), ProjectType::Epub);
    // next presses Tab on whatever has focus and returns the object name of the widget that takes
    // it, or an empty string if nothing has focus.
    const auto next = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* w = QApplication::focusWidget();
        // An editable list takes the focus in its own line box.
        if (w && qobject_cast<QComboBox*>(w->parentWidget()))
            w = w->parentWidget();
        return w ? w->objectName() : QString();
    };
    f.focus(QStringLiteral("ProjectType"));
    QCOMPARE(next(), QStringLiteral("Language"));
    QCOMPARE(next(), QStringLiteral("EpubVersion"));
    QCOMPARE(next(), QStringLiteral("Publisher"));
    f.focus(QStringLiteral("AuthorNote"));
    QCOMPARE(next(), QStringLiteral("AccessibilitySummary"));
    QCOMPARE(next(), QStringLiteral("AccessibilityCertifier"));
}

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestProjectInfoFields)
#include "tst_projectinfofields.moc"
