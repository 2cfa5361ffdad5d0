// The Header tab's builders: the Kindle head and the ePUB title page, and the button's questions.
#include "builders/header.h"
#include "support/testenv.h"

#include <QtTest>

using namespace qs;

// Qt Test runs every private slot as a test function; a slot ending in _data fills the table of
// rows, and the test slot of the same name runs once per row, reading the columns back with
// QFETCH.
class TestHeader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindleHeader_data();
    void kindleHeader();
    void epubTitlePage_data();
    void epubTitlePage();
    void button_data();
    void button();
    // Has no _data slot, so it runs once against a single fixed setup.
    void epubWithoutTemplate();
};

// The Kindle head puts the title in as it stands, so the bare "&" is not escaped as it is on the
// ePUB page. The sheet goes in unchanged, followed by one CR LF before "</head>".
void TestHeader::kindleHeader_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    // The title's "&" comes through unescaped, and the CR LF line ends of the sheet are kept
    // inside the head.
    QTest::newRow("title and sheet")
        << "Tom & Jerry"
        << "<style>\r\np { margin: 0; }\r\n</style>"
        << "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n\r\n<title>Tom & Jerry</title>\r\n\r\n"
           "<style>\r\np { margin: 0; }\r\n</style>\r\n</head>";
    // The frame does not shrink when both inputs are empty. The sheet's slot still leaves its CR
    // LF, so three CR LF pairs stand between "</title>" and "</head>".
    QTest::newRow("empty title, empty sheet")
        << ""
        << ""
        << "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n\r\n<title></title>\r\n\r\n\r\n</head>";
}

// The whole string is compared, so a lost or added blank line makes the test fail.
void TestHeader::kindleHeader() {
    QFETCH(QString, title);
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    QCOMPARE(BuildKindleHeader(title, sheet), expected);
}

// The template tests how markers are matched. A line is filled when it carries "<!--tit-->",
// "<!--sub-->", "<!--aut-->" or "<!--pub-->". The first line's "<!--tit #####-->" is not such a
// marker and stays as it is. The "<!--uui-->" line has no field here and also stays. On the
// large-title line the ##### after the marker is left alone.
static const QString kTitlePage = QStringLiteral("<?xml version=\"1.0\"?><!--tit #####-->\r\n"
                                                 "<html>\r\n"
                                                 "<title>#####</title><!--tit-->\r\n"
                                                 "<p class=\"large\">#####</p><!--tit--> #####\r\n"
                                                 "<p class=\"medium\">#####</p><!--sub-->\r\n"
                                                 "<p class=\"small\">#####</p><!--aut-->\r\n"
                                                 "<p class=\"center\">#####</p><!--pub-->\r\n"
                                                 "<p>#####</p><!--uui-->\r\n"
                                                 "</html>\r\n");

