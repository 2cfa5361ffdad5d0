// Our own check of an ePUB project: one fault a book, each found at the text and the place the
// author mends, and a sound book found sound; the same findings from the headless tool.
#include "epub/bookcheck.h"
#include "epubtestproject.h"
#include "project/findings.h"
#include "support/runcli.h"
#include "text/tagscan.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <functional>

using namespace qs;
using namespace qs::test;

namespace {

using Fault = std::function<void(const TestEnv&, EpubBook&)>;

// A picture as a store wants a cover: 1600 pixels on its long side.
QByteArray bigJpeg() {
    // The same colour and size on every call, so the "store cover" row of jpegSize_data can expect
    // exactly 1000 × 1600, and its first 20 bytes serve as a JPEG cut before its frame.
    return jpegBytes(QColor(30, 60, 90), QSize(1000, 1600));
}

// Chapter n laid out as simpleBook lays it out: the page head for "Chapter n", then an h2 with id
// chapN and a blank line. The caller's body replaces the one paragraph, and the closing body and
// html tags follow. For n = 3 the heading is <h2 id="chap3">Chapter 3</h2>, the target the
// "chap3.xhtml#..." links in the fault rows aim at.
QString chapterWith(Store& store, int n, const QString& body) {
    return pageHead(store, QStringLiteral("Chapter %1").arg(n)) +
           QStringLiteral("\r\n<h2 id=\"chap%1\">Chapter %1</h2>\r\n\r\n").arg(n) + body +
           QStringLiteral("\r\n</body>\r\n</html>\r\n");
}

// The text a finding selects there.
QString selected(const ProjectRecord& p, const Place& place) {
    // The place says which of the project's texts it lies in; offset and length count within that
    // text.
    const QString& text = textOfPlace(p, place);
    // A negative offset, or a span that runs past the end of the text, gives the marker
    // "<nothing>" that the data rows expect for findings tied to no text.
    if (place.offset < 0 || place.offset + place.length > text.size())
        return QStringLiteral("<nothing>");
    return text.mid(place.offset, place.length);
}

// One formatted finding a line, for the failure messages of QVERIFY2; an empty string when there
// are no findings.
QString describe(const QList<Finding>& findings) {
    QStringList lines;
    for (const Finding& f : findings)
        lines << formatFinding(f);
    return lines.join(QLatin1Char('\n'));
}

// Only findings of Error severity count, so warnings such as a blank alt text or a small cover
// don't add to a row's expected number of errors.
QList<Finding> errorsOf(const QList<Finding>& findings) {
    QList<Finding> errors;
    for (const Finding& f : findings) {
        if (f.severity == Severity::Error)
            errors << f;
    }
    return errors;
}

} // namespace

// Checks one sound ten-chapter book and that book altered by a single fault a row. Also checks
// whether a built book still counts as current after later edits, reads JPEG sizes from whole, cut
// and foreign bytes, and compares the headless check's output and exit.
class TestBookCheck : public QObject {
    Q_OBJECT

    // A ten-chapter book that every check passes: a cover of store size, the language set, a
    // picture with its description, a link between chapters and one inside a chapter.
    EpubBook soundBook(TestEnv& env, const QString& name) {
        // The project row has to exist first, because storeBook only edits rows.
        env.addProject(name, ProjectType::Epub);
        // The folder is made without the small default cover, and bigJpeg is written in its place,
        // so the sound book gets no small-cover warning. map.jpg is the picture that chapter 1 and
        // the picture fault rows point at.
        if (!makeEpubProjectOnDisk(env, name, false) ||
            !TestEnv::writeAll(
                epubProjectFolder(env, name) + QLatin1Char('/') + name + QStringLiteral(".jpg"), bigJpeg()) ||
            !TestEnv::writeAll(epubProjectFolder(env, name) + QStringLiteral("/OEBPS/images/map.jpg"),
                               jpegBytes(Qt::red)))
            QTest::qFail("the project folder could not be made", __FILE__, __LINE__);
        // Ten chapters, so that clearing chapter 4 leaves the six later ones that the "empty
        // chapter 4 of 10" row names.
        EpubBook book = simpleBook(*env.store, name, 10);
        // Chapter 1 links to the chap2 bookmark that simpleBook gives chapter 2, links inside
        // itself to the note1 paragraph, and shows map.jpg with an alt text, so each kind of
        // reference is present and resolves.
        book.chapters[1] =
            chapterWith(*env.store, 1,
                        QStringLiteral("<p>See <a href=\"chap2.xhtml#chap2\">the next chapter</a> "
                                       "and <a href=\"#note1\">a note</a>.</p>\r\n"
                                       "<p><img src=\"../images/map.jpg\" alt=\"The map\" /></p>\r\n"
                                       "<p id=\"note1\">A note.</p>"));
        return book;
    }

