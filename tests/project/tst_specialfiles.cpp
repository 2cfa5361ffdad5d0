// Regular files only: a cover, a picture, a file of a duplicated project or the link file that is
// a FIFO, a device or larger than allowed is refused with a message instead of holding the program
// forever or growing without bound, and a copy of a picture never lets more people read it than
// the source did.
//
// A regression must fail, not hang: the headless tool runs as a child with a deadline and a memory
// ceiling, and a FIFO read in this process has a watchdog that lets a writer come and go, which
// ends any read waiting on it.
#include "support/runcli.h"
#include "support/testenv.h"

#include "epub/cover.h"
#include "markup/inserttag.h"
#include "project/projectfolders.h"
#include "project/projectpaths.h"
#include "project/projects.h"
#include "project/regularfile.h"

#include <QtTest>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace qs;
using namespace qs::test;

namespace {

const QString kAcme = QStringLiteral("Acme");
const markup::TagTexts kImageRow{QStringLiteral("<div class=\"image\" id="), QStringLiteral("</div>")};

// After `ms` milliseconds, opens the FIFO for writing and closes it again, over and over until
// stopped: a reader waiting in open() or read() then sees the end of the file.
class FifoWatchdog {
public:
    FifoWatchdog(const QString& fifo, int ms) : m_path(QFile::encodeName(fifo)) {
        m_thread = std::thread([this, ms] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; }))
                return;
            m_fired = true;
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_stop; });
            }
        });
    }
    ~FifoWatchdog() { stop(); }
    // True when the watchdog had to step in.
    bool stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }

private:
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_fired = false;
    std::thread m_thread;
};

// The headless tool with a deadline and an address-space ceiling, so that reading /dev/zero
// without end fails within seconds instead of eating the machine's memory.
ProgramRun runCliBounded(const QStringList& args) {
    RunOptions options;
    options.timeoutMs = 30000;
    return runProgram(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"),
                                  QStringLiteral("ulimit -v 1048576 && exec \"$0\" \"$@\""), cliPath()} +
                          args,
                      options);
}

// The special file a row names, made below `dir` where it is made at all.
QString specialFile(const QString& kind, const QString& dir) {
    if (kind == QLatin1String("fifo")) {
        const QString path = dir + QStringLiteral("/pipe.jpg");
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
    }
    if (kind == QLatin1String("too large")) {
        // Sparse: the size shows without writing the bytes.
        const QString path = dir + QStringLiteral("/huge.jpg");
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(kMaxPictureBytes + 1) ? path : QString();
    }
    return kind; // a device by its path
}

QString reasonFor(const QString& kind) {
    if (kind == QLatin1String("fifo"))
        return QStringLiteral("it is a FIFO (named pipe), not a regular file");
    if (kind == QLatin1String("too large"))
        return QStringLiteral("it is larger than 50 MiB, the most that is copied");
    return QStringLiteral("it is a device, not a regular file");
}

QFileDevice::Permissions modeBits(const QString& path) {
    const QFileDevice::Permissions all =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
        QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
        QFileDevice::ExeOther;
    return QFileInfo(path).permissions() & all;
}

QFileDevice::Permissions fromOctal(int mode) {
    QFileDevice::Permissions p;
    const QFileDevice::Permission bits[] = {
        QFileDevice::ExeOther, QFileDevice::WriteOther, QFileDevice::ReadOther,
        QFileDevice::ExeGroup, QFileDevice::WriteGroup, QFileDevice::ReadGroup,
        QFileDevice::ExeOwner, QFileDevice::WriteOwner, QFileDevice::ReadOwner};
    for (int i = 0; i < 9; ++i) {
        if (mode & (1 << i))
            p |= bits[i];
    }
    return p;
}

} // namespace

class TestSpecialFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void coverFromSpecialFile_data();
    void coverFromSpecialFile();
    void pictureFromSpecialFile_data();
    void pictureFromSpecialFile();
    void duplicateRefusesASpecialFile();
    void linkFileThatIsNoRegularFile_data();
    void linkFileThatIsNoRegularFile();
    void copyPermissions_data();
    void copyPermissions();
};

