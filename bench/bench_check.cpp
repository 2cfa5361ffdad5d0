// Check Book's own checks of a project holding the generated manuscript of about 1 MB or 8 MB
// (argument: size in MB), tagged and with its title page and front matter built: the stored row
// read, then every text parsed, its ids, links and pictures looked at, and the cover read. The
// outside validators are not part of it: they run in the background.
#include "benchmain.h"
#include "bookfixture.h"
#include "epub/bookcheck.h"
#include "project/findings.h"

#include <QCoreApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

using namespace qs;
using bench::BookFixture;

namespace {

BookFixture& book(benchmark::State& state, ProjectType type) {
    static std::unique_ptr<BookFixture> current;
    static std::pair<int, ProjectType> key;
    const std::pair<int, ProjectType> wanted{int(state.range(0)), type};
    if (!current || key != wanted) {
        current.reset();
        current = std::make_unique<BookFixture>(int(state.range(0)), type, true);
        key = wanted;
    }
    if (!current->error.isEmpty())
        state.SkipWithError(qPrintable(current->error));
    return *current;
}

void BM_CheckEpub(benchmark::State& state) {
    BookFixture& b = book(state, ProjectType::Epub);
    test::TestEnv& e = *b.env;
    qsizetype errors = 0;
    for (auto _ : state) {
        const std::optional<ProjectRecord> project = e.store->loadProject(b.name);
        if (!project) {
            state.SkipWithError("the project could not be read");
            break;
        }
        const QList<Finding> findings = checkEpubBook(*project, e.paths);
        errors = std::count_if(findings.begin(), findings.end(),
                               [](const Finding& f) { return f.severity == Severity::Error; });
        benchmark::DoNotOptimize(findings.size());
    }
    // A generated book is sound: an error here means the check is measuring a failure path.
    state.counters["errors"] = double(errors);
}
BENCHMARK(BM_CheckEpub)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return qs::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
