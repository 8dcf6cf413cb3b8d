// SaveUserSettings keeps the unit's settings for the next start, as the unit's own memory.
#include <gtest/gtest.h>

#include <filesystem>

#include "sim/SavedSettings.h"
#include "sim/Scenario.h"
#include "tests/sim/SessionFixture.h"

namespace nb800sim::test {
namespace {

class SavedSettings : public SessionFixture {};

// Gives every kind of saved setting a value that can be recognized later. A failed ASSERT returns
// from this function only: the failure is recorded, but the calling test goes on.
void ChangeEverySetting() {
    uint8_t sequence[6] = {1, 2, 0, 0, 3, 0};
    uint16_t timeouts[6] = {0, 5, 6, 0, 0, 120};
    uint8_t groupOne[4] = {1, 3, 0, 0};
    uint8_t groupFour[4] = {6, 0, 0, 0};
    ASSERT_EQ(SetIntensityLevel(0, 10, 20, 30, 40, 50, 60), 1);
    ASSERT_EQ(SetTTLSequencing(0, sequence, 6), 1);
    ASSERT_EQ(SetTTLTimeout(0, timeouts, 6), 1);
    ASSERT_EQ(SetGrouping(0, 1, groupOne, 4), 1);
    ASSERT_EQ(SetGrouping(0, 4, groupFour, 4), 1);
    ASSERT_EQ(SetGroupingEnabled(0, 1), 1);
}

TEST_F(SavedSettings, AreThereAtTheNextStartAndOnlyWhatWasSaved) {
    StartSession();
    ChangeEverySetting();
    ASSERT_EQ(SaveUserSettings(0), 1);
    ASSERT_EQ(SetIntensityLevel(0, 999, 999, 999, 999, 999, 999), 1);  // not saved
    ASSERT_EQ(Units().SetTriggerFlag(0, 0, 1), "");                    // not a setting

    // A second start over the same state folder stands for switching the unit on again. What
    // follows can come only from the file or the scenario, not from the earlier session's memory.
    StartSession();
    const SimUnit& unit = *Units().Attached(0);
    const uint16_t intensities[] = {10, 20, 30, 40, 50, 60};
    for (std::size_t c = 0; c < 6; ++c) {
        EXPECT_EQ(unit.channels[c].intensity, intensities[c]) << c;
    }
    EXPECT_EQ(unit.ttlSequence, (std::array<uint8_t, 6>{1, 2, 0, 0, 3, 0}));
    EXPECT_EQ(unit.ttlTimeouts, (std::array<uint16_t, 6>{0, 5, 6, 0, 0, 120}));
    EXPECT_EQ(unit.groups[0], (GroupList{1, 3, 0, 0, 0, 0}));
    EXPECT_EQ(unit.groups[3], (GroupList{6, 0, 0, 0, 0, 0}));
    EXPECT_EQ(unit.groupingEnabled, 1);
    // The flag was raised before the restart, so a 0 shows that it did not travel with the
    // settings.
    EXPECT_EQ(unit.channels[0].triggerFlag, 0);
    EXPECT_EQ(errors.str(), "");
}

// The file name is made of model and serial number, here A and 8, and not of the index. That is
// how the settings follow a unit that moves to another place in the table.
TEST_F(SavedSettings, BelongToTheUnitThatSavedThem) {
    StartSession(R"({"units": [{"serial": 7}, {"serial": 8}]})");
    ASSERT_EQ(SetIntensityLevel(1, 1, 1, 1, 1, 1, 1), 1);
    ASSERT_EQ(SaveUserSettings(1), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.Path("state/unit-A8.json")));
    // Saving unit 1 must not write a file for its neighbour.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("state/unit-A7.json")));

