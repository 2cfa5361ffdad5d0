// The tagging pass over a whole book and the question before an e-book build: which texts count
// as untagged, the one style question, and what each answer to the build's question leads to.
#include "import/tagall.h"
#include "store/projectrecord.h"
#include "support/scriptedprompter.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace qs;

// Registers Answer with the meta-type system so that answers_data can hold it in a QTest column
// and answers can read it back with QFETCH; the enum columns in the other test file are cast to
// int instead.
Q_DECLARE_METATYPE(qs::Answer)

namespace {

// The two paragraph tags the pass can write. tagAllAsksOnce answers the style question with "B"
// and expects every text tagged with kFlush, while answers gives "I" and expects kIndent.
const QString kIndent = QStringLiteral("<p class=\"in\">");
const QString kFlush = QStringLiteral("<p class=\"fl\">");

// `spaced` means paragraphs are parted by blank lines. The inline lists let a line that begins
// with <i> or <b> still count as the start of a paragraph, so "<i>Once</i> upon." is seen as
// untagged rather than as tagged.
TagParagraphsSettings settings(bool spaced = false) {
    TagParagraphsSettings s;
    s.spaced = spaced;
    s.indentTag = kIndent;
    s.flushTag = kFlush;
    s.inlineElements.openings = QStringList{QStringLiteral("<i>"), QStringLiteral("<b>")};
    s.inlineElements.closings = QStringList{QStringLiteral("</i>"), QStringLiteral("</b>")};
    return s;
}

// A chapter heading followed by two bare lines, with CR LF line ends as the rest of the suite
// uses.
QString untaggedChapter(int n) {
    return QStringLiteral("<h2 id=\"chap%1\">Chapter %1</h2>\r\nThe first paragraph.\r\nThe second.\r\n")
        .arg(n);
}

// The first arg fills every %1 with the chapter number and the second fills both %2 with kIndent,
// so each paragraph opens with the indent tag and closes with </p>.
QString taggedChapter(int n) {
    return QStringLiteral(
               "<h2 id=\"chap%1\">Chapter %1</h2>\r\n%2The first paragraph.</p>\r\n%2The second.</p>\r\n")
        .arg(n)
        .arg(kIndent);
}

// A book of `count` tagged chapters and a tagged End Matter, but for the chapters in `untagged`
// (0 stands for the End Matter).
ProjectRecord book(int count, const QList<int>& untagged) {
    // Chapters are keyed 1 to `count`. The tagged End Matter uses a bare <p>, which shows that any
    // opening tag counts as tagged and not only the two style tags.
    ProjectRecord p;
    p.projectName = QStringLiteral("Book");
    for (int n = 1; n <= count; ++n)
        p.chapters[n] = untagged.contains(n) ? untaggedChapter(n) : taggedChapter(n);
    p.endMatter = untagged.contains(0)
                      ? QStringLiteral("<h2 id=\"Notes\">Notes</h2>\r\nA note.\r\nAnother.\r\n")
                      : QStringLiteral("<h2 id=\"Notes\">Notes</h2>\r\n<p>A note.</p>\r\n");
    return p;
}

} // namespace

class TestTagAll : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void untaggedText_data();
    void untaggedText();
    void checkAgreesWithThePass();
    void tagAllAsksOnce();
    void tagAllWithNothingToTagAsksNothing();
    void tagAllCancelledChangesNothing();
    void question_data();
    void question();
    void answers_data();
    void answers();
    void styleCancelledAfterYesBuildsNothing();
};

