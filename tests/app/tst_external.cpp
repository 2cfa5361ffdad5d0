// Hand-overs to other programs, the browse buttons' pickers, Quit's question and the web
// links, driven through the scripted prompter on a private data folder.
#include "support/testenv.h"

#include "app/qtprompter.h"
#include "project/external.h"
#include "project/settings.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// The four message constants are compared whole against what the scripted prompter recorded, so
// any change to the wording, including the CR-LF pairs, has to be made here as well.
const QString kNoKindle =
    QStringLiteral("Unable to locate the Kindle Previewer software program.\r\n\r\n"
                   "Go to Settings Tab to install and/or specify the software program path.");
const QString kNoAde =
    QStringLiteral("Unable to locate the ADE (Adobe Digital Editions) software program.\r\n\r\n"
                   "Go to Settings Tab to install and/or specify the path to ADE.");
const QString kNoName = QStringLiteral("You must specify file name to open.");
const QString kNoEpub = QStringLiteral("Unable to locate the specified ePUB file.");

// A file at `relative` under the test folder; the full path.
QString makeFile(const TestEnv& env, const QString& relative) {
    // The relative part may hold subfolders and spaces, as in "My Books/The Long Road Home.epub";
    // the content is a single "x" because the checks only need the file to exist.
    const QString path = env.root() + QLatin1Char('/') + relative;
    TestEnv::writeAll(path, "x");
    return path;
}

// Turns the placeholders of a table row into paths of the test folder.
QString expand(const TestEnv& env, const QString& pattern) {
    if (pattern == QLatin1String("<folder>")) {
        QDir().mkpath(env.root() + QStringLiteral("/a folder"));
        return env.root() + QStringLiteral("/a folder");
    }
    if (pattern.startsWith(QLatin1String("<file>")))
        return makeFile(env, pattern.mid(6));
    if (pattern.startsWith(QLatin1String("<missing>")))
        return env.root() + QLatin1Char('/') + pattern.mid(9);
    // Any other text passes through unchanged, and an empty pattern stays empty, which the rows
    // use for "no program set" and "no file name".
    return pattern;
}

} // namespace

// Each slot with a matching _data slot runs once per newRow, and QFETCH reads that row's columns
// by the names given to addColumn.
class TestExternal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindlePreviewer_data();
    void kindlePreviewer();
    void kindlePreviewerThatCannotStart();
    void adobePreviewer_data();
    void adobePreviewer();
    void webBrowser_data();
    void webBrowser();
    void openProductFileHandsOverWithoutChecks();
    void quitAsksWithOkAndCancel();
    void browseButtonsPickWithTheirFilters();
    void pickerFiltersBecomeDialogFilters_data();
    void pickerFiltersBecomeDialogFilters();
    void webLinksUseSettingsOrDefaults_data();
    void webLinksUseSettingsOrDefaults();
    void webLinkWithoutItsColumnUsesDefaultQuietly();
    void helpButtonOpensThePageWithTheDesktop();
};

// A row gives the program setting, the file to open, the single message expected, the started file
// relative to the test folder, and whether the call should return FocusAfter::Browse.
void TestExternal::kindlePreviewer_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");     // empty: none
    QTest::addColumn<QString>("startedWith"); // relative to the test folder; empty: nothing started
    QTest::addColumn<bool>("focusBrowse");

    // The three rows with a bad program expect focusBrowse false, and the three with a bad file
    // expect true, so the returned focus tells a program problem from a file problem.
    QTest::newRow("no program set") << ""
                                    << "<file>book.html" << kNoKindle << "" << false;
    QTest::newRow("program path names a folder") << "<folder>"
                                                 << "<file>book.html" << kNoKindle << "" << false;
    QTest::newRow("program missing") << "<missing>kp/kindlepreviewer"
                                     << "<file>book.html" << kNoKindle << "" << false;
    QTest::newRow("no file name") << "<file>bin/kindlepreviewer"
                                  << "" << kNoName << "" << true;
    QTest::newRow("missing file") << "<file>bin/kindlepreviewer"
                                  << "<missing>gone.epub" << kNoEpub << "" << true;
    QTest::newRow("file name names a folder") << "<file>bin/kindlepreviewer"
                                              << "<folder>" << kNoEpub << "" << true;
    // The started file is compared as one whole path with its spaces intact, which shows it is
    // handed over as a single argument and not split at the spaces.
    QTest::newRow("file name with spaces is one argument") << "<file>bin/kindlepreviewer"
                                                           << "<file>My Books/The Long Road Home.epub"
                                                           << ""
                                                           << "My Books/The Long Road Home.epub" << false;
}

