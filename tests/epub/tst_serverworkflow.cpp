// The author's e-book workflow (new project, import, tagging, title page, front matter, cover, build)
// makes the same products, byte for byte, whether the book database is a file or a database on the
// test server: an ePUB 3 book, an ePUB 2.0.1 book and a Kindle upload file.
#include "bookworkflow.h"

#include "builders/kindleupload.h"
#include "epub/epubbuild.h"
#include "import/paragraphtagging.h"
#include "import/tagall.h"

#include <QDirIterator>
#include <QtEndian>
#include <QtTest>

using namespace qs;
using namespace qs::test;

namespace {

// The identifier of both books: a project without one is given a new random one by the build.
const QString kUuid = QStringLiteral("urn:uuid:4f3c2a10-7b6e-4d2b-9a51-0c8e5d3f1a77");

// A zip archive with the time of every member (in the central directory and in the member's own
// header, and in an extended time stamp field where there is one) set to nought: the packager takes
// each member's time from the file the build has just written, so two builds a second apart differ
// there and nowhere else. Every other byte is kept. Nothing (with *why) when the archive is not
// laid out as the packager lays it out.
std::optional<QByteArray> withoutMemberTimes(QByteArray zip, QString* why) {
    const auto u16 = [&](qsizetype at) { return qFromLittleEndian<quint16>(zip.constData() + at); };
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(zip.constData() + at); };
    const auto blankTimes = [&](qsizetype at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = '\0';
    };
    // Extended time stamps (0x5455) among the extra fields at [from, from + length).
    const auto blankExtra = [&](qsizetype from, qsizetype length) {
        for (qsizetype at = from; at + 4 <= from + length;) {
            const quint16 id = u16(at), size = u16(at + 2);
            if (at + 4 + size > from + length)
                return false;
            if (id == 0x5455) {
                for (qsizetype i = at + 5; i < at + 4 + size; ++i)
                    zip[i] = '\0';
            }
            at += 4 + size;
        }
        return true;
    };
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size()) {
        *why = QStringLiteral("no end of the central directory");
        return std::nullopt;
    }
    const int members = u16(end + 10);
    qsizetype at = u32(end + 16);
    for (int m = 0; m < members; ++m) {
        if (at + 46 > zip.size() || u32(at) != 0x02014b50) {
            *why = QStringLiteral("member %1 has no central directory entry").arg(m);
            return std::nullopt;
        }
        const qsizetype nameLength = u16(at + 28), extraLength = u16(at + 30), commentLength = u16(at + 32);
        const qsizetype local = u32(at + 42);
        blankTimes(at + 12);
        if (!blankExtra(at + 46 + nameLength, extraLength) || local + 30 > zip.size() ||
            u32(local) != 0x04034b50) {
            *why = QStringLiteral("member %1 is not laid out as expected").arg(m);
            return std::nullopt;
        }
        blankTimes(local + 10);
        if (!blankExtra(local + 30 + u16(local + 26), u16(local + 28))) {
            *why = QStringLiteral("member %1 has broken extra fields").arg(m);
            return std::nullopt;
        }
        at += 46 + nameLength + extraLength + commentLength;
    }
    return zip;
}

// Every file of the project folder by its path there; an .epub with its member times set to
// nought (see withoutMemberTimes).
QMap<QString, QByteArray> productFiles(const QString& folder, QString* failed) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QByteArray bytes = TestEnv::readAll(path);
        if (path.endsWith(QLatin1String(".epub"))) {
            QString why;
            const std::optional<QByteArray> kept = withoutMemberTimes(bytes, &why);
            if (!kept) {
                *failed = path + QStringLiteral(": ") + why;
                return {};
            }
            bytes = *kept;
        }
        files.insert(QDir(folder).relativeFilePath(path), bytes);
    }
    return files;
}

enum class Book { Epub3, Epub2, Kindle };

