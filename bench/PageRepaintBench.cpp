// Full repaints of the panel's pages as the window draws them, from a panel state that shows
// six named channels with their values and one alarm of a type A unit, each reported (counter
// "x_copy") as a multiple of one plain opaque copy of a whole 955 x 424 image measured in the
// same run.
// The pictures are the panel's own skin, decoded once as in the running panel.
//
// Run: QT_QPA_PLATFORM=offscreen build/bin/nb800_bench_pages
#include <benchmark/benchmark.h>

#include <QApplication>

#include "app/NB800ControlPanelDlg.h"
#include "bench/CopyMultiple.h"
#include "model/ChannelName.h"
#include "model/PageId.h"

namespace {

class SilentMessages final : public MessageSeam {
public:
    MessageAnswer Show(QWidget*, const QString&, const QString&, MessageButtons,
                       MessageIcon) override {
        return MessageAnswer::Ok;
    }
};

// The window without a device library, its state as after reading a unit.
struct Panel {
    Panel() : window(Environment()) {
        window.CreateChannelSliders();
        window.CreateSkinFonts();
        PanelState& state = window.State();
        state.InitialiseValues();
        const uint16_t wavelengths[] = {385, 470, 550, 635, 435, 740};
        for (int channel = 0; channel < kColumnCount; ++channel) {
            ChannelRecord& record = state.Channel(channel);
            record.status = ChannelStatus::Available | ChannelStatus::ModulePresent;
            record.wavelength = wavelengths[channel];
            record.intensity = static_cast<uint16_t>(150 * channel + 55);
            SetChannelName(record, QStringLiteral("%1nm").arg(wavelengths[channel]));
        }
        state.Channel(1).status |= ChannelStatus::LedOn;
        state.Channel(4).status |= ChannelStatus::OverTemperature;
        state.m_unitIdent[0] = 'A';
        state.m_unitSerial[0] = 1234;
        state.m_softwareVersion[0][0] = 142;
        state.m_unitStatus[0] = UnitStatus::LightGuide | UnitStatus::LedOn;
        state.m_ttlSequence = {1, 2, 0, 3, 0, 0};
        state.m_ttlTimeout = {0, 5, 0, 30, 0, 120};
        state.m_channelGroup = {1, 1, 0, 2, 0, 0};
        state.ComputeDisplayOrder();
    }
    PanelEnvironment Environment() {
        PanelEnvironment environment;
        environment.messages = &messages;
        return environment;
    }
    SilentMessages messages;
    CNB800ControlPanelDlg window;
};

Panel& ThePanel() {
    static Panel panel;
    return panel;
}

void Repaint(benchmark::State& state, PageId page) {
    CNB800ControlPanelDlg& window = ThePanel().window;
    window.State().m_page = page;
    window.Dispatcher().RedrawPage();  // the pictures decoded before measuring
    bench::Measure(state, [&] { window.Dispatcher().RedrawPage(); });
}

}  // namespace

BENCHMARK_CAPTURE(Repaint, MainPage, PageId::Main());
BENCHMARK_CAPTURE(Repaint, TriggerPage, PageId::Trigger(2));
BENCHMARK_CAPTURE(Repaint, GroupingPage, PageId::Grouping(2));
BENCHMARK_CAPTURE(Repaint, AlarmsPage, PageId::Alarms());
BENCHMARK_CAPTURE(Repaint, MaintenancePage, PageId::Maintenance());

int main(int argc, char** argv) {
    return bench::RunBenchmarks(argc, argv);
}
