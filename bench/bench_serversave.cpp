// A chapter saved into the 8 MB, 99-chapter book, and the book read whole, with the book database
// in a file and on a PostgreSQL server. The save is the window's: the session writes the edited
// chapter only if the row is still the one it read, and counts the change.
// The server is the one scripts/pg-test-server.sh starts; QS_TEST_POSTGRES names its address file.
#include "benchmain.h"
#include "bookfixture.h"

#include "project/projectsession.h"

#include <QCoreApplication>

using namespace qs;

namespace {

test::BooksKept booksKept(const benchmark::State& state) {
    return state.range(0) == 0 ? test::BooksKept::InAFile : test::BooksKept::OnTheServer;
}

void BM_SaveChapter(benchmark::State& state) {
    bench::BookFixture book(8, ProjectType::Epub, true, booksKept(state));
    if (!book.error.isEmpty()) {
        state.SkipWithError(qPrintable(book.error));
        return;
    }
    ProjectSession session(*book.env->store);
    if (!session.open(book.name) || session.showChapter(50).isEmpty()) {
        state.SkipWithError("the project or its chapter 50 could not be opened");
        return;
    }
    const QString chapter = session.loaded()->chapters[50];
    int n = 0;
    for (auto _ : state) {
        // A keystroke's worth of change, different each time.
        const QString edited = chapter + QString::number(++n);
        session.edited(Field::Chapter);
        const SaveResult r = session.save(Field::Chapter, [&](Field) { return edited; });
        if (!r.ok) {
            state.SkipWithError(qPrintable(QStringLiteral("the save failed: ") + r.error));
            return;
        }
    }
    state.SetLabel(state.range(0) == 0 ? "file" : "server");
}

void BM_LoadBook(benchmark::State& state) {
    bench::BookFixture book(8, ProjectType::Epub, true, booksKept(state));
    if (!book.error.isEmpty()) {
        state.SkipWithError(qPrintable(book.error));
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<ProjectRecord> p = book.env->store->loadProject(book.name);
        if (!p) {
            state.SkipWithError("the project could not be read");
            return;
        }
        bytes = 0;
        for (const QString& c : p->chapters)
            bytes += c.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetLabel(state.range(0) == 0 ? "file" : "server");
}

} // namespace

BENCHMARK(BM_SaveChapter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadBook)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return bench::runBenchmarks<QCoreApplication>(argc, argv);
}
