/*
 * Checks how scenario JSON becomes the table of units that a simulation starts from. Parsing and
 * loading both return a table together with an error text, and on an error the table is the
 * default one, so the tests look at both. Keys that are given replace those of a default unit, and
 * the rest stay. Whole tables are compared by building SimulatedUnits from them and turning these
 * into JSON with StateReportJson. That report is itself valid scenario text, which lets one test
 * send a changed state through the parser and back.
 */
#include "sim/Scenario.h"

#include <gtest/gtest.h>

#include <set>

#include "model/ChannelRecord.h"
#include "sim/SimulatedUnits.h"
#include "sim/StateReport.h"
#include "sim/UnitJson.h"
#include "tests/sim/SimTestSupport.h"

namespace nb800sim {
namespace {

TEST(DefaultScenario, IsOneRealisticUnitReadyToSwitchOn) {
    const UnitTable table = DefaultScenario();
    ASSERT_TRUE(table[0].has_value());
    // The table has a fixed number of places, and a place without a unit is an empty optional, so
    // has_value must be checked before a unit is used.
    for (std::size_t d = 1; d < table.size(); ++d) {
        EXPECT_FALSE(table[d].has_value());
    }
    const SimUnit& unit = *table[0];
    EXPECT_TRUE(unit.attached);
    EXPECT_EQ(unit.serial, 1234);
    EXPECT_EQ(unit.model, 'A');
    EXPECT_EQ(unit.firmware[0], 142);
    // With no channel lit and the knob free, the light guide is the only bit left.
    EXPECT_EQ(UnitStatusBits(unit), UnitStatus::LightGuide);
    // A set drops duplicates, so a size of six at the end proves that all six wavelengths differ.
    std::set<uint16_t> wavelengths;
    for (const SimChannel& ch : unit.channels) {
        EXPECT_TRUE(ch.present && ch.available);
        EXPECT_FALSE(ch.on);
        EXPECT_EQ(ch.alarms, 0);
        EXPECT_LE(ch.intensity, 1000);
        EXPECT_GT(ch.intensity, 0);
        EXPECT_LE(ch.rangeMin, ch.wavelength);
        EXPECT_GE(ch.rangeMax, ch.wavelength);
        EXPECT_FALSE(ch.name.empty());
        EXPECT_LE(ch.name.size(), kMaxLedNameLength);
        EXPECT_GT(ch.minPercent, 0);
        wavelengths.insert(ch.wavelength);
    }
    EXPECT_EQ(wavelengths.size(), 6u);
}

// The second entry is null, which leaves its place empty but still counts: the unit after it lands
// at index 2.
TEST(ParseScenario, KeysLeftOutComeFromTheDefaultUnit) {
    const ScenarioResult result = ParseScenario(R"({"units": [
        {"serial": 42, "firmware": [118, 2, 3], "status": 64,
         "channels": [{}, {"wavelength": 488, "name": "Blue", "alarms": ["current", "nvm"]},
                      {}, {}, {"present": false}, {"alarms": 128, "triggerFlag": 2}]},
        null,
        {"model": "T", "attached": false, "ttlSequence": [1, 2, 3, 0, 0, 0],
         "groups": [[1, 3], [], [6], []], "grouping": true}
    ]})");
    ASSERT_EQ(result.error, "");
    const SimUnit& unit = *result.units[0];
    EXPECT_EQ(unit.serial, 42);
    EXPECT_EQ(unit.firmware, (std::array<uint16_t, 3>{118, 2, 3}));
    EXPECT_EQ(unit.statusBits, UnitStatus::KnobLocked);  // light guide out: not in "status"
    EXPECT_EQ(unit.channels[1].wavelength, 488);
    EXPECT_EQ(unit.channels[1].name, "Blue");
    // A list of alarm names is joined into one mask, here 0x12 for the two names. Channel 5 gives
    // its mask directly as a number, and 128 is 0x80.
    EXPECT_EQ(unit.channels[1].alarms, 0x12);
    EXPECT_EQ(unit.channels[1].rangeMin, 460);  // the default module's range
    EXPECT_FALSE(unit.channels[4].present);
    EXPECT_EQ(unit.channels[5].alarms, 0x80);
    EXPECT_EQ(unit.channels[5].triggerFlag, 2);
    EXPECT_EQ(unit.channels[0].wavelength, 385);
    EXPECT_FALSE(result.units[1].has_value());
    const SimUnit& third = *result.units[2];
    EXPECT_EQ(third.model, 'T');
    // A unit can be fully described and still not be attached, so a filled place does not by
    // itself mean a connected unit.
    EXPECT_FALSE(third.attached);
    // The default serial number depends on the index: 1234 + 2 = 1236.
    EXPECT_EQ(third.serial, 1236);
    // Shorter group lists are filled up with zeros to six entries.
    EXPECT_EQ(third.groups[0], (GroupList{1, 3, 0, 0, 0, 0}));
    EXPECT_EQ(third.groups[2], (GroupList{6, 0, 0, 0, 0, 0}));
    EXPECT_EQ(third.groupingEnabled, 1);
}

