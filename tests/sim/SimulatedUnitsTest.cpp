/*
 * Checks the rules by which the simulated units change state: which LEDs may be on, which status
 * bits follow from other state, and which input is refused. The fixture holds units built from the
 * default scenario; tests change them through SimulatedUnits and read the result from the unit
 * itself or from UnitStatusBits. Calls modelled on the library answer with a bool, while the calls
 * that alter the simulation answer with an error text that is empty on success.
 */
#include "sim/SimulatedUnits.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/ChannelRecord.h"
#include "sim/DefaultUnit.h"
#include "sim/Scenario.h"

namespace nb800sim {
namespace {

constexpr ChannelFlags kNone = {0, 0, 0, 0, 0, 0};
// For TurnOff, where 1 leaves a channel alone. In TurnOn the same flags would ask for all six
// channels, and there 0 is the value that leaves.
constexpr ChannelFlags kLeaveAll = {1, 1, 1, 1, 1, 1};

class SimulatedUnitsTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no state carries over from one test to the
    // next.
    SimulatedUnits units{DefaultScenario()};
    // Hands out the live unit: a write through it skips the checks and follow-up actions of the
    // SimulatedUnits calls.
    SimUnit& Unit0() { return *units.Unit(0); }
    SimChannel& Channel(int c) { return Unit0().channels[static_cast<std::size_t>(c)]; }
    bool IsOn(int c) { return Channel(c).on; }
};

struct SwitchCase {
    const char* name;
    std::function<void(SimUnit&)> prepare;  // acts on channel 2 or the unit
    bool switchesOn;
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.name;
}

class SwitchOnRules : public SimulatedUnitsTest,
                      public ::testing::WithParamInterface<SwitchCase> {};

// TurnOn returns true even when the channel has to stay dark; a refusal shows only in the channel
// and in the LedOn bit. That bit can be compared with the expected result because channel 2 is the
// only one asked for.
TEST_P(SwitchOnRules, ChannelSwitchesOnOnlyWhenTheUnitAllowsIt) {
    GetParam().prepare(Unit0());
    ASSERT_TRUE(units.TurnOn(0, {0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(IsOn(2), GetParam().switchesOn);
    for (int c : {0, 1, 3, 4, 5}) {
        EXPECT_FALSE(IsOn(c)) << "channel " << c << " was not asked to switch on";
    }
    EXPECT_EQ((UnitStatusBits(Unit0()) & UnitStatus::LedOn) != 0, GetParam().switchesOn);
}

// Writes the field directly and replaces all alarm bits of channel 2. The alarm is thus already
// there when TurnOn is called, which leaves the decision to TurnOn.
void SetAlarm(SimUnit& unit, uint8_t bit) {
    unit.channels[2].alarms = bit;
}

// Each refusal has a single cause, so a failing case names the rule that broke. The last case puts
// an alarm on channel 4 and still expects channel 2 to light: alarms block their own channel,
// whereas a missing light guide blocks the channel from the unit's side.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SwitchOnRules,
    ::testing::Values(
        SwitchCase{"allowed", [](SimUnit&) {}, true},
        SwitchCase{"module_absent", [](SimUnit& u) { u.channels[2].present = false; }, false},
        SwitchCase{"not_available", [](SimUnit& u) { u.channels[2].available = false; }, false},
        SwitchCase{"nvm_alarm", [](SimUnit& u) { SetAlarm(u, 0x02); }, false},
        SwitchCase{"adc_alarm", [](SimUnit& u) { SetAlarm(u, 0x04); }, false},
        SwitchCase{"type_mismatch", [](SimUnit& u) { SetAlarm(u, 0x08); }, false},
        SwitchCase{"current_alarm", [](SimUnit& u) { SetAlarm(u, 0x10); }, false},
        SwitchCase{"over_temperature", [](SimUnit& u) { SetAlarm(u, 0x80); }, false},
        SwitchCase{
            "light_guide_out",
            [](SimUnit& u) { u.statusBits &= static_cast<uint16_t>(~UnitStatus::LightGuide); },
            false},
        SwitchCase{"alarm_elsewhere_does_not_matter",
                   [](SimUnit& u) { u.channels[4].alarms = 0x10; }, true}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The flags {1, 0, 1, 1, 0, 1} switch off channels 1 and 4. The two calls after that show the
// neutral value of each direction: all zeros for TurnOn, all ones for TurnOff.
TEST_F(SimulatedUnitsTest, TurnOffFlagsZeroSwitchOffAndOneLeaves) {
    ASSERT_TRUE(units.TurnOn(0, {1, 1, 1, 1, 1, 1}));
    ASSERT_TRUE(units.TurnOff(0, {1, 0, 1, 1, 0, 1}));
    EXPECT_TRUE(IsOn(0));
    EXPECT_FALSE(IsOn(1));
    EXPECT_FALSE(IsOn(4));
    EXPECT_TRUE(IsOn(5));
    ASSERT_TRUE(units.TurnOn(0, kNone));  // 0 = leave
    EXPECT_FALSE(IsOn(1));
    EXPECT_TRUE(IsOn(0));
    ASSERT_TRUE(units.TurnOff(0, kLeaveAll));
    EXPECT_TRUE(IsOn(0));
}

// Three causes hit channels 1, 2 and 3 while channel 0 stays lit as the control. Pulling the light
// guide then darkens every channel, and LedOn goes out together with the LightGuide bit.
TEST_F(SimulatedUnitsTest, WhatForbidsAnLedSwitchesItOffWhenItHappens) {
    ASSERT_TRUE(units.TurnOn(0, {1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(units.ChangeAlarms(0, 1, 0x10, true), "");
    EXPECT_EQ(units.SetModulePresent(0, 2, false), "");
    EXPECT_EQ(units.SetAvailable(0, 3, false), "");
    EXPECT_FALSE(IsOn(1));
    EXPECT_FALSE(IsOn(2));
    EXPECT_FALSE(IsOn(3));
    EXPECT_TRUE(IsOn(0));
    EXPECT_EQ(units.SetLightGuide(0, false), "");
    for (int c = 0; c < kChannels; ++c) {
        EXPECT_FALSE(IsOn(c)) << "channel " << c;
    }
    EXPECT_EQ(UnitStatusBits(Unit0()) & (UnitStatus::LedOn | UnitStatus::LightGuide), 0);
}

// The Alarm bit is worked out on reading: it appears with channel 5's alarm, goes when that is
// cleared, and returns for a unit failure with no channel alarm present.
TEST_F(SimulatedUnitsTest, UnitAlarmBitFollowsChannelAlarmsAndUnitFailures) {
    EXPECT_EQ(UnitStatusBits(Unit0()) & UnitStatus::Alarm, 0);
    ASSERT_EQ(units.ChangeAlarms(0, 5, 0x80, true), "");
    EXPECT_NE(UnitStatusBits(Unit0()) & UnitStatus::Alarm, 0);
    ASSERT_EQ(units.ChangeAlarms(0, 5, 0x80, false), "");
    EXPECT_EQ(UnitStatusBits(Unit0()) & UnitStatus::Alarm, 0);
    ASSERT_EQ(units.ChangeStatusBits(0, UnitStatus::Performance, true), "");
    EXPECT_NE(UnitStatusBits(Unit0()) & UnitStatus::Alarm, 0);
}

// One derived bit in the mask is enough to refuse the whole call: KnobLocked is passed along with
// LedOn, and statusBits stays as it was.
TEST_F(SimulatedUnitsTest, DerivedUnitBitsCannotBeSetDirectly) {
    const uint16_t before = Unit0().statusBits;
    EXPECT_NE(units.ChangeStatusBits(0, UnitStatus::Alarm, true), "");
    EXPECT_NE(units.ChangeStatusBits(0, UnitStatus::LedOn | UnitStatus::KnobLocked, true), "");
    EXPECT_EQ(Unit0().statusBits, before);
}

// Too large a value is no error: the call succeeds and stores 1000 for 1001, 1004 and 65535 alike.
TEST_F(SimulatedUnitsTest, IntensitiesAboveTheRangeAreClampedTo1000) {
    ASSERT_TRUE(units.SetIntensities(0, {0, 999, 1000, 1001, 1004, 65535}));
    const uint16_t expected[] = {0, 999, 1000, 1000, 1000, 1000};
    for (int c = 0; c < kChannels; ++c) {
        EXPECT_EQ(Channel(c).intensity, expected[c]) << "channel " << c;
    }
}

// Numbers run from 0 to 6, so the 7 is refused. The later {5, 5} overwrites two entries and keeps
// the tail 0, 6, 3, 1 of the first sequence, which also proves that the refused call stored
// nothing. An empty sequence is refused.
TEST_F(SimulatedUnitsTest, TtlSequenceTakesOnlyValidNumbersAndOnlyTheGivenLength) {
    const uint8_t full[] = {1, 2, 0, 6, 3, 1};
    ASSERT_TRUE(units.SetTtlSequence(0, full));
    const uint8_t invalid[] = {1, 2, 7, 0, 0, 0};
    EXPECT_FALSE(units.SetTtlSequence(0, invalid));
    const uint8_t shorter[] = {5, 5};
    ASSERT_TRUE(units.SetTtlSequence(0, shorter));
    EXPECT_EQ(Unit0().ttlSequence, (std::array<uint8_t, 6>{5, 5, 0, 6, 3, 1}));
    EXPECT_FALSE(units.SetTtlSequence(0, {}));
}

// Group numbers 1 to 4 map to groups[number - 1]; 0 and 5 are refused. Unlike the TTL sequence, a
// shorter list clears the rest: four members leave {1, 2, 3, 4, 0, 0}. The last check shows that
// the refused calls left group 2 alone.
TEST_F(SimulatedUnitsTest, GroupListIsReplacedUpToItsLengthOrFirstZero) {
    const uint8_t members[] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(units.SetGroup(0, 2, members));
    EXPECT_EQ(Unit0().groups[1], (GroupList{1, 2, 3, 4, 5, 6}));
    ASSERT_TRUE(units.SetGroup(0, 2, std::span(members).first(4)));
    EXPECT_EQ(Unit0().groups[1], (GroupList{1, 2, 3, 4, 0, 0}));
    const uint8_t badMember[] = {1, 7, 0, 0};
    EXPECT_FALSE(units.SetGroup(0, 2, badMember));
    // The 7 would be refused as a member, but reading stops at the 0 before it.
    const uint8_t endedEarly[] = {5, 0, 3, 7};  // nothing after the 0 counts
    ASSERT_TRUE(units.SetGroup(0, 1, endedEarly));
    EXPECT_EQ(Unit0().groups[0], (GroupList{5, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(units.SetGroup(0, 0, members));
    EXPECT_FALSE(units.SetGroup(0, 5, members));
    EXPECT_EQ(Unit0().groups[1], (GroupList{1, 2, 3, 4, 0, 0}));
}

// Each entry is the step in which that channel lights, and 0 keeps it out. {1, 2, 0, 1, 0, 4}
// gives step 1 to channels 0 and 3, step 2 to channel 1 and step 4 to channel 5. Step 3 has no
// channel and is skipped, so the fourth pulse is back at step 1. Each pulse also darkens the step
// before it.
TEST_F(SimulatedUnitsTest, TtlPulseStepsThroughTheSequenceNumbersInUse) {
    const uint8_t sequence[] = {1, 2, 0, 1, 0, 4};
    ASSERT_TRUE(units.SetTtlSequence(0, sequence));
    // Channel 3 shares step 1 with channel 0, so this shows that a pulse obeys the same alarm rule
    // as TurnOn.
    ASSERT_EQ(units.ChangeAlarms(0, 3, 0x04, true), "");  // channel 3 may not light
    const std::array<std::array<bool, 6>, 4> expected = {{
        {true, false, false, false, false, false},  // step 1: channel 0 (3 is in alarm)
        {false, true, false, false, false, false},  // step 2
        {false, false, false, false, false, true},  // step 4 (3 is unused)
        {true, false, false, false, false, false},  // back to step 1
    }};
    for (std::size_t pulse = 0; pulse < expected.size(); ++pulse) {
        ASSERT_EQ(units.TtlPulse(0), "");
        for (int c = 0; c < kChannels; ++c) {
            EXPECT_EQ(IsOn(c), expected[pulse][static_cast<std::size_t>(c)])
                << "pulse " << pulse << " channel " << c;
        }
    }
}

// The pulse reports an error and channel 0 stays on, so a pulse with no steps does not count as a
// step that darkens everything.
TEST_F(SimulatedUnitsTest, TtlPulseWithoutASequenceChangesNothing) {
    ASSERT_TRUE(units.TurnOn(0, {1, 0, 0, 0, 0, 0}));
    EXPECT_NE(units.TtlPulse(0), "");
    EXPECT_TRUE(IsOn(0));
}

// Failures are counted per function name: asking for GetLEDHours uses up none of the two set for
// GetUnitStatus. A count of 0 cancels what is pending, and the misspelt name is refused without
// leaving an entry.
TEST_F(SimulatedUnitsTest, InjectedFailuresAreUsedUpOneCallAtATime) {
    ASSERT_EQ(units.InjectFailures("GetUnitStatus", 2), "");
    EXPECT_FALSE(units.TakeInjectedFailure("GetLEDHours"));
    EXPECT_TRUE(units.TakeInjectedFailure("GetUnitStatus"));
    EXPECT_TRUE(units.TakeInjectedFailure("GetUnitStatus"));
    EXPECT_FALSE(units.TakeInjectedFailure("GetUnitStatus"));
    ASSERT_EQ(units.InjectFailures("Connect", 5), "");
    ASSERT_EQ(units.InjectFailures("Connect", 0), "");
    EXPECT_FALSE(units.TakeInjectedFailure("Connect"));
    EXPECT_NE(units.InjectFailures("GetUnitStatuss", 1), "");
    EXPECT_TRUE(units.PendingFailures().empty());
}

// Attached gives null for an index outside the table as well as for an empty place, so both look
// the same to a caller. Attaching twice, detaching twice and index 10 are errors. Unit 0 goes and
// comes back while unit 3 stays, which makes the final count 2.
TEST_F(SimulatedUnitsTest, AttachingAndDetachingChangeWhatTheLibrarySees) {
    EXPECT_EQ(units.AttachedCount(), 1);
    EXPECT_EQ(units.Attached(255), nullptr);
    EXPECT_EQ(units.Attached(-1), nullptr);
    EXPECT_EQ(units.Attached(1), nullptr);
    ASSERT_EQ(units.AttachUnit(3), "");
    ASSERT_NE(units.Attached(3), nullptr);
    EXPECT_EQ(units.Attached(3)->serial, 1237);
    EXPECT_EQ(units.AttachedCount(), 2);
    EXPECT_NE(units.AttachUnit(3), "");
    EXPECT_NE(units.AttachUnit(10), "");
    ASSERT_EQ(units.DetachUnit(0), "");
    EXPECT_EQ(units.Attached(0), nullptr);
    EXPECT_FALSE(units.Connect(0));
    EXPECT_FALSE(units.TurnOn(0, {1, 1, 1, 1, 1, 1}));
    EXPECT_NE(units.DetachUnit(0), "");
    ASSERT_EQ(units.AttachUnit(0), "");
    EXPECT_TRUE(units.Connect(0));
    EXPECT_EQ(units.AttachedCount(), 2);
}

// The on-rules apply to the starting table too, not just to later calls: both LEDs are marked on,
// but channel 1 carries an alarm and starts dark. The test needs its own table, hence no fixture.
TEST(SimulatedUnitsStart, ScenarioLedsThatMayNotBeOnStartOff) {
    UnitTable table = DefaultScenario();
    table[0]->channels[0].on = true;
    table[0]->channels[1].on = true;
    table[0]->channels[1].alarms = 0x02;
    const SimulatedUnits units(table);
    EXPECT_TRUE(units.Attached(0)->channels[0].on);
    EXPECT_FALSE(units.Attached(0)->channels[1].on);
}

}  // namespace
}  // namespace nb800sim
