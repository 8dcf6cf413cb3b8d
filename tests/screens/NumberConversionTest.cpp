/*
 * Pins down how typed text becomes a number, in three tables that match the steps of an entry: the
 * check of length and characters, the conversion to a 16-bit whole number, and the conversion to a
 * single-precision decimal. The conversions are also given text such as "1.2.3" or a lone point,
 * and they stop at the first character that no longer fits instead of failing. Only the whole
 * number can come back as nothing, when it exceeds 65535. Each table feeds one parameterised test,
 * so a new rule or edge case is a new row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "screens/NumberConversion.h"

using number_entry::CheckText;
using number_entry::ConvertDecimalNumber;
using number_entry::ConvertWholeNumber;
using number_entry::TextCheck;

namespace {

struct WholeCase {
    const char* text;
    std::optional<uint16_t> value;  // nothing: too large for the 16-bit field
};
void PrintTo(const WholeCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class WholeNumberConversion : public testing::TestWithParam<WholeCase> {};

// Nothing and zero are different results: text without leading digits gives 0, while a number
// above 65535 gives no value.
TEST_P(WholeNumberConversion, GivesTheLeadingDigitsOrNothingAbove65535) {
    EXPECT_EQ(ConvertWholeNumber(QString::fromLatin1(GetParam().text)), GetParam().value);
}

// The limit applies to the value and not to the number of digits, so "065535" still fits. The
// large rows would give plausible values if cut to 16 bits: 70000 would become 4464, 65536 would
// become 0 and 2147483647 would become 65535.
INSTANTIATE_TEST_SUITE_P(
    Examples, WholeNumberConversion,
    testing::Values(WholeCase{"5", 5}, WholeCase{"05", 5}, WholeCase{"", 0}, WholeCase{".", 0},
                    WholeCase{"12.7", 12}, WholeCase{"1.2.3", 1}, WholeCase{"65535", 65535},
                    WholeCase{"065535", 65535}, WholeCase{"65535.9", 65535},
                    // never the low 16 bits of a larger number
                    WholeCase{"70000", std::nullopt}, WholeCase{"65536", std::nullopt},
                    WholeCase{"65540", std::nullopt}, WholeCase{"65536.0", std::nullopt},
                    WholeCase{"9999999999999999999", std::nullopt},
                    WholeCase{"2147483647", std::nullopt}, WholeCase{"2147418112", std::nullopt}));

struct DecimalCase {
    const char* text;
    float value;  // exact single-precision result
};
void PrintTo(const DecimalCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class DecimalConversion : public testing::TestWithParam<DecimalCase> {};

// The comparison is exact on purpose, because callers compare and truncate the result, where one
// float step can decide.
TEST_P(DecimalConversion, AddsFiveHundredthsInSinglePrecision) {
    EXPECT_EQ(ConvertDecimalNumber(QString::fromLatin1(GetParam().text)), GetParam().value);
}

// The expected values are what the two single-precision roundings give, written as floats;
// 4.94 gives the float just above 4.99f, still below 5.
INSTANTIATE_TEST_SUITE_P(Examples, DecimalConversion,
                         testing::Values(DecimalCase{"12.7", 12.75f}, DecimalCase{"100", 100.05f},
                                         DecimalCase{"5", 5.05f}, DecimalCase{"0", 0.05f},
                                         DecimalCase{"4.95", 5.0f},
                                         DecimalCase{"4.94", 4.99000025f}, DecimalCase{"", 0.05f},
                                         DecimalCase{".", 0.05f}, DecimalCase{".5", 0.55f},
                                         DecimalCase{"5.", 5.05f}, DecimalCase{"1.2.3", 1.25f},
                                         DecimalCase{"100.1", 100.15f},
                                         DecimalCase{"047.5", 47.55f}));

TEST(DecimalConversionDetail, FourPointNinetyFiveIsExactlyFive) {
    // Part of the arithmetic the main page relies on: 4.95 typed is 50 tenths, not 49.
    EXPECT_EQ(ConvertDecimalNumber(QStringLiteral("4.95")), 5.0f);
    // 12.7 becomes 12.75, and ten times that is 127.5, which the cast truncates to 127 tenths.
    EXPECT_EQ(static_cast<int>(ConvertDecimalNumber(QStringLiteral("12.7")) * 10.0f), 127);
    EXPECT_EQ(static_cast<int>(ConvertDecimalNumber(QStringLiteral("100")) * 10.0f), 1000);
    EXPECT_LT(ConvertDecimalNumber(QStringLiteral("4.94")), 5.0f);
}

// The text is a QString so that rows can hold repeated characters and digits outside Latin-1.
struct CheckCase {
    QString text;
    TextCheck check;
};
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << '"' << c.text.toStdString() << '"';
}

class TextCheckTable : public testing::TestWithParam<CheckCase> {};

// Valid covers the characters and the length, not the form: an empty text passes, and 19
// characters are the longest accepted.
TEST_P(TextCheckTable, AcceptsOnlyShortDigitsAndPoints) {
    EXPECT_EQ(CheckText(GetParam().text), GetParam().check);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, TextCheckTable,
    testing::Values(CheckCase{QString(), TextCheck::Valid},
                    CheckCase{QStringLiteral("12.7"), TextCheck::Valid},
                    CheckCase{QString(19, u'9'), TextCheck::Valid},
                    CheckCase{QString(20, u'9'), TextCheck::TooLong},
                    // the length test comes first
                    CheckCase{QString(25, u'x'), TextCheck::TooLong},
                    CheckCase{QStringLiteral("-5"), TextCheck::InvalidCharacter},
                    CheckCase{QStringLiteral(" 5"), TextCheck::InvalidCharacter},
                    CheckCase{QStringLiteral("5,5"), TextCheck::InvalidCharacter},
                    CheckCase{QStringLiteral("1e3"), TextCheck::InvalidCharacter},
                    // digits of other scripts are not 0 to 9
                    CheckCase{QString(QChar(0x0665)), TextCheck::InvalidCharacter}));

}  // namespace