struct MalformedCase {
    const char* name;
    const char* text;
    // A piece of text the error must contain, mostly the path to the faulty key, so that the rest
    // of the wording can change freely.
    const char* errorMentions;
};

void PrintTo(const MalformedCase& c, std::ostream* out) {
    *out << c.name;
}

class MalformedScenario : public ::testing::TestWithParam<MalformedCase> {};

// One bad value rejects the whole text. The table must equal the default one completely, so
// nothing read before the fault may remain in it.
TEST_P(MalformedScenario, GivesOneClearErrorAndTheDefaultUnits) {
    const ScenarioResult result = ParseScenario(GetParam().text);
    EXPECT_NE(result.error.find(GetParam().errorMentions), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
    const UnitTable defaults = DefaultScenario();
    // Comparing the JSON reports covers every value they contain without needing an equality
    // operator on the units.
    EXPECT_EQ(StateReportJson(SimulatedUnits(result.units)),
              StateReportJson(SimulatedUnits(defaults)));
}

// Each text has one fault, several of them just past a limit: intensity 1001 with 1000 allowed, a
// name of 20 characters with 19 allowed, 101 percent, sequence number 7 with six channels, eleven
// units with ten places. 70000 does not fit the 16-bit serial number.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedScenario,
    ::testing::Values(
        MalformedCase{"bad_json", R"({"units": [)", "JSON"},
        MalformedCase{"not_an_object", "[]", "units"},
        MalformedCase{"units_not_array", R"({"units": 5})", "units"},
        MalformedCase{"eleven_units", R"({"units": [{},{},{},{},{},{},{},{},{},{},{}]})",
                      "at most 10"},
        MalformedCase{"unknown_top_key", R"({"unit": []})", "unknown key \"unit\""},
        MalformedCase{"unknown_unit_key", R"({"units": [{"serail": 1}]})", "units[0]: unknown key"},
        MalformedCase{"serial_text", R"({"units": [{"serial": "1234"}]})", "units[0].serial"},
        MalformedCase{"serial_too_big", R"({"units": [{"serial": 70000}]})", "units[0].serial"},
        MalformedCase{"serial_negative", R"({"units": [{"serial": -1}]})", "units[0].serial"},
        MalformedCase{"model_unknown", R"({"units": [{"model": "Q"}]})", "units[0].model"},
        MalformedCase{"firmware_two_digits", R"({"units": [{"firmware": [42, 0, 0]}]})",
                      "firmware[0]"},
        MalformedCase{"firmware_short", R"({"units": [{"firmware": [142]}]})", "firmware"},
        MalformedCase{"five_channels", R"({"units": [{"channels": [{},{},{},{},{}]}]})",
                      "6 channels"},
        MalformedCase{"intensity_too_high",
                      R"({"units": [{"channels": [{"intensity": 1001},{},{},{},{},{}]}]})",
                      "channels[0].intensity"},
        MalformedCase{"intensity_fraction",
                      R"({"units": [{"channels": [{},{"intensity": 10.5},{},{},{},{}]}]})",
                      "channels[1].intensity"},
        MalformedCase{
            "name_too_long",
            R"({"units": [{"channels": [{},{},{"name": "12345678901234567890"},{},{},{}]}]})",
            "channels[2].name"},
        MalformedCase{"alarm_not_an_alarm_bit",
                      R"({"units": [{"channels": [{},{},{},{"alarms": 1},{},{}]}]})",
                      "channels[3].alarms"},
        MalformedCase{"alarm_unknown_name",
                      R"({"units": [{"channels": [{},{},{},{"alarms": ["hot"]},{},{}]}]})",
                      "channels[3].alarms[0]"},
        MalformedCase{"range_reversed",
                      R"({"units": [{"channels": [{},{},{},{},{"range": [500, 400]},{}]}]})",
                      "channels[4].range"},
        MalformedCase{"on_as_text", R"({"units": [{"channels": [{},{},{},{},{},{"on": "yes"}]}]})",
                      "channels[5].on"},
        MalformedCase{"min_percent_over_100",
                      R"({"units": [{"channels": [{"minPercent": 101},{},{},{},{},{}]}]})",
                      "minPercent"},
        MalformedCase{"sequence_number_7", R"({"units": [{"ttlSequence": [7,0,0,0,0,0]}]})",
                      "ttlSequence[0]"},
        MalformedCase{"group_member_7", R"({"units": [{"groups": [[7],[],[],[]]}]})",
                      "groups[0][0]"},
        MalformedCase{"three_groups", R"({"units": [{"groups": [[],[],[]]}]})", "groups"},
        MalformedCase{"unit_not_object", R"({"units": [3]})", "units[0]"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(ParseScenario, AStateDumpReadsBackAsTheSameState) {
    // Starts from the default table and changes something of many kinds, because a state equal to
    // the default would also pass if the parser ignored its input.
    SimulatedUnits units(DefaultScenario());
    // Index 1 is skipped, so the report must also carry an unused place between two units without
    // shifting the second.
    ASSERT_EQ(units.AttachUnit(2), "");
    ASSERT_EQ(units.ChangeAlarms(2, 4, 0x18, true), "");
    ASSERT_EQ(units.SetTriggerFlag(0, 1, 1), "");
    ASSERT_TRUE(units.TurnOn(0, {1, 0, 0, 1, 0, 0}));
    const uint8_t group[] = {2, 5};
    ASSERT_TRUE(units.SetGroup(0, 3, group));
    ASSERT_EQ(units.SetLightGuide(2, false), "");
    // Pending failures appear in the report too, so this checks that the parser accepts their key
    // although unknown top-level keys are errors.
    ASSERT_EQ(units.InjectFailures("Connect", 2), "");

    // Passes through text and not through the JSON object, so the parser is tested on what a user
    // would save to a file.
    const ScenarioResult result = ParseScenario(StateReportJson(units).dump());
    ASSERT_EQ(result.error, "");
    nlohmann::json expected = StateReportJson(units);
    // The parsed table carries no pending failures, so they are emptied on the expected side
    // before comparing.
    expected["failures"] = nlohmann::json::object();  // not part of a start state
    EXPECT_EQ(StateReportJson(SimulatedUnits(result.units)), expected);
}

TEST(LoadScenarioFile, AMissingFileIsNamedInTheError) {
    const ScenarioResult result = LoadScenarioFile("/nonexistent/nb800/scenario.json");
    EXPECT_NE(result.error.find("/nonexistent/nb800/scenario.json"), std::string::npos);
    // The error comes with a usable table, so a caller can report it and still start.
    EXPECT_TRUE(result.units[0].has_value());
}

class UnusableScenarioFile : public ::testing::TestWithParam<test::OddFile> {};

// A FIFO, a device or a huge file is reported at once like an unreadable file, and the
// simulation starts with the default unit.
TEST_P(UnusableScenarioFile, IsRefusedAtOnceWithTheDefaultUnits) {
    const test::TempDir dir;
    const std::string path = dir.Path("scenario.json");
    test::MakeOddFile(path, GetParam());
    const ScenarioResult result = LoadScenarioFile(path);
    // A prefix test again: the path must open the message, and the reason in brackets depends on
    // the kind of file.
    EXPECT_EQ(result.error.rfind(path + ": cannot be read (", 0), 0u) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
    EXPECT_EQ(StateReportJson(SimulatedUnits(result.units)),
              StateReportJson(SimulatedUnits(DefaultScenario())));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnusableScenarioFile,
                         ::testing::Values(test::OddFile::Fifo, test::OddFile::EndlessDevice,
                                           test::OddFile::Folder, test::OddFile::OverOneMiB),
                         [](const auto& kind) { return std::string(OddFileName(kind.param)); });

}  // namespace
}  // namespace nb800sim
