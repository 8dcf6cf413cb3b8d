// The unit.changed notices: each change of what a status report holds is told once, with the
// channels it concerns, however often the panel reports it while no page shows it.
#include <gtest/gtest.h>

#include <QJsonArray>

#include "scripting/ChangeNotices.h"

namespace {

// The flags are set after InitialiseValues so that it cannot overwrite them.
PanelState SomeUnit() {
    PanelState state;
    state.InitialiseValues();
    for (ChannelRecord& record : state.m_channels[0]) {
        record.status = ChannelStatus::ModulePresent | ChannelStatus::Available;
    }
    state.m_unitStatus[0] = UnitStatus::LightGuide;
    return state;
}

TEST(ChangeNotices, TellEachChangeOnce) {
    PanelState state = SomeUnit();
    ChangeNotices notices;
    EXPECT_FALSE(notices.Take(state)) << "the first status is the starting point";
    EXPECT_FALSE(notices.Take(state));

    // Two channels change between two calls, and one notice names both; the unit's own status is
    // untouched, so "unit" stays false.
    state.Channel(3).status |= ChannelStatus::LedOn;
    state.Channel(5).intensity = 250;
    const std::optional<QJsonObject> first = notices.Take(state);
    ASSERT_TRUE(first);
    EXPECT_EQ((*first)["changed"].toObject(),
              (QJsonObject{{"leds", QJsonArray{3, 5}}, {"unit", false}}));
    // The record holds tenths: 250 is told as 25.0.
    EXPECT_EQ((*first)["status"]["leds"][5]["intensity"], 25.0);
    EXPECT_FALSE(notices.Take(state)) << "reported again by the poll, told once";

    // LightGuide is repeated so that KnobLocked is the only bit that differs from the last call.
    state.m_unitStatus[0] = UnitStatus::LightGuide | UnitStatus::KnobLocked;
    const std::optional<QJsonObject> second = notices.Take(state);
    ASSERT_TRUE(second);
    EXPECT_EQ((*second)["changed"].toObject(),
              (QJsonObject{{"leds", QJsonArray{}}, {"unit", true}}));
    EXPECT_EQ((*second)["status"]["knobLocked"], true);
}

TEST(ChangeNotices, AnAlarmRaisedAndCleared) {
    PanelState state = SomeUnit();
    ChangeNotices notices;
    // Sets the starting point. Without this call the raised alarm would itself be the starting
    // point and the next Take would return nothing.
    notices.Take(state);
    state.Channel(1).status |= ChannelStatus::CurrentAlarm;
    ASSERT_TRUE(notices.Take(state));
    state.Channel(1).status &= static_cast<uint16_t>(~ChannelStatus::CurrentAlarm);
    const std::optional<QJsonObject> cleared = notices.Take(state);
    ASSERT_TRUE(cleared);
    // The key must be there with an empty array; a missing key would read as undefined and not
    // compare equal.
    EXPECT_EQ((*cleared)["status"]["leds"][1]["alarms"], QJsonArray());
}

}  // namespace