    StartSession(R"({"units": [{"serial": 8}]})");  // the same unit, now at index 0
    EXPECT_EQ(Units().Attached(0)->channels[0].intensity, 1);
}

TEST_F(SavedSettings, AnUnreadableFileIsReportedAndLeavesTheScenarioSettings) {
    std::filesystem::create_directories(dir.Path("state"));
    // Well-formed JSON with three intensities where a unit has six, so the content is refused and
    // not the syntax.
    WriteFile(dir.Path("state/unit-A1234.json"), R"({"intensities": [1, 2, 3]})");
    StartSession();
    EXPECT_NE(errors.str().find("unit-A1234.json"), std::string::npos);
    // The first line break is also the last character, which holds only for a single complete
    // line.
    EXPECT_EQ(errors.str().find('\n'), errors.str().size() - 1);  // one line
    // 500 is the scenario's value for channel 0. The 1 from the refused file must not be applied
    // in part.
    EXPECT_EQ(Units().Attached(0)->channels[0].intensity, 500);
}

class UnusableSavedSettings : public SessionFixture,
                              public ::testing::WithParamInterface<OddFile> {};

TEST_P(UnusableSavedSettings, AreReportedAtOnceAndLeaveTheScenarioSettings) {
    std::filesystem::create_directories(dir.Path("state"));
    const std::string path = dir.Path("state/unit-A1234.json");
    MakeOddFile(path, GetParam());
    StartSession();
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // prefix. The reason after the bracket differs from kind to kind and is left open.
    EXPECT_EQ(errors.str().rfind("nb800-sim: " + path + ": cannot be read (", 0), 0u)
        << errors.str();
    EXPECT_EQ(errors.str().find('\n'), errors.str().size() - 1);  // one line
    EXPECT_EQ(Units().Attached(0)->channels[0].intensity, 500);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnusableSavedSettings,
                         ::testing::Values(OddFile::Fifo, OddFile::EndlessDevice, OddFile::Folder,
                                           OddFile::OverOneMiB),
                         [](const auto& kind) { return std::string(OddFileName(kind.param)); });

TEST_F(SavedSettings, ALeftoverOfAnEarlierSaveInTheWayIsReplaced) {
    std::filesystem::create_directories(dir.Path("state"));
    // A save goes through a file with this ending. Opening a FIFO there for writing would wait for
    // a reader that never comes, so the save has to clear the place first.
    MakeOddFile(dir.Path("state/unit-A1234.json.new"), OddFile::Fifo);
    StartSession();
    ASSERT_EQ(SetIntensityLevel(0, 7, 7, 7, 7, 7, 7), 1);
    EXPECT_EQ(SaveUserSettings(0), 1);
    EXPECT_EQ(errors.str(), "");
    // The restart proves that the settings reached the real file, beyond the save reporting
    // success.
    StartSession();
    EXPECT_EQ(Units().Attached(0)->channels[0].intensity, 7);
}

TEST_F(SavedSettings, ASaveThatCannotBeWrittenFailsAndSaysWhy) {
    // A plain file takes the folder's name, so the folder cannot be created. The session still
    // starts, and only the save fails.
    WriteFile(dir.Path("state"), "a file where the folder should be");
    StartSession();
    EXPECT_EQ(SaveUserSettings(0), 0);
    EXPECT_NE(errors.str().find("state"), std::string::npos);
}

TEST(SavedSettingsFiles, ReplaceThePreviousSaveWhole) {
    TempDir dir;
    SimUnit unit = *DefaultScenario()[0];
    unit.channels[0].intensity = 1;
    // Neither a nor a/b exists yet, so the first save also has to create both folders.
    ASSERT_EQ(SaveUnitSettings(dir.Path("a/b"), unit), "");
    unit.channels[0].intensity = 2;
    ASSERT_EQ(SaveUnitSettings(dir.Path("a/b"), unit), "");
    // A fresh default unit with intensity 500 on channel 0, so the 2 checked below must have been
    // read from the file.
    SimUnit restored = *DefaultScenario()[0];
    ASSERT_EQ(RestoreUnitSettings(dir.Path("a/b"), restored), "");
    EXPECT_EQ(restored.channels[0].intensity, 2);
    // The intermediate file must be gone once a save has succeeded.
    EXPECT_FALSE(std::filesystem::exists(SavedSettingsPath(dir.Path("a/b"), unit) + ".new"));
    // Masking with perms::all leaves the nine access bits, and these must be 0700: the folder is
    // open to its owner alone.
    EXPECT_EQ(std::filesystem::status(dir.Path("a/b")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace nb800sim::test
