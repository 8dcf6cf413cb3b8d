/*
 * Checks how a panel state arranges its channels in columns and which fields its initialisation
 * resets. The order tests write presence and wavelength into unit slot 0, call ComputeDisplayOrder
 * and compare the result with a table, then test its general properties over many inputs. The
 * tests of the initial values fill a state with marker bytes, call InitialiseValues and look for
 * both cleared fields and surviving markers. Initialisation clears the channels' status, so the
 * order tests call it before they set their inputs.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <vector>

#include "model/PanelState.h"

namespace {

// An absent LED has a wavelength as well, so the cases can show that it plays no part in the
// order.
struct Led {
    bool present;
    uint16_t wavelength;
};

// The order is indexed by column and holds channels: {1, 2, ...} means that channel 1 stands in
// column 0 and channel 2 in column 1.
struct DisplayOrderCase {
    const char* name;
    std::array<Led, 6> leds;
    std::array<uint8_t, 6> order;
};
// Test names and failure messages show the case's name, not its bytes.
void PrintTo(const DisplayOrderCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayOrder : public ::testing::TestWithParam<DisplayOrderCase> {};

TEST_P(DisplayOrder, PlacesPresentLedsByRisingWavelengthThenTheRestFromTheHighestChannel) {
    PanelState state;
    state.InitialiseValues();
    for (size_t channel = 0; channel < 6; ++channel) {
        // Only the ModulePresent bit is set, so presence alone decides here and no other status
        // bit is involved.
        state.m_channels[0][channel].status =
            GetParam().leds[channel].present ? ChannelStatus::ModulePresent : 0;
        state.m_channels[0][channel].wavelength = GetParam().leds[channel].wavelength;
    }
    state.ComputeDisplayOrder();
    EXPECT_EQ(state.m_displayOrder, GetParam().order);
}

// P builds a present LED and A an absent one, which keeps each row of the table readable as six
// channels.
constexpr Led P(uint16_t wavelength) {
    return {true, wavelength};
}
constexpr Led A(uint16_t wavelength) {
    return {false, wavelength};
}

// In the first case 385 is channel 1, the two 470s are channels 2 and 4 in channel order, then
// come 560, 630 and 740: {1, 2, 4, 3, 0, 5}. Absent channels follow from the highest down, so 5
// precedes 4 whatever their wavelengths. A present LED at 65535 is placed with the absent ones:
// after 1, 4 and 2 come 5, 3 and 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayOrder,
    ::testing::Values(DisplayOrderCase{"AllPresentEqualWavelengthsInChannelOrder",
                                       {P(630), P(385), P(470), P(560), P(470), P(740)},
                                       {1, 2, 4, 3, 0, 5}},
                      DisplayOrderCase{"ChannelsFourAndFiveAbsent",
                                       {P(630), P(385), P(470), P(560), A(400), A(300)},
                                       {1, 2, 3, 0, 5, 4}},
                      DisplayOrderCase{"NonePresent",
                                       {A(630), A(385), A(470), A(560), A(470), A(740)},
                                       {5, 4, 3, 2, 1, 0}},
                      DisplayOrderCase{"PresentWavelength65535PlacedAfterThePresentOnes",
                                       {P(65535), P(385), P(470), A(560), P(405), A(740)},
                                       {1, 4, 2, 5, 3, 0}},
                      DisplayOrderCase{"AllSameWavelength",
                                       {P(470), P(470), P(470), P(470), P(470), P(470)},
                                       {0, 1, 2, 3, 4, 5}},
                      DisplayOrderCase{"AbsentShortWavelengthIsNotPlacedFirst",
                                       {A(100), P(385), P(470), P(560), P(630), P(740)},
                                       {1, 2, 3, 4, 5, 0}},
                      DisplayOrderCase{"ZeroWavelengthIsAnOrdinaryValue",
                                       {P(470), P(0), P(470), P(560), P(630), P(740)},
                                       {1, 0, 2, 3, 4, 5}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DisplayOrder, IsAlwaysAPermutationAndColumnOfInvertsIt) {
    PanelState state;
    state.InitialiseValues();
    // Every combination of presence over a set of wavelengths with ties and 65535.
    const std::array<uint16_t, 6> wavelengths{470, 65535, 385, 470, 0, 65535};
    // Bit n of the mask makes channel n present, so mask 5 means channels 0 and 2. The 64 masks
    // cover all combinations of six channels, from none to all.
    for (int mask = 0; mask < 64; ++mask) {
        for (size_t channel = 0; channel < 6; ++channel) {
            state.m_channels[0][channel].status =
                (mask >> channel) & 1 ? ChannelStatus::ModulePresent : 0;
            state.m_channels[0][channel].wavelength = wavelengths[channel];
        }
        state.ComputeDisplayOrder();
        std::array<bool, 6> seen{};
        for (uint8_t channel : state.m_displayOrder) {
            // Has to stop the test, because the next line uses the channel as an index into six
            // entries.
            ASSERT_LT(channel, 6) << "mask " << mask;
            seen[channel] = true;
        }
        // Six columns that together name all six channels leave no room for a duplicate, so this
        // proves a permutation.
        EXPECT_EQ(seen, (std::array<bool, 6>{true, true, true, true, true, true}))
            << "mask " << mask;
        for (int column = 0; column < 6; ++column) {
            EXPECT_EQ(state.ColumnOf(state.ChannelAt(column)), column);
        }
    }
}

TEST(PanelStateInitialValues, SetExactlyTheFieldsTheStartNeeds) {
    PanelState state;
    // Fill everything with garbage, as after a previous unit.
    for (auto& slot : state.m_channels) {
        for (ChannelRecord& record : slot) {
            // Setting raw bytes fills reserved fields as well. A 16-bit field left alone then
            // reads 0xABAB here and 0xCDCD in the shown records, which tells the two sets apart.
            std::memset(&record, 0xAB, sizeof record);
        }
    }
    for (auto& slot : state.m_channelsShown) {
        for (ChannelRecord& record : slot) {
            std::memset(&record, 0xCD, sizeof record);
        }
    }
    state.m_unitIndex.fill(3);
    state.m_unitStatus.fill(0x55);
    state.m_softwareVersion.fill({1, 2, 3});
    // The reverse of the expected order, so no column is right by chance.
    state.m_displayOrder = {5, 4, 3, 2, 1, 0};
    state.m_page = PageId::Alarms();
    state.m_pressedHit = 77;

    state.InitialiseValues();

    for (size_t slot = 0; slot < kUnitSlotCount; ++slot) {
        EXPECT_EQ(state.m_unitIndex[slot], kFreeSlot);
        EXPECT_EQ(state.m_unitStatus[slot], 0);
        EXPECT_EQ(state.m_softwareVersion[slot], (std::array<uint16_t, 3>{0, 0, 0}));
        for (size_t channel = 0; channel < 6; ++channel) {
            const ChannelRecord& record = state.m_channels[slot][channel];
            EXPECT_EQ(record.status, 0);
            EXPECT_EQ(record.hours, 0);
            // Intensity starts at 1000, not at zero like the other fields reset here.
            EXPECT_EQ(record.intensity, 1000);
            EXPECT_EQ(record.triggerFlag, 0);
            // A zero first byte is enough to make the name an empty string; the bytes after it are
            // not checked.
            EXPECT_EQ(record.name[0], 0);
            // Covers bytes 50 to 53 of the reserved block, as the end of the range is exclusive.
            EXPECT_EQ(std::vector<uint8_t>(record.reserved94 + 50, record.reserved94 + 54),
                      std::vector<uint8_t>(4, 0));
            // The byte at offset 12 is cleared in slot 0 only; other fields stay as they were.
            EXPECT_EQ(record.reserved8[4], slot == 0 ? 0 : 0xAB);
            // Initialisation keeps the old wavelength, so a reused state holds the previous unit's
            // value until a new one is written.
            EXPECT_EQ(record.wavelength, 0xABAB);

            const ChannelRecord& shown = state.m_channelsShown[slot][channel];
            EXPECT_EQ(shown.status, 0);
            EXPECT_EQ(shown.hours, 0);
            EXPECT_EQ(shown.name[0], 0);
            EXPECT_EQ(shown.intensity, 0xCDCD);  // a shown intensity is left as it was
        }
    }
    EXPECT_EQ(state.m_displayOrder, (std::array<uint8_t, 6>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(state.m_page, PageId::Main());
    EXPECT_EQ(state.m_pressedHit, 0);
}

// Checks the constructor alone, without InitialiseValues; the grouping switch is not covered by
// the test above.
TEST(PanelStateInitialValues, ConstructionStartsWithGroupingOffOnTheMainPage) {
    const PanelState state;
    EXPECT_EQ(state.m_groupingEnabled, 0);
    EXPECT_EQ(state.m_page, PageId::Main());
}

}  // namespace
