// The grouping page's actions, clicked on a panel connected to a recording unit: the group
// each control leaves, the four rows handed to the unit, and the on/off switch that only the
// closing panel hands to the unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "model/PageNumber.h"
#include "tests/app/SurfaceCheck.h"
#include "tests/app/WideColumnPoints.h"

namespace {

using mainpage::Calls;
using mainpage::DialogScript;
using mainpage::MainPageHarness;
using widepages::Control;
using widepages::PanelPoint;

// Column k shows channel 5 - k (channel numbers 6 - k).
class GroupingPanel {
public:
    // The group table goes into the state before the page is shown, so the page opens on it, and
    // the recorded calls are cleared last. What Sent() returns later thus comes from the test's
    // own clicks. Entry k of groups belongs to channel number k + 1.
    explicit GroupingPanel(int column, std::array<uint8_t, 6> groups) : m_column(column) {
        page.panel->State().m_channelGroup = groups;
        widepages::Show(page, PageId::Grouping(column));
        page.h.unit.ClearCalls();
    }
    PanelState& State() { return page.panel->State(); }
    uint8_t Group() { return State().m_channelGroup[State().ChannelAt(m_column)]; }
    void Click(Control control) { page.Click(PanelPoint(control, m_column)); }
    // Filters a copy of the recorded calls down to the two grouping commands, so DeviceActive and
    // whatever else closing the panel sends do not count. The order is kept, so back() is the last
    // grouping command sent.
    Calls SetGroupingCalls() {
        Calls calls = page.Sent();
        std::erase_if(calls, [](const std::string& call) {
            return CallName(call) != "SetGrouping" && CallName(call) != "SetGroupingEnabled";
        });
        return calls;
    }

