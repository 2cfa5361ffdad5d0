#pragma once
// The main() of every benchmark program: a Qt application of the given kind, then Google Benchmark.
#include <benchmark/benchmark.h>

namespace qs::bench {

template <typename Application> int runBenchmarks(int argc, char** argv) {
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace qs::bench
