// The steps of a book after its import, each on its own, on a project holding the generated
// manuscript of about 1 MB or 8 MB (argument: size in MB): the tagging pass over all chapters,
// the front matter, the title page, the Kindle upload file, the ePUB build with its packaging,
// the print document without its PDF, a LookupValue and a project-row edit, and the import of
// a .docx that LibreOffice wrote (made by bench/make_inputs.sh; QS_BENCH_INPUTS names its folder),
// whole and by its stages. Every step must grow linearly: its 8 MB figure at most ten times its
// 1 MB figure.
#include "benchmain.h"
#include "bookfixture.h"
#include "builders/kindleupload.h"
#include "epub/epubbuild.h"
#include "import/docxreader_p.h"
#include "import/docxscanner.h"
#include "import/tagall.h"
#include "print/printbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <map>
#include <tuple>

using namespace qs;
using bench::BookFixture;

namespace {

// One project at a time (each has its own data folder in the environment); made again only
// when a benchmark asks for another size, type or state.
BookFixture& book(benchmark::State& state, ProjectType type, bool tagged) {
    static std::unique_ptr<BookFixture> current;
    static std::tuple<int, ProjectType, bool> key;
    const std::tuple<int, ProjectType, bool> wanted{int(state.range(0)), type, tagged};
    if (!current || key != wanted) {
        current.reset();
        current = std::make_unique<BookFixture>(int(state.range(0)), type, tagged);
        key = wanted;
    }
    if (!current->error.isEmpty())
        state.SkipWithError(qPrintable(current->error));
    return *current;
}

void sizeCounter(benchmark::State& state, const BookFixture& b) {
    state.counters["MB"] = double(QFileInfo(b.manuscriptPath).size()) / (1024 * 1024);
}

// The pass alone over the 99 stored chapters (argument 1 = 0), or the whole command as
// `tag-paragraphs --all` runs it: the row read, every chapter tagged, the texts stored (1).
void BM_TagAllChapters(benchmark::State& state) {
    BookFixture& b = book(state, ProjectType::Epub, false);
    const auto project = b.env->store->loadProject(b.name);
    const bool spaced = projectSpaceChapters(*b.env->store, b.name);
    for (auto _ : state) {
        if (state.range(1)) {
            if (!b.tagAll())
                state.SkipWithError("tagging failed");
        } else {
            for (int k = 1; k <= project->lastChapter(); ++k)
                benchmark::DoNotOptimize(
                    tagParagraphs(project->chapters[k], spaced, QStringLiteral("<p>")).size());
        }
    }
    sizeCounter(state, b);
}
BENCHMARK(BM_TagAllChapters)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

// What an e-book build adds before it starts: the look for untagged paragraphs in every chapter
// and the End Matter (the question itself is not asked), on an untagged book (argument 1 = 0),
// where each chapter's first lines settle it, and on a tagged one (1), where every paragraph is
// looked at; alone (argument 2 = 0) or with the read of the project's row that precedes it (1).
void BM_UntaggedBeforeBuild(benchmark::State& state) {
    BookFixture& b = book(state, ProjectType::Epub, state.range(1) != 0);
    const TagParagraphsSettings settings = readTagParagraphsSettings(*b.env->store, b.name);
    auto project = b.env->store->loadProject(b.name);
    qsizetype untagged = 0;
    for (auto _ : state) {
        if (state.range(2))
            project = b.env->store->loadProject(b.name);
        untagged = untaggedTargets(settings, taggingTargets(*project, true)).size();
        benchmark::DoNotOptimize(untagged);
    }
    state.counters["untagged"] = double(untagged);
    sizeCounter(state, b);
}
BENCHMARK(BM_UntaggedBeforeBuild)
    ->Args({1, 0, 0})
    ->Args({8, 0, 0})
    ->Args({1, 1, 0})
    ->Args({8, 1, 0})
    ->Args({8, 1, 1})
    ->Unit(benchmark::kMillisecond);

// The "Build Front Matter" button for each type (argument 1: 0 Kindle, 1 ePUB, 2 Print),
// reading the chapters from the store and storing the result.
void BM_FrontMatter(benchmark::State& state) {
    const ProjectType type = state.range(1) == 0   ? ProjectType::Kindle
                             : state.range(1) == 1 ? ProjectType::Epub
                                                   : ProjectType::Print;
    BookFixture& b = book(state, type, true);
    for (auto _ : state) {
        if (!b.buildFrontMatter())
            state.SkipWithError("front matter failed");
    }
    sizeCounter(state, b);
}
BENCHMARK(BM_FrontMatter)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({1, 2})
    ->Args({8, 2})
    ->Unit(benchmark::kMillisecond);

// The "Build ePUB Title Page" button (the book's size only changes the row it is stored in).
void BM_TitlePage(benchmark::State& state) {
    BookFixture& b = book(state, ProjectType::Epub, true);
    for (auto _ : state) {
        if (!b.buildHeader())
            state.SkipWithError("title page failed");
    }
    sizeCounter(state, b);
}
BENCHMARK(BM_TitlePage)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// "Make Kindle Upload File": the whole file written, its name stored.
void BM_KindleUpload(benchmark::State& state) {
    BookFixture& b = book(state, ProjectType::Kindle, true);
    test::TestEnv& e = *b.env;
    for (auto _ : state) {
        e.prompter.clear();
        if (!makeKindleUpload(*e.store, e.prompter, e.paths, e.clock, b.name).written)
            state.SkipWithError("upload file not written");
    }
    sizeCounter(state, b);
}
BENCHMARK(BM_KindleUpload)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// "Make ePUB File Set": the project read from the store, every document written and the .epub
// packed.
void BM_EpubBuild(benchmark::State& state) {
    BookFixture& b = book(state, ProjectType::Epub, true);
    test::TestEnv& e = *b.env;
    for (auto _ : state) {
        e.prompter.clear();
        const EpubBuildOutcome r = CommandMakeEpubFiles_Click(b.name, e.paths, *e.store, e.prompter, e.clock);
        if (!r.completed)
            state.SkipWithError(qPrintable(QStringLiteral("no ePUB: ") + e.prompter.lastMessage()));
    }
    sizeCounter(state, b);
}
BENCHMARK(BM_EpubBuild)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// "Create Book" of a print project without its PDF: no LibreOffice is found, so neither the
// front section's page count nor the PDF is made; the document is laid out and saved.
void BM_PrintDocument(benchmark::State& state) {
    BookFixture& b = book(state, ProjectType::Print, true);
    test::TestEnv& e = *b.env;
    print::PdfOptions noOffice;
    noOffice.officeProgram = QStringLiteral("/nonexistent/soffice");
    for (auto _ : state) {
        e.prompter.clear();
        const print::CreateBookResult r = print::CreateBook(*e.store, e.paths, e.prompter, b.name, noOffice);
        if (!r.saved || r.pdf.status != print::PdfResult::OfficeMissing)
            state.SkipWithError("print document not saved");
    }
    sizeCounter(state, b);
}
BENCHMARK(BM_PrintDocument)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// LookupValue of a template from Settings (argument 1 = 0) and of a project's Title from the
// Books row that holds the book (1).
void BM_LookupValue(benchmark::State& state) {
    BookFixture& b = book(state, ProjectType::Epub, true);
    Store& store = *b.env->store;
    for (auto _ : state) {
        const QVariant v =
            state.range(1)
                ? store.LookupValue(QStringLiteral("Title"), QStringLiteral("Books"),
                                    QStringLiteral("ProjectName"), b.name)
                : store.LookupValue(QStringLiteral("ePUB Content Pages"), QStringLiteral("Settings"));
        if (v.toString().isEmpty())
            state.SkipWithError("nothing found");
    }
    sizeCounter(state, b);
}
BENCHMARK(BM_LookupValue)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMicrosecond);

