// Import speed: the segmentation alone and the whole import (file, decoding, segmentation,
// store) of generated manuscripts of about 1 MB and 8 MB with 99 chapters. The work must
// grow linearly: the 8 MB import has to take less than ten times the 1 MB one.
#include "benchmain.h"
#include "import/importdriver.h"
#include "import/segmentation.h"
#include "manuscriptgen.h"
#include "support/testenv.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace qs;

namespace {

// The head passed to every segmentation below. BM_ImportFile also stores it, with a suffix, as the
// Settings template, so all benchmarks segment against the same head.
const QString kHead =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<html "
                   "xmlns=\"http://www.w3.org/1999/xhtml\">\r\n<head><title>#####</title></head>"
                   "\r\n<body>\r\n");
// A fixed moment passed to segmentation, so no run depends on the clock.
const QDateTime kNow(QDate(2025, 3, 4), QTime(9, 5));

// Maps the type argument: 0 gives Kindle, 1 gives ePUB, and any other value (2 in the
// registrations) gives Print.
ProjectType typeFor(int64_t code) {
    return code == 0 ? ProjectType::Kindle : code == 1 ? ProjectType::Epub : ProjectType::Print;
}

void BM_SegmentManuscript(benchmark::State& state) {
    // The manuscript is generated once, outside the timed loop. The argument is in MB, so 8 asks
    // for 8 * 1024 * 1024 = 8388608 characters' worth.
    const QString text = bench::makeManuscript(state.range(0) * 1024 * 1024);
    ImportOptions options;
    options.projectType = typeFor(state.range(1));
    options.spaceChapters = true;
    options.paragraphIndent = 4;
    options.chapterBlankLines = 2;
    for (auto _ : state) {
        const SegmentResult r = SegmentManuscript(text, options, kHead, kNow);
        // Every generated manuscript has 99 chapters. Any other count, or a failed result, means
        // the timing no longer measures a normal segmentation.
        if (!r.ok || r.chapterCount != 99)
            state.SkipWithError("segmentation failed");
        // Reading a chapter's size keeps the result from being optimized away.
        benchmark::DoNotOptimize(r.chapters[99].size());
    }
    // Throughput is counted in the text's UTF-8 bytes, not in QString's UTF-16 units, so it
    // matches what the file import reads.
    state.SetBytesProcessed(state.iterations() * text.toUtf8().size());
    state.counters["MB"] = double(text.toUtf8().size()) / (1024 * 1024);
}
// Arguments: size in MB, type (0 Kindle, 1 ePUB, 2 Print).
BENCHMARK(BM_SegmentManuscript)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Args({1, 2})
    ->Args({8, 2})
    ->Unit(benchmark::kMillisecond);

// Decoding and segmentation together from the file's bytes: decoded whole, then split
// (argument 2 = 0), or decoded piece by piece while it is split (1), as the import does.
void BM_SegmentFileBytes(benchmark::State& state) {
    const QString text = bench::makeManuscript(state.range(0) * 1024 * 1024);
    // A nonzero range(1) gives the Windows-1252 bytes, and 0 gives UTF-8. Both are made before the
    // loop, so encoding is never timed.
    const QByteArray bytes = state.range(1) ? bench::toWindows1252Lossy(text) : text.toUtf8();
    ImportOptions options;
    options.projectType = ProjectType::Kindle;
    for (auto _ : state) {
        // A nonzero range(2) lets SegmentManuscriptFile decode while it splits. 0 decodes the
        // whole file first and then segments the QString.
        const SegmentResult r = state.range(2)
                                    ? SegmentManuscriptFile(bytes, options, kHead, kNow)
                                    : SegmentManuscript(decodeTextFile(bytes), options, kHead, kNow);
        if (!r.ok || r.chapterCount != 99)
            state.SkipWithError("segmentation failed");
    }
    // Counted over the file's bytes. Windows-1252 uses one byte per character, so the same text
    // can count fewer bytes than in UTF-8.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_SegmentFileBytes)
    ->Args({1, 0, 0})
    ->Args({1, 0, 1})
    ->Args({8, 0, 0})
    ->Args({8, 0, 1})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({8, 1, 0})
    ->Args({8, 1, 1})
    ->Unit(benchmark::kMillisecond);

// The pieces of the import around the segmentation: decoding the file's bytes and storing the texts.
void BM_DecodeManuscript(benchmark::State& state) {
    const QString text = bench::makeManuscript(state.range(0) * 1024 * 1024);
    const QByteArray bytes = state.range(1) ? bench::toWindows1252Lossy(text) : text.toUtf8();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeTextFile(bytes).size());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeManuscript)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

void BM_StoreImportedTexts(benchmark::State& state) {
    // A fresh environment and project for each benchmark run. The text is segmented once, so only
    // the row write is timed.
    test::TestEnv env;
    const QString name = env.addProject(QStringLiteral("Bench"), ProjectType::Kindle);
    ImportOptions options;
    options.projectType = ProjectType::Kindle;
    const SegmentResult r =
        SegmentManuscript(bench::makeManuscript(state.range(0) * 1024 * 1024), options, kHead, kNow);
    const ColumnValues columns = r.storedColumns();
    // The same columns are written on every iteration, replacing the row's texts with identical
    // values.
    for (auto _ : state) {
        if (!env.store->editProjectRow(name, columns))
            state.SkipWithError("store failed");
    }
}
BENCHMARK(BM_StoreImportedTexts)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_ImportFile(benchmark::State& state) {
    test::TestEnv env;
    const QString name = env.addProject(QStringLiteral("Bench"), ProjectType::Kindle);
    // The Settings template is set to the head plus a suffix before any import reads it.
    env.store->runSql(QStringLiteral("UPDATE [Settings] SET [ePUB Content Pages] = ?"),
                      {kHead + QStringLiteral("@@@@@")});
    const QString text = bench::makeManuscript(state.range(0) * 1024 * 1024);
    const QByteArray bytes = state.range(1) ? bench::toWindows1252Lossy(text) : text.toUtf8();
    const QString path = env.root() + QStringLiteral("/manuscript.txt");
    // The file is written once, and every iteration imports this same file.
    test::TestEnv::writeAll(path, bytes);
    ImportRequest request;
    request.projectName = name;
    request.projectType = ProjectType::Kindle;
    for (auto _ : state) {
        // The prompter is cleared and refilled on each iteration: the path is queued for the file
        // prompt, then the answers Ok and Yes. Without the clear, unused answers from a previous
        // run would shift the order.
        env.prompter.clear();
        env.prompter.files.enqueue(path);
        env.prompter.answers << Answer::Ok << Answer::Yes;
        const ImportOutcome o = importProjectSource(request, env.paths, *env.store, env.prompter, env.clock);
        // The import must finish with the 99 chapters the generator makes.
        if (!o.completed() || o.chapterCount != 99)
            state.SkipWithError("import failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    // The size of the file's bytes in MB, for comparing the 1 MB and 8 MB runs.
    state.counters["MB"] = double(bytes.size()) / (1024 * 1024);
}
// Arguments: size in MB, encoding (0 UTF-8, 1 Windows-1252).
BENCHMARK(BM_ImportFile)
    ->Args({1, 0})
    ->Args({8, 0})
    ->Args({1, 1})
    ->Args({8, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

// A QCoreApplication is enough, because nothing here opens a window.
int main(int argc, char** argv) {
    return qs::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