    // Stores the book and then sets Language to en-GB, a field EpubBook has no member for. Returns
    // the row as loaded again, which is what the check and currentEpubBook read.
    ProjectRecord stored(TestEnv& env, const EpubBook& book) {
        if (!storeBook(*env.store, book))
            QTest::qFail("the book could not be stored", __FILE__, __LINE__);
        env.store->editProjectRow(book.projectName, {{QStringLiteral("Language"), QStringLiteral("en-GB")}});
        return *env.store->loadProject(book.projectName);
    }

private Q_SLOTS:
    // Any finding at all fails this test, a warning or note as much as an error, and the whole
    // list is printed.
    void soundBookHasNothingToSay() {
        TestEnv env;
        const EpubBook book = soundBook(env, QStringLiteral("Sound"));
        const QList<Finding> findings = checkEpubBook(stored(env, book), env.paths);
        QVERIFY2(findings.isEmpty(), qPrintable(describe(findings)));
    }

    // Kind and severity are kept as ints so they compare with the casts in oneFault; a chapter of
    // 0 means the finding belongs to no chapter.
    void oneFault_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<int>("errors");      // errors the book gives
        QTest::addColumn<int>("kind");        // PlaceKind of the expected finding
        QTest::addColumn<int>("chapter");     // its chapter, 0 for none
        QTest::addColumn<QString>("selects"); // the text it selects; "<nothing>" for none
        QTest::addColumn<QString>("says");    // a part of its message
        QTest::addColumn<int>("severity");