// The four fields are title, subtitle, author and publisher. Each matches one marker of the
// template in that order.
void TestHeader::epubTitlePage_data() {
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("expected");
    // The fields are text in an XHTML page: a bare "&", "<" and ">" are escaped; a reference
    // the author typed stays one.
    QTest::newRow("all fields") << kTitlePage
                                << QStringList{"Tide & Time", "A <i>Novel</i>", "Ann &amp; Lee",
                                               "Larkmoor & Sons"}
                                << QStringLiteral(
                                       "<?xml version=\"1.0\"?><!--tit #####-->\r\n"
                                       "<html>\r\n"
                                       "<title>Tide &amp; Time</title><!--tit-->\r\n"
                                       "<p class=\"large\">Tide &amp; Time</p><!--tit--> #####\r\n"
                                       "<p class=\"medium\">A &lt;i&gt;Novel&lt;/i&gt;</p><!--sub-->\r\n"
                                       "<p class=\"small\">Ann &amp; Lee</p><!--aut-->\r\n"
                                       "<p class=\"center\">Larkmoor &amp; Sons</p><!--pub-->\r\n"
                                       "<p>#####</p><!--uui-->\r\n"
                                       "</html>\r\n");
    // Each field is escaped on its own. In "A <b> & C" the tag becomes text and the "&" before a
    // blank counts as bare, giving "&amp;".
    QTest::newRow("angle brackets in every field")
        << kTitlePage << QStringList{"Love < War", "Part 1 > Arrival", "A <b> & C", "x>y"}
        << QStringLiteral("<?xml version=\"1.0\"?><!--tit #####-->\r\n"
                          "<html>\r\n"
                          "<title>Love &lt; War</title><!--tit-->\r\n"
                          "<p class=\"large\">Love &lt; War</p><!--tit--> #####\r\n"
                          "<p class=\"medium\">Part 1 &gt; Arrival</p><!--sub-->\r\n"
                          "<p class=\"small\">A &lt;b&gt; &amp; C</p><!--aut-->\r\n"
                          "<p class=\"center\">x&gt;y</p><!--pub-->\r\n"
                          "<p>#####</p><!--uui-->\r\n"
                          "</html>\r\n");
    // An empty subtitle, author or publisher drops its whole line with the line's CR LF. The two
    // title lines stay with empty content, and lines with other markers stay.
    QTest::newRow("optional fields empty") << kTitlePage << QStringList{"", "", "", ""}
                                           << QStringLiteral("<?xml version=\"1.0\"?><!--tit #####-->\r\n"
                                                             "<html>\r\n"
                                                             "<title></title><!--tit-->\r\n"
                                                             "<p class=\"large\"></p><!--tit--> #####\r\n"
                                                             "<p>#####</p><!--uui-->\r\n"
                                                             "</html>\r\n");
    // The last line is filled even without a CR LF after it, and the unmarked first line "a" is
    // kept.
    QTest::newRow("no final line end")
        << QStringLiteral("a\r\n<b>#####</b><!--aut-->") << QStringList{"T", "", "Ann", ""}
        << QStringLiteral("a\r\n<b>Ann</b><!--aut-->");
    // The same marked line is returned unchanged, ##### and all, when the template has no CR LF at
    // all. After a first line, as in the row above, it is filled.
    QTest::newRow("single line untouched")
        << QStringLiteral("<b>#####</b><!--aut-->") << QStringList{"T", "", "Ann", ""}
        << QStringLiteral("<b>#####</b><!--aut-->");
}

// Every row must list four fields, because the list is indexed directly up to 3.
void TestHeader::epubTitlePage() {
    QFETCH(QString, templ);
    QFETCH(QStringList, fields);
    QFETCH(QString, expected);
    QCOMPARE(BuildEpubTitlePage(templ, fields[0], fields[1], fields[2], fields[3]), expected);
}

// The question column holds the exact text expected, and empty means nothing may be shown. The
// text column is the outcome's text, which stays empty when nothing changes.
void TestHeader::button_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("answer"); // planned answer to the question
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("text");
    // Compared character for character, including both CR LF pairs before "Continue?".
    const QString kindleQ =
        QStringLiteral("This action will replace the current HTML Header using the Title of the "
                       "current project and the Style Sheet from the Settings Tab.\r\n\r\n"
                       "Continue?");
    const QString epubQ =
        QStringLiteral("This action will replace the displayed ePUB Title Page text using the ePUB "
                       "Title Page template and data from the Project Info Tab.\r\n\r\nContinue?");
    // This is BuildKindleHeader's output for title "Tide" and the style sheet that button() stores
    // in Settings. Only the title of the project fields reaches the Kindle head.
    const QString kindleText =
        QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n\r\n<title>Tide</title>\r\n\r\n"
                       "<style>p{}</style>\r\n</head>");
    // The stored template has a tit line and a sub line. The subtitle passed is empty, so the sub
    // line drops out, and "Ann" never shows because the template has no aut line.
    const QString epubText = QStringLiteral("<html>\r\n<h1>Tide</h1><!--tit-->\r\n");
    // An empty header is replaced without asking. The queued No is never read, and the text still
    // changes.
    QTest::newRow("kindle, empty header: no question")
        << ProjectType::Kindle << "" << int(Answer::No) << "" << true << kindleText;
    QTest::newRow("kindle, yes") << ProjectType::Kindle << "old" << int(Answer::Yes) << kindleQ << true
                                 << kindleText;
    // Declining gives changed false and an empty text rather than the old header.
    QTest::newRow("kindle, no keeps")
        << ProjectType::Kindle << "old" << int(Answer::No) << kindleQ << false << "";
    QTest::newRow("epub, yes") << ProjectType::Epub << "old" << int(Answer::Yes) << epubQ << true << epubText;
    // The ePUB path follows the same rule: nothing to lose means no question.
    QTest::newRow("epub, empty header")
        << ProjectType::Epub << "" << int(Answer::No) << "" << true << epubText;
    // For Print and for no type the builder neither asks nor builds, even with Yes queued.
    QTest::newRow("print: nothing") << ProjectType::Print << "old" << int(Answer::Yes) << "" << false << "";
    QTest::newRow("no type: nothing") << ProjectType::None << "" << int(Answer::Yes) << "" << false << "";
}

