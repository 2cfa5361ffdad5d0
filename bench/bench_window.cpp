// The window's start-up after the splash: the main window made, its load step (store opened,
// project list), shown and activated (the current project's texts put into their boxes),
// until the window system has shown it. The current project holds the generated manuscript
// of about 1 MB or 8 MB (argument: size in MB). Runs offscreen unless QT_QPA_PLATFORM says
// otherwise. The goal: shown at most 300 ms after the splash ends, with the 8 MB book.
#include "app/mainwindow.h"
#include "benchmain.h"
#include "bookfixture.h"

#include <QApplication>
#include <QTest>
#include <benchmark/benchmark.h>

using namespace qs;

namespace {

void BM_WindowStartup(benchmark::State& state) {
    bench::BookFixture b(int(state.range(0)), ProjectType::Epub, true);
    if (!b.error.isEmpty()) {
        state.SkipWithError(qPrintable(b.error));
        return;
    }
    test::TestEnv& e = *b.env;
    e.store->setCurrentProject(b.name);
    e.store->close(); // the window opens its own connection, as the program does
    for (auto _ : state) {
        auto window = std::make_unique<MainWindow>(e.paths, e.prompter, e.clock);
        if (!window->load()) {
            state.SkipWithError("load failed");
            break;
        }
        window->show();
        window->activate();
        if (!QTest::qWaitForWindowExposed(window.get()) || window->projectName() != b.name)
            state.SkipWithError("the window was not shown with the project");
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["MB"] = double(QFileInfo(b.manuscriptPath).size()) / (1024 * 1024);
}
BENCHMARK(BM_WindowStartup)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return qs::bench::runBenchmarks<QApplication>(argc, argv);
}
