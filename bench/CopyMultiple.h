// Figures as multiples of one plain opaque copy of a whole 955 x 424 image, measured in the
// same run, in thread CPU time: they stay comparable while other work shares the machine.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace bench {

inline double CpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds for one opaque copy of a 955 x 424 image onto another: the median of many.
inline double CopySeconds() {
    static const double seconds = [] {
        QImage source(955, 424, QImage::Format_RGB32);
        source.fill(Qt::darkGray);
        QImage target(955, 424, QImage::Format_RGB32);
        std::vector<double> runs;
        for (int i = 0; i < 2000; ++i) {
            const double start = CpuSeconds();
            QPainter painter(&target);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(0, 0, source);
            painter.end();
            runs.push_back(CpuSeconds() - start);
        }
        std::nth_element(runs.begin(), runs.begin() + 1000, runs.end());
        return runs[1000];
    }();
    return seconds;
}

// Runs `body` as the benchmark's iteration and reports counter "x_copy".
template <typename Body>
void Measure(benchmark::State& state, Body body) {
    double seconds = 0;
    for (auto _ : state) {
        const double start = CpuSeconds();
        body();
        seconds += CpuSeconds() - start;
    }
    state.counters["x_copy"] = seconds / static_cast<double>(state.iterations()) / CopySeconds();
}

// The benchmark program's main: offscreen unless a platform is chosen. `beforeQuit` runs
// after the benchmarks, while the application still exists (to let windows go first).
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& beforeQuit = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeQuit) {
        beforeQuit();
    }
    return 0;
}

}  // namespace bench