void TestExternal::kindlePreviewer() {
    QFETCH(QString, program);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QString, startedWith);
    QFETCH(bool, focusBrowse);
    TestEnv env;
    QVERIFY(writeSetting(*env.store, QStringLiteral("Kindle Previewer"), expand(env, program)));
    const QString fileName = expand(env, file);

    const FocusAfter focus = startKindlePreviewer(*env.store, env.prompter, fileName);

    // Comparing the whole list checks the text and also that exactly one message, or none, was
    // shown.
    QCOMPARE(env.prompter.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(focus == FocusAfter::Browse, focusBrowse);
    if (startedWith.isEmpty()) {
        QVERIFY(env.prompter.programsStarted.isEmpty());
    } else {
        // In a recorded start, first is the program path as stored in the setting and second is
        // the file handed to it.
        QCOMPARE(env.prompter.programsStarted.size(), 1);
        QCOMPARE(env.prompter.programsStarted[0].first, expand(env, program));
        QCOMPARE(env.prompter.programsStarted[0].second, env.root() + QLatin1Char('/') + startedWith);
    }
}

void TestExternal::kindlePreviewerThatCannotStart() {
    TestEnv env;
    const QString program = makeFile(env, QStringLiteral("bin/kindlepreviewer"));
    writeSetting(*env.store, QStringLiteral("Kindle Previewer"), program);
    // With startResult false the scripted prompter reports the start as failed, and the only
    // expected outcome is one message that names the program path through %1.
    env.prompter.startResult = false;
    startKindlePreviewer(*env.store, env.prompter, makeFile(env, QStringLiteral("book.html")));
    QCOMPARE(env.prompter.messageTexts(),
             QStringList{QStringLiteral("The program '%1' could not be started.").arg(program)});
}

// The columns mean the same as in the previewer table, with the project type choosing whether the
// html or the pdf path is used.
void TestExternal::adobePreviewer_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("pdf");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("startedWith");
    QTest::addColumn<bool>("focusBrowse");

    const QString ade = QStringLiteral("<file>bin/digitaleditions");
    QTest::newRow("no program") << "" << ProjectType::Epub << "<file>b.epub"
                                << "" << kNoAde << "" << false;
    QTest::newRow("program path names a folder") << "<folder>" << ProjectType::Print << ""
                                                 << "<file>b.pdf" << kNoAde << "" << false;
    // For Epub the pdf column holds an existing file but is ignored, and for Print the html column
    // is ignored; only the file that matches the type is started.
    QTest::newRow("epub opens the epub") << ade << ProjectType::Epub << "<file>My Book.epub"
                                         << "<file>b.pdf"
                                         << ""
                                         << "My Book.epub" << false;
    QTest::newRow("print opens the pdf") << ade << ProjectType::Print << "<file>b.doc"
                                         << "<file>Proof Copy.pdf"
                                         << ""
                                         << "Proof Copy.pdf" << false;
    // The Kindle and None rows give a valid program and file, yet nothing is started and nothing
    // is shown.
    QTest::newRow("kindle does nothing") << ade << ProjectType::Kindle << "<file>b.html"
                                         << ""
                                         << ""
                                         << "" << false;
    QTest::newRow("no type does nothing") << ade << ProjectType::None << "<file>b.epub"
                                          << ""
                                          << ""
                                          << "" << false;
    QTest::newRow("epub without name") << ade << ProjectType::Epub << ""
                                       << "" << kNoName << "" << true;
    QTest::newRow("epub missing") << ade << ProjectType::Epub << "<missing>b.epub"
                                  << "" << kNoEpub << "" << true;
    // Print with an empty pdf shows the no-name message but, unlike the Epub row, leaves focus
    // unchanged (focusBrowse false).
    QTest::newRow("print without pdf: message only") << ade << ProjectType::Print << "<file>b.doc"
                                                     << "" << kNoName << "" << false;
    // The html column is empty here, so for Print only the pdf path is checked and its absence
    // leads to the not-found message.
    QTest::newRow("print with missing pdf") << ade << ProjectType::Print << ""
                                            << "<missing>b.pdf" << kNoEpub << "" << true;
}

