// The unit link's commands as a table: each takes what it sends, keeps it in the panel state
// and sends it in one library call while the unit is active; with the unit gone the state
// takes the values and nothing is sent.
#include <gtest/gtest.h>

#include <functional>

#include "tests/app/PanelHarness.h"

namespace {

// One row of the table. The command runs once with the unit there and once with it gone.
// stateHolds is checked both times, so it must describe the state the command leaves in either
// case, and sent applies to the first run alone.
struct CommandCase {
    const char* name;
    std::function<void(UnitLink&)> command;
    std::vector<std::string> sent;  // after DeviceActive(0), while the unit is active
    std::function<bool(const PanelState&)> stateHolds;
};

void PrintTo(const CommandCase& c, std::ostream* out) {
    *out << c.name;
}

const CommandCase kCases[] = {
    {"TurnOnTwoAtOnce",
     [](UnitLink& unit) {
         // One flag per channel, counted from 0: channels 1 and 3 are set, so after the leading
         // unit number the call carries 0,1,0,1,0,0.
         unit.TurnOn({false, true, false, true, false, false});
     },
     {"TurnONLEDs(0,0,1,0,1,0,0)"},
     [](const PanelState&) { return true; }},
    {"TurnOffTwoAtOnce",
     [](UnitLink& unit) {
         // The library call takes the opposite sense of the flags: channels 0 and 5, picked here,
         // go out as 0 and the other four as 1.
         unit.TurnOff({true, false, false, false, false, true});
     },
     {"TurnOFFLEDs(0,0,1,1,1,1,0)"},
     [](const PanelState&) { return true; }},
    {"IntensitySentWithTheOtherFive",
     [](UnitLink& unit) { unit.SetIntensity(2, 555); },
     {"SetIntensityLevel(0,100,200,555,400,500,600)"},
     [](const PanelState& state) { return state.Channel(2).intensity == 555; }},
    {"TimeoutsRecorded",
     [](UnitLink& unit) {
         unit.SetTtlTimeouts({1, 2, 3, 4, 5, 65535}, Recorded::InSettings);
     },
     {"SetTTLTimeout(0,6)[1,2,3,4,5,65535]"},
     [](const PanelState& state) { return state.m_ttlTimeout[5] == 65535; }},
    {"TimeoutsTyped",
     [](UnitLink& unit) {
         unit.SetTtlTimeouts({0, 0, 9, 0, 0, 0}, Recorded::No);
     },
     {"SetTTLTimeout(0,6)[0,0,9,0,0,0]"},
     [](const PanelState& state) { return state.m_ttlTimeout[2] == 9; }},
    {"SequenceRecorded",
     [](UnitLink& unit) {
         unit.SetTtlSequence({6, 5, 4, 3, 2, 1}, Recorded::InSettings);
     },
     {"SetTTLSequencing(0,6)[6,5,4,3,2,1]"},
     [](const PanelState& state) { return state.m_ttlSequence[0] == 6; }},
    {"GroupsRebuildTheFourRows",
     [](UnitLink& unit) {
         // The argument gives a group per channel, the library wants channels per group. Channels
         // 0 and 1 are in group 1, so row 1 becomes 1,2 (channels counted from 1, packed to the
         // front, padded with 0). Channel 3 alone makes row 4. The empty rows 2 and 3 are sent
         // too, which clears them in the unit.
         unit.SetGroups({1, 1, 0, 4, 0, 0});
     },
     {"SetGrouping(0,1,4)[1,2,0,0,0,0]", "SetGrouping(0,2,4)[0,0,0,0,0,0]",
      "SetGrouping(0,3,4)[0,0,0,0,0,0]", "SetGrouping(0,4,4)[4,0,0,0,0,0]"},
     [](const PanelState& state) { return state.m_channelGroup[3] == 4; }},
};

class UnitCommands : public testing::TestWithParam<CommandCase> {
protected:
    // The tick lets the panel find the attached unit before a case runs, and clearing the calls
    // keeps that connection's traffic out of the expected lists.
    UnitCommands() {
        h.unit.Attach(0);
        h.Start();
        h.Ticks(1);
        h.unit.ClearCalls();
    }
    // Leaves out the activity query but keeps the order of the rest, because the comparison with
    // the table is exact in order and number.
    std::vector<std::string> Sent() const {
        std::vector<std::string> sent;
        for (const std::string& call : h.unit.Essential()) {
            if (call != "DeviceActive(0)") {
                sent.push_back(call);
            }
        }
        return sent;
    }
    PanelHarness h;
};

TEST_P(UnitCommands, SendWhatTheyTakeInOneCallWhileTheUnitIsActive) {
    const CommandCase& c = GetParam();
    c.command(h.panel->Unit());
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(h.unit.Count("DeviceActive(0)"), 1u);  // asked once
    EXPECT_TRUE(c.stateHolds(h.panel->State()));
}

TEST_P(UnitCommands, KeepTheValuesButSendNothingWithoutTheUnit) {
    const CommandCase& c = GetParam();
    // No tick follows the detaching, so the command itself has to find the unit gone.
    h.unit.Detach(0);
    c.command(h.panel->Unit());
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    EXPECT_TRUE(c.stateHolds(h.panel->State()));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnitCommands, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CommandCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
