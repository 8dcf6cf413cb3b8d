// The poll and the read at connect, against the simulated unit library loaded in-process as
// the program loads it (its socket, saved state and the panel's settings in a temporary
// folder), the pauses of the read retries replaced by nothing. Each figure is also reported
// (counter "x_copy") as a multiple of one plain opaque copy of a whole 955 x 424 image
// measured in the same run.
//   PollTick/NothingDue           a tick between reads: refresh, device count, DeviceActive
//   PollTick/StatusReadNoChange   the status read of every tenth tick, nothing changed
//   PollTick/EveryChannelChanged  the status read finding all six channels changed (status,
//                                 intensity and name differ from what was shown): every
//                                 switch, readout, slider and name redrawn
//   PollTick/EveryChannelChangedAndWritten   the same with the write of the six intensities
//                                 to the settings file that follows the tick
//   UnitRead/ReadUnit             the complete read of the unit at connect, without pauses
//
// Run: QT_QPA_PLATFORM=offscreen build/bin/nb800_bench_poll
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/NB800ControlPanelDlg.h"
#include "bench/CopyMultiple.h"
#include "bench/SayingMessages.h"
#include "model/ChannelName.h"
#include "model/PageId.h"

namespace {

// The panel connected to the simulated unit, on its main page, after a full cycle of reads.
class ConnectedPanel {
public:
    ConnectedPanel() {
        qputenv("NB800_SIM_SOCKET", m_scratch.filePath(QStringLiteral("sim.sock")).toLocal8Bit());
        qputenv("NB800_SIM_STATE_DIR", m_scratch.filePath(QStringLiteral("state")).toLocal8Bit());
        qunsetenv("NB800_SIM_SCENARIO");
        qunsetenv("NB800_SIM_CALL_LOG");
        PanelEnvironment environment;
        environment.messages = &m_messages;
        environment.librarySearchDirs = {QStringLiteral(NB800_LIBRARY_DIR)};
        environment.pause = [](int) {};
        environment.settingsFile = m_scratch.filePath(QStringLiteral("panel.conf"));
        m_window = std::make_unique<CNB800ControlPanelDlg>(environment);
        m_window->OnInitDialog();
        // The first tick connects and reads the unit; a second cycle reads status and
        // intensities once more.
        for (int tick = 0; tick < 2 * kPollReload + 1; ++tick) {
            m_window->OnTimer();
        }
        if (State().m_unitIndex[0] == kFreeSlot || m_window->Unit().StartupCountdown() != 0 ||
            State().m_page != PageId::Main()) {
            std::fprintf(stderr, "the simulated unit did not connect\n");
            std::exit(1);
        }
    }

    CNB800ControlPanelDlg& Window() { return *m_window; }
    PanelState& State() { return m_window->State(); }

private:
    QTemporaryDir m_scratch;
    bench::SayingMessages m_messages;
    std::unique_ptr<CNB800ControlPanelDlg> m_window;
};

// Made on first use; the window it holds must go before the application object.
std::unique_ptr<ConnectedPanel>& PanelHolder() {
    static std::unique_ptr<ConnectedPanel> panel;
    return panel;
}

ConnectedPanel& ThePanel() {
    std::unique_ptr<ConnectedPanel>& panel = PanelHolder();
    if (!panel) {
        panel = std::make_unique<ConnectedPanel>();
    }
    return *panel;
}

// Like bench::Measure, with a preparation before each iteration that is not measured.
template <typename Prepare, typename Body>
void MeasurePrepared(benchmark::State& state, Prepare prepare, Body body) {
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const double start = bench::CpuSeconds();
        body();
        seconds += bench::CpuSeconds() - start;
    }
    state.counters["x_copy"] =
        seconds / static_cast<double>(state.iterations()) / bench::CopySeconds();
}

void WritePendingSettings() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

void PollTick_NothingDue(benchmark::State& state) {
    ConnectedPanel& panel = ThePanel();
    MeasurePrepared(
        state, [&] { panel.Window().Unit().SetPollCountdown(3); },
        [&] { panel.Window().OnTimer(); });
}

void PollTick_StatusReadNoChange(benchmark::State& state) {
    ConnectedPanel& panel = ThePanel();
    MeasurePrepared(
        state, [&] { panel.Window().Unit().SetPollCountdown(0); },
        [&] { panel.Window().OnTimer(); });
}

// The status read finding every channel changed. The intensities it takes over go to the
// settings file right after the tick; with `written` that write is measured too.
void EveryChannelChanged(benchmark::State& state, bool written) {
    ConnectedPanel& panel = ThePanel();
    PanelState& panelState = panel.State();
    uint16_t base = 400;
    MeasurePrepared(
        state,
        [&] {
            // The status read brings back the unit's status; what was shown differs from it
            // in every channel, and the intensities alternate so that every slider moves.
            base = base == 400 ? 410 : 400;
            for (size_t channel = 0; channel < kColumnCount; ++channel) {
                ChannelRecord& now = panelState.m_channels[0][channel];
                ChannelRecord& shown = panelState.m_channelsShown[0][channel];
                now.intensity = static_cast<uint16_t>(base + 100 * channel);
                shown.intensity = static_cast<uint16_t>(now.intensity + 1);
                shown.status = now.status ^ ChannelStatus::LedOn;
                SetChannelName(shown, QStringLiteral("shown"));
            }
            panelState.m_unitStatusShown[0] = panelState.m_unitStatus[0] ^ UnitStatus::LedOn;
            panel.Window().Unit().SetPollCountdown(0);
        },
        [&] {
            panel.Window().OnTimer();
            if (written) {
                WritePendingSettings();
            }
        });
    if (!written) {
        WritePendingSettings();
    }
    for (size_t channel = 0; channel < kColumnCount; ++channel) {
        const ChannelRecord& now = panelState.m_channels[0][channel];
        const ChannelRecord& shown = panelState.m_channelsShown[0][channel];
        if (shown.intensity != now.intensity || shown.status != now.status ||
            ChannelNameText(shown) != ChannelNameText(now)) {
            state.SkipWithError("the tick did not take over every change");
        }
    }
}

void UnitRead_ReadUnit(benchmark::State& state) {
    ConnectedPanel& panel = ThePanel();
    bench::Measure(state, [&] { panel.Window().Unit().ReadUnit(); });
}

}  // namespace

BENCHMARK(PollTick_NothingDue)->Name("PollTick/NothingDue");
BENCHMARK(PollTick_StatusReadNoChange)->Name("PollTick/StatusReadNoChange");
BENCHMARK_CAPTURE(EveryChannelChanged, drawn, false)->Name("PollTick/EveryChannelChanged");
BENCHMARK_CAPTURE(EveryChannelChanged, written, true)
    ->Name("PollTick/EveryChannelChangedAndWritten");
BENCHMARK(UnitRead_ReadUnit)->Name("UnitRead/ReadUnit");

// The panel (a window once shown) goes before the application.
int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv, [] { PanelHolder().reset(); });
}