void TestExternal::adobePreviewer() {
    QFETCH(QString, program);
    QFETCH(ProjectType, type);
    QFETCH(QString, html);
    QFETCH(QString, pdf);
    QFETCH(QString, message);
    QFETCH(QString, startedWith);
    QFETCH(bool, focusBrowse);
    TestEnv env;
    writeSetting(*env.store, QStringLiteral("Adobe Previewer"), expand(env, program));

    const FocusAfter focus =
        startAdobePreviewer(*env.store, env.prompter, type, expand(env, html), expand(env, pdf));

    QCOMPARE(env.prompter.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(focus == FocusAfter::Browse, focusBrowse);
    // Only the started file is checked in this test, not the program path it went to.
    QCOMPARE(env.prompter.programsStarted.size(), startedWith.isEmpty() ? 0 : 1);
    if (!startedWith.isEmpty())
        QCOMPARE(env.prompter.programsStarted[0].second, env.root() + QLatin1Char('/') + startedWith);
}

void TestExternal::webBrowser_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("shellWorks");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("focusBrowse");
    // An empty name gives the no-name message, while a missing path and a folder both give "File
    // Not Found!"; in all three nothing reaches the shell and focus goes to browse.
    QTest::newRow("empty") << "" << true << kNoName << false << true;
    QTest::newRow("missing") << "<missing>book.html" << true << "File Not Found!" << false << true;
    QTest::newRow("folder") << "<folder>" << true << "File Not Found!" << false << true;
    QTest::newRow("existing") << "<file>Kindle Projects/My Book.html" << true << "" << true << false;
    // With shellWorks false the path is still handed to the shell, then a message follows; its
    // wording is not fixed, so the "no program" marker selects a check that it merely contains the
    // path.
    QTest::newRow("no program for it") << "<file>book.html" << false << "no program" << true << false;
}