// Each row gets a fresh environment, stores both templates and queues exactly one answer before
// calling createHeader.
void TestHeader::button() {
    QFETCH(ProjectType, type);
    QFETCH(QString, current);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, changed);
    QFETCH(QString, text);
    test::TestEnv env;
    // Having no WHERE clause, the statement sets both columns on every Settings row, so whichever
    // row the builder reads holds these values.
    QVERIFY(env.store->runSql(
        QStringLiteral("UPDATE [Settings] SET [Kindle Style Sheet] = ?, [ePUB Title Page] = ?"),
        {QStringLiteral("<style>p{}</style>"),
         QStringLiteral("<html>\r\n<h1>#####</h1><!--tit-->\r\n<h2>#####</h2><!--sub-->\r\n")}));
    env.prompter.answers.enqueue(Answer(answer));
    // The braces give type, header now shown, title, subtitle, author and publisher, in the order
    // importedBook also uses.
    const BuildOutcome r = createHeader(*env.store, env.prompter, {type, current, "Tide", "", "Ann", ""});
    QCOMPARE(r.changed, changed);
    QCOMPARE(r.text, text);
    // The question column being empty means no message of any kind, not even a notice.
    if (question.isEmpty()) {
        QVERIFY(env.prompter.messages.isEmpty());
    } else {
        // Exactly one message is shown: the question, with Yes/No buttons, the question icon and
        // the application title.
        QCOMPARE(env.prompter.messageTexts(), QStringList{question});
        QCOMPARE(env.prompter.messages.first().buttons, Buttons::YesNo);
        QCOMPARE(env.prompter.messages.first().icon, Icon::Question);
        QCOMPARE(env.prompter.messages.first().title, appTitle());
    }
}

// The stored template is NULL while the current page is not empty, so the question is still put
// before the template is found missing.
void TestHeader::epubWithoutTemplate() {
    // The question comes first; the missing template is reported after it and nothing changes.
    test::TestEnv env;
    // NULL rather than an empty string.
    QVERIFY(env.store->runSql(QStringLiteral("UPDATE [Settings] SET [ePUB Title Page] = NULL")));
    const BuildOutcome r =
        createHeader(*env.store, env.prompter, {ProjectType::Epub, "old page", "T", "", "", ""});
    QVERIFY(!r.changed);
    // Two messages: the Yes/No question first, then an OK-only notice.
    QCOMPARE(env.prompter.messages.size(), 2);
    QCOMPARE(env.prompter.messages[0].buttons, Buttons::YesNo);
    QCOMPARE(env.prompter.messages[1].text, QStringLiteral("No 'ePUB Title Page' Template found."));
    QCOMPARE(env.prompter.messages[1].buttons, Buttons::Ok);
}

// Builds main() on a QCoreApplication, without widgets. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestHeader)
#include "tst_header.moc"