// Each row gives the text, whether it is spaced, and what hasUntaggedParagraphs must say about it.
// Texts with no paragraph at all, such as empty text, blanks or a heading alone, are not untagged.
void TestTagAll::untaggedText_data() {
    QTest::addColumn<bool>("spaced");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("untagged");
    QTest::newRow("empty") << false << QString() << false;
    QTest::newRow("only line ends and blanks") << false << QStringLiteral("\r\n \r\n\t\r\n") << false;
    QTest::newRow("tagged chapter") << false << taggedChapter(1) << false;
    QTest::newRow("untagged chapter") << false << untaggedChapter(1) << true;
    QTest::newRow("heading only") << false << QStringLiteral("<h2 id=\"chap1\">One</h2>\r\n") << false;
    QTest::newRow("page break and heading")
        << false << QStringLiteral("<p class=\"breakhere\"></p>\r\n<h2 id=\"chap1\">One</h2>\r\n") << false;
    // An opened paragraph that never closes counts as untagged, even though it has its <p>.
    QTest::newRow("last paragraph not closed")
        << false << QStringLiteral("<h2 id=\"chap1\">T</h2>\r\n<p>One.</p>\r\n<p>Two.\r\n") << true;
    // A single bare line after fully tagged paragraphs is enough to make the whole text count.
    QTest::newRow("one paragraph untagged at the end")
        << false << taggedChapter(1) + QStringLiteral("Forgotten line.\r\n") << true;
    QTest::newRow("italics at a tagged paragraph's start")
        << false << QStringLiteral("<h2 id=\"chap1\">T</h2>\r\n<p><i>Once</i> upon.</p>\r\n") << false;
    QTest::newRow("italics at an untagged paragraph's start")
        << false << QStringLiteral("<h2 id=\"chap1\">T</h2>\r\n<i>Once</i> upon.\r\n") << true;
    // In spaced text the blank lines between paragraphs are separators and are not paragraphs
    // themselves.
    QTest::newRow("spaced, tagged")
        << true << QStringLiteral("<h2 id=\"chap1\">T</h2>\r\n<p>One.</p>\r\n\r\n<p>Two.</p>\r\n\r\n")
        << false;
    QTest::newRow("spaced, untagged")
        << true << QStringLiteral("<h2 id=\"chap1\">T</h2>\r\n\r\nOne.\r\n\r\nTwo.\r\n\r\n") << true;
}

void TestTagAll::untaggedText() {
    QFETCH(bool, spaced);
    QFETCH(QString, text);
    QFETCH(bool, untagged);
    const TagParagraphsSettings s = settings(spaced);
    // The check uses only the inline elements from settings, not the tags, so it looks at a
    // paragraph's shape and not at which style it carries.
    QCOMPARE(hasUntaggedParagraphs(text, spaced, s.inlineElements), untagged);
    // Whatever the pass tags holds no untagged paragraph afterwards, so the build's question does
    // not come back after Yes.
    if (untagged)
        QVERIFY(!hasUntaggedParagraphs(tagParagraphs(text, spaced, kIndent, s.inlineElements), spaced,
                                       s.inlineElements));
}

// Without a blank line between paragraphs the pass leaves a text it has nothing to add to as it
// is, so the check must say "untagged" exactly when the pass would change the text: random texts
// made of the lines a chapter holds.
void TestTagAll::checkAgreesWithThePass() {
    // Each piece is one kind of line a chapter can hold: bare, fully tagged, only opened, only
    // closed, starting or ending with an inline element, a heading, a div, a one-letter line, or
    // an empty line.
    const QStringList lines{QStringLiteral("Plain words here."),
                            QStringLiteral("<p>Tagged.</p>"),
                            kIndent + QStringLiteral("Open only."),
                            QStringLiteral("Closed only.</p>"),
                            QStringLiteral("<i>Italic</i> start."),
                            QStringLiteral("Ends in <b>bold</b>"),
                            QStringLiteral("<h2 id=\"chap1\">T</h2>"),
                            QStringLiteral("<div class=\"x\">"),
                            QStringLiteral("</div>"),
                            QStringLiteral("x"),
                            QString()};
    const TagParagraphsSettings s = settings();
    // A fixed seed makes all 4000 rounds the same on every run, so a failing text can be
    // reproduced.
    QRandomGenerator random(24);
    for (int round = 0; round < 4000; ++round) {
        QString text;
        // bounded(1, 7) gives 1 to 6 lines per text.
        const int count = random.bounded(1, 7);
        for (int i = 0; i < count; ++i) {
            text += lines[random.bounded(int(lines.size()))];
            // Every line but the last gets CR LF; the last gets one only half the time, so texts
            // without a final line end are covered too.
            if (i + 1 < count || random.bounded(2) == 0)
                text += QStringLiteral("\r\n");
        }
        // Each text is checked once with no inline elements and once with <i> and <b>, because
        // which lines count as paragraph starts differs between the two.
        for (const InlineElements& elements : {InlineElements{}, s.inlineElements}) {
            const bool changes = tagParagraphs(text, false, kIndent, elements) != text;
            // Text that is only whitespace must never count as untagged, even where the pass would
            // still alter it.
            const bool blank = text.trimmed().isEmpty();
            // On failure the text is printed with each CR LF shown as "|", so it fits on one line.
            QVERIFY2(hasUntaggedParagraphs(text, false, elements) == (changes && !blank),
                     qPrintable(QString(text).replace(QLatin1String("\r\n"), QLatin1String("|"))));
        }
    }
}

