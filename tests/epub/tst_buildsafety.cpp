// Builds that replace, never delete first, and pack only regular files. A write that fails (a full
// disk, here a file size limit on the headless tool, or a device that fails) leaves the earlier
// product whole and names its cause; a pipe, socket, link or oversized file in the OEBPS folder
// stops the ePUB build with a message that names it, without waiting on it and without touching
// the earlier book.
#include "epub/zippackager.h"
#include "project/replacefile.h"
#include "support/buildprojects.h"
#include "support/runcli.h"

#include <QProcess>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace qs;
using namespace qs::test;

namespace {

// A device that takes at most `chunk` bytes a call and fails its `failAt`-th write as a full disk does.
class FailingDevice : public QIODevice {
public:
    FailingDevice(int failAt, qint64 chunk) : m_failAt(failAt), m_chunk(chunk) { open(QIODevice::WriteOnly); }
    QByteArray written;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 length) override {
        if (++m_writes == m_failAt) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        const qint64 n = qMin(length, m_chunk);
        written.append(data, n);
        return n;
    }

private:
    int m_writes = 0;
    int m_failAt;
    qint64 m_chunk;
};

// The headless `make` with every file it writes limited to `limitBytes`: a write past it fails
// with EFBIG, as one on a full disk fails with ENOSPC.
ProgramRun makeWithFileSizeLimit(const QString& name, rlim_t limitBytes) {
    QProcess cli;
    cli.setProgram(cliPath());
    cli.setArguments({QStringLiteral("make"), name});
    cli.setChildProcessModifier([limitBytes] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    cli.start();
    ProgramRun run;
    if (!cli.waitForFinished(120000)) {
        cli.kill();
        cli.waitForFinished();
        return run;
    }
    run.status = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.out = cli.readAllStandardOutput();
    run.err = cli.readAllStandardError();
    return run;
}

// Opens a named pipe for writing after `seconds` unless cancelled, so that a build that waits on
// the pipe for a writer sees its end instead of hanging the test; `rescued` tells it did.
class PipeWatchdog {
public:
    PipeWatchdog(const QString& fifo, int seconds)
        : m_thread([this, path = QFile::encodeName(fifo), seconds] {
              for (int i = 0; i < seconds * 10 && !m_cancel; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (m_cancel)
                  return;
              const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0) {
                  rescued = true;
                  ::close(fd);
              }
          }) {}
    ~PipeWatchdog() {
        m_cancel = true;
        m_thread.join();
    }
    std::atomic<bool> rescued{false};

private:
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

// A listening Unix socket at the path, as a program that talks to others leaves one.
class SocketFile {
public:
    explicit SocketFile(const QString& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_fd < 0 || name.size() >= qsizetype(sizeof(address.sun_path)))
            return;
        memcpy(address.sun_path, name.constData(), size_t(name.size()));
        m_ok = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
               ::listen(m_fd, 1) == 0;
    }
    ~SocketFile() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool ok() const { return m_ok; }

private:
    int m_fd;
    bool m_ok = false;
};

} // namespace

class TestBuildSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullDiskKeepsTheEarlierProduct_data();
    void fullDiskKeepsTheEarlierProduct();
    void failingDeviceNamesTheCause_data();
    void failingDeviceNamesTheCause();
    void specialFilesAreNotPacked_data();
    void specialFilesAreNotPacked();
};

void TestBuildSafety::fullDiskKeepsTheEarlierProduct_data() {
    QTest::addColumn<int>("product");
    QTest::newRow("ePUB") << int(Product::Epub);
    QTest::newRow("Kindle") << int(Product::Kindle);
    QTest::newRow("print") << int(Product::Print);
}

void TestBuildSafety::fullDiskKeepsTheEarlierProduct() {
    QFETCH(int, product);
    QS_REQUIRE_CLI();
    TestEnv env;
    // Twenty chapters of 60 KB: every document of the ePUB's folder stays under the limit, the
    // products do not.
    const BuildProject p = setUpBuildProject(env, Product(product), 20, 60000);
    QVERIFY2(buildInProcess(env, p, env.prompter), qPrintable(env.prompter.messageTexts().join(" | ")));
    const QByteArray earlier = TestEnv::readAll(p.file);
    QVERIFY(earlier.size() > 300000);
    const QString storedPath = env.store->projectText(p.name, QStringLiteral("HTML File Name"));
    env.store->close();

    const ProgramRun run = makeWithFileSizeLimit(p.name, 200000);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.errText().contains(QLatin1String("File too large")), qPrintable(run.errText()));
    QCOMPARE(TestEnv::readAll(p.file), earlier);
    QVERIFY(env.open());
    QCOMPARE(env.store->projectText(p.name, QStringLiteral("HTML File Name")), storedPath);
}

