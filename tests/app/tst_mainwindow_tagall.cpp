// Tag All Chapters and the question before an e-book build, through the window: what is stored,
// what the boxes show, the one undo step, and when the build asks.
#include "support/windowfixture.h"

#include "app/tabviews.h"
#include "import/paragraphtagging.h"
#include "text/crlftext.h"

#include <QFileInfo>
#include <QStatusBar>
#include <QtTest>

using namespace qs;

// Registers Answer with the meta-type system so that it can serve as a QTest data column and be
// read with QFETCH.
Q_DECLARE_METATYPE(qs::Answer)
using namespace qs::test;

class TestMainWindowTagAll : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tagAllTagsEveryChapterInOneStep();
    void tagAllWithEverythingTaggedAsksNothing();
    void questionBeforeKindleBuild_data();
    void questionBeforeKindleBuild();
    void cancelAtTheEpubBuildBuildsNothing();
};

namespace {

const QString kName = QStringLiteral("Tale");

// A chapter whose two text lines carry no paragraph tags: untagged(2) gives a heading "Chapter 2"
// with id chap2, then "First of 2." and "Second of 2.", each line ending in CRLF.
QString untagged(int n) {
    return QStringLiteral("<h2 id=\"chap%1\">Chapter %1</h2>\r\nFirst of %1.\r\nSecond of %1.\r\n").arg(n);
}

// The same chapter with each text line in a p element, the form these tests use for a chapter that
// needs no tagging.
QString tagged(int n) {
    return QStringLiteral(
               "<h2 id=\"chap%1\">Chapter %1</h2>\r\n<p>First of %1.</p>\r\n<p>Second of %1.</p>\r\n")
        .arg(n);
}

// kTaggedEnd holds one paragraph, not the two of kUntaggedEnd; the tests only need each one tagged
// or not.
const QString kUntaggedEnd = QStringLiteral("<h2 id=\"Notes\">Notes</h2>\r\nA note.\r\nAnother.\r\n");
const QString kTaggedEnd = QStringLiteral("<h2 id=\"Notes\">Notes</h2>\r\n<p>A note.</p>\r\n");

// The indent tag is read from the store's HTML Tags table by control name, so the expected texts
// below follow whatever the store holds rather than a fixed string.
QString indentTag(Store& store) {
    return store.lookupText(QStringLiteral("[Tag]"), QStringLiteral("HTML Tags"),
                            QStringLiteral("Control Name"), QStringLiteral("CmdIndentParagraph"));
}

QString statusText(const WindowFixture& f) {
    return f.get<QStatusBar>(QStringLiteral("StatusBar"))->currentMessage();
}

} // namespace

