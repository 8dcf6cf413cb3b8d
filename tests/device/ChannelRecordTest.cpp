/*
 * Pins the order and size of the entry point table, and the offsets at which ChannelRecord fields
 * lie from its status member.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "device/NB800Api.h"
#include "model/ChannelRecord.h"

TEST(DeviceContract, BindingTableHoldsEightyFourDistinctNames) {
    ASSERT_EQ(std::size(nb800::kEntryPointNames), 84u);
    for (size_t i = 0; i < std::size(nb800::kEntryPointNames); ++i) {
        for (size_t j = i + 1; j < std::size(nb800::kEntryPointNames); ++j) {
            // Starting j at i + 1 compares each pair once and never a name with itself.
            EXPECT_STRNE(nb800::kEntryPointNames[i], nb800::kEntryPointNames[j]);
        }
    }
    EXPECT_EQ(std::string_view(nb800::kEntryPointNames[0]), "GetNumDevicesConnected");
    EXPECT_EQ(std::string_view(nb800::kEntryPointNames[83]), "SetTTLTimeout");
}

TEST(DeviceContract, LibraryReachesUnaddressedFieldsFromTheStatusAddress) {
    ChannelRecord record{};
    // Offsets count from status, not from the record's start: bytes 40 and 42 are rangeMin and
    // rangeMax.
    auto* base = reinterpret_cast<unsigned char*>(&record.status);
    const uint16_t range[2] = {450, 490};
    std::memcpy(base + 40, range, sizeof range);
    base[13] = 2;
    EXPECT_EQ(record.rangeMin, 450);
    EXPECT_EQ(record.rangeMax, 490);
    EXPECT_EQ(record.triggerFlag, 2);
}