void TestSpecialFiles::initTestCase() {
    // A copy of /dev/zero without end stops at this size with a write error instead of filling
    // the disk (the signal would end the test run instead).
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{rlim_t(128) * 1024 * 1024, rlim_t(128) * 1024 * 1024};
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

void TestSpecialFiles::coverFromSpecialFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("/dev/null") << "/dev/null";
    QTest::newRow("too large") << "too large";
}

// set-cover with a cover that is no regular file or too large: refused with the reason, at once,
// and the old cover stays.
void TestSpecialFiles::coverFromSpecialFile() {
    QFETCH(QString, kind);
    QS_REQUIRE_CLI();
    TestEnv env;
    env.addProject(kAcme, ProjectType::Print);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, kAcme, ProjectType::Print));
    const QString cover = projectFolder(env.paths, ProjectType::Print, kAcme) + QStringLiteral("/Acme.jpg");
    QVERIFY(TestEnv::writeAll(cover, "old cover"));
    const QString source = specialFile(kind, env.root());
    QVERIFY(!source.isEmpty());

    const ProgramRun r = runCliBounded({QStringLiteral("set-cover"), kAcme, source});
    QCOMPARE(r.status, 1);
    QCOMPARE(r.errText().trimmed(), QStringLiteral("Unable to read '%1': %2").arg(source, reasonFor(kind)));
    QCOMPARE(TestEnv::readAll(cover), QByteArray("old cover"));
    QCOMPARE(QDir(QFileInfo(cover).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("Acme.jpg")});
}

void TestSpecialFiles::pictureFromSpecialFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<ProjectType>("type");
    QTest::newRow("fifo, ePUB") << "fifo" << ProjectType::Epub;
    QTest::newRow("fifo, Kindle") << "fifo" << ProjectType::Kindle;
    QTest::newRow("/dev/zero") << "/dev/zero" << ProjectType::Epub;
    QTest::newRow("too large") << "too large" << ProjectType::Kindle;
}

// Insert Image with a picture that is no regular file or too large: refused with the reason, no
// element and no file in the project.
void TestSpecialFiles::pictureFromSpecialFile() {
    QFETCH(QString, kind);
    QFETCH(ProjectType, type);
    TestEnv env;
    env.addProject(kAcme, type);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, kAcme, type));
    const QString folder = projectFolder(env.paths, type, kAcme);
    const QString images = type == ProjectType::Epub ? folder + QStringLiteral("/OEBPS/images") : folder;
    const QStringList before = QDir(images).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    const QString source = specialFile(kind, env.root());
    QVERIFY(!source.isEmpty());
    env.prompter.clear();
    env.prompter.files << source;
    env.prompter.inputs << QStringLiteral("Alt");

    FifoWatchdog watchdog(source, 5000);
    const markup::MarkupContext context{kAcme, type, QStringLiteral("1"), 0, {}};
    const markup::TagTexts texts =
        markup::insertImageTexts(kImageRow, context, env.paths, *env.store, env.prompter);
    QVERIFY2(!watchdog.stop(), "the picture was waited on");
    QVERIFY(texts.isEmpty());
    QCOMPARE(
        env.prompter.messageTexts(),
        QStringList{QStringLiteral("Unable to insert the image '%1': %2.").arg(source, reasonFor(kind))});
    QCOMPARE(QDir(images).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
}

// A FIFO in the project folder stops Duplicate with its name; nothing waits on it, and no row is added.
void TestSpecialFiles::duplicateRefusesASpecialFile() {
    TestEnv env;
    env.addProject(kAcme, ProjectType::Kindle);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, kAcme, ProjectType::Kindle));
    const QString fifo = projectFolder(env.paths, ProjectType::Kindle, kAcme) + QStringLiteral("/pipe");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    env.prompter.clear();
    env.prompter.inputs << QStringLiteral("Copy");

    FifoWatchdog watchdog(fifo, 5000);
    const ProjectOutcome r =
        duplicateProject(*env.store, env.paths, env.prompter, kAcme, ProjectType::Kindle);
    QVERIFY2(!watchdog.stop(), "the FIFO was waited on");
    QVERIFY(!r.completed);
    QCOMPARE(
        env.prompter.messageTexts(),
        QStringList{QStringLiteral("Unable to copy '%1': it is not a regular file (a FIFO, a device or a "
                                   "socket).")
                        .arg(fifo)});
    QVERIFY(!env.store->projectNames().contains(QStringLiteral("Copy")));
}