// Every stored chapter and the End Matter are tagged with one style answer and one row write; the
// chapter on screen shows its tagged text, and one Undo brings back what it held before, the
// author's unsaved typing included.
void TestMainWindowTagAll::tagAllTagsEveryChapterInOneStep() {
    // Chapter 3 is already tagged and must be left as it is, so the status line's count of 3
    // covers chapters 1, 2 and 4.
    WindowFixture f;
    MainWindow& w = f.open(kName, ProjectType::Kindle,
                           {{QStringLiteral("Chapter1"), untagged(1)},
                            {QStringLiteral("Chapter2"), untagged(2)},
                            {QStringLiteral("Chapter3"), tagged(3)},
                            {QStringLiteral("Chapter4"), untagged(4)},
                            {QStringLiteral("End Matter"), kUntaggedEnd},
                            {QStringLiteral("SpaceChapters"), false}});
    // Expected texts are built with tagParagraphs from the same inline elements and tag, so the
    // test checks what the window tags and stores, not the tagging rules themselves.
    const InlineElements elements = readInlineElements(*f.env.store);
    const QString tag = indentTag(*f.env.store);
    f.showTab(TabChapters);
    QVERIFY(f.get(QStringLiteral("CommandTagAllChapters"))->isVisible());
    // Moving on first puts a chapter other than the first on screen, whose typed text must be
    // stored before the tags are added.
    f.click(QStringLiteral("CommandNext"));
    QCOMPARE(w.currentChapter(), 2);
    f.type(QStringLiteral("Chapter"), QStringLiteral("Typed."));
    const QString onScreenBefore = f.boxText(QStringLiteral("Chapter"));
    // changeCount is read after typing, so the two changes expected next are the typed text's
    // store and the single tag write.
    const qint64 countBefore = w.session().changeCount();

    // The queued "I" answers the one style prompt that covers every chapter.
    f.env.prompter.inputs.enqueue(QStringLiteral("I"));
    f.get<QAbstractButton>(QStringLiteral("CommandTagAllChapters"))->click();

    // Exactly one prompt and no message boxes: untagged text is tagged without any question first.
    QCOMPARE(f.env.prompter.inputPrompts, QStringList{paragraphStylePrompt()});
    QVERIFY(f.env.prompter.messages.isEmpty());
    // The typed text is stored first; then the tags, in one more row write.
    QCOMPARE(w.session().changeCount(), countBefore + 2);
    const QString typedChapter2 = crlf::toStored(onScreenBefore);
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter1")), tagParagraphs(untagged(1), false, tag, elements));
    // Chapter 2's expected text starts from the typed text, converted to CRLF, not from
    // untagged(2).
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter2")), tagParagraphs(typedChapter2, false, tag, elements));
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter3")), tagged(3));
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter4")), tagParagraphs(untagged(4), false, tag, elements));
    QCOMPARE(f.stored(kName, QStringLiteral("End Matter")),
             tagParagraphs(kUntaggedEnd, false, tag, elements));
    // Each column that was untagged must now have no untagged paragraphs by the same elements.
    for (const char* column : {"Chapter1", "Chapter2", "Chapter4", "End Matter"})
        QVERIFY2(!hasUntaggedParagraphs(f.stored(kName, QLatin1String(column)), false, elements), column);

    // The boxes show what was stored, so no field is left dirty and no later navigation has an old
    // text to write back.
    QCOMPARE(crlf::toStored(f.boxText(QStringLiteral("Chapter"))),
             f.stored(kName, QStringLiteral("Chapter2")));
    QCOMPARE(crlf::toStored(f.boxText(QStringLiteral("End_Matter"))),
             f.stored(kName, QStringLiteral("End Matter")));
    QVERIFY(!w.session().hasDirtyFields());
    QCOMPARE(statusText(f), QStringLiteral("Paragraph tags added to 3 chapters and the End Matter."));

    // A single undo brings back onScreenBefore, so replacing the box text with its tagged form is
    // one undo step.
    f.box(QStringLiteral("Chapter"))->undo();
    QCOMPARE(f.boxText(QStringLiteral("Chapter")), onScreenBefore);
}

// With nothing untagged, the click asks for no style, shows no message and writes nothing, as the
// unchanged count shows; only the status bar reports it.
void TestMainWindowTagAll::tagAllWithEverythingTaggedAsksNothing() {
    WindowFixture f;
    MainWindow& w = f.open(kName, ProjectType::Epub,
                           {{QStringLiteral("Chapter1"), tagged(1)},
                            {QStringLiteral("Chapter2"), tagged(2)},
                            {QStringLiteral("End Matter"), kTaggedEnd}});
    f.showTab(TabChapters);
    const qint64 countBefore = w.session().changeCount();
    f.get<QAbstractButton>(QStringLiteral("CommandTagAllChapters"))->click();
    QVERIFY(f.env.prompter.inputPrompts.isEmpty());
    QVERIFY(f.env.prompter.messages.isEmpty());
    QCOMPARE(w.session().changeCount(), countBefore);
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter2")), tagged(2));
    QCOMPARE(statusText(f),
             QStringLiteral("Every chapter and the End Matter already have their paragraph tags."));
}

// Columns: the chapter 2 and End Matter texts, the answer to the question, whether it is asked,
// whether the HTML file is built, and whether tagged texts are stored. In the first row the Cancel
// is never queued, because nothing is asked.
void TestMainWindowTagAll::questionBeforeKindleBuild_data() {
    QTest::addColumn<QString>("chapter2");
    QTest::addColumn<QString>("endMatter");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("built");
    QTest::addColumn<bool>("tagsStored");
    QTest::newRow("all tagged: no question")
        << tagged(2) << kTaggedEnd << Answer::Cancel << false << true << false;
    QTest::newRow("chapter 2 untagged, Yes")
        << untagged(2) << kTaggedEnd << Answer::Yes << true << true << true;
    QTest::newRow("End Matter untagged, Yes")
        << tagged(2) << kUntaggedEnd << Answer::Yes << true << true << true;
    QTest::newRow("chapter 2 untagged, No")
        << untagged(2) << kTaggedEnd << Answer::No << true << true << false;
    QTest::newRow("chapter 2 untagged, Cancel")
        << untagged(2) << kTaggedEnd << Answer::Cancel << true << false << false;
}

