// The page preview: the page written for each project type and tab, and the refusals.
#include "builders/pagepreview.h"
#include "support/testenv.h"

#include <QDir>
#include <QtTest>

using namespace qs;

// Each test function runs once per row of its _data table. The rows cover Kindle and ePUB pages
// for each tab, the cases where no page is made, a page that cannot be written, and a shell that
// cannot open the page.
class TestPagePreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kindle_data();
    void kindle();
    void epub_data();
    void epub();
    void refusals_data();
    void refusals();
    void unwritablePage();
    void noBrowserSaysWhereThePageIs_data();
    void noBrowserSaysWhereThePageIs();
};

// The project name shared by every row; each project folder built below ends in it.
static const QString kName = QStringLiteral("Tide");
// A Kindle header as the Header tab would hold it. Its opening html tag is the one the preview
// gives a lang attribute, so "<html>" becomes "<html lang=\"pl\">" in the first row.
static const QString kHeader = QStringLiteral("<html>\r\n<head><meta charset=\"windows-1252\"></head>");

void TestPagePreview::kindle_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("expected");
    // The text is written in windows-1252, matching the header's charset. The curly quotes, the
    // dash and ó become single bytes, while α, β, Ł and ź, which that code page lacks, become
    // hexadecimal character references. Two CRLFs and the closing body and html tags follow the
    // text.
    QTest::newRow("chapter 3, unsaved edit")
        << int(PreviewTab::Chapters) << "<h2 id=\"chap3\">Three</h2>\r\n<p>“Edited” — αβ Łódź</p>\r\n"
        << "pl"
        << QByteArray("<html lang=\"pl\">\r\n<head><meta charset=\"windows-1252\"></head>\r\n"
                      "<h2 id=\"chap3\">Three</h2>\r\n"
                      "<p>\x93"
                      "Edited\x94 \x97 &#x3B1;&#x3B2; &#x141;\xF3"
                      "d&#x17A;</p>\r\n"
                      "\r\n\r\n</body>\r\n</html>\r\n");
    // An empty language gives lang="en". The text is kept as it is, its own <body> included, and
    // the same closing tags are still appended.
    QTest::newRow("front matter, no language: English")
        << int(PreviewTab::FrontMatter) << "<body>\r\n<p>F</p>"
        << ""
        << QByteArray("<html lang=\"en\">\r\n<head><meta charset=\"windows-1252\"></head>\r\n"
                      "<body>\r\n<p>F</p>\r\n\r\n</body>\r\n</html>\r\n");
    // For a tab other than chapters or front matter the text is dropped, so the page is only the
    // header followed by the closing tags.
    QTest::newRow("another tab writes no text")
        << int(PreviewTab::Other) << "ignored"
        << "de"
        << QByteArray("<html lang=\"de\">\r\n<head><meta charset=\"windows-1252\"></head>\r\n"
                      "\r\n</body>\r\n</html>\r\n");
}

void TestPagePreview::kindle() {
    QFETCH(int, tab);
    QFETCH(QString, text);
    QFETCH(QString, language);
    QFETCH(QByteArray, expected);
    test::TestEnv env;
    // The Kindle page is written inside the project's own folder, so the folder is made first;
    // without it the write fails, as unwritablePage shows.
    const QString folder = env.paths.dataFolder + QStringLiteral("/Kindle Projects/") + kName;
    QDir().mkpath(folder);
    const PreviewResult r =
        makePagePreview(*env.store, env.prompter, env.paths,
                        {kName, ProjectType::Kindle, PreviewTab(tab), kHeader, text, language});
    const QString page = folder + QStringLiteral("/KindlePagePreview.html");
    // A page that was written and handed to the shell gives opened true and the page path, with
    // one shell call for that path and no message.
    QVERIFY(r.opened);
    QCOMPARE(r.path, page);
    QCOMPARE(env.prompter.shellOpened, QStringList{page});
    QVERIFY(env.prompter.messages.isEmpty());
    QCOMPARE(test::TestEnv::readAll(page), expected);
}