void TestExternal::webBrowser() {
    QFETCH(QString, file);
    QFETCH(bool, shellWorks);
    QFETCH(QString, message);
    QFETCH(bool, opened);
    QFETCH(bool, focusBrowse);
    TestEnv env;
    // shellResult sets what the scripted shell open reports back to the code under test.
    env.prompter.shellResult = shellWorks;
    const QString path = expand(env, file);

    const FocusAfter focus = openInWebBrowser(env.prompter, path);

    QCOMPARE(focus == FocusAfter::Browse, focusBrowse);
    // shellOpened lists every path passed to the shell, so equality shows the path went over once
    // and unaltered.
    QCOMPARE(env.prompter.shellOpened, opened ? QStringList{path} : QStringList());
    if (message == QLatin1String("no program")) {
        QCOMPARE(env.prompter.messages.size(), 1);
        QVERIFY(env.prompter.lastMessage().contains(path));
    } else {
        QCOMPARE(env.prompter.messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    }
}

// openProductFile makes no existence check of its own: a path that does not exist is still handed
// over, and a failing shell open (shellResult false) shows no message.
void TestExternal::openProductFileHandsOverWithoutChecks() {
    TestEnv env;
    env.prompter.shellResult = false;
    openProductFile(env.prompter, QStringLiteral("/nowhere/My Book.doc"));
    openProductFile(env.prompter, QString()); // an empty box opens nothing (not the current folder)
    QCOMPARE(env.prompter.shellOpened, QStringList{QStringLiteral("/nowhere/My Book.doc")});
    QVERIFY(env.prompter.messages.isEmpty());
}

void TestExternal::quitAsksWithOkAndCancel() {
    TestEnv env;
    // Answers are consumed in order: the first confirmQuit gets Cancel and returns false, the
    // second gets Ok and returns true.
    env.prompter.answers << Answer::Cancel << Answer::Ok;
    QVERIFY(!confirmQuit(env.prompter));
    QVERIFY(env.store->isOpen()); // the question alone changes nothing
    QVERIFY(confirmQuit(env.prompter));
    // Both calls show the same question, giving two recorded messages; only the first is inspected
    // in detail.
    QCOMPARE(env.prompter.messages.size(), 2);
    const Shown& asked = env.prompter.messages.first();
    QCOMPARE(asked.text, QStringLiteral("Are you sure you want to exit this application?"));
    QCOMPARE(asked.buttons, Buttons::OkCancel);
    QCOMPARE(asked.icon, Icon::Question);
    QCOMPARE(asked.title, appTitle());
}

void TestExternal::browseButtonsPickWithTheirFilters() {
    TestEnv env;
    // The scripted picker returns these in order, one per pick call, and the empty string stands
    // for a cancelled dialog.
    env.prompter.files << QStringLiteral("/books/a.html") << QString() << QStringLiteral("/books/p.pdf")
                       << QStringLiteral("/opt/kp/kindlepreviewer");
    QCOMPARE(pickProductFile(env.prompter, ProjectType::Kindle), QStringLiteral("/books/a.html"));
    QCOMPARE(pickProductFile(env.prompter, ProjectType::Print), QString()); // cancelled
    QCOMPARE(pickPdfFile(env.prompter), QStringLiteral("/books/p.pdf"));
    QCOMPARE(pickProgramFile(env.prompter), QStringLiteral("/opt/kp/kindlepreviewer"));
    // fileFilters records the filter passed by each call, four for four picks, including the
    // cancelled one; filters use "label|pattern|" with a trailing pipe.
    QCOMPARE(env.prompter.fileFilters,
             (QStringList{"HTML Files (*.html)|*.html|", "Word Files (*.doc)|*.doc|",
                          "PDF Files (*.pdf)|*.pdf|", programFileFilter()}));
    QCOMPARE(productFileFilter(ProjectType::Epub), QStringLiteral("ePUB Files (*.epub)|*.epub|"));
    // ProjectType::None has no filter at all, an empty string.
    QCOMPARE(productFileFilter(ProjectType::None), QString());
}

// nameFilters keeps the labels, turns semicolons inside them into spaces, and picks the label to
// preselect: the second of two or more pairs, the only one of a single pair, nothing for an empty
// filter.
void TestExternal::pickerFiltersBecomeDialogFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("preselected");
    QTest::newRow("three pairs: the second is preselected")
        << "All files (*.*)|*.*|Text files (*.txt)|*.txt|MS Word files (*.doc;*.docx)|*.doc;*.docx|"
        << QStringList{"All files (*.*)", "Text files (*.txt)", "MS Word files (*.doc *.docx)"}
        << "Text files (*.txt)";
    QTest::newRow("one pair is used")
        << "PDF Files (*.pdf)|*.pdf|" << QStringList{"PDF Files (*.pdf)"} << "PDF Files (*.pdf)";
    QTest::newRow("program files: all files preselected")
        << programFileFilter() << QStringList{"Windows Programs (*.exe)", "Program Files (*)"}
        << "Program Files (*)";
    QTest::newRow("no filter") << "" << QStringList{} << "";
}

void TestExternal::pickerFiltersBecomeDialogFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, filters);
    QFETCH(QString, preselected);
    // chosen starts empty, so the "no filter" row checks that it is still empty afterwards.
    QString chosen;
    QCOMPARE(QtPrompter::nameFilters(filter, &chosen), filters);
    QCOMPARE(chosen, preselected);
}

void TestExternal::webLinksUseSettingsOrDefaults_data() {
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("opened");
    // Links travel through the table as ints and are turned back with WebLink(link) in the test.
    const int resources = int(WebLink::Resources), uuid = int(WebLink::UuidGenerator),
              validators = int(WebLink::Validators);
    // The stored address has spaces around it, and the address opened is expected without them.
    QTest::newRow("stored web address") << resources << " https://example.org/quillstead/resources "
                                        << "https://example.org/quillstead/resources";
    QTest::newRow("uuid page") << uuid << "http://example.net/uuid"
                               << "http://example.net/uuid";
    QTest::newRow("empty setting") << validators << "" << defaultWebLinkAddress(WebLink::Validators);
    // Only web addresses are used: a file URL or a plain program path falls back to
    // defaultWebLinkAddress for that link.
    QTest::newRow("a local file is not opened")
        << resources << "file:///etc/passwd" << defaultWebLinkAddress(WebLink::Resources);
    QTest::newRow("a program is not opened")
        << uuid << "/usr/bin/xterm" << defaultWebLinkAddress(WebLink::UuidGenerator);
}

void TestExternal::webLinksUseSettingsOrDefaults() {
    QFETCH(int, link);
    QFETCH(QString, stored);
    QFETCH(QString, opened);
    TestEnv env;
    // The array is indexed by the link's int value, so its order has to follow the enum's
    // numbering: Resources, Validators, UuidGenerator.
    const char* columns[] = {"ResourcesUrl", "ValidatorUrl", "UuidGeneratorUrl"};
    QVERIFY(writeSetting(*env.store, QString::fromLatin1(columns[link]), stored));
    env.prompter.shellResult = false; // a failure shows nothing
    openWebLink(*env.store, env.prompter, WebLink(link));
    // Exactly one address is handed to the shell, and even with the shell reporting failure no
    // message appears.
    QCOMPARE(env.prompter.shellOpened, QStringList{opened});
    QVERIFY(env.prompter.messages.isEmpty());
}

void TestExternal::webLinkWithoutItsColumnUsesDefaultQuietly() {
    TestEnv env;
    // Dropping the column makes reading that link's setting fail, and webLinkAddress then falls
    // back to the default without showing anything.
    QVERIFY(env.store->runSql(QStringLiteral("ALTER TABLE [Settings] DROP COLUMN [UuidGeneratorUrl]")));
    QCOMPARE(webLinkAddress(*env.store, WebLink::UuidGenerator),
             defaultWebLinkAddress(WebLink::UuidGenerator));
    QVERIFY(env.prompter.messages.isEmpty());
}

void TestExternal::helpButtonOpensThePageWithTheDesktop() {
    TestEnv env;
    // programFolder is pointed into the test folder so the help page is looked for there.
    env.paths.programFolder = env.root() + QStringLiteral("/program");
    makeFile(env, QStringLiteral("program/help/HELP.HTM")); // found whatever its letter case
    openHelpPage(env.paths, env.prompter);
    QCOMPARE(env.prompter.shellOpened, QStringList{env.root() + QStringLiteral("/program/help/HELP.HTM")});
    // helpPageUrl puts the topic name into the URL fragment.
    QCOMPARE(helpPageUrl(env.paths, QStringLiteral("FAQ")).fragment(), QStringLiteral("FAQ"));
    // The help topic list is expected to have exactly ten entries, so adding or removing a topic
    // means changing this count.
    QCOMPARE(helpTopics().size(), 10);
}

// The moc include is needed because the Q_OBJECT class is defined in this .cpp; QTEST_MAIN creates
// the application and runs every private slot.
QTEST_MAIN(TestExternal)
#include "tst_external.moc"
