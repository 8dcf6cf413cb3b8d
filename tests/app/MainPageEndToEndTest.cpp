// The whole panel against the simulated unit library: switch an LED on, step its intensity,
// rename it, and find the unit following; a second start shows the stored name and intensity.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "model/ChannelName.h"
#include "screens/IntensitySteps.h"
#include "tests/app/SimulatedPanel.h"
#include "tests/support/TemporarySettings.h"
#include "ui/CMainSliderCtrl.h"

namespace {

using simulated::WaitFor;

// The simulated unit's 435 nm module sits in channel 4.
constexpr int kChannel = 4;

// The unit's channel as `nb800-sim show --json` reports it.
QJsonObject SimChannel(simulated::SimulatedUnit& unit, int channel) {
    return unit.Unit()[QStringLiteral("channels")][channel].toObject();
}

// One run of the panel, its channel of interest and the column showing it.
class PanelRun : public simulated::PanelRun {
public:
    void Click(int column, int xInColumn, int y) {
        simulated::PanelRun::Click(QPoint(3 + 156 * column + xInColumn, y));
    }
    ChannelRecord& Record() { return panel->State().Channel(kChannel); }
    int Column() const { return panel->State().ColumnOf(kChannel); }
};

TEST(MainPageEndToEnd, SwitchStepAndRenameReachTheUnitAndSurviveARestart) {
    TemporarySettings settings;
    simulated::SimulatedUnit unit;
    uint16_t stepped = 0;
    {
        PanelRun run;
        ASSERT_TRUE(run.MainPageShown());
        const QJsonObject before = SimChannel(unit, kChannel);
        ASSERT_FALSE(before[QStringLiteral("on")].toBool());
        const int column = run.Column();

        // The on/off switch: the unit switches, and the next status read shows it.
        run.Click(column, 78, 313);
        ASSERT_TRUE(WaitFor([&] { return (run.Record().status & ChannelStatus::LedOn) != 0; }));
        EXPECT_TRUE(SimChannel(unit, kChannel)[QStringLiteral("on")].toBool());

        // The up arrow: one step, sent at once.
        const uint16_t current = run.Record().intensity;
        stepped = IntensityAfterUpArrow(current, run.Record().minIntensity);
        ASSERT_NE(stepped, current);
        run.Click(column, 46, 178);
        EXPECT_EQ(run.Record().intensity, stepped);
        EXPECT_EQ(SimChannel(unit, kChannel)[QStringLiteral("intensity")].toInt(), stepped);

        // The name field, with the name dialog answered.
        run.typed.push_back(QStringLiteral("Violet"));
        run.Click(column, 78, 55);
        EXPECT_EQ(ChannelNameText(run.Record()), QStringLiteral("Violet"));

        // Away from the main page the unit's knob changes the intensity without it being
        // stored, so the next start has to bring the stored value back.
        QTest::mouseClick(run.panel.get(), Qt::LeftButton, Qt::NoModifier, QPoint(714, 384));
        ASSERT_EQ(run.panel->State().m_page, PageId::Maintenance());
        unit.Tool({QStringLiteral("intensity"), QString::number(kChannel), QStringLiteral("777")});
        ASSERT_TRUE(WaitFor([&] { return run.Record().intensity == 777; }));

        run.panel->RequestClose();
        EXPECT_TRUE(run.panel->HasEnded());
    }
    {
        PanelRun second;
        ASSERT_TRUE(second.MainPageShown());
        EXPECT_EQ(ChannelNameText(second.Record()), QStringLiteral("Violet"));
        EXPECT_EQ(second.Record().intensity, stepped);
        EXPECT_EQ(SimChannel(unit, kChannel)[QStringLiteral("intensity")].toInt(), stepped);
        EXPECT_EQ(second.panel->Sliders().Slider(second.Column())->value(), 1000 - stepped);
    }
}

}  // namespace
