// Decoding the 52-byte fixed file information block.
#include <gtest/gtest.h>

#include <ostream>
#include <tuple>

#include "device/VersionNote.h"
#include "tests/device/ElfImageBuilder.h"

namespace nb800::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The four words go into the block and text is what FormatFileVersion must make of them; 65535 is
// the largest value a 16-bit word holds.
struct VersionCase {
    uint16_t major, minor, third, fourth;
    const char* text;
};
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.text;
}

// Each version is paired with both byte orders, so the five versions below give ten tests.
class FixedFileInfoVersions : public testing::TestWithParam<std::tuple<VersionCase, ByteOrder>> {};

TEST_P(FixedFileInfoVersions, DecodesTheFileVersionWordsInTheirByteOrder) {
    const auto& [c, order] = GetParam();
    // The block is built and parsed with the same order, so a decoder that ignored its order
    // argument would fail for one of the two.
    const auto version =
        ParseFixedFileInfo(FixedFileInfo(c.major, c.minor, c.third, c.fourth, order), order);
    // Stops the test on a refused block, since the lines below dereference the optional.
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->major, c.major);
    EXPECT_EQ(version->minor, c.minor);
    EXPECT_EQ(version->third, c.third);
    EXPECT_EQ(version->fourth, c.fourth);
    EXPECT_EQ(FormatFileVersion(*version), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Versions, FixedFileInfoVersions,
    testing::Combine(testing::Values(VersionCase{1, 2, 2, 0, "1.2.2.0"},
                                     VersionCase{2, 0, 5, 0, "2.0.5.0"},
                                     VersionCase{0, 0, 0, 0, "0.0.0.0"},
                                     VersionCase{1, 4, 2, 17, "1.4.2.17"},
                                     VersionCase{65535, 1, 65535, 2, "65535.1.65535.2"}),
                     testing::Values(ByteOrder::LittleEndian, ByteOrder::BigEndian)));

TEST(FixedFileInfo, ReadsTheFileVersionNotTheProductVersion) {
    Bytes block = FixedFileInfo(1, 2, 2, 0);
    // Offsets 16 and 20 lie just behind the file version words at 8 and 12. The high half comes
    // first: 0x00090008 is 9.8.
    Put32(block, 16, 0x00090008);  // product version 9.8.7.6
    Put32(block, 20, 0x00070006);
    EXPECT_EQ(FormatFileVersion(*ParseFixedFileInfo(block, ByteOrder::LittleEndian)), "1.2.2.0");
}

TEST(FixedFileInfo, RefusesOtherLengths) {
    const Bytes block = FixedFileInfo(1, 2, 2, 0);
    // Covers an empty block, a signature alone, a block one word short and one a single byte
    // short.
    for (size_t length : {0, 4, 48, 51}) {
        EXPECT_EQ(ParseFixedFileInfo(std::span(block).first(length), ByteOrder::LittleEndian),
                  std::nullopt)
            << length;
    }
    // With 53 bytes the first 52 are still a good block, so only an exact length check refuses it.
    Bytes longer = block;
    longer.push_back(0);
    EXPECT_EQ(ParseFixedFileInfo(longer, ByteOrder::LittleEndian), std::nullopt);
}

TEST(FixedFileInfo, RefusesAWrongSignature) {
    Bytes block = FixedFileInfo(1, 2, 2, 0);
    // Put32 stores FE EF 04 BD, where a good little-endian block starts BD 04 EF FE.
    Put32(block, 0, 0xBD04EFFE);  // byte-swapped
    EXPECT_EQ(ParseFixedFileInfo(block, ByteOrder::LittleEndian), std::nullopt);
}

TEST(FixedFileInfo, ABlockReadInTheOtherByteOrderHasNoSignature) {
    for (const ByteOrder stored : {ByteOrder::LittleEndian, ByteOrder::BigEndian}) {
        // Both directions are tried, so neither order may serve as a fallback for the other.
        const ByteOrder other =
            stored == ByteOrder::LittleEndian ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
        EXPECT_EQ(ParseFixedFileInfo(FixedFileInfo(1, 2, 2, 0, stored), other), std::nullopt);
    }
}

}  // namespace
}  // namespace nb800::test
