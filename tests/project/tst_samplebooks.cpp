// The sample projects of a first installation: the three are there, each builds into a clean
// product at once, their stored texts are what the program makes from the manuscript in
// data/sample, and a book database that already exists gets none of them.
#include "epub/cover.h"
#include "project/installation.h"
#include "project/projectpaths.h"
#include "store/schema.h"
#include "support/bookcheck.h"
#include "support/runcli.h"
#include "support/samplebooks.h"
#include "support/testenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace qs;
using namespace qs::test;

class TestSampleBooks : public QObject {
    Q_OBJECT

    // Runs `make` on the sample; the lines it printed, or a failure naming what it said.
    static QStringList make(const QString& name, QString* failed) {
        const ProgramRun run = runCli({QStringLiteral("make"), name});
        if (run.status != 0) {
            *failed = QStringLiteral("make '%1' ended with %2:\n%3%4")
                          .arg(name)
                          .arg(run.status)
                          .arg(run.outText(), run.errText());
            return {};
        }
        return run.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void installedWithTheData() {
        TestEnv env;
        QStringList names;
        for (const SampleProject& sample : sampleProjects())
            names << sample.name;
        QCOMPARE(env.store->projectNames(), names);
        QCOMPARE(env.store->currentProject(), sampleProjectName());
        QCOMPARE(sampleProjectName(), QStringLiteral("Sample ePUB Book"));
        // Each has its type, its folder and the story's cover where the cover command puts it.
        const QByteArray cover = TestEnv::readAll(sampleSourceFolder() + QStringLiteral("/cover.jpg"));
        QVERIFY(cover.size() > 10000);
        for (const SampleProject& sample : sampleProjects()) {
            QCOMPARE(env.store->projectText(sample.name, QStringLiteral("ProjectType")),
                     projectTypeText(sample.type));
            const QString shown = coverFile(env.paths, sample.type, sample.name);
            QVERIFY2(!shown.isEmpty(), qPrintable(sample.name));
            QCOMPARE(TestEnv::readAll(shown), cover);
        }
    }

    void listedByTheHeadlessTool() {
        QS_REQUIRE_CLI();
        TestEnv env;
        const ProgramRun run = runCli({QStringLiteral("list")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.outText(), QStringLiteral("Sample ePUB Book\nSample Kindle Book\nSample Print Book\n"));
    }

    // Every chapter of the story is there with its heading, and the manuscript's italics are kept.
    void storyImportedWithItsItalics_data() {
        QTest::addColumn<QString>("name");
        for (const SampleProject& sample : sampleProjects())
            QTest::newRow(qPrintable(sample.name)) << sample.name;
    }
    void storyImportedWithItsItalics() {
        QFETCH(QString, name);
        TestEnv env;
        const std::optional<ProjectRecord> p = env.store->loadProject(name);
        QVERIFY(p);
        QCOMPARE(p->lastChapter(), 7);
        QVERIFY(p->chapters[1].contains(QStringLiteral("Chapter I")));
        QVERIFY(p->chapters[1].contains(QStringLiteral("When Mr. Hiram B. Otis, the American Minister")));
        QVERIFY(p->chapters[7].contains(QStringLiteral("Virginia blushed.")));
        static const QRegularExpression italic(QStringLiteral("<(i|em)\\b[^>]*>d\u00e9but</\\1>"));
        QVERIFY2(italic.match(p->chapters[2]).hasMatch(), qPrintable(p->chapters[2].left(400)));
        QVERIFY(p->frontMatter.contains(QStringLiteral("John W. Luce and Company")));
    }

    // The stored texts are what the program makes from data/sample now: the file cannot drift
    // from the manuscript, the cover or the builders. Run with QS_WRITE_SAMPLE_PROJECTS=1 (see
    // data/sample/make-sample-projects.sh) it writes the file instead.
    void committedProjectsAreWhatTheProgramMakes() {
        QS_REQUIRE_CLI();
        TestEnv env;
        QString failed;
        const QByteArray made = makeSampleProjectsJson(&failed);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString committed = sampleSourceFolder() + QStringLiteral("/sample-projects.json");
        if (qEnvironmentVariableIntValue("QS_WRITE_SAMPLE_PROJECTS") == 1)
            QVERIFY(TestEnv::writeAll(committed, made));
        const QByteArray stored = TestEnv::readAll(committed);
        QVERIFY(stored.contains("The Canterville Ghost"));
        QCOMPARE(withoutImportTime(made), withoutImportTime(stored));
        QVERIFY(withoutImportTime(stored).contains("IMPORT-TIME"));
    }

    void epubSampleBuildsClean() {
        QS_REQUIRE_CLI();
        QS_REQUIRE_EPUBCHECK();
        TestEnv env;
        QString failed;
        const QStringList out = make(sampleProjectName(), &failed);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString book = out.value(0).trimmed();
        QVERIFY2(book.endsWith(QStringLiteral(".epub")) && QFileInfo(book).isFile(),
                 qPrintable(out.join('\n')));
        const ValidatorReport report = runEpubCheck(epubCheckCommand(), book);
        QVERIFY2(report.clean(), qPrintable(report.describe()));
        QStringList entries;
        QVERIFY(zipIsWhole(book, &entries));
        QVERIFY2(entries.filter(QStringLiteral(".jpg")).size() >= 1, qPrintable(entries.join(' ')));
    }

    void kindleSampleMakesItsFile() {
        QS_REQUIRE_CLI();
        TestEnv env;
        QString failed;
        const QStringList out = make(QStringLiteral("Sample Kindle Book"), &failed);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        const QString file = out.value(0).trimmed();
        QVERIFY2(file.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive), qPrintable(out.join('\n')));
        const QString html = QString::fromUtf8(TestEnv::readAll(file));
        QVERIFY(html.contains(QStringLiteral("When Mr. Hiram B. Otis")));
        QVERIFY(html.contains(QStringLiteral("Virginia blushed.")));
    }

    void printSampleMakesItsPdf() {
        QS_REQUIRE_CLI();
        QS_REQUIRE_LIBREOFFICE();
        TestEnv env;
        QString failed;
        const QStringList out = make(QStringLiteral("Sample Print Book"), &failed);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY2(out.size() > 2, qPrintable(out.join('\n')));
        const QString pdf = out.at(1).trimmed();
        QVERIFY2(pdf.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive), qPrintable(out.join('\n')));
        QVERIFY(TestEnv::readAll(pdf).startsWith("%PDF-"));
        // The printer's check that `make` prints finds nothing wrong.
        QVERIFY2(!out.join('\n').contains(QStringLiteral("FAILED")), qPrintable(out.join('\n')));
    }

    // Start-up installs when neither the local database nor the link file is there; a book
    // database already in the data folder is then linked as it is, without samples.
    void existingBookDatabaseGetsNoSamples() {
        TestEnv env;
        const QString kindle = QStringLiteral("Sample Kindle Book");
        const QString folder = projectFolder(env.paths, ProjectType::Kindle, kindle);
        QVERIFY(env.store->deleteProject(kindle));
        QVERIFY(QDir(folder).removeRecursively());
        env.addProject(QStringLiteral("Mine"), ProjectType::Epub);
        const QStringList before = env.store->projectNames();
        env.store->close();
        QVERIFY(QFile::remove(env.paths.localDatabase()));
        QVERIFY(QFile::remove(env.paths.linkFile()));
        QVERIFY(needsInstallation(env.paths));

        QString error;
        QVERIFY2(installData(env.paths, &error), qPrintable(error));
        QVERIFY(env.open());
        QCOMPARE(env.store->projectNames(), before);
        QVERIFY(!QFileInfo::exists(folder));
    }
};

QTEST_GUILESS_MAIN(TestSampleBooks)
#include "tst_samplebooks.moc"
