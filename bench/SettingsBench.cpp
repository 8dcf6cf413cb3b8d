// One change written to a settings file at the size cap (SettingsStore::kMaxFileSize): what a
// click or a poll tick that changes an intensity costs the window, as the whole file is
// written again.
//   Settings/ChangeWrittenNearCap   WriteIntensity and the write of the file, the file holding
//                                   entries up to just under the cap
//   Settings/ReadNearCap            the first read of such a file, as at connect
//
// Run: build/bin/nb800_bench_settings (medians of 5 repetitions: add
//      --benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
//
// Medians of 5 on the 2-core build machine, wall / CPU, while other builds ran (load 6 to 8;
// the range of four runs):
//                                  through QSettings       the file kept as its text
//   Settings/ChangeWrittenNearCap  63.1 ms / 60.9 ms       5.0-6.6 ms / 0.80-1.1 ms
//   Settings/ReadNearCap           48.5 ms / 48.5 ms       0.55-0.9 ms / 0.53-0.56 ms
// The rest of a change's wall time is the disk: the file written beside the old one, synced
// (fdatasync, 1.5 to 3.5 ms here) and renamed over it (about 1 ms), as QSettings did too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "model/SettingsStore.h"

namespace {

// A settings file of the panel's form with other entries up to just under the cap.
QString FileNearCap(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("panel.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        std::abort();
    }
    QByteArray text = "[Intensities]\nIntensity470=500\n[Other]\n";
    for (int key = 0; text.size() < SettingsStore::kMaxFileSize - 64; ++key) {
        text += "Entry" + QByteArray::number(key) + "=value\n";
    }
    file.write(text);
    return path;
}

void ChangeWrittenNearCap(benchmark::State& state) {
    QTemporaryDir dir;
    SettingsStore store(FileNearCap(dir));
    if (store.ReadIntensity(470) != std::optional<uint16_t>(500)) {
        state.SkipWithError("the file near the cap was not read");
        return;
    }
    uint16_t intensity = 0;
    for (auto _ : state) {
        store.WriteIntensity(470, intensity);
        if (!store.Flush()) {
            state.SkipWithError("the file near the cap was not written");
            return;
        }
        intensity = static_cast<uint16_t>((intensity + 1) % 1000);
    }
}

void ReadNearCap(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = FileNearCap(dir);
    for (auto _ : state) {
        SettingsStore store(path);
        benchmark::DoNotOptimize(store.ReadIntensity(470));
    }
}

}  // namespace

BENCHMARK(ChangeWrittenNearCap)->Name("Settings/ChangeWrittenNearCap");
BENCHMARK(ReadNearCap)->Name("Settings/ReadNearCap");

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