void TestMainWindowTagAll::questionBeforeKindleBuild() {
    QFETCH(QString, chapter2);
    QFETCH(QString, endMatter);
    QFETCH(Answer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, built);
    QFETCH(bool, tagsStored);
    WindowFixture f;
    f.open(kName, ProjectType::Kindle,
           {{QStringLiteral("Header"), QStringLiteral("<html><head></head>")},
            {QStringLiteral("Chapter1"), tagged(1)},
            {QStringLiteral("Chapter2"), chapter2},
            {QStringLiteral("End Matter"), endMatter},
            {QStringLiteral("SpaceChapters"), false}});
    const InlineElements elements = readInlineElements(*f.env.store);
    const QString tag = indentTag(*f.env.store);
    f.showTab(TabMakeFiles);
    // The answer is queued only when a question is expected, so in the first row no answer is
    // waiting.
    if (asked)
        f.env.prompter.answers.enqueue(answer);
    // The style input is always queued; whether it was used, as counted in inputPrompts, shows
    // whether tagging ran.
    f.env.prompter.inputs.enqueue(QStringLiteral("I"));
    f.click(QStringLiteral("CommandMakeHTML"));

    const QList<Shown> shown = f.env.prompter.messages;
    // A question is recognised as a first message with Yes, No and Cancel buttons; any other
    // message does not count.
    const bool questioned = !shown.isEmpty() && shown.first().buttons == Buttons::YesNoCancel;
    QCOMPARE(questioned, asked);
    if (asked) {
        QVERIFY2(shown.first().text.contains(QLatin1String("paragraphs without tags")),
                 qPrintable(shown.first().text));
        // The question names the untagged part: the End Matter when that is the untagged one,
        // chapter 2 otherwise.
        QVERIFY(shown.first().text.startsWith(endMatter == kUntaggedEnd
                                                  ? QLatin1String("The End Matter holds")
                                                  : QLatin1String("Chapter 2 holds")));
    }
    // The built file is the data folder, then Kindle Projects, the project name and the name with
    // .html, here Kindle Projects/Tale/Tale.html.
    const QString file = f.env.paths.dataFolder + QStringLiteral("/Kindle Projects/") + kName +
                         QLatin1Char('/') + kName + QStringLiteral(".html");
    QCOMPARE(QFileInfo::exists(file), built);
    QCOMPARE(f.env.prompter.inputPrompts.size(), tagsStored ? 1 : 0);
    // With tags stored, both texts are expected as tagParagraphs makes them, including the one
    // that was tagged already; otherwise they stay exactly as given.
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter2")),
             tagsStored ? tagParagraphs(chapter2, false, tag, elements) : chapter2);
    QCOMPARE(f.stored(kName, QStringLiteral("End Matter")),
             tagsStored ? tagParagraphs(endMatter, false, tag, elements) : endMatter);
    // The built HTML must carry the indent tag, showing that the build used the texts tagged just
    // before it.
    if (built && tagsStored)
        QVERIFY(TestEnv::readAll(file).contains(tag.toUtf8()));
}

// Cancel at the question before the ePUB build shows one message, leaves chapter 1 untagged and
// the button enabled, and produces no .epub file.
void TestMainWindowTagAll::cancelAtTheEpubBuildBuildsNothing() {
    WindowFixture f;
    f.open(kName, ProjectType::Epub, {{QStringLiteral("Chapter1"), untagged(1)}});
    f.showTab(TabMakeFiles);
    f.env.prompter.answers.enqueue(Answer::Cancel);
    f.click(QStringLiteral("CommandMakeEpubFiles"));
    QCOMPARE(f.env.prompter.messages.size(), 1);
    QVERIFY(f.env.prompter.messages.first().text.startsWith(
        QLatin1String("Chapter 1 holds paragraphs without tags")));
    QCOMPARE(f.stored(kName, QStringLiteral("Chapter1")), untagged(1));
    QVERIFY(f.get(QStringLiteral("CommandMakeEpubFiles"))->isEnabled());
    QVERIFY(!QFileInfo::exists(f.env.paths.dataFolder + QStringLiteral("/ePUB Projects/") + kName +
                               QLatin1Char('/') + kName + QStringLiteral(".epub")));
}

QTEST_MAIN(TestMainWindowTagAll)
#include "tst_mainwindow_tagall.moc"
