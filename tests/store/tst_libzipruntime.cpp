// libzip is loaded by the first archive call, not at start-up: a run of the headless tool that
// opens no archive never loads it, and the first archive call loads it and works through it.
#include "support/makezip.h"
#include "testpaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <zip.h>

using namespace qs::test;

namespace {
// Reads the Linux /proc/self/maps listing of files mapped into this process and looks for a path
// containing "/libzip.so". It returns false when that listing cannot be opened.
bool libzipMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("/libzip.so");
}
} // namespace

// m_dir is shared by every row of the data-driven case, so each run of the headless tool sees the
// data folder the earlier rows left behind.
class TestLibzipRuntime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void loadedOnlyByRunsThatOpenAnArchive_data();
    void loadedOnlyByRunsThatOpenAnArchive();
    void loadedByTheFirstArchiveCall();

private:
    QTemporaryDir m_dir;
};

void TestLibzipRuntime::initTestCase() { QVERIFY(m_dir.isValid()); }

void TestLibzipRuntime::loadedOnlyByRunsThatOpenAnArchive_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("loads");
    // The rows run in this order on one data folder.
    QTest::newRow("first run: installs, writing the ePUB shell") << QStringList{"list"} << true;
    QTest::newRow("list") << QStringList{"list"} << false;
    QTest::newRow("get") << QStringList{"get", "Sample Book", "Title"} << false;
    QTest::newRow("new") << QStringList{"new", "Lamp"} << false;
    QTest::newRow("set-type") << QStringList{"set-type", "Lamp", "ePUB Book"} << false;
    // A .docx is a zip archive, so this import must load libzip.
    QTest::newRow("import of a .docx") << QStringList{"import", "Lamp", QS_TEST_DATA_DIR "/import/manuscript.docx",
                                                      "--blank-line", "yes"}
                                       << true;
}

void TestLibzipRuntime::loadedOnlyByRunsThatOpenAnArchive()
{
    QFETCH(QStringList, args);
    QFETCH(bool, loads);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Pointing XDG_DATA_HOME and XDG_CONFIG_HOME into m_dir keeps every run on the same private
    // data and config folders.
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files")); // the loader names every library it maps
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(QS_BIN_DIR "/quillstead-cli"), args);
    QVERIFY(p.waitForFinished(60000));
    const QByteArray err = p.readAllStandardError();
    QCOMPARE(p.exitCode(), 0);
    QVERIFY2(err.contains("file=libQt6Core.so"), err.left(2000).constData()); // the trace is there
    // The comparison is exact both ways: libzip loaded by a run that opens no archive fails the
    // row, just as a missing load does.
    QCOMPARE(err.contains("file=libzip.so"), loads);
}

void TestLibzipRuntime::loadedByTheFirstArchiveCall()
{
    // The second entry holds 1000 copies of the six-byte "gamma ", which makes it 6000 bytes long.
    const QByteArray bytes = makeZip({{"a.txt", "alpha"}, {"b/c.txt", QByteArray("gamma ").repeated(1000)}});
    QVERIFY(libzipMapped());

    zip_error_t error;
    zip_error_init(&error);
    // Passing 0 as the free flag tells libzip not to free the buffer, so bytes must outlive the
    // source.
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), bytes.size(), 0, &error);
    QVERIFY(source);
    // ZIP_CHECKCONS asks libzip for extra consistency checks on the built archive.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    QVERIFY2(archive, zip_error_strerror(&error));
    QCOMPARE(zip_get_num_entries(archive, 0), 2);
    QCOMPARE(QByteArray(zip_get_name(archive, 1, 0)), QByteArray("b/c.txt"));
    zip_file_t* file = zip_fopen(archive, "b/c.txt", 0);
    QVERIFY(file);
    // The buffer is larger than the entry, so zip_fread returning 6000 shows that exactly the
    // whole entry was read.
    QByteArray read(7000, '\0');
    QCOMPARE(zip_fread(file, read.data(), read.size()), 6000);
    QCOMPARE(read.left(6000), QByteArray("gamma ").repeated(1000));
    zip_fclose(file);
    QCOMPARE(zip_name_locate(archive, "missing", 0), -1);
    // Once zip_open_from_source succeeds, the archive owns the source. Discarding the archive
    // therefore frees both without writing anything.
    zip_discard(archive);
    zip_error_fini(&error);
}

QTEST_GUILESS_MAIN(TestLibzipRuntime)
#include "tst_libzipruntime.moc"