        // A fault that replaces chapter n with the given body; n and body are captured by value,
        // so the Fault outlives this lambda.
        const auto chapter = [](int n, const QString& body) {
            return Fault([n, body](const TestEnv& env, EpubBook& b) {
                b.chapters[n] = chapterWith(*env.store, n, body);
            });
        };
        // The unclosed <i> spoils the middle paragraph only, so the finding must select that
        // paragraph and neither of its neighbours.
        QTest::newRow("broken markup in chapter 7")
            << chapter(7, QStringLiteral("<p>First.</p>\r\n<p>An <i>unclosed italic.</p>\r\n<p>Last.</p>"))
            << 1 << int(PlaceKind::Chapter) << 7 << QStringLiteral("<p>An <i>unclosed italic.</p>")
            << QStringLiteral("not well-formed") << int(Severity::Error);
        QTest::newRow("dangling hyperlink")
            << chapter(2, QStringLiteral("<p>See <a href=\"#nowhere\">there</a>.</p>")) << 1
            << int(PlaceKind::Chapter) << 2 << QStringLiteral("#nowhere") << QStringLiteral("no bookmark")
            << int(Severity::Error);
        QTest::newRow("bookmark missing in another chapter")
            << chapter(2, QStringLiteral("<p><a href=\"chap3.xhtml#gone\">there</a></p>")) << 1
            << int(PlaceKind::Chapter) << 2 << QStringLiteral("chap3.xhtml#gone")
            << QStringLiteral("Chapter 3") << int(Severity::Error);
        QTest::newRow("link to a chapter the book does not have")
            << chapter(5, QStringLiteral("<p><a href=\"chap12.xhtml\">there</a></p>")) << 1
            << int(PlaceKind::Chapter) << 5 << QStringLiteral("chap12.xhtml") << QStringLiteral("no document")
            << int(Severity::Error);
        QTest::newRow("picture without alt text")
            << chapter(3, QStringLiteral("<p><img src=\"../images/map.jpg\" /></p>")) << 1
            << int(PlaceKind::Chapter) << 3 << QStringLiteral("<img src=\"../images/map.jpg\" />")
            << QStringLiteral("alternative text") << int(Severity::Error);
        // A blank alt gives a warning, so the row expects no errors, yet the finding must still be
        // found; it selects the attribute value together with its quotes.
        QTest::newRow("picture with empty alt text")
            << chapter(3, QStringLiteral("<p><img src=\"../images/map.jpg\" alt=\" \" /></p>")) << 0
            << int(PlaceKind::Chapter) << 3 << QStringLiteral("\" \"") << QStringLiteral("is empty")
            << int(Severity::Warning);
        QTest::newRow("picture not in the book")
            << chapter(3, QStringLiteral("<p><img src=\"../images/gone.jpg\" alt=\"Gone\" /></p>")) << 1
            << int(PlaceKind::Chapter) << 3 << QStringLiteral("../images/gone.jpg")
            << QStringLiteral("not in the book") << int(Severity::Error);
        QTest::newRow("id used twice")
            << chapter(5, QStringLiteral("<p id=\"x\">One</p>\r\n<p id=\"x\">Two</p>")) << 1
            << int(PlaceKind::Chapter) << 5 << QStringLiteral("x") << QStringLiteral("more than once")
            << int(Severity::Error);
        // Removes the cover that soundBook wrote; the finding is of kind Cover, with chapter 0 and
        // no selected text.
        QTest::newRow("missing cover") << Fault([](const TestEnv& env, EpubBook& b) {
            QFile::remove(epubProjectFolder(env, b.projectName) + QLatin1Char('/') + b.projectName +
                          QStringLiteral(".jpg"));
        }) << 1 << int(PlaceKind::Cover)
                                       << 0 << QStringLiteral("<nothing>") << QStringLiteral("no cover")
                                       << int(Severity::Error);
        // Overwrites the cover with writeJpeg's 120 × 180 picture; the message must carry those
        // dimensions, and the finding counts as a warning only.
        QTest::newRow("small cover") << Fault([](const TestEnv& env, EpubBook& b) {
            writeJpeg(epubProjectFolder(env, b.projectName) + QLatin1Char('/') + b.projectName +
                      QStringLiteral(".jpg"));
        }) << 0 << int(PlaceKind::Cover)
                                     << 0 << QStringLiteral("<nothing>") << QStringLiteral("120 × 180")
                                     << int(Severity::Warning);
        QTest::newRow("empty chapter 4 of 10")
            << Fault([](const TestEnv&, EpubBook& b) { b.chapters[4].clear(); }) << 1
            << int(PlaceKind::Chapter) << 4 << QStringLiteral("<nothing>")
            << QStringLiteral("chapters 5, 6, 7, 8, 9, 10") << int(Severity::Error);
        // This one title gives two errors; the row looks for the one about markup characters,
        // which selects the "<".
        QTest::newRow("over-long title with <") << Fault([](const TestEnv&, EpubBook& b) {
            b.title = QStringLiteral("The Garden <and> ") + QString(200, QLatin1Char('x'));
        }) << 2 << int(PlaceKind::ProjectInfo) << 0
                                                << QStringLiteral("<") << QStringLiteral("markup characters")
                                                << int(Severity::Error);
        QTest::newRow("no author") << Fault([](const TestEnv&, EpubBook& b) { b.author.clear(); }) << 1
                                   << int(PlaceKind::ProjectInfo) << 0 << QStringLiteral("<nothing>")
                                   << QStringLiteral("no author") << int(Severity::Error);
        QTest::newRow("empty end matter")
            << Fault([](const TestEnv&, EpubBook& b) { b.endMatter.clear(); }) << 1
            << int(PlaceKind::EndMatter) << 0 << QStringLiteral("<nothing>") << QStringLiteral("is empty")
            << int(Severity::Error);
        // An empty "says" matches every message, since QString::contains of an empty string is
        // true. The finding is picked out by kind, severity and the paragraph it selects.
        QTest::newRow("undefined entity in the front matter") << Fault([](const TestEnv& env, EpubBook& b) {
            b.frontMatter = pageHead(*env.store, QStringLiteral("Front Matter")) +
                            QStringLiteral("<p>One</p>\r\n<p>Caf&eacutex; two</p>\r\n</body>\r\n</html>\r\n");
        }) << 1 << int(PlaceKind::FrontMatter) << 0 << QStringLiteral("<p>Caf&eacutex; two</p>")
                                                              << QString() << int(Severity::Error);
    }

    // Every row starts from the sound book, so the one fault it adds is the only cause of any
    // finding.
    void oneFault() {
        QFETCH(Fault, fault);
        QFETCH(int, errors);
        QFETCH(int, kind);
        QFETCH(int, chapter);
        QFETCH(QString, selects);
        QFETCH(QString, says);
        QFETCH(int, severity);
        TestEnv env;
        EpubBook book = soundBook(env, QStringLiteral("Faulty"));
        fault(env, book);
        const ProjectRecord project = stored(env, book);
        const QList<Finding> findings = checkEpubBook(project, env.paths);
        QCOMPARE(errorsOf(findings).size(), errors);
        // When several findings match, the loop keeps the last one in the list.
        const Finding* hit = nullptr;
        for (const Finding& f : findings) {
            if (int(f.place.kind) == kind && f.place.chapter == chapter && int(f.severity) == severity &&
                f.message.contains(says))
                hit = &f;
        }
        QVERIFY2(hit, qPrintable(describe(findings)));
        QCOMPARE(selected(project, hit->place), selects);
        // A finding with a text offset also carries a line number, and it must equal the line that
        // offset falls on; findings on the project's info fields are left out of this check.
        if (hit->place.offset >= 0 && hit->place.kind != PlaceKind::ProjectInfo)
            QCOMPARE(hit->place.line, lineAt(textOfPlace(project, hit->place), hit->place.offset));
    }

    // The PNG row shows that a readable picture of another format is still refused. The 20-byte
    // cut and the empty array must fail too.
    void jpegSize_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QSize>("size");
        QTest::newRow("store cover") << bigJpeg() << true << QSize(1000, 1600);
        QTest::newRow("small") << jpegBytes(Qt::green, QSize(7, 3)) << true << QSize(7, 3);
        QTest::newRow("cut before its frame") << bigJpeg().left(20) << false << QSize();
        QTest::newRow("a PNG") << [] {
            QByteArray png;
            QBuffer b(&png);
            b.open(QIODevice::WriteOnly);
            QImage(4, 4, QImage::Format_RGB32).save(&b, "PNG");
            return png;
        }() << false << QSize();
        QTest::newRow("empty") << QByteArray() << false << QSize();
    }

    void jpegSize() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(QSize, size);
        // Both start at -1 and are compared only when the read succeeds, so a failed read may
        // leave them as they are.
        int width = -1, height = -1;
        QCOMPARE(qs::jpegSize(bytes, &width, &height), read);
        if (read)
            QCOMPARE(QSize(width, height), size);
    }

    // The made book counts as the project's only while every page holds the text as stored.
    void currentBook_data() {
        // The change is applied to the EpubBook after the build and then stored, so the row
        // differs from what the build read.
        QTest::addColumn<Fault>("change"); // after the build
        QTest::addColumn<QString>("why");  // empty: the book is current
        QTest::newRow("as made") << Fault([](const TestEnv&, EpubBook&) {}) << QString();
        QTest::newRow("a chapter changed") << Fault([](const TestEnv& env, EpubBook& b) {
            b.chapters[3] = chapterWith(*env.store, 3, QStringLiteral("<p>New.</p>"));
        }) << QStringLiteral("chapter 3 changed since the ePUB was made");
        QTest::newRow("a chapter added") << Fault([](const TestEnv& env, EpubBook& b) {
            // Chapter 11 lies beyond the ten that were built, yet it is reported as that chapter
            // changed and not as a change in the number of chapters.
            b.chapters[11] = chapterWith(*env.store, 11, QStringLiteral("<p>New.</p>"));
        }) << QStringLiteral("chapter 11 changed since the ePUB was made");
        // Clearing the last chapter shortens the book, and that is reported as a change in the
        // number of chapters.
        QTest::newRow("the last chapter emptied")
            << Fault([](const TestEnv&, EpubBook& b) { b.chapters[10].clear(); })
            << QStringLiteral("the number of chapters changed since the ePUB was made");
        QTest::newRow("the end matter changed")
            << Fault([](const TestEnv&, EpubBook& b) { b.endMatter += QStringLiteral("<p>More.</p>\r\n"); })
            << QStringLiteral("the End Matter changed since the ePUB was made");
        QTest::newRow("the header changed") << Fault([](const TestEnv&, EpubBook& b) {
            b.header.replace(QStringLiteral("The Garden"), QStringLiteral("A Garden"));
        }) << QStringLiteral("the Header changed since the ePUB was made");
    }
    // currentEpubBook returns the book's path while it is current and an empty string otherwise,
    // and writes its reason into the string it is given.
    void currentBook() {
        QFETCH(Fault, change);
        QFETCH(QString, why);
        TestEnv env;
        EpubBook book = soundBook(env, QStringLiteral("Made"));
        QString said;
        QCOMPARE(currentEpubBook(stored(env, book), env.paths, &said), QString());
        QCOMPARE(said, QStringLiteral("no ePUB has been made yet"));
        // buildBook stores the book again before building, so the build reads exactly the texts
        // that were stored.
        const EpubBuildOutcome made = buildBook(env, *env.store, env.prompter, book);
        QVERIFY2(made.completed, qPrintable(env.prompter.lastMessage()));
        change(env, book);
        // Cleared, so that a reason left over from the first call cannot wrongly match the row
        // that expects none.
        said.clear();
        const QString current = currentEpubBook(stored(env, book), env.paths, &said);
        QCOMPARE(said, why);
        QCOMPARE(current.isEmpty(), !why.isEmpty());
        // The current book is named after the project.
        if (why.isEmpty())
            QVERIFY(current.endsWith(QStringLiteral("/Made.epub")));
    }

    // The headless tool prints the same findings, one a line, and its exit tells whether any is
    // an error.
    void headless() {
        QS_REQUIRE_CLI();
        TestEnv env;
        EpubBook book = soundBook(env, QStringLiteral("Sound"));
        // Called only so the row is in the store, which the separately running tool reads.
        stored(env, book);
        ProgramRun run = runCli({QStringLiteral("check"), QStringLiteral("Sound")});
        // Exit 0 means no errors; the only output is the note that nothing was validated.
        QCOMPARE(run.status, 0);
        // No ePUB made yet: the outside validators had nothing to look at, and a note says so.
        const QString note = formatFinding(epubNotValidatedNote(QStringLiteral("no ePUB has been made yet")));
        QCOMPARE(run.outText(), note + QLatin1Char('\n'));

        book.chapters[2] =
            chapterWith(*env.store, 2, QStringLiteral("<p>See <a href=\"#nowhere\">there</a>.</p>"));
        const ProjectRecord project = stored(env, book);
        run = runCli({QStringLiteral("check"), QStringLiteral("Sound")});
        // One dangling link makes the exit 1. The tool prints the same line the in-process check
        // formats, then the same note.
        QCOMPARE(run.status, 1);
        const QList<Finding> findings = checkEpubBook(project, env.paths);
        QCOMPARE(findings.size(), 1);
        QCOMPARE(run.outText(),
                 formatFinding(findings.first()) + QLatin1Char('\n') + note + QLatin1Char('\n'));
        // The formatted line begins with the severity, a tab and the place, here chapter 2 with
        // its line.
        QVERIFY2(run.outText().startsWith(QStringLiteral("error\tChapter 2, line ")),
                 qPrintable(run.outText()));

        // A project that does not exist also exits with 1, but prints nothing on standard output.
        run = runCli({QStringLiteral("check"), QStringLiteral("No Such Book")});
        QCOMPARE(run.status, 1);
        QCOMPARE(run.outText(), QString());
    }
};

// Runs the test slots without a GUI application.
QTEST_GUILESS_MAIN(TestBookCheck)
#include "tst_bookcheck.moc"
