// Which alarm tiles light for which status words: a channel alarm lights its tile whichever of
// the six records carries it, the unit's own bits light theirs, and nothing else lights any.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "screens/AlarmTiles.h"
#include "tests/screens/CaseNames.h"

namespace {

struct TileCase {
    const char* name;
    std::array<uint16_t, 6> channels;
    uint16_t unit;
    std::vector<int> lit;  // tile numbers 1..8
};
void PrintTo(const TileCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr std::array<uint16_t, 6> kAllPresent{0x60, 0x60, 0x60, 0x60, 0x60, 0x60};
constexpr uint16_t kGuideIn = 0x0002;

class AlarmTileRules : public testing::TestWithParam<TileCase> {};

TEST_P(AlarmTileRules, LightExactlyTheTilesOfTheConditionsThatHold) {
    LitAlarmTiles expected{};
    for (const int tile : GetParam().lit) {
        expected[static_cast<size_t>(tile - 1)] = true;
    }
    EXPECT_EQ(AlarmTilesLit(GetParam().channels, GetParam().unit), expected);
}

INSTANTIATE_TEST_SUITE_P(
    StatusWords, AlarmTileRules,
    testing::Values(
        TileCase{"all clear, light guide in", kAllPresent, kGuideIn, {}},
        TileCase{"light guide out", kAllPresent, 0x0000, {4}},
        TileCase{
            "NVM error on channel 6 alone", {0x60, 0x60, 0x60, 0x60, 0x60, 0x62}, kGuideIn, {7}},
        TileCase{"unit NVM failure", kAllPresent, 0x0402, {7}},
        TileCase{"both NVM sources", {0x62, 0x60, 0x60, 0x60, 0x60, 0x60}, 0x0402, {7}},
        TileCase{
            "over temperature on channel 3", {0x60, 0x60, 0xE0, 0x60, 0x60, 0x60}, kGuideIn, {1}},
        TileCase{"bit 0x04 on channel 1", {0x64, 0x60, 0x60, 0x60, 0x60, 0x60}, kGuideIn, {2}},
        TileCase{"current alarm on channel 5", {0x60, 0x60, 0x60, 0x60, 0x70, 0x60}, kGuideIn, {3}},
        TileCase{"performance", kAllPresent, 0x1002, {8}},
        // A channel without a module still counts.
        TileCase{"alarm on an empty channel", {0x60, 0x80, 0x00, 0x00, 0x00, 0x00}, kGuideIn, {1}},
        TileCase{
            "type mismatch lights nothing", {0x68, 0x68, 0x68, 0x68, 0x68, 0x68}, kGuideIn, {}},
        TileCase{"on, present and available bits light nothing",
                 {0x61, 0x20, 0x40, 0x00, 0x01, 0x21},
                 kGuideIn,
                 {}},
        // Only the low byte of a channel status holds alarms.
        TileCase{
            "high byte ignored", {0xFF60, 0x8060, 0x0260, 0x1060, 0x0460, 0x0860}, kGuideIn, {}},
        TileCase{"other unit bits", kAllPresent, 0x0002 | 0x0001 | 0x0008 | 0x0040 | 0x0010, {}},
        TileCase{"everything at once",
                 {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
                 0xFFFD,
                 {1, 2, 3, 4, 7, 8}}),
    [](const testing::TestParamInfo<TileCase>& testCase) {
        return pagetest::CaseName(testCase.param.name);
    });

}  // namespace