// ePUB rows pass no header, so only an <html> tag inside the text itself can receive the language.
void TestPagePreview::epub_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("expected");
    // Every non-ASCII character, é included, becomes a reference even though the declaration says
    // UTF-8. The closing body and html tags are appended even after the text's own.
    QTest::newRow("front matter with its own closing tags")
        << int(PreviewTab::FrontMatter)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<html><body>\r\n<p>“Ω” — "
           "é</p>\r\n</body>\r\n</html>"
        << "el"
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<html lang=\"el\"><body>\r\n"
                      "<p>&#x201C;&#x3A9;&#x201D; &#x2014; &#xE9;</p>\r\n</body>\r\n</html>\r\n"
                      "\r\n</body>\r\n</html>\r\n");
    // An existing xml:lang is kept and a lang attribute is added beside it, with "en" standing in
    // for the empty language.
    QTest::newRow("header tab: title page from the template")
        << int(PreviewTab::Header)
        << "<?xml version=\"1.0\"?>\r\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
           "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
           "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\"><body><h1>T</h1>"
        << ""
        << QByteArray("<?xml version=\"1.0\"?>\r\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                      "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\r\n"
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\"><body>"
                      "<h1>T</h1>\r\n\r\n</body>\r\n</html>\r\n");
    // A tab that holds only part of a body has no <html> tag to carry a language.
    QTest::newRow("astral character") << int(PreviewTab::EndMatter) << QString::fromUcs4(U"<p>\U0001F600</p>")
                                      << "ja" << QByteArray("<p>&#x1F600;</p>\r\n\r\n</body>\r\n</html>\r\n");
}

void TestPagePreview::epub() {
    QFETCH(int, tab);
    QFETCH(QString, text);
    QFETCH(QString, language);
    QFETCH(QByteArray, expected);
    test::TestEnv env;
    const QString oebps =
        env.paths.dataFolder + QStringLiteral("/ePUB Projects/") + kName + QStringLiteral("/OEBPS");
    // The page goes into OEBPS/content and the style sheet sits beside content, so both folders
    // must exist. An old style sheet is planted to show that it gets replaced.
    QDir().mkpath(oebps + QStringLiteral("/content"));
    QVERIFY(test::TestEnv::writeAll(oebps + QStringLiteral("/style_sheet.css"), "old"));
    // The template text has curly quotes so that the encoding of the replacement style sheet can
    // be checked.
    QVERIFY(env.store->runSql(QStringLiteral("UPDATE [Settings] SET [ePUB Style Sheet] = ?"),
                              {QStringLiteral("p { quotes: \"“\" \"”\"; }")}));
    const PreviewResult r = makePagePreview(*env.store, env.prompter, env.paths,
                                            {kName, ProjectType::Epub, PreviewTab(tab), {}, text, language});
    const QString page = oebps + QStringLiteral("/content/EPubPagePreview.html");
    QVERIFY(r.opened);
    QCOMPARE(env.prompter.shellOpened, QStringList{page});
    QCOMPARE(test::TestEnv::readAll(page), expected);
    // The style sheet is replaced by the template, encoded as the book's other documents.
    QCOMPARE(test::TestEnv::readAll(oebps + QStringLiteral("/style_sheet.css")),
             QByteArray("\xEF\xBB\xBFp { quotes: \"\xE2\x80\x9C\" \"\xE2\x80\x9D\"; }\r\n"));
}

void TestPagePreview::refusals_data() {
    // The header only matters for Kindle. The print and no-type rows get a non-empty header so
    // that an empty header cannot be why they are refused, and they expect no message at all.
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("message");
    QTest::newRow("kindle, empty header") << ProjectType::Kindle << ""
                                          << "No Kindle Style Sheet found in Header Tab.";
    QTest::newRow("epub, no style sheet") << ProjectType::Epub << ""
                                          << "No 'ePUB Style Sheet' Template found.";
    QTest::newRow("print") << ProjectType::Print << "x"
                           << "";
    QTest::newRow("no type") << ProjectType::None << "x"
                             << "";
}

