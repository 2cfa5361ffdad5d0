#pragma once
// One project of each product type, laid out on disk and stored so that its build succeeds, for
// the tests that interrupt, starve or race builds. Chapters can be made long with text that does
// not compress to nothing, so that a build takes a while and its product is large.
#include "builders/kindleupload.h"
#include "epub/epubtestproject.h"
#include "print/printbook.h"
#include "support/testenv.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTest>

namespace qs::test {

enum class Product { Epub, Kindle, Print };

struct BuildProject {
    Product product = Product::Epub;
    QString name;
    QString folder; // the project folder
    QString file;   // the product the build writes (the print build's document)
};

// `bytes` characters of words drawn at random from a seeded generator, in lines.
inline QString filler(int bytes, quint32 seed) {
    static const char* const words[] = {"garden", "rain",    "quiet",   "stone", "river",  "lantern", "moss",
                                        "window", "harbour", "thistle", "ember", "meadow", "orchard"};
    QRandomGenerator random(seed);
    QString text;
    text.reserve(bytes + 16);
    int line = 0;
    while (text.size() < bytes) {
        text += QLatin1String(words[random.bounded(int(std::size(words)))]);
        text += QChar(QLatin1Char('a' + char(random.bounded(26))));
        if (++line % 12 == 0)
            text += QStringLiteral(".\r\n");
        else
            text += QLatin1Char(' ');
    }
    return text;
}

// The project named after its product, with `chapters` chapters of about `chapterBytes` characters
// each (a line or two when 0). Set-up that fails fails the test.
inline BuildProject setUpBuildProject(TestEnv& env, Product product, int chapters = 3, int chapterBytes = 0) {
    BuildProject p;
    p.product = product;
    auto body = [&](int k) {
        return chapterBytes > 0 ? filler(chapterBytes, quint32(k))
                                : QStringLiteral("Text of chapter %1.").arg(k);
    };
    // The e-books' long chapters are tagged, each line a paragraph, as a book is when it is made:
    // the headless make would otherwise first ask to tag them, and tag and store them, before it
    // builds.
    auto taggedBody = [&](int k) {
        return body(k).replace(QStringLiteral(".\r\n"), QStringLiteral(".</p>\r\n<p>"));
    };
    switch (product) {
    case Product::Epub: {
        p.name = QStringLiteral("Garden");
        env.addProject(p.name, ProjectType::Epub);
        if (!makeEpubProjectOnDisk(env, p.name))
            QTest::qFail("the ePUB project's folders could not be made", __FILE__, __LINE__);
        EpubBook book = simpleBook(*env.store, p.name, chapters);
        for (int k = 1; k <= chapters; ++k)
            book.chapters[k].replace(QStringLiteral("Text of chapter %1.").arg(k), taggedBody(k));
        if (!storeBook(*env.store, book))
            QTest::qFail("the ePUB project could not be stored", __FILE__, __LINE__);
        p.folder = epubProjectFolder(env, p.name);
        p.file = p.folder + QStringLiteral("/Garden.epub");
        break;
    }
    case Product::Kindle: {
        p.name = QStringLiteral("Tide");
        env.addProject(p.name, ProjectType::Kindle);
        p.folder = env.paths.dataFolder + QStringLiteral("/Kindle Projects/") + p.name;
        QDir().mkpath(p.folder);
        ColumnValues values{{QStringLiteral("Header"),
                             QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<title>Tide</title>\r\n"
                                            "</head>\r\n<body>")},
                            {QStringLiteral("Front Matter"), QStringLiteral("<p>Front</p>")},
                            {QStringLiteral("End Matter"), QStringLiteral("<h2 id=\"Notes\">Notes</h2>")}};
        for (int k = 1; k <= chapters; ++k)
            values.append(
                {schema::chapterColumn(k), QStringLiteral("<h2 id=\"chap%1\">Chapter %1</h2>\r\n<p>").arg(k) +
                                               taggedBody(k) + QStringLiteral("</p>")});
        if (!env.store->editProjectRow(p.name, values))
            QTest::qFail("the Kindle project could not be stored", __FILE__, __LINE__);
        p.file = p.folder + QStringLiteral("/Tide.html");
        break;
    }
    case Product::Print: {
        p.name = QStringLiteral("Winter");
        env.addProject(p.name, ProjectType::Print);
        p.folder = env.paths.dataFolder + QStringLiteral("/Print Projects/") + p.name;
        ColumnValues values{{QStringLiteral("Title"), QStringLiteral("Winter Tales")},
                            {QStringLiteral("Author"), QStringLiteral("Ann Northway")},
                            {QStringLiteral("TrimSize"), QStringLiteral("6x9")},
                            {QStringLiteral("Front Matter"), QStringLiteral("\r\nFor Ann\r\n")},
                            {QStringLiteral("End Matter"), QStringLiteral("About\r\n\r\n     Bio.")}};
        for (int k = 1; k <= chapters; ++k)
            values.append(
                {schema::chapterColumn(k), QStringLiteral("\r\n\r\nChapter %1\r\n\r\n     ").arg(k) +
                                               body(k) + QStringLiteral("\r\n")});
        if (!env.store->editProjectRow(p.name, values))
            QTest::qFail("the print project could not be stored", __FILE__, __LINE__);
        p.file = p.folder + QStringLiteral("/Winter.doc");
        break;
    }
    }
    return p;
}

// The build the window runs for the project's type, in this process; true when it made its product.
// The print build is given no LibreOffice: its document is the product here.
inline bool buildInProcess(TestEnv& env, const BuildProject& p, Prompter& prompter) {
    switch (p.product) {
    case Product::Epub:
        return CommandMakeEpubFiles_Click(p.name, env.paths, *env.store, prompter, env.clock).completed;
    case Product::Kindle:
        return makeKindleUpload(*env.store, prompter, env.paths, env.clock, p.name).written;
    case Product::Print: {
        print::PdfOptions office;
        office.officeProgram = QStringLiteral("/nonexistent/soffice");
        return print::CreateBook(*env.store, env.paths, prompter, p.name, office).saved;
    }
    }
    return false;
}

} // namespace qs::test
