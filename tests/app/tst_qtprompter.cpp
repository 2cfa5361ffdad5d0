// The window's message boxes: which button Enter presses, and what closing a box answers. A
// question whose going ahead deletes or overwrites work must not be answered by one Enter.
#include "support/windowfixture.h"

#include "app/qtprompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace qs;
using namespace qs::test;

// QTest::addColumn and QFETCH below take these enums as column values, and each such type has to
// be registered with the meta-type system before it can be used that way.
Q_DECLARE_METATYPE(qs::Buttons)
Q_DECLARE_METATYPE(qs::Default)
Q_DECLARE_METATYPE(qs::Answer)

class TestQtPrompter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enterPressesTheDefault_data();
    void enterPressesTheDefault();
    void escapeNeverGoesAhead_data();
    void escapeNeverGoesAhead();
    void deleteProjectDefaultsToNo();
};

namespace {

// Presses `key` on the message box once it is open; the box's default button is noted first.
void pressOnBox(Qt::Key key, QString* defaultText) {
    // The zero-delay timer fires only once an event loop runs. That loop is the one the modal box
    // runs inside message(), so the box is open by then. The call has to come before message(),
    // which does not return until the box is answered.
    QTimer::singleShot(0, [key, defaultText] {
        // If no message box is the active modal widget when the timer fires, nothing is pressed.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (box->defaultButton())
            *defaultText = box->defaultButton()->text().remove(QLatin1Char('&'));
        QTest::keyClick(box, key);
    });
}

} // namespace

// Each row gives the buttons, the default that is asked for, the caption the box marks as its
// default, and what Enter then answers. With Safe, the default is Cancel when the box has one and
// No otherwise. So "yes/no/cancel, safe" expects Cancel, not No.
void TestQtPrompter::enterPressesTheDefault_data() {
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Default>("def");
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("ok") << Buttons::Ok << Default::Proceed << "OK" << Answer::Ok;
    QTest::newRow("ok/cancel") << Buttons::OkCancel << Default::Proceed << "OK" << Answer::Ok;
    QTest::newRow("ok/cancel, safe") << Buttons::OkCancel << Default::Safe << "Cancel" << Answer::Cancel;
    QTest::newRow("yes/no") << Buttons::YesNo << Default::Proceed << "Yes" << Answer::Yes;
    QTest::newRow("yes/no, safe") << Buttons::YesNo << Default::Safe << "No" << Answer::No;
    QTest::newRow("yes/no/cancel") << Buttons::YesNoCancel << Default::Proceed << "Yes" << Answer::Yes;
    QTest::newRow("yes/no/cancel, safe")
        << Buttons::YesNoCancel << Default::Safe << "Cancel" << Answer::Cancel;
}

void TestQtPrompter::enterPressesTheDefault() {
    QFETCH(Buttons, buttons);
    QFETCH(Default, def);
    QFETCH(QString, defaultText);
    QFETCH(Answer, answer);
    QWidget parent;
    QtPrompter prompter(&parent);
    QString seen;
    pressOnBox(Qt::Key_Return, &seen);
    const Answer got =
        prompter.message(QStringLiteral("Go on?"), buttons, Icon::Question, QStringLiteral("T"), def);
    // If the box had no default button, seen stays empty and this comparison fails.
    QCOMPARE(seen, defaultText);
    QVERIFY(got == answer);
}

// An Ok-only box answers Ok to Escape, since it has nothing else to give. Where a Cancel button
// exists, Escape gives Cancel.
void TestQtPrompter::escapeNeverGoesAhead_data() {
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<Answer>("answer");
    QTest::newRow("ok") << Buttons::Ok << Answer::Ok;
    QTest::newRow("ok/cancel") << Buttons::OkCancel << Answer::Cancel;
    QTest::newRow("yes/no/cancel") << Buttons::YesNoCancel << Answer::Cancel;
}

void TestQtPrompter::escapeNeverGoesAhead() {
    QFETCH(Buttons, buttons);
    QFETCH(Answer, answer);
    QWidget parent;
    QtPrompter prompter(&parent);
    QString seen;
    pressOnBox(Qt::Key_Escape, &seen);
    // Only the text and the buttons are passed, so every other parameter of message() takes its
    // default.
    QVERIFY(prompter.message(QStringLiteral("Go on?"), buttons) == answer);
}

// The window's Delete Project asks with No as the default.
void TestQtPrompter::deleteProjectDefaultsToNo() {
    // Here the window's prompter records each message and hands back queued answers, so no real
    // box is shown.
    WindowFixture f;
    f.add(QStringLiteral("Keep Me"), ProjectType::Epub);
    f.open(QStringLiteral("Keep Me"));
    // Answering No declines the deletion, and the project is checked to be still in the store
    // afterwards.
    f.env.prompter.answers.enqueue(Answer::No);
    f.click(QStringLiteral("CommandDelete"));
    QCOMPARE(f.env.prompter.messages.size(), 1);
    QVERIFY(f.env.prompter.messages.first().buttons == Buttons::YesNo);
    QVERIFY(f.env.prompter.messages.first().def == Default::Safe);
    QVERIFY(f.env.store->projectNames().contains(QStringLiteral("Keep Me")));
}

QTEST_MAIN(TestQtPrompter)
#include "tst_qtprompter.moc"
