// One build of a project at a time, across processes: while another process holds the project's
// build lock, every product's build (here and in the headless tool) stops at once with a message
// and changes nothing; a lock left by a process that was killed does not block the next build.
// The other process is this test program itself, started in a mode where it only takes the lock.
#include "project/buildlock.h"
#include "support/buildprojects.h"
#include "support/runcli.h"

#include <QProcess>
#include <QtTest>

#include <csignal>

using namespace qs;
using namespace qs::test;

namespace {

const char* const kHoldVariable = "QS_TEST_HOLD_BUILD_LOCK";

// The child's side: takes the lock of the folder named in the environment, says whether it holds
// it, and keeps it until its standard input is closed (or it is killed).
int holdBuildLock(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    BuildLock lock(qEnvironmentVariable(kHoldVariable));
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write(lock.held() ? "held\n" : "refused\n");
    out.flush();
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    in.readAll();
    return 0;
}

// The test's side: a child holding the lock of a project folder.
class LockHolder {
public:
    explicit LockHolder(const QString& folder) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kHoldVariable), folder);
        m_child.setProcessEnvironment(environment);
        m_child.start(QCoreApplication::applicationFilePath(), {});
        if (m_child.waitForReadyRead(20000))
            m_answer = m_child.readLine().trimmed();
    }
    ~LockHolder() {
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished(10000);
        }
    }
    bool held() const { return m_answer == "held"; }
    void release() {
        m_child.closeWriteChannel();
        m_child.waitForFinished(10000);
    }
    void killHard() {
        ::kill(pid_t(m_child.processId()), SIGKILL);
        m_child.waitForFinished(10000);
    }

private:
    QProcess m_child;
    QByteArray m_answer;
};

// Every file under the folder with its bytes, the lock file left out.
QMap<QString, QByteArray> folderContents(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName() != BuildLock::fileName())
            files.insert(path, TestEnv::readAll(path));
    }
    return files;
}

} // namespace

class TestBuildLock : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void secondBuildIsRefused_data();
    void secondBuildIsRefused();
    void secondHeadlessBuildIsRefused_data();
    void secondHeadlessBuildIsRefused();
    void lockOfAKilledProcessIsTakenOver_data();
    void lockOfAKilledProcessIsTakenOver();
    void lockIsOneAtATimeInOneProcess();

private:
    void addProducts();
};

void TestBuildLock::addProducts() {
    QTest::addColumn<int>("product");
    QTest::newRow("ePUB") << int(Product::Epub);
    QTest::newRow("Kindle") << int(Product::Kindle);
    QTest::newRow("print") << int(Product::Print);
}

void TestBuildLock::secondBuildIsRefused_data() {
    addProducts();
}

void TestBuildLock::secondBuildIsRefused() {
    QFETCH(int, product);
    TestEnv env;
    const BuildProject p = setUpBuildProject(env, Product(product));
    QVERIFY2(buildInProcess(env, p, env.prompter), qPrintable(env.prompter.messageTexts().join(" | ")));
    // A document a new ePUB build would remove (a chapter the book no longer has).
    QVERIFY(TestEnv::writeAll(p.folder + QStringLiteral("/OEBPS/content/chap9.xhtml"), "earlier chapter"));
    const QMap<QString, QByteArray> before = folderContents(p.folder);
    const QString storedPath = env.store->projectText(p.name, QStringLiteral("HTML File Name"));

    LockHolder other(p.folder);
    QVERIFY(other.held());
    env.prompter.clear();
    QVERIFY(!buildInProcess(env, p, env.prompter));
    QCOMPARE(env.prompter.messageTexts(), QStringList{BuildLock::runningMessage()});
    QCOMPARE(folderContents(p.folder), before);
    QCOMPARE(env.store->projectText(p.name, QStringLiteral("HTML File Name")), storedPath);

    // Once the other build is over, this one runs.
    other.release();
    env.prompter.clear();
    QVERIFY2(buildInProcess(env, p, env.prompter), qPrintable(env.prompter.messageTexts().join(" | ")));
    QVERIFY(!QFileInfo::exists(p.folder + QLatin1Char('/') + BuildLock::fileName()));
}

void TestBuildLock::secondHeadlessBuildIsRefused_data() {
    addProducts();
}

void TestBuildLock::secondHeadlessBuildIsRefused() {
    QFETCH(int, product);
    QS_REQUIRE_CLI();
    TestEnv env;
    const BuildProject p = setUpBuildProject(env, Product(product));
    QVERIFY(buildInProcess(env, p, env.prompter));
    const QMap<QString, QByteArray> before = folderContents(p.folder);
    env.store->close();

    LockHolder other(p.folder);
    QVERIFY(other.held());
    const ProgramRun run = runCli({QStringLiteral("make"), p.name});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.errText().contains(BuildLock::runningMessage()), qPrintable(run.errText()));
    QCOMPARE(folderContents(p.folder), before);
}

void TestBuildLock::lockOfAKilledProcessIsTakenOver_data() {
    addProducts();
}

void TestBuildLock::lockOfAKilledProcessIsTakenOver() {
    QFETCH(int, product);
    TestEnv env;
    const BuildProject p = setUpBuildProject(env, Product(product));
    QVERIFY(QDir().mkpath(p.folder)); // the print build makes it, but the lock needs it first
    {
        LockHolder killed(p.folder);
        QVERIFY(killed.held());
        killed.killHard();
    }
    QVERIFY(QFileInfo::exists(p.folder + QLatin1Char('/') + BuildLock::fileName()));
    QVERIFY2(buildInProcess(env, p, env.prompter), qPrintable(env.prompter.messageTexts().join(" | ")));
    QVERIFY(FileExists(p.file));
}

void TestBuildLock::lockIsOneAtATimeInOneProcess() {
    QTemporaryDir folder;
    {
        BuildLock first(folder.path());
        QVERIFY(first.held());
        BuildLock second(folder.path());
        QVERIFY(!second.held());
        QCOMPARE(second.refusal(), BuildLock::runningMessage());
    }
    BuildLock again(folder.path());
    QVERIFY(again.held());
    // A folder that is not there cannot hold a lock: the refusal says why instead of calling it a
    // running build.
    BuildLock nowhere(folder.path() + QStringLiteral("/missing"));
    QVERIFY(!nowhere.held());
    QVERIFY2(nowhere.refusal().contains(QLatin1String("the project folder is missing")),
             qPrintable(nowhere.refusal()));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kHoldVariable))
        return holdBuildLock(argc, argv);
    QCoreApplication app(argc, argv);
    TestBuildLock test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_buildlock.moc"