// A project-row edit as a field's autosave makes it: one short field (argument 1 = 0), or one
// chapter's text, alternating between two versions so that every save changes it (1).
void BM_EditProjectRow(benchmark::State& state) {
    BookFixture& b = book(state, ProjectType::Epub, true);
    Store& store = *b.env->store;
    const QString chapter = store.projectText(b.name, QStringLiteral("Chapter50"));
    const QString versions[2] = {chapter, chapter + QStringLiteral("\r\n<p>One more line.</p>")};
    int i = 0;
    for (auto _ : state) {
        const ColumnValues values =
            state.range(1)
                ? ColumnValues{{QStringLiteral("Chapter50"), versions[i]}}
                : ColumnValues{{QStringLiteral("Subtitle"), i ? QStringLiteral("A Novel") : QString()}};
        i ^= 1;
        if (!store.editProjectRow(b.name, values))
            state.SkipWithError("edit failed");
    }
    sizeCounter(state, b);
}
BENCHMARK(BM_EditProjectRow)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

// The import of the .docx that LibreOffice wrote from the UTF-8 manuscript: our reader, the
// converted text file, segmentation and the store.
void BM_ImportDocx(benchmark::State& state) {
    const QString inputs = qEnvironmentVariable("QS_BENCH_INPUTS");
    const QString docx =
        QDir(inputs).filePath(QStringLiteral("manuscript-%1mb-utf8.docx").arg(state.range(0)));
    if (inputs.isEmpty() || !QFileInfo::exists(docx)) {
        state.SkipWithError("no .docx: run bench/make_inputs.sh and set QS_BENCH_INPUTS");
        return;
    }
    BookFixture& b = book(state, ProjectType::Epub, false);
    for (auto _ : state) {
        if (!b.import(docx))
            state.SkipWithError(
                qPrintable(QStringLiteral("import failed: ") + b.env->prompter.lastMessage()));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(docx).size());
    state.counters["docxMB"] = double(QFileInfo(docx).size()) / (1024 * 1024);
}
BENCHMARK(BM_ImportDocx)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

