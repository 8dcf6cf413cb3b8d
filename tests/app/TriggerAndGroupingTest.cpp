/*
 * Checks how the panel loads, changes and records the trigger and grouping tables of a recording
 * unit attached as device 0. Tests call the panel's Unit() and then compare the calls that reached
 * the device, the tables in State() and the stored settings. Time-out edits record trigger-on
 * values by wavelength, sequence edits record by channel index, and groups are sent but not
 * recorded.
 */
#include <gtest/gtest.h>

#include "tests/app/PanelHarness.h"

namespace {

using Calls = std::vector<std::string>;

class TriggerAndGrouping : public ::testing::Test {
protected:
    // ClearCalls comes last, so the exact call lists in the tests hold nothing from the start or
    // the first tick.
    void SetUp() override {
        h.unit.Attach(0);
        h.Start();
        h.Ticks(1);
        h.unit.ClearCalls();
    }
    QVariant Stored(const char* key) const { return TemporarySettings::Stored(key); }
    PanelHarness h;
};

TEST_F(TriggerAndGrouping, GroupListsBecomeEachChannelsGroupSkippingEntriesThatAreNoChannel) {
    h.unit.groups = {{{1, 2, 0, 4, 4, 4},    // ends at the 0
                      {3, 7, 255, 4, 0, 0},  // 7 and 255 are no channels
                      {6, 6, 6, 6, 6, 6},    // six entries, no terminator
                      {0, 5, 5, 5, 5, 5}}};  // empty
    h.unit.ttlSequence = {1, 0, 2, 0, 3, 0};
    h.unit.ttlTimeout = {0, 5, 10, 0, 0, 60};
    h.panel->Unit().LoadTriggerAndGroupingData();
    EXPECT_EQ(h.unit.calls, Calls({"DeviceActive(0)", "GetGrouping(0,1,6)", "GetGrouping(0,2,6)",
                                   "GetGrouping(0,3,6)", "GetGrouping(0,4,6)",
                                   "GetTTLSequencing(0,6)", "GetTTLTimeout(0,6)"}));
    // Lists hold channel numbers from 1, the result is indexed from 0. Group 1 gives channels 1
    // and 2, group 2 gives 3 and 4, group 3 gives 6. Channel 5 stands only after group 4's leading
    // 0, so it keeps 0, no group.
    EXPECT_EQ(h.panel->State().m_channelGroup, (std::array<uint8_t, 6>{1, 1, 2, 2, 0, 3}));
    EXPECT_EQ(h.panel->State().m_ttlSequence, h.unit.ttlSequence);
    EXPECT_EQ(h.panel->State().m_ttlTimeout, h.unit.ttlTimeout);
}

TEST_F(TriggerAndGrouping, NothingIsReadOrSentOrRecordedWithoutAnActiveUnit) {
    h.unit.Detach(0);
    h.panel->Unit().LoadTriggerAndGroupingData();
    h.panel->Unit().SetTtlTimeouts({1, 2, 3, 4, 5, 6}, Recorded::InSettings);
    h.panel->Unit().SetTtlSequence({1, 0, 0, 0, 0, 0}, Recorded::InSettings);
    h.panel->Unit().SetGroups({1, 2, 3, 4, 0, 0});
    // Each of the four operations asks once whether the unit is active and goes no further with
    // it. SetGroups still changes the panel's own table, as the next check shows.
    EXPECT_EQ(h.unit.calls, Calls(4, "DeviceActive(0)"));
    EXPECT_EQ(h.panel->State().m_channelGroup, (std::array<uint8_t, 6>{1, 2, 3, 4, 0, 0}));
    EXPECT_FALSE(Stored("TriggerData/Delay0").isValid());
}

TEST_F(TriggerAndGrouping, TimeoutsAreSentThenEachChannelsOnValueRecordedByWavelength) {
    for (size_t channel = 0; channel < 6; ++channel) {
        h.panel->State().m_channels[0][channel].triggerOn = static_cast<uint16_t>(10 + channel);
    }
    h.panel->Unit().SetTtlTimeouts({0, 5, 6, 0, 120, 0}, Recorded::InSettings);
    EXPECT_EQ(h.unit.calls, Calls({"DeviceActive(0)", "SetTTLTimeout(0,6)[0,5,6,0,120,0]"}));
    // The key follows the channel's wavelength: channel index 0 is stored under 385 with 10, index
    // 5 under 850 with 15. The time-outs themselves are not what is stored here.
    EXPECT_EQ(Stored("TriggerData/On385").toInt(), 10);
    EXPECT_EQ(Stored("TriggerData/On850").toInt(), 15);
}

TEST_F(TriggerAndGrouping, TriggerOrderIsSentThenRecordedByChannelIndex) {
    h.panel->Unit().SetTtlSequence({2, 0, 1, 0, 0, 3}, Recorded::InSettings);
    EXPECT_EQ(h.unit.calls, Calls({"DeviceActive(0)", "SetTTLSequencing(0,6)[2,0,1,0,0,3]"}));
    EXPECT_EQ(Stored("TriggerData/Delay0").toInt(), 2);
    EXPECT_EQ(Stored("TriggerData/Delay1").toInt(), 0);
    EXPECT_EQ(Stored("TriggerData/Delay5").toInt(), 3);
}

TEST_F(TriggerAndGrouping, GroupsAreRebuiltFromEachChannelsGroupAndSentWithoutRecording) {
    h.panel->State().m_groupMembers = {{{9, 9, 9, 9, 9, 9}, {9, 9, 9, 9, 9, 9}, {}, {}}};  // stale
    h.panel->Unit().SetGroups({2, 0, 2, 4, 1, 9});  // 9 is no group
    // Channel 5 goes to group 1, channels 1 and 3 to group 2, channel 4 to group 4. Channel 6,
    // with 9, joins none. Group 3 is sent though empty, and the old 9s must be gone from the
    // lists.
    EXPECT_EQ(h.unit.calls,
              Calls({"DeviceActive(0)", "SetGrouping(0,1,4)[5,0,0,0,0,0]",
                     "SetGrouping(0,2,4)[1,3,0,0,0,0]", "SetGrouping(0,3,4)[0,0,0,0,0,0]",
                     "SetGrouping(0,4,4)[4,0,0,0,0,0]"}));
    EXPECT_FALSE(TemporarySettings::Text().contains("[TriggerData]"));
}

TEST_F(TriggerAndGrouping, AllChannelsInOneGroupFillItsList) {
    // Six members leave no room for a closing 0, so a full list has to be valid without one.
    h.panel->Unit().SetGroups({3, 3, 3, 3, 3, 3});
    EXPECT_EQ(h.panel->State().m_groupMembers[2], (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