void TestSpecialFiles::linkFileThatIsNoRegularFile_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("fifo") << "fifo";
    QTest::newRow("link to /dev/zero") << "/dev/zero";
}

// Start-up with a link file that is a FIFO or leads to /dev/zero: the headless tool ends at once
// with a message naming the link file, instead of waiting for ever or reading without end.
void TestSpecialFiles::linkFileThatIsNoRegularFile() {
    QFETCH(QString, kind);
    QS_REQUIRE_CLI();
    TestEnv env;
    const QString link = env.paths.linkFile();
    QVERIFY(QFile::remove(link));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(link).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(kind, link));

    const ProgramRun r = runCliBounded({QStringLiteral("list")});
    QCOMPARE(r.status, 1);
    QCOMPARE(
        r.errText().trimmed(),
        QStringLiteral("Unable to read the link file '%1': %2.\n\nClick 'OK' then replace it with a "
                       "text file whose first line is the fully-qualified path to 'qsBooks.mdb' database "
                       "file.")
            .arg(link, reasonFor(kind))
            .trimmed());
    QVERIFY(r.out.isEmpty());
}

void TestSpecialFiles::copyPermissions_data() {
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("copy");
    for (const char* op : {"cover", "picture"}) {
        const QByteArray name(op);
        QTest::newRow((name + ", 0640 stays private to the group").constData())
            << QString::fromLatin1(name) << 022 << 0640 << 0640;
        QTest::newRow((name + ", 0600 stays private").constData())
            << QString::fromLatin1(name) << 022 << 0600 << 0600;
        QTest::newRow((name + ", 0755 loses its execute bits").constData())
            << QString::fromLatin1(name) << 022 << 0755 << 0644;
        QTest::newRow((name + ", 0666 takes the umask").constData())
            << QString::fromLatin1(name) << 027 << 0666 << 0640;
    }
}

// A copied cover or picture has the permissions of a new file narrowed to the source's.
void TestSpecialFiles::copyPermissions() {
    QFETCH(QString, operation);
    QFETCH(int, umask);
    QFETCH(int, source);
    QFETCH(int, copy);
    const mode_t oldMask = ::umask(mode_t(umask));
    TestEnv env;
    env.addProject(kAcme, ProjectType::Epub);
    QVERIFY(MakeProjectFolders(env.paths, env.prompter, kAcme, ProjectType::Epub));
    const QString folder = projectFolder(env.paths, ProjectType::Epub, kAcme);
    const QString picture = env.root() + QStringLiteral("/pictures/front.jpg");
    QVERIFY(TestEnv::writeAll(picture, "picture"));
    QVERIFY(QFile::setPermissions(picture, fromOctal(source)));
    QString target;
    if (operation == QLatin1String("cover")) {
        const CoverResult r = copyCover(env.paths, ProjectType::Epub, kAcme, picture);
        QVERIFY2(r.ok, qPrintable(r.error));
        target = folder + QStringLiteral("/Acme.jpg");
    } else {
        env.prompter.files << picture;
        env.prompter.inputs << QStringLiteral("Alt");
        const markup::MarkupContext context{kAcme, ProjectType::Epub, QStringLiteral("1"), 0, {}};
        QVERIFY(!markup::insertImageTexts(kImageRow, context, env.paths, *env.store, env.prompter).isEmpty());
        target = folder + QStringLiteral("/OEBPS/images/front.jpg");
    }
    ::umask(oldMask);
    QCOMPARE(TestEnv::readAll(target), QByteArray("picture"));
    QCOMPARE(modeBits(target), fromOctal(copy));
}

QTEST_GUILESS_MAIN(TestSpecialFiles)
#include "tst_specialfiles.moc"