// The stages of reading that .docx's text (argument 2): 0 the reader as the conversion uses it
// (unpacking and scanning), 1 the unpacking of the document part alone, 2 the fast scanner alone,
// 3 the XML walk alone (what the scanner replaces). The scanner must read LibreOffice's document
// part itself; a part left to the XML walk is reported as an error.
void BM_ReadDocx(benchmark::State& state) {
    const QString docx = QDir(qEnvironmentVariable("QS_BENCH_INPUTS"))
                             .filePath(QStringLiteral("manuscript-%1mb-utf8.docx").arg(state.range(0)));
    QFile f(docx);
    if (qEnvironmentVariable("QS_BENCH_INPUTS").isEmpty() || !f.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no .docx: run bench/make_inputs.sh and set QS_BENCH_INPUTS");
        return;
    }
    const QByteArray archive = f.readAll();
    const docx::ArchivePart part = docx::readArchivePart(archive, "word/document.xml", kMaxDocxPartSize);
    ScannedText scanned;
    if (!part.ok || part.unpacking != docx::Unpacking::InflatedAtOnce ||
        !scanDocxBody(part.bytes, &scanned)) {
        state.SkipWithError("the document part was not unpacked in one call and read by the scanner");
        return;
    }
    for (auto _ : state) {
        switch (state.range(1)) {
        case 0:
            benchmark::DoNotOptimize(docx::readDocxUtf8(archive).text.size());
            break;
        case 1:
            benchmark::DoNotOptimize(docx::readArchivePart(archive, "word/document.xml", kMaxDocxPartSize));
            break;
        case 2:
            benchmark::DoNotOptimize(scanDocxBody(part.bytes, &scanned));
            break;
        default:
            benchmark::DoNotOptimize(docx::referenceBodyText(part.bytes).text.size());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * part.bytes.size());
    state.counters["xmlMB"] = double(part.bytes.size()) / (1024 * 1024);
}
BENCHMARK(BM_ReadDocx)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({1, 2})
    ->Args({8, 2})
    ->Args({1, 3})
    ->Args({8, 3})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qs::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