void TestPagePreview::refusals() {
    QFETCH(ProjectType, type);
    QFETCH(QString, header);
    QFETCH(QString, message);
    test::TestEnv env;
    // Clearing the ePUB template makes the ePUB row refuse. Folders for all three families exist,
    // so a missing folder is never the cause.
    QVERIFY(env.store->runSql(QStringLiteral("UPDATE [Settings] SET [ePUB Style Sheet] = NULL")));
    for (const char* family : {"/Kindle Projects/", "/ePUB Projects/", "/Print Projects/"})
        QDir().mkpath(env.paths.dataFolder + QLatin1String(family) + kName +
                      QStringLiteral("/OEBPS/content"));
    const PreviewResult r =
        makePagePreview(*env.store, env.prompter, env.paths,
                        {kName, type, PreviewTab::Chapters, header, QStringLiteral("<p>x</p>"), {}});
    QVERIFY(!r.opened);
    QVERIFY(env.prompter.shellOpened.isEmpty());
    // A refusal that has a message shows it once, under the application's title.
    QCOMPARE(env.prompter.messageTexts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (!message.isEmpty())
        QCOMPARE(env.prompter.messages.first().title, appTitle());
    // A refusal writes neither the Kindle page nor the ePUB style sheet.
    QVERIFY(!QFile::exists(env.paths.dataFolder +
                           QStringLiteral("/Kindle Projects/Tide/KindlePagePreview.html")));
    QVERIFY(
        !QFile::exists(env.paths.dataFolder + QStringLiteral("/ePUB Projects/Tide/OEBPS/style_sheet.css")));
}

void TestPagePreview::unwritablePage() {
    // Without its project folder the page cannot be written; an old page is not opened instead.
    test::TestEnv env;
    const PreviewResult r =
        makePagePreview(*env.store, env.prompter, env.paths,
                        {kName, ProjectType::Kindle, PreviewTab::Chapters, kHeader, "x", {}});
    QVERIFY(!r.opened);
    QVERIFY(env.prompter.shellOpened.isEmpty());
    // The failed write is reported by a message that starts with this text, and nothing is handed
    // to the shell.
    QVERIFY(env.prompter.lastMessage().startsWith(QStringLiteral("The preview could not be written:")));
}

void TestPagePreview::noBrowserSaysWhereThePageIs_data() {
    QTest::addColumn<ProjectType>("type");
    QTest::addColumn<QString>("page");
    // Each project type is paired with the page path it writes, relative to the data folder.
    QTest::newRow("kindle") << ProjectType::Kindle << "/Kindle Projects/Tide/KindlePagePreview.html";
    QTest::newRow("epub") << ProjectType::Epub << "/ePUB Projects/Tide/OEBPS/content/EPubPagePreview.html";
}

void TestPagePreview::noBrowserSaysWhereThePageIs() {
    QFETCH(ProjectType, type);
    QFETCH(QString, page);
    test::TestEnv env;
    // Both families' folders are made for every row, so only the shell outcome can differ.
    QVERIFY(QDir().mkpath(env.paths.dataFolder + QStringLiteral("/Kindle Projects/Tide")));
    QVERIFY(QDir().mkpath(env.paths.dataFolder + QStringLiteral("/ePUB Projects/Tide/OEBPS/content")));
    // This makes the test prompter report that the shell could not open the page.
    env.prompter.shellResult = false;
    const PreviewResult r = makePagePreview(*env.store, env.prompter, env.paths,
                                            {kName, type, PreviewTab::Chapters, kHeader, "<p>x</p>", {}});
    const QString path = env.paths.dataFolder + page;
    // opened is false, yet r.path still names the page and the shell was still asked to open it.
    QVERIFY(!r.opened);
    QCOMPARE(r.path, path);
    QCOMPARE(env.prompter.shellOpened, QStringList{path});
    // The page is written all the same, and the message names it in full.
    QVERIFY(QFile::exists(path));
    QCOMPARE(env.prompter.messages.size(), 1);
    const QString text = env.prompter.messages.first().text;
    // The path sits on a line of its own, set off by CRLFs, and the message offers a single Ok
    // button.
    QVERIFY2(text.contains(QStringLiteral("\r\n") + path + QStringLiteral("\r\n")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("no web browser could be started")), qPrintable(text));
    QCOMPARE(env.prompter.messages.first().buttons, Buttons::Ok);
}

QTEST_GUILESS_MAIN(TestPagePreview)
#include "tst_pagepreview.moc"
