// quillstead-cli check NAME for each kind of project: the findings one a line on standard output,
// exit 1 when one is an error, 0 when none is; the sample projects a new installation brings give
// no error.
#include "support/printfixtures.h"
#include "support/requiretool.h"
#include "support/runcli.h"
#include "support/testenv.h"

#include "store/schema.h"

#include <QtTest>

using namespace qs;
using namespace qs::test;

class TestCliCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void samplesHaveNoError_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("ePUB") << QStringLiteral("Sample ePUB Book");
        QTest::newRow("Kindle") << QStringLiteral("Sample Kindle Book");
        QTest::newRow("Print") << QStringLiteral("Sample Print Book");
    }
    void samplesHaveNoError() {
        QFETCH(QString, name);
        QS_REQUIRE_CLI();
        if (name.contains(QLatin1String("Print")))
            QS_REQUIRE_LIBREOFFICE(); // no PDF yet: the check lays the pages out
        TestEnv env;
        const ProgramRun run = runCli({QStringLiteral("check"), name});
        QVERIFY2(run.status == 0, qPrintable(run.outText() + run.errText()));
        QVERIFY2(!run.outText().contains(QStringLiteral("error\t")), qPrintable(run.outText()));
    }

    // A Kindle book with a link to a bookmark it does not have: the finding at its chapter.
    void kindleFaultAtItsChapter() {
        QS_REQUIRE_CLI();
        TestEnv env;
        const QString name = QStringLiteral("Sample Kindle Book");
        QString chapter = env.store->projectText(name, schema::chapterColumn(2));
        const qsizetype end = chapter.lastIndexOf(QLatin1String("</p>"));
        QVERIFY(end > 0);
        chapter.insert(end, QStringLiteral(" <a href=\"#nowhere\">see</a>"));
        QVERIFY(env.store->editProjectRow(name, {{schema::chapterColumn(2), chapter}}));
        const ProgramRun run = runCli({QStringLiteral("check"), name});
        QCOMPARE(run.status, 1);
        const QStringList lines = run.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("error\tChapter 2, line ")),
                 qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(QStringLiteral("#nowhere")), qPrintable(lines.first()));
    }

    // A print book whose PDF leaves a font out: the error names the font, and a note names the
    // PDF that was judged.
    void printPdfWithMissingFont() {
        QS_REQUIRE_CLI();
        TestEnv env;
        const QString name = QStringLiteral("Lantern");
        env.addProject(name, ProjectType::Print);
        const QString pdf = storePrintBookWithMissingFont(env, name);
        if (pdf.isEmpty())
            return; // the set-up failed and said why

        const ProgramRun run = runCli({QStringLiteral("check"), name});
        QCOMPARE(run.status, 1);
        const QStringList lines = run.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.first().startsWith(QStringLiteral("error\tBook\t")), qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(QStringLiteral("'Helvetica' is not embedded")),
                 qPrintable(lines.first()));
        QCOMPARE(lines.last(), QStringLiteral("note\tProduct file\tChecked the PDF '%1'.").arg(pdf));
    }

    void projectWithoutType() {
        QS_REQUIRE_CLI();
        TestEnv env;
        env.addProject(QStringLiteral("Untyped"), ProjectType::None);
        const ProgramRun run = runCli({QStringLiteral("check"), QStringLiteral("Untyped")});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.errText().contains(QStringLiteral("has no Project Type yet")),
                 qPrintable(run.errText()));
    }
};

QTEST_GUILESS_MAIN(TestCliCheck)
#include "tst_clicheck.moc"
