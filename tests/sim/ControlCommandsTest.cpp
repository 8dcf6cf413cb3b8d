/*
 * Runs control commands against simulated units held in memory, with no socket and no child
 * process. Each test builds its units from DefaultScenario, so no case sees what another one did.
 * Word lists go through RunCommand: the refused ones must leave the state report as it was, and
 * the accepted ones are judged by a predicate that looks at the units afterwards. The last test
 * goes one layer up, through HandleRequestLine, where the words arrive as JSON text and the answer
 * is JSON again.
 */
#include "sim/ControlCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/ChannelRecord.h"
#include "sim/Scenario.h"
#include "sim/StateReport.h"

namespace nb800sim {
namespace {

using Words = std::vector<std::string>;

class BadCommand : public ::testing::TestWithParam<Words> {};

// Comparing the whole report also catches a command that applies its first words before it meets a
// bad one: in alarm 0 set current hot, the word current is good by itself, but it must not take
// effect.
TEST_P(BadCommand, IsRefusedWithAReasonAndChangesNothing) {
    SimulatedUnits units(DefaultScenario());
    const nlohmann::json before = StateReportJson(units);
    const CommandResult result = RunCommand(units, GetParam());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(StateReportJson(units), before);
}

// Many cases sit just past an edge: channel 6 where the last is 5, 256 for a trigger flag, 0x10000
// for a 16-bit status. Others depend on the default state: ttl is refused because no sequence has
// been set, and attach 0 because that unit is attached already.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommand,
    ::testing::Values(
        Words{}, Words{"bogus"}, Words{"show", "--xml"}, Words{"lightguide"},
        Words{"lightguide", "sideways"}, Words{"lightguide", "in", "extra"}, Words{"knob", "open"},
        Words{"status", "set"}, Words{"status", "set", "alarm"}, Words{"status", "clear", "ledon"},
        Words{"status", "set", "0x10000"}, Words{"status", "toggle", "knob"},
        Words{"alarm", "0", "set"}, Words{"alarm", "6", "set", "current"},
        Words{"alarm", "x", "set", "nvm"}, Words{"alarm", "0", "set", "0x01"},
        Words{"alarm", "0", "set", "0x100"}, Words{"alarm", "0", "set", "current", "hot"},
        Words{"alarm", "0", "raise", "current"}, Words{"trigger", "6", "1"},
        Words{"trigger", "0", "256"}, Words{"trigger", "0", "-1"}, Words{"module", "0", "maybe"},
        Words{"available", "0", "1"}, Words{"led", "0", "bright"}, Words{"intensity", "0", "70000"},
        Words{"intensity", "0", "12.5"}, Words{"ttl"}, Words{"ttl", "1"},
        Words{"fail", "NoSuchCall", "1"}, Words{"fail", "GetUnitStatus", "-1"},
        Words{"fail", "GetUnitStatus"}, Words{"attach", "0"}, Words{"attach", "10"},
        Words{"detach", "3"}, Words{"unit"}, Words{"unit", "12", "ttl"},
        Words{"unit", "3", "lightguide", "out"}, Words{"unit", "0"}));

struct GoodCase {
    // Serves both as the printed value and as the end of the test's name, so it has to be unique
    // and made of letters, digits and underscores.
    const char* name;
    Words words;
    // Called after the command has been accepted; returns whether its effect shows in the units.
    std::function<bool(const SimulatedUnits&)> took;
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const GoodCase& c, std::ostream* out) {
    *out << c.name;
}

class GoodCommand : public ::testing::TestWithParam<GoodCase> {};

// Neither index is checked, so callers must pass a device and a channel that exist.
const SimChannel& Ch(const SimulatedUnits& units, int device, int c) {
    return units.Units()[static_cast<std::size_t>(device)]->channels[static_cast<std::size_t>(c)];
}
// The word is worked out by UnitStatusBits, so it can hold bits that no command has set, such as
// LedOn for a lit channel.
uint16_t Status(const SimulatedUnits& units, int device) {
    return UnitStatusBits(*units.Units()[static_cast<std::size_t>(device)]);
}

TEST_P(GoodCommand, TakesEffect) {
    SimulatedUnits units(DefaultScenario());
    // Channel 0 is lit first. Otherwise the cases that expect it to be off afterwards
    // (lightguide_out, alarms, module_out) would pass without the command doing anything.
    ASSERT_TRUE(units.TurnOn(0, {1, 0, 0, 0, 0, 0}));
    const CommandResult result = RunCommand(units, GetParam().words);
    // An assertion, so that the predicate is not asked about a command that was refused.
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(result.output.empty());
    EXPECT_TRUE(GetParam().took(units));
}

// In the alarms case, current and the plain number 0x80 are combined to 0x90, so the named alarm
// is the 0x10 bit. The show case has no effect to look for; the test body already checks that it
// succeeds and prints something.
INSTANTIATE_TEST_SUITE_P(
    Cases, GoodCommand,
    ::testing::Values(
        GoodCase{"lightguide_out",
                 {"lightguide", "out"},
                 [](const SimulatedUnits& u) {
                     return (Status(u, 0) & UnitStatus::LightGuide) == 0 && !Ch(u, 0, 0).on;
                 }},
        GoodCase{
            "knob_lock",
            {"knob", "lock"},
            [](const SimulatedUnits& u) { return (Status(u, 0) & UnitStatus::KnobLocked) != 0; }},
        GoodCase{"status_bits",
                 {"status", "set", "nvm", "performance", "0x0010"},
                 [](const SimulatedUnits& u) {
                     // The whole word is compared, so a stray bit fails the case too. Alarm and
                     // LedOn are expected although the command names neither; LedOn goes with the
                     // channel lit by the test body.
                     return Status(u, 0) == (UnitStatus::LightGuide | UnitStatus::NvmFailure |
                                             UnitStatus::Performance | 0x0010 | UnitStatus::Alarm |
                                             UnitStatus::LedOn);
                 }},
        GoodCase{
            "status_clear",
            {"status", "clear", "lightguide"},
            [](const SimulatedUnits& u) { return (Status(u, 0) & UnitStatus::LightGuide) == 0; }},
        GoodCase{
            "alarms",
            {"alarm", "0", "set", "current", "0x80"},
            [](const SimulatedUnits& u) { return Ch(u, 0, 0).alarms == 0x90 && !Ch(u, 0, 0).on; }},
        GoodCase{"trigger_flag",
                 {"trigger", "3", "2"},
                 [](const SimulatedUnits& u) { return Ch(u, 0, 3).triggerFlag == 2; }},
        GoodCase{"module_out",
                 {"module", "0", "out"},
                 [](const SimulatedUnits& u) { return !Ch(u, 0, 0).present && !Ch(u, 0, 0).on; }},
        GoodCase{"unavailable",
                 {"available", "1", "no"},
                 [](const SimulatedUnits& u) { return !Ch(u, 0, 1).available; }},
        GoodCase{"knob_intensity",
                 {"intensity", "2", "1001"},
                 [](const SimulatedUnits& u) { return Ch(u, 0, 2).intensity == 1001; }},
        GoodCase{
            "led_on", {"led", "4", "on"}, [](const SimulatedUnits& u) { return Ch(u, 0, 4).on; }},
        GoodCase{
            "fail",
            {"fail", "GetUnitStatus", "3"},
            [](const SimulatedUnits& u) { return u.PendingFailures().at("GetUnitStatus") == 3; }},
        GoodCase{"attach",
                 {"attach", "1"},
                 [](const SimulatedUnits& u) { return u.AttachedCount() == 2; }},
        GoodCase{"detach",
                 {"detach", "0"},
                 [](const SimulatedUnits& u) { return u.AttachedCount() == 0; }},
        GoodCase{"other_unit",
                 {"unit", "0", "trigger", "1", "1"},
                 [](const SimulatedUnits& u) { return Ch(u, 0, 1).triggerFlag == 1; }},
        GoodCase{"show", {"show"}, [](const SimulatedUnits&) { return true; }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ControlCommands, ShowListsTheUnitReadablyAndAsJson) {
    SimulatedUnits units(DefaultScenario());
    // InjectFailures answers with an error text, which is empty when it accepts the call name.
    ASSERT_EQ(units.InjectFailures("Connect", 2), "");
    const CommandResult text = RunCommand(units, Words{"show"});
    EXPECT_NE(text.output.find("A1234"), std::string::npos);
    EXPECT_NE(text.output.find("385nm UV"), std::string::npos);
    EXPECT_NE(text.output.find("lightguide"), std::string::npos);
    EXPECT_NE(text.output.find("next 2 call(s) of Connect fail"), std::string::npos);
    const CommandResult json = RunCommand(units, Words{"show", "--json"});
    const auto parsed = nlohmann::json::parse(json.output);
    // The text form shows the serial as A1234, the JSON form as the bare number. The failure count
    // is still 2 here, so the first show has not used it up.
    EXPECT_EQ(parsed["units"][0]["serial"], 1234);
    EXPECT_EQ(parsed["failures"]["Connect"], 2);
}

TEST(ControlCommands, TtlCommandStepsTheSequence) {
    SimulatedUnits units(DefaultScenario());
    // Each value is the step at which that channel lights, and 0 leaves the channel out. The first
    // ttl lights channel 1; the second puts it out and lights channel 4, which has step 2.
    const uint8_t sequence[] = {0, 1, 0, 0, 2, 0};
    ASSERT_TRUE(units.SetTtlSequence(0, sequence));
    ASSERT_TRUE(RunCommand(units, Words{"ttl"}).ok);
    EXPECT_TRUE(Ch(units, 0, 1).on);
    ASSERT_TRUE(RunCommand(units, Words{"ttl"}).ok);
    EXPECT_FALSE(Ch(units, 0, 1).on);
    EXPECT_TRUE(Ch(units, 0, 4).on);
}

TEST(HandleRequestLine, AnswersEveryRequestWithOneJsonLine) {
    SimulatedUnits units(DefaultScenario());
    // Text that is no JSON, JSON that is no object, and args that is not a list of strings all get
    // the same error.
    for (const char* request : {"", "not json", "[]", R"({"args": "show"})", R"({"args": [1]})"}) {
        const auto reply = nlohmann::json::parse(HandleRequestLine(units, request));
        EXPECT_EQ(reply["ok"], false) << request;
        EXPECT_EQ(reply["error"], "malformed request") << request;
    }
    const auto refused = nlohmann::json::parse(HandleRequestLine(units, R"({"args": ["ttl"]})"));
    EXPECT_EQ(refused["ok"], false);
    const std::string done = HandleRequestLine(units, R"({"args": ["knob", "lock"]})");
    // A newline ends a message on the socket and the server adds it itself, so one inside the
    // reply would cut the answer in two.
    EXPECT_EQ(done.find('\n'), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(done)["ok"], true);
}

}  // namespace
}  // namespace nb800sim