    MainPageHarness page;

private:
    int m_column;
};

// The calls of one complete send: a single DeviceActive question, then groups 1 to 4 in that
// order, empty ones included. A row lists channel numbers, not indexes, in rising order, packed to
// the front and padded with 0 to six places: channels 1, 3 and 4 give 1,3,4,0,0,0.
Calls Rows(const char* group1, const char* group2, const char* group3, const char* group4) {
    return {"DeviceActive(0)", std::string("SetGrouping(0,1,4)[") + group1 + "]",
            std::string("SetGrouping(0,2,4)[") + group2 + "]",
            std::string("SetGrouping(0,3,4)[") + group3 + "]",
            std::string("SetGrouping(0,4,4)[") + group4 + "]"};
}
constexpr const char* kNone = "0,0,0,0,0,0";

TEST(GroupRows, ChannelsOneThreeFourInGroupTwoAndSixInGroupOne) {
    // Channel 6 (column 0) joins group 1 by its up arrow.
    GroupingPanel grouping(0, {2, 0, 2, 2, 0, 0});
    grouping.Click(Control::FirstUp);
    EXPECT_EQ(grouping.page.Sent(), Rows("6,0,0,0,0,0", "1,3,4,0,0,0", kNone, kNone));
    EXPECT_EQ(
        grouping.State().m_groupMembers,
        (std::array<std::array<uint8_t, 6>, 4>{{{6, 0, 0, 0, 0, 0}, {1, 3, 4, 0, 0, 0}, {}, {}}}));
}

TEST(GroupRows, AGroupOfFiveGoesWholeIntoItsRow) {
    // Channel 4 (column 2) typed into group 3, which then holds five channels.
    GroupingPanel grouping(2, {3, 3, 3, 0, 3, 1});
    // The dialog opens during the click, so its script has to be queued first. The entry turns the
    // table into {3, 3, 3, 3, 3, 1}: row 3 takes channels 1 to 5 and one zero, row 1 keeps channel
    // 6.
    grouping.page.scripts.push_back(DialogScript{QStringLiteral("3")});
    grouping.Click(Control::FirstBox);
    EXPECT_EQ(grouping.page.Sent(), Rows("6,0,0,0,0,0", kNone, "1,2,3,4,5,0", kNone));
}

TEST(GroupRows, AllSixInOneGroupFillTheRow) {
    GroupingPanel grouping(5, {4, 4, 4, 4, 4, 4});
    grouping.Click(Control::FirstUp);  // channel 1 stays in group 4: nothing sent
    EXPECT_EQ(grouping.page.Sent(), Calls{});
    // Down moves channel 1 to group 3 and up brings it back to 4. Group 4 is the last row of a
    // send, so back() is the full row that follows the second click.
    grouping.Click(Control::FirstDown);
    grouping.Click(Control::FirstUp);
    EXPECT_EQ(grouping.SetGroupingCalls().back(), "SetGrouping(0,4,4)[1,2,3,4,5,6]");
}

// ---- Each control ----------------------------------------------------------------------------
// Column 2 shows channel 4; the others: channel 1 in group 1, 3 in group 2, 6 in group 4.

std::array<uint8_t, 6> GroupsWithChannel4In(uint8_t group) {
    return {1, 0, 2, group, 0, 4};
}

// The default branch stands for group 4, where channel 4 goes ahead of 6 because rows are in
// channel order. Group 0 has no row of its own: an ungrouped channel is simply missing from all
// four.
Calls RowsWithChannel4In(uint8_t group) {
    switch (group) {
        case 0:
            return Rows("1,0,0,0,0,0", "3,0,0,0,0,0", kNone, "6,0,0,0,0,0");
        case 1:
            return Rows("1,4,0,0,0,0", "3,0,0,0,0,0", kNone, "6,0,0,0,0,0");
        case 2:
            return Rows("1,0,0,0,0,0", "3,4,0,0,0,0", kNone, "6,0,0,0,0,0");
        case 3:
            return Rows("1,0,0,0,0,0", "3,0,0,0,0,0", "4,0,0,0,0,0", "6,0,0,0,0,0");
        default:
            return Rows("1,0,0,0,0,0", "3,0,0,0,0,0", kNone, "4,6,0,0,0,0");
    }
}

// before and after are groups of channel 4, with 0 for none. sent is a field of its own because it
// does not follow from a change of group: clear_0_sends and cancelled_sends_the_old_group leave
// the group as it was and still send.
struct GroupCase {
    const char* name;
    uint8_t before;
    Control control;
    std::optional<QString> typed;  // for the box; nothing: the entry is cancelled
    uint8_t after;
    bool sent;
};

void PrintTo(const GroupCase& c, std::ostream* out) {
    *out << c.name;
}

class GroupControls : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupControls, KeepZeroToFourAndSendAllFourRows) {
    const GroupCase& c = GetParam();
    GroupingPanel grouping(2, GroupsWithChannel4In(c.before));
    // Only the box opens a dialog, so only then is a script queued. Without a typed text the
    // dialog is left by Cancel.
    if (c.control == Control::FirstBox) {
        grouping.page.scripts.push_back(c.typed ? DialogScript{c.typed, "ok"}
                                                : DialogScript{std::nullopt, "cancel"});
    }

    grouping.Click(c.control);