void TestTagAll::tagAllAsksOnce() {
    // Four texts need tagging here: chapters 3, 7 and 12 and the End Matter (0).
    const ProjectRecord p = book(12, {3, 7, 12, 0});
    test::ScriptedPrompter prompter;
    prompter.inputs.enqueue(QStringLiteral("B"));
    const TagAllOutcome r = tagAllParagraphs(settings(), prompter, taggingTargets(p, true));
    QVERIFY(r.completed);
    // The style is asked once for the whole book, not once per text, and "I" is the proposed
    // answer.
    QCOMPARE(prompter.inputPrompts, QStringList{paragraphStylePrompt()});
    QCOMPARE(prompter.inputProposals, QStringList{QStringLiteral("I")});
    // The tagging pass shows no message box of its own.
    QVERIFY(prompter.messages.isEmpty());
    QList<int> changed;
    // Each returned target holds the new text. That text must equal the pass run on the original
    // with kFlush, which is how "B" is known to choose the flush tag.
    for (const TaggingTarget& t : r.tagged) {
        changed.append(t.chapter);
        const QString before = t.isEndMatter() ? p.endMatter : p.chapters[t.chapter];
        QCOMPARE(t.text, tagParagraphs(before, false, kFlush, settings().inlineElements));
        QVERIFY(!hasUntaggedParagraphs(t.text, false, settings().inlineElements));
    }
    // The End Matter comes last even though its key 0 is the smallest, and the chapters follow in
    // ascending order.
    QCOMPARE(changed, (QList<int>{3, 7, 12, 0}));
    // chapterCount counts only the chapters, which gives 3 of the 4 tagged texts.
    QCOMPARE(r.chapterCount(), 3);
    QVERIFY(r.endMatterTagged());
    // Column names have no space between "Chapter" and the number.
    QCOMPARE(r.tagged.first().column(), QStringLiteral("Chapter3"));
    QCOMPARE(r.tagged.last().column(), QStringLiteral("End Matter"));

    // Without the End Matter as a target it stays as it is.
    prompter.inputs.enqueue(QStringLiteral("I"));
    // With false, the End Matter is not a target, so only the three chapters come back.
    const TagAllOutcome chaptersOnly = tagAllParagraphs(settings(), prompter, taggingTargets(p, false));
    QCOMPARE(chaptersOnly.tagged.size(), 3);
    QVERIFY(!chaptersOnly.endMatterTagged());
}

// When every text is already tagged, the pass finishes as completed without asking the style
// question.
void TestTagAll::tagAllWithNothingToTagAsksNothing() {
    test::ScriptedPrompter prompter;
    const TagAllOutcome r = tagAllParagraphs(settings(), prompter, taggingTargets(book(5, {}), true));
    QVERIFY(r.completed);
    QVERIFY(r.tagged.isEmpty());
    QVERIFY(prompter.inputPrompts.isEmpty());
}

void TestTagAll::tagAllCancelledChangesNothing() {
    test::ScriptedPrompter prompter; // an unplanned input box is cancelled
    // The style question is asked, its cancel leaves completed false, and no text is returned as
    // tagged.
    const TagAllOutcome r = tagAllParagraphs(settings(), prompter, taggingTargets(book(5, {2}), true));
    QVERIFY(!r.completed);
    QVERIFY(r.tagged.isEmpty());
    QCOMPARE(prompter.inputPrompts.size(), 1);
}

