#pragma once
// A project of the benchmarks, made the way a user makes one: a new project, its type chosen
// (which lays out its folders), a cover, the generated manuscript of the given size imported,
// and, when asked, every chapter tagged as the "Tag Paragraphs" button does it.
#include "builders/frontmatter.h"
#include "builders/header.h"
#include "epub/cover.h"
#include "import/importdriver.h"
#include "import/paragraphtagging.h"
#include "manuscriptgen.h"
#include "project/projects.h"
#include "store/schema.h"
#include "support/testenv.h"

#include <QImage>
#include <memory>

namespace qs::bench {

struct BookFixture {
    std::unique_ptr<test::TestEnv> env;
    QString name = QStringLiteral("Harbour Lantern");
    ProjectType type;
    QString manuscriptPath;
    QString error; // empty when the project is ready

    // books: where the book database is (a server needs QS_TEST_POSTGRES, see bench/README.md).
    BookFixture(int megabytes, ProjectType projectType, bool tagged,
                test::BooksKept books = test::BooksKept::AsTheRunSays)
        : env(std::make_unique<test::TestEnv>(true, books)), type(projectType) {
        test::TestEnv& e = *env;
        e.store->insertProject(name);
        if (chooseProjectType(*e.store, e.paths, e.prompter, name, type) != TypeChoice::Stored) {
            error = QStringLiteral("the project type was not stored");
            return;
        }
        const QString jpeg = e.root() + QStringLiteral("/cover.jpg");
        QImage cover(600, 900, QImage::Format_RGB32);
        cover.fill(QColor(40, 90, 60));
        if (type != ProjectType::Print &&
            (!cover.save(jpeg, "JPG", 85) || !copyCover(e.paths, type, name, jpeg).ok)) {
            error = QStringLiteral("no cover");
            return;
        }
        manuscriptPath = e.root() + QStringLiteral("/manuscript.txt");
        test::TestEnv::writeAll(manuscriptPath, makeManuscript(qint64(megabytes) * 1024 * 1024).toUtf8());
        if (!import(manuscriptPath)) {
            error = QStringLiteral("the import failed");
            return;
        }
        if (tagged && !tagAll()) {
            error = QStringLiteral("the tagging failed");
            return;
        }
        if (!e.store->editProjectRow(name,
                                     {{QStringLiteral("Title"), QStringLiteral("The Harbour Lantern")},
                                      {QStringLiteral("Author"), QStringLiteral("A. Writer")},
                                      {QStringLiteral("Publisher"), QStringLiteral("Tide & Rope Press")}}) ||
            !buildFrontMatter() || (type != ProjectType::Print && !buildHeader()))
            error = QStringLiteral("the front matter or the header was not built");
        e.prompter.clear();
    }

    // The import as the button runs it, every question answered with its proposal.
    bool import(const QString& path) {
        test::TestEnv& e = *env;
        e.prompter.clear();
        e.prompter.files.enqueue(path);
        e.prompter.inputs << QStringLiteral("6") << QStringLiteral("4");
        ImportRequest request;
        request.projectName = name;
        request.projectType = type;
        const ImportOutcome o = importProjectSource(request, e.paths, *e.store, e.prompter, e.clock);
        return o.completed() && o.chapterCount == 99;
    }

    // The "Build Front Matter" button, the text stored as the window stores it.
    bool buildFrontMatter() {
        test::TestEnv& e = *env;
        const auto p = e.store->loadProject(name);
        if (!p)
            return false;
        e.prompter.inputs.clear();
        e.prompter.inputs << QStringLiteral("center");
        FrontMatterInputs in;
        in.projectName = name;
        in.projectType = type;
        in.fields = {p->title,           p->subtitle,      p->author,     p->publisher,
                     p->copyright,       p->publisherNote, p->authorNote, p->edition,
                     p->publicationDate, p->isbn10,        p->isbn13};
        in.endMatter = p->endMatter;
        const BuildOutcome r = createFrontMatter(*e.store, e.prompter, in);
        return r.changed && e.store->editProjectRow(name, {{QStringLiteral("Front Matter"), r.text}});
    }

    // The "Build HTML Header" / "Build ePUB Title Page" button, the text stored.
    bool buildHeader() {
        test::TestEnv& e = *env;
        const auto p = e.store->loadProject(name);
        if (!p)
            return false;
        const HeaderInputs in{type, p->header, p->title, p->subtitle, p->author, p->publisher};
        const BuildOutcome r = createHeader(*e.store, e.prompter, in);
        return r.changed && e.store->editProjectRow(name, {{QStringLiteral("Header"), r.text}});
    }

    // Every chapter through the tagging pass, as `tag-paragraphs --all` does it: the row read
    // once, the tagged chapters stored together.
    bool tagAll() {
        test::TestEnv& e = *env;
        const auto project = e.store->loadProject(name);
        if (!project)
            return false;
        ColumnValues tagged;
        for (int k = 1; k <= project->lastChapter(); ++k) {
            e.prompter.inputs.clear();
            e.prompter.inputs << QStringLiteral("I");
            const TagParagraphsOutcome r =
                CommandTagParagraphs(*e.store, e.prompter, name, project->chapters[k]);
            if (!r.changed)
                return false;
            tagged.append({schema::chapterColumn(k), r.text});
        }
        return e.store->editProjectRow(name, tagged);
    }
};

} // namespace qs::bench
