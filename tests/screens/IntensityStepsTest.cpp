#include <gtest/gtest.h>

#include <ostream>

#include "screens/IntensitySteps.h"
#include "screens/NumberConversion.h"

namespace {

struct ArrowCase {
    uint16_t intensity;
    uint16_t minIntensity;
    uint16_t afterUp;
    uint16_t afterDown;
};
void PrintTo(const ArrowCase& c, std::ostream* os) {
    *os << "at " << c.intensity << " min " << c.minIntensity;
}

class ArrowSteps : public testing::TestWithParam<ArrowCase> {};

TEST_P(ArrowSteps, FollowTheArrowRules) {
    const ArrowCase& step = GetParam();
    EXPECT_EQ(IntensityAfterUpArrow(step.intensity, step.minIntensity), step.afterUp);
    EXPECT_EQ(IntensityAfterDownArrow(step.intensity, step.minIntensity), step.afterDown);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ArrowSteps,
    testing::Values(
        // up from 0 jumps to the lowest intensity; down at the lowest intensity gives 0
        ArrowCase{0, 50, 50, 0}, ArrowCase{50, 50, 55, 0},
        // below the lowest intensity (set by the slider) down does nothing
        ArrowCase{30, 50, 35, 30}, ArrowCase{52, 50, 57, 47},
        // down never goes below 0
        ArrowCase{3, 0, 8, 0}, ArrowCase{5, 0, 10, 0}, ArrowCase{0, 0, 0, 0},
        // up stops at 1000 (998 and 999 no longer overshoot to 1003 and 1004)
        ArrowCase{995, 0, 1000, 990}, ArrowCase{998, 0, 1000, 993}, ArrowCase{999, 0, 1000, 994},
        ArrowCase{1000, 0, 1000, 995},
        // a value above 1000 from the unit is left alone by up
        ArrowCase{1003, 0, 1003, 998}));

struct EntryCase {
    const char* typed;  // nullptr: cancelled or rejected, the dialog kept its shown value
    uint16_t current;
    std::optional<uint16_t> result;
};
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << (c.typed ? c.typed : "(no entry)") << " at " << c.current;
}

class IntensityEntry : public testing::TestWithParam<EntryCase> {};

// Runs the rule on what the number dialog gives back for the case.
TEST_P(IntensityEntry, AcceptsFiveToOneHundredPercentAndZero) {
    const EntryCase& entry = GetParam();
    const bool entered = entry.typed != nullptr;
    const float percent = entered
                              ? number_entry::ConvertDecimalNumber(QString::fromLatin1(entry.typed))
                              : static_cast<float>(entry.current) / 10.0f;
    EXPECT_EQ(IntensityAfterEntry(percent, entered, entry.current), entry.result);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, IntensityEntry,
    testing::Values(EntryCase{"100", 300, 1000}, EntryCase{"12.7", 300, 127},
                    EntryCase{"4.95", 300, 50}, EntryCase{"5", 300, 50},
                    EntryCase{"100.04", 300, 1000}, EntryCase{"4.94", 300, std::nullopt},
                    EntryCase{"100.1", 300, std::nullopt}, EntryCase{"250", 300, std::nullopt},
                    EntryCase{"0.5", 300, std::nullopt},
                    // a typed 0 switches the channel's light off
                    EntryCase{"0", 300, 0}, EntryCase{"0.0", 300, 0}, EntryCase{"", 300, 0},
                    // without a new value the current intensity is kept (127 stays 127 even
                    // though 12.7 times ten in single precision truncates to 126) ...
                    EntryCase{nullptr, 127, 127}, EntryCase{nullptr, 0, 0},
                    EntryCase{nullptr, 1000, 1000},
                    // ... unless it lies outside the accepted range
                    EntryCase{nullptr, 30, std::nullopt}));

// Between 100.0 and 100.1 the dialog's added 0.05 lets values through that would make 1001
// (100.049995 gives 100.0999985 in single precision, ten times which is 1001): they set 1000.
INSTANTIATE_TEST_SUITE_P(
    AboveFull, IntensityEntry,
    testing::Values(EntryCase{"100.0", 300, 1000}, EntryCase{"100.01", 300, 1000},
                    EntryCase{"100.04", 300, 1000}, EntryCase{"100.049995", 300, 1000},
                    EntryCase{"100.0499", 300, 1000}, EntryCase{"100.05", 300, std::nullopt},
                    EntryCase{"100.1", 300, std::nullopt}, EntryCase{"100.11", 300, std::nullopt}));

TEST(IntensityEntryCeiling, NoTypedValueSetsMoreThanFull) {
    // Every typed value from 99.9 to 100.2 in steps of a millionth of a percent.
    for (int step = 0; step <= 300000; ++step) {
        const QString typed = QString::number(99.9 + step * 1e-6, 'f', 6);
        const float percent = number_entry::ConvertDecimalNumber(typed);
        const std::optional<uint16_t> intensity = IntensityAfterEntry(percent, true, 300);
        if (intensity) {
            ASSERT_LE(*intensity, 1000) << qPrintable(typed);
        }
    }
}

}  // namespace