void TestTagAll::question_data() {
    QTest::addColumn<int>("chapters");
    QTest::addColumn<QList<int>>("untagged");
    // When present, `named` is the opening of the question text, up to "paragraphs without tags".
    QTest::addColumn<QString>("named"); // empty: no question
    QTest::newRow("all tagged") << 12 << QList<int>{} << QString();
    QTest::newRow("chapter k") << 12 << QList<int>{7} << QStringLiteral("Chapter 7 holds ");
    QTest::newRow("three chapters") << 12 << QList<int>{3, 7, 12}
                                    << QStringLiteral("Chapters 3, 7 and 12 hold ");
    // The run 1 to 5 collapses into a range, while the two neighbours 9 and 10 are still listed
    // one by one.
    QTest::newRow("a run of chapters")
        << 21 << QList<int>{1, 2, 3, 4, 5, 9, 10} << QStringLiteral("Chapters 1 to 5, 9 and 10 hold ");
    QTest::newRow("the End Matter only") << 4 << QList<int>{0} << QStringLiteral("The End Matter holds ");
    // The End Matter is joined after the chapter list with its own "and".
    QTest::newRow("chapters and the End Matter")
        << 4 << QList<int>{2, 4, 0} << QStringLiteral("Chapters 2 and 4 and the End Matter hold ");
    QTest::newRow("the last chapter of 99") << 99 << QList<int>{99} << QStringLiteral("Chapter 99 holds ");
}

void TestTagAll::question() {
    QFETCH(int, chapters);
    QFETCH(QList<int>, untagged);
    QFETCH(QString, named);
    test::ScriptedPrompter prompter;
    // Answering No means the build goes ahead and nothing is tagged, so only the question itself
    // is under test here.
    prompter.answers.enqueue(Answer::No);
    const BuildTagging r = tagBeforeBuild(settings(), prompter, book(chapters, untagged));
    QVERIFY(r.build);
    QVERIFY(r.tagged.isEmpty());
    if (named.isEmpty()) {
        QVERIFY(prompter.messages.isEmpty());
        return;
    }
    QCOMPARE(prompter.messages.size(), 1);
    const test::Shown& q = prompter.messages.first();
    QVERIFY2(q.text.startsWith(named + QStringLiteral("paragraphs without tags")), qPrintable(q.text));
    QVERIFY(q.text.contains(QLatin1String("before building?")));
    // The question has three buttons, the question icon, and Proceed as the default.
    QCOMPARE(q.buttons, Buttons::YesNoCancel);
    QCOMPARE(q.icon, Icon::Question);
    QCOMPARE(q.def, Default::Proceed);
    QVERIFY(prompter.inputPrompts.isEmpty());
}

void TestTagAll::answers_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("build");
    QTest::addColumn<bool>("tags");
    QTest::newRow("Yes tags, then builds") << Answer::Yes << true << true;
    QTest::newRow("No builds as it is") << Answer::No << true << false;
    QTest::newRow("Cancel builds nothing") << Answer::Cancel << false << false;
}

// The style "I" is queued in every row but is used only after Yes. inputPrompts shows whether the
// style question was reached at all.
void TestTagAll::answers() {
    QFETCH(Answer, answer);
    QFETCH(bool, build);
    QFETCH(bool, tags);
    // Three texts are untagged: chapters 2 and 5 and the End Matter.
    const ProjectRecord p = book(8, {2, 5, 0});
    test::ScriptedPrompter prompter;
    prompter.answers.enqueue(answer);
    prompter.inputs.enqueue(QStringLiteral("I"));
    const BuildTagging r = tagBeforeBuild(settings(), prompter, p);
    QCOMPARE(r.build, build);
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.inputPrompts.size(), tags ? 1 : 0);
    if (!tags) {
        QVERIFY(r.tagged.isEmpty());
        return;
    }
    QCOMPARE(r.tagged.size(), 3);
    QCOMPARE(r.tagged[0].chapter, 2);
    // The "I" style tags with kIndent, and the texts come back in chapter order with the End
    // Matter last.
    QCOMPARE(r.tagged[0].text, tagParagraphs(p.chapters[2], false, kIndent, settings().inlineElements));
    QCOMPARE(r.tagged[1].chapter, 5);
    QVERIFY(r.tagged[2].isEndMatter());
}

void TestTagAll::styleCancelledAfterYesBuildsNothing() {
    test::ScriptedPrompter prompter;
    prompter.answers.enqueue(Answer::Yes); // and no style given: the input box is cancelled
    // Cancelling the style question after Yes also cancels the build, rather than building the
    // book untagged.
    const BuildTagging r = tagBeforeBuild(settings(), prompter, book(3, {1}));
    QVERIFY(!r.build);
    QVERIFY(r.tagged.isEmpty());
}

// The tests need no GUI application object; every prompt goes through ScriptedPrompter.
QTEST_GUILESS_MAIN(TestTagAll)
#include "tst_tagall.moc"
