// The whole panel against the simulated unit library: a user sets a trigger sequence and
// time-outs, groups the LEDs (five of them in one group) and switches grouping on; the unit
// follows every change, keeps it when the panel is started again, and gets the grouping switch
// only from the closing panel.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <vector>

#include "model/PageNumber.h"
#include "tests/app/SimulatedPanel.h"
#include "tests/app/WideColumnPoints.h"
#include "tests/support/TemporarySettings.h"
#include "ui/SkinPictures.h"

namespace {

using simulated::PanelRun;
using simulated::SimulatedUnit;
using widepages::Control;
using widepages::PanelPoint;

using Numbers = std::vector<int>;
using Groups = std::vector<Numbers>;

Numbers NumbersOf(const QJsonValue& value) {
    Numbers numbers;
    for (const QJsonValue& number : value.toArray()) {
        numbers.push_back(number.toInt());
    }
    return numbers;
}

Numbers Sequence(SimulatedUnit& unit) {
    return NumbersOf(unit.Unit()[QStringLiteral("ttlSequence")]);
}
Numbers Timeouts(SimulatedUnit& unit) {
    return NumbersOf(unit.Unit()[QStringLiteral("ttlTimeouts")]);
}
Groups GroupsOf(SimulatedUnit& unit) {
    Groups groups;
    for (const QJsonValue& row : unit.Unit()[QStringLiteral("groups")].toArray()) {
        groups.push_back(NumbersOf(row));
    }
    return groups;
}
bool GroupingOn(SimulatedUnit& unit) {
    return unit.Unit()[QStringLiteral("grouping")].toBool();
}

// The trigger or grouping page with the column of `channel` selected, opened by its header.
void Select(PanelRun& run, int channel) {
    const PanelState& state = run.panel->State();
    const int column = state.ColumnOf(channel);
    run.Click(widepages::HeaderPoint(column, state.m_page.column));
    ASSERT_EQ(state.m_page.column, column);
}
QPoint At(PanelRun& run, Control control) {
    return PanelPoint(control, run.panel->State().m_page.column);
}

bool SwitchShows(PanelRun& run, uint16_t picture) {
    const QImage shown = run.panel->Drawing().WindowSurface().Image().copy(805, 98, 150, 67);
    return shown.convertToFormat(QImage::Format_RGB32) ==
           SkinPictures::Get(SkinPicture{picture}, 1.0)
               .copy(0, 0, 150, 67)
               .convertToFormat(QImage::Format_RGB32);
}

TEST(TriggerAndGroupingEndToEnd, TheUnitFollowsEveryEditAndKeepsItAcrossARestart) {
    TemporarySettings settings;
    SimulatedUnit unit;
    {
        PanelRun run;
        ASSERT_TRUE(run.MainPageShown());
        ASSERT_EQ(run.panel->State().m_softwareVersion[0][0], 142);
        ASSERT_EQ(Sequence(unit), Numbers(6, 0));

        run.Click(mainpage::kTriggerPoint);
        ASSERT_EQ(run.panel->State().m_page, PageId::Trigger(0));

        // Channel 2: second in the sequence, a 45-minute time-out typed after two steps up.
        Select(run, 2);
        run.Click(At(run, Control::SecondUp));
        run.Click(At(run, Control::SecondUp));
        run.Click(At(run, Control::FirstUp));
        run.Click(At(run, Control::FirstUp));
        EXPECT_EQ(Timeouts(unit), (Numbers{0, 0, 6, 0, 0, 0}));
        run.Enter(At(run, Control::FirstBox), QStringLiteral("45"));
        EXPECT_EQ(Sequence(unit), (Numbers{0, 0, 2, 0, 0, 0}));
        EXPECT_EQ(Timeouts(unit), (Numbers{0, 0, 45, 0, 0, 0}));

        // Channel 5: typed in first, then taken out again; a 5-minute time-out switched off
        // (the unit's firmware takes 0 as no time-out).
        Select(run, 5);
        run.Enter(At(run, Control::SecondBox), QStringLiteral("1"));
        run.Click(At(run, Control::FirstUp));
        EXPECT_EQ(Sequence(unit), (Numbers{0, 0, 2, 0, 0, 1}));
        EXPECT_EQ(Timeouts(unit), (Numbers{0, 0, 45, 0, 0, 5}));
        run.Click(At(run, Control::FirstDown));
        run.Click(At(run, Control::Clear));
        EXPECT_EQ(Timeouts(unit), (Numbers{0, 0, 45, 0, 0, 0}));
        // Channel 0: first.
        Select(run, 0);
        run.Click(At(run, Control::SecondUp));
        EXPECT_EQ(Sequence(unit), (Numbers{1, 0, 2, 0, 0, 0}));

        // Grouping: channels 1 to 5 in group 2 by the arrows and the box, channel 6 in group 1.
        run.Click(widepages::kOtherPagePoint);
        ASSERT_EQ(run.panel->State().m_page.kind, PageKind::Grouping);
        for (const int channel : {0, 1, 2}) {
            Select(run, channel);
            run.Click(At(run, Control::FirstUp));
            run.Click(At(run, Control::FirstUp));
        }
        for (const int channel : {3, 4}) {
            Select(run, channel);
            run.Enter(At(run, Control::FirstBox), QStringLiteral("2"));
        }
        Select(run, 5);
        run.Click(At(run, Control::FirstUp));
        EXPECT_EQ(GroupsOf(unit), (Groups{{6}, {1, 2, 3, 4, 5}, {}, {}}));

        // The switch: on in the panel only, while it runs.
        ASSERT_TRUE(SwitchShows(run, 173));
        run.Click(widepages::kGroupingSwitchPoint);
        EXPECT_TRUE(SwitchShows(run, 174));
        EXPECT_EQ(run.panel->State().m_groupingEnabled, 1);
        EXPECT_FALSE(GroupingOn(unit));

        run.panel->RequestClose();
        ASSERT_TRUE(run.panel->HasEnded());
    }
    {
        PanelRun second;
        ASSERT_TRUE(second.MainPageShown());
        // Read at connection: the tables as left, and grouping on, as the closing panel
        // handed it to the unit; the panel switches it off in the unit while it runs.
        const PanelState& state = second.panel->State();
        EXPECT_EQ(state.m_ttlSequence, (std::array<uint8_t, 6>{1, 0, 2, 0, 0, 0}));
        EXPECT_EQ(state.m_ttlTimeout, (std::array<uint16_t, 6>{0, 0, 45, 0, 0, 0}));
        EXPECT_EQ(state.m_channelGroup, (std::array<uint8_t, 6>{2, 2, 2, 2, 2, 1}));
        EXPECT_EQ(state.m_groupingEnabled, 1);
        EXPECT_FALSE(GroupingOn(unit));
        EXPECT_EQ(GroupsOf(unit), (Groups{{6}, {1, 2, 3, 4, 5}, {}, {}}));

        second.Click(mainpage::kGroupingPoint);
        EXPECT_TRUE(SwitchShows(second, 174));
        // Switched off, nothing goes to the unit, now or when the panel closes.
        second.Click(widepages::kGroupingSwitchPoint);
        EXPECT_TRUE(SwitchShows(second, 173));
        second.panel->RequestClose();
        ASSERT_TRUE(second.panel->HasEnded());
    }
    {
        PanelRun third;
        ASSERT_TRUE(third.MainPageShown());
        EXPECT_EQ(third.panel->State().m_groupingEnabled, 0);
        EXPECT_FALSE(GroupingOn(unit));
        EXPECT_EQ(Sequence(unit), (Numbers{1, 0, 2, 0, 0, 0}));
        EXPECT_EQ(third.panel->State().m_channelGroup, (std::array<uint8_t, 6>{2, 2, 2, 2, 2, 1}));
    }
}

}  // namespace