void TestBuildSafety::failingDeviceNamesTheCause_data() {
    QTest::addColumn<int>("failAt");
    QTest::addColumn<qint64>("chunk");
    QTest::newRow("first write") << 1 << qint64(1 << 30);
    // The device takes the archive a piece at a time and fails part of the way through.
    QTest::newRow("third write of short ones") << 3 << qint64(4096);
}

void TestBuildSafety::failingDeviceNamesTheCause() {
    QFETCH(int, failAt);
    QFETCH(qint64, chunk);
    QTemporaryDir dir;
    QVERIFY(TestEnv::writeAll(dir.filePath(QStringLiteral("shell.zip")), epubShellBytes()));
    QVERIFY(TestEnv::writeAll(dir.filePath(QStringLiteral("OEBPS/content/chap1.xhtml")),
                              filler(50000, 1).toUtf8()));
    ScriptedPrompter prompter;
    FailingDevice device(failAt, chunk);
    QCOMPARE(ZipFolderOnto(dir.filePath(QStringLiteral("shell.zip")), dir.filePath(QStringLiteral("OEBPS")),
                           device, prompter),
             zipFail());
    QCOMPARE(prompter.lastMessage(), QStringLiteral("Error 6: Write error: No space left on device"));

    FailingDevice direct(failAt, chunk);
    QString error;
    QVERIFY(!writeWhole(direct, QByteArray(20000, 'x'), &error));
    QCOMPARE(error, QStringLiteral("No space left on device"));
    QCOMPARE(direct.written.size(), qMin<qint64>(20000, (failAt - 1) * chunk));
}

void TestBuildSafety::specialFilesAreNotPacked_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entry"); // relative to OEBPS
    QTest::addColumn<QString>("says");
    QTest::newRow("named pipe") << "fifo"
                                << "content/notes.xhtml"
                                << "is not a regular file";
    QTest::newRow("socket") << "socket"
                            << "images/s"
                            << "is not a regular file";
    QTest::newRow("link to a private file") << "file link"
                                            << "images/map.jpg"
                                            << "is a symbolic link";
    QTest::newRow("link to a folder") << "folder link"
                                      << "extra"
                                      << "is a symbolic link";
    QTest::newRow("file over the size limit") << "huge"
                                              << "images/huge.jpg"
                                              << "is larger than 256 MB";
    // The project's cover is copied into the book before packing: a link is not followed there either.
    QTest::newRow("cover linked to a private file") << "file link"
                                                    << "COVER"
                                                    << "is a symbolic link";
}

void TestBuildSafety::specialFilesAreNotPacked() {
    QFETCH(QString, kind);
    QFETCH(QString, entry);
    QFETCH(QString, says);
    TestEnv env;
    const BuildProject p = setUpBuildProject(env, Product::Epub);
    QVERIFY(buildInProcess(env, p, env.prompter));
    const QByteArray earlier = TestEnv::readAll(p.file);

    QTemporaryDir outside;
    const QString secret = outside.filePath(QStringLiteral("private.txt"));
    QVERIFY(TestEnv::writeAll(secret, "private notes"));
    const QString path = entry == QLatin1String("COVER")
                             ? p.folder + QLatin1Char('/') + p.name + QStringLiteral(".jpg")
                             : p.folder + QStringLiteral("/OEBPS/") + entry;
    QFile::remove(path);
    std::unique_ptr<PipeWatchdog> watchdog;
    std::unique_ptr<SocketFile> socket;
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        watchdog = std::make_unique<PipeWatchdog>(path, 10);
    } else if (kind == QLatin1String("socket")) {
        socket = std::make_unique<SocketFile>(path);
        QVERIFY2(socket->ok(), qPrintable(path));
    } else if (kind == QLatin1String("file link")) {
        QVERIFY(QFile::link(secret, path));
    } else if (kind == QLatin1String("folder link")) {
        QVERIFY(QFile::link(outside.path(), path));
    } else {
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(kMaxPackedFileBytes + 1)); // sparse: no disk space taken
    }

    env.prompter.clear();
    QVERIFY(!buildInProcess(env, p, env.prompter));
    if (watchdog)
        QVERIFY2(!watchdog->rescued, "the build waited on the named pipe");
    const QString shown = env.prompter.lastMessage();
    QVERIFY2(shown.contains(path) && shown.contains(says), qPrintable(shown));
    QCOMPARE(TestEnv::readAll(p.file), earlier);
}

QTEST_GUILESS_MAIN(TestBuildSafety)
#include "tst_buildsafety.moc"