// The book made by the workflow on a book database kept as `kept`: the files of its project folder,
// or (in *failed) the step that went wrong.
QMap<QString, QByteArray> makeBook(Book book, const QString& manuscript, BooksKept kept, QString* failed) {
    TestEnv env(true, kept);
    const QString name = QStringLiteral("The Quiet Garden");
    const QList<QPair<QString, QString>> fields{
        {QStringLiteral("UUID"), kUuid},
        {QStringLiteral("Title"), QStringLiteral("The Quiet Garden — “Rain”")},
        {QStringLiteral("Author"), QStringLiteral("Ann O'Hara-Łęcka")},
        {QStringLiteral("Publisher"), QStringLiteral("Bramble & Vine Press")},
        {QStringLiteral("Publication Date"), QStringLiteral("2026-03-14")},
        {QStringLiteral("Language"), QStringLiteral("en-GB")}};
    if (book == Book::Kindle) {
        *failed = cliStep({QStringLiteral("new"), name});
        for (const auto& [column, value] : fields) {
            if (failed->isEmpty())
                *failed = cliStep({QStringLiteral("set"), name, column, value});
        }
        if (failed->isEmpty())
            *failed = cliStep({QStringLiteral("set-type"), name, projectTypeText(ProjectType::Kindle)});
    } else {
        *failed =
            newEpubProject(name, book == Book::Epub3 ? QStringLiteral("3") : QStringLiteral("2.0.1"), fields);
    }
    if (failed->isEmpty())
        *failed = importAndTag(name, fixturePath(manuscript), true);
    const QString cover = env.root() + QStringLiteral("/cover.jpg");
    if (failed->isEmpty() && !TestEnv::writeAll(cover, jpegBytes(QColor(30, 60, 90), QSize(600, 900))))
        *failed = QStringLiteral("cannot write ") + cover;
    if (failed->isEmpty())
        *failed = cliStep({QStringLiteral("build-header"), name});
    if (failed->isEmpty())
        *failed = cliStep({QStringLiteral("build-front-matter"), name});
    if (failed->isEmpty())
        *failed = cliStep({QStringLiteral("set-cover"), name, cover});
    if (!failed->isEmpty())
        return {};

    // `make` as the headless tool runs it, but in this process: the tool stamps the book with the
    // time of the system, the build here takes the TestEnv's fixed clock. The texts the tool would
    // tag first are all tagged already, so there is nothing to ask or store before the build.
    const std::optional<ProjectRecord> project = env.store->loadProject(name);
    if (!project) {
        *failed = QStringLiteral("the project cannot be read");
        return {};
    }
    const BuildTagging tagging =
        tagBeforeBuild(readTagParagraphsSettings(*env.store, name), env.prompter, *project);
    if (!tagging.build || !tagging.tagged.isEmpty() || !env.prompter.messages.isEmpty()) {
        *failed = QStringLiteral("texts were left untagged: ") +
                  env.prompter.messageTexts().join(QLatin1String(" | "));
        return {};
    }
    QString made;
    if (book == Book::Kindle) {
        const KindleUploadResult r = makeKindleUpload(*env.store, env.prompter, env.paths, env.clock, name);
        made = r.written ? r.path : QString();
    } else {
        const EpubBuildOutcome r =
            CommandMakeEpubFiles_Click(name, env.paths, *env.store, env.prompter, env.clock);
        made = r.completed ? r.epubPath : QString();
        if (r.completed && r.uuid != kUuid)
            *failed = QStringLiteral("the book carries the identifier %1").arg(r.uuid);
    }
    if (made.isEmpty())
        *failed =
            QStringLiteral("the build failed: ") + env.prompter.messageTexts().join(QLatin1String(" | "));
    if (!failed->isEmpty())
        return {};
    const QString folder = QFileInfo(made).absolutePath();
    QMap<QString, QByteArray> files = productFiles(folder, failed);
    if (failed->isEmpty() && !files.contains(QFileInfo(made).fileName()))
        *failed = QStringLiteral("%1 is not in its project folder %2").arg(made, folder);
    return files;
}

} // namespace

Q_DECLARE_METATYPE(Book)

class TestServerWorkflow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sameProductsOnBothBookDatabases_data();
    void sameProductsOnBothBookDatabases();
};

void TestServerWorkflow::initTestCase() {
    QString error;
    QVERIFY2(!testServerAddress(&error).isEmpty(), qPrintable(error));
    QVERIFY2(cliBuilt(), qPrintable(cliPath()));
}

void TestServerWorkflow::sameProductsOnBothBookDatabases_data() {
    QTest::addColumn<Book>("book");
    QTest::addColumn<QString>("manuscript");
    QTest::addColumn<QString>("product");
    const QString small = QStringLiteral("epub/manuscript.txt");
    const QString epub = QStringLiteral("The Quiet Garden.epub");
    const QString kindle = QStringLiteral("The Quiet Garden.html");
    QTest::newRow("ePUB 3") << Book::Epub3 << small << epub;
    QTest::newRow("ePUB 2.0.1") << Book::Epub2 << small << epub;
    QTest::newRow("Kindle") << Book::Kindle << small << kindle;
    // Whole novels: a plain text and a Word document.
    QTest::newRow("ePUB 3, Alice") << Book::Epub3 << QStringLiteral("novels/alice.txt") << epub;
    QTest::newRow("Kindle, Jekyll") << Book::Kindle << QStringLiteral("novels/jekyll.docx") << kindle;
}

void TestServerWorkflow::sameProductsOnBothBookDatabases() {
    QFETCH(Book, book);
    QFETCH(QString, manuscript);
    QFETCH(QString, product);
    QString failed;
    const QMap<QString, QByteArray> inFile = makeBook(book, manuscript, BooksKept::InAFile, &failed);
    QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("with a book database file: ") + failed));
    const QMap<QString, QByteArray> onServer = makeBook(book, manuscript, BooksKept::OnTheServer, &failed);
    QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("with the books on the server: ") + failed));
    QVERIFY2(inFile.contains(product), qPrintable(inFile.keys().join(QLatin1String(" | "))));
    QCOMPARE(onServer.keys(), inFile.keys());
    for (auto it = inFile.cbegin(); it != inFile.cend(); ++it) {
        const QByteArray& expected = it.value();
        const QByteArray& actual = onServer.value(it.key());
        if (actual == expected)
            continue;
        qsizetype at = 0;
        while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
            ++at;
        QFAIL(qPrintable(QStringLiteral("%1 differs from byte %2 on: file \"%3\", server \"%4\"")
                             .arg(it.key())
                             .arg(at)
                             .arg(QString::fromUtf8(expected.mid(qMax(qsizetype(0), at - 20), 80)),
                                  QString::fromUtf8(actual.mid(qMax(qsizetype(0), at - 20), 80)))));
    }
}

QTEST_GUILESS_MAIN(TestServerWorkflow)
#include "tst_serverworkflow.moc"