    EXPECT_EQ(grouping.Group(), c.after);
    // Calls{} is strict: where no rows are due, the unit is not even asked whether it is active.
    EXPECT_EQ(grouping.page.Sent(), c.sent ? RowsWithChannel4In(c.after) : Calls{});
    // Groups are recorded nowhere.
    EXPECT_TRUE(TemporarySettings::StoredEntries().isEmpty());
    EXPECT_EQ(grouping.State().m_page, PageId::Grouping(2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupControls,
    testing::Values(
        GroupCase{"up_0_is_1", 0, Control::FirstUp, {}, 1, true},
        GroupCase{"up_3_is_4", 3, Control::FirstUp, {}, 4, true},
        GroupCase{"up_4_stays", 4, Control::FirstUp, {}, 4, false},
        GroupCase{"down_4_is_3", 4, Control::FirstDown, {}, 3, true},
        GroupCase{"down_1_is_0", 1, Control::FirstDown, {}, 0, true},
        GroupCase{"down_0_stays", 0, Control::FirstDown, {}, 0, false},
        GroupCase{"clear_2", 2, Control::Clear, {}, 0, true},
        // an ungrouped channel still sends the rows
        GroupCase{"clear_0_sends", 0, Control::Clear, {}, 0, true},
        GroupCase{"typed_0_leaves_the_group", 2, Control::FirstBox, QStringLiteral("0"), 0, true},
        GroupCase{"typed_4", 0, Control::FirstBox, QStringLiteral("4"), 4, true},
        GroupCase{"typed_5_changes_nothing", 2, Control::FirstBox, QStringLiteral("5"), 2, false},
        // never the low 16 bits of a larger number (65537 would be 1, 65536 would be 0)
        GroupCase{"typed_65537_changes_nothing", 2, Control::FirstBox, QStringLiteral("65537"), 2,
                  false},
        GroupCase{"typed_65536_changes_nothing", 2, Control::FirstBox, QStringLiteral("65536"), 2,
                  false},
        GroupCase{"cancelled_sends_the_old_group", 3, Control::FirstBox, std::nullopt, 3, true}),
    [](const testing::TestParamInfo<GroupCase>& param) { return std::string(param.param.name); });

// With the unit detached the group goes from 1 to 2, to 0 and then to 3, all in the panel's table.
// Each of the three actions asks DeviceActive once and stops there.
TEST(GroupControlsWithoutUnit, ChangeThePanelsTableButSendNothing) {
    GroupingPanel grouping(2, GroupsWithChannel4In(1));
    grouping.page.h.unit.Detach(0);
    grouping.Click(Control::FirstUp);
    grouping.Click(Control::Clear);
    grouping.page.scripts.push_back(DialogScript{QStringLiteral("3")});
    grouping.Click(Control::FirstBox);
    EXPECT_EQ(grouping.Group(), 3);
    EXPECT_EQ(grouping.page.Sent(), Calls(3, "DeviceActive(0)"));
}

TEST(GroupControls, AnUnavailableChannelIsGroupedLikeAnyOther) {
    GroupingPanel grouping(2, GroupsWithChannel4In(0));
    // Channel(3) is channel number 4, shown in column 2. With its status at 0 the group still goes
    // from 0 to 1 and out to the unit.
    grouping.State().Channel(3).status = 0;
    grouping.Click(Control::FirstUp);
    EXPECT_EQ(grouping.page.Sent(), RowsWithChannel4In(1));
}

// ---- The on/off switch -----------------------------------------------------------------------

surface::Expected SwitchShowing(uint16_t picture) {
    return {picture, QRect(805, 98, 150, 67), {}, {}};  // the window ends at x 955
}

// A press only draws the picture of the coming state, here 174 for on; m_groupingEnabled changes
// at the release. From then on picture and state agree, and a second click takes both back to 173
// and 0.
TEST(GroupingSwitch, ShowsTheStateItIsAboutToTakeWhenPressedAndFlipsOnRelease) {
    GroupingPanel grouping(0, {});
    const surface::SurfaceCheck check(*grouping.page.panel);
    PageDispatcher& dispatcher = grouping.page.panel->Dispatcher();
    ASSERT_TRUE(check.Shows(SwitchShowing(173)));

    dispatcher.OnLButtonDown(widepages::kGroupingSwitchPoint.x(),
                             widepages::kGroupingSwitchPoint.y());
    EXPECT_TRUE(check.Shows(SwitchShowing(174)));
    EXPECT_EQ(grouping.State().m_groupingEnabled, 0);
    dispatcher.OnLButtonUp();
    EXPECT_TRUE(check.Shows(SwitchShowing(174)));
    EXPECT_EQ(grouping.State().m_groupingEnabled, 1);

    grouping.page.Click(widepages::kGroupingSwitchPoint);
    EXPECT_TRUE(check.Shows(SwitchShowing(173)));
    EXPECT_EQ(grouping.State().m_groupingEnabled, 0);
    EXPECT_EQ(grouping.page.Sent(), Calls{});
}

// Each count gets a new panel, because closing ends it. The first expectation shows that flipping
// alone sends nothing. Three flips go on, off, on and end in SetGroupingEnabled(0,1) at the close;
// after an even count the switch is off and closing sends no grouping call, not even one with 0.
TEST(GroupingSwitch, ReachesTheUnitOnlyWhenThePanelClosesWithItOn) {
    for (const int flips : {0, 1, 2, 3}) {
        GroupingPanel grouping(3, {});
        for (int flip = 0; flip < flips; ++flip) {
            grouping.page.Click(widepages::kGroupingSwitchPoint);
        }
        EXPECT_EQ(grouping.SetGroupingCalls(), Calls{}) << flips;
        grouping.page.panel->RequestClose();
        EXPECT_EQ(grouping.SetGroupingCalls(),
                  flips % 2 == 1 ? Calls{"SetGroupingEnabled(0,1)"} : Calls{})
            << flips;
    }
}

}  // namespace
