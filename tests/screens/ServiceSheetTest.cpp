// The maintenance page's texts as tables: the version line, the serial number by the unit's
// type letter, and the module error list with its order and its seven-line limit.
#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>
#include <vector>

#include "screens/ServiceSheet.h"
#include "tests/screens/CaseNames.h"

namespace {

// The firmware number holds the version as decimal digits, while the product version is text that
// is passed on unchanged.
struct VersionCase {
    uint16_t firmware;
    const char* product;
    const char* line;
};
void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << c.firmware << " / " << c.product;
}

class VersionLines : public testing::TestWithParam<VersionCase> {};

// The last two digits become the two lower parts and whatever stands before them the first: 1234
// gives 12, 3 and 4. Small numbers are filled with zeros, so 7 gives 0.0.7, and the slash stays
// even when the product text is empty.
TEST_P(VersionLines, FirmwareDigitsThenTheProductVersion) {
    EXPECT_EQ(VersionLine(GetParam().firmware, QString::fromLatin1(GetParam().product)),
              QString::fromLatin1(GetParam().line));
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionLines,
                         testing::Values(VersionCase{123, "1.0.0.1", "1.2.3/1.0.0.1"},
                                         VersionCase{142, "1.0.0.1", "1.4.2/1.0.0.1"},
                                         VersionCase{7, "2.0", "0.0.7/2.0"},
                                         VersionCase{0, "", "0.0.0/"},
                                         // Beyond three digits the hundreds run on.
                                         VersionCase{1234, "1.0.0.1", "12.3.4/1.0.0.1"},
                                         VersionCase{65535, "1.0.0.1", "655.3.5/1.0.0.1"}));

// Six records with the given status words and wavelengths 385, 470, 550, 635, 435, 740.
ChannelSet Channels(std::array<uint16_t, 6> status) {
    // The wavelengths differ and are not in ascending order, so an error line identifies its
    // record and a list sorted by wavelength would fail.
    constexpr uint16_t kWavelengths[] = {385, 470, 550, 635, 435, 740};
    ChannelSet channels{};
    // The loop runs over the size of the set but also indexes the status words and wavelengths, so
    // the set must not hold more than six records.
    for (size_t channel = 0; channel < channels.size(); ++channel) {
        channels[channel].status = status[channel];
        channels[channel].wavelength = kWavelengths[channel];
    }
    return channels;
}

// 0x60 sets both module bits, 0x20 and 0x40, and no error bit.
constexpr std::array<uint16_t, 6> kAllPresent{0x60, 0x60, 0x60, 0x60, 0x60, 0x60};

// The status words matter for type B, where the number of modules selects the printed model.
struct SerialCase {
    char ident;
    uint16_t serial;
    std::array<uint16_t, 6> status;
    const char* line;
};
// The letter is printed as a number, because one case uses the null character, which would not be
// readable in the output.
void PrintTo(const SerialCase& c, std::ostream* out) {
    *out << "type " << int{c.ident} << " serial " << c.serial;
}

class SerialNumbers : public testing::TestWithParam<SerialCase> {};

// The serial number is padded to five digits, so 42 prints as 00042 and 65535 just fills the
// width. The letter is matched exactly: a small 'a' is as undefined as an unknown letter, and the
// serial is then left out.
TEST_P(SerialNumbers, FormatFollowsTheTypeLetterAndForBTheModuleCount) {
    const SerialCase& c = GetParam();
    EXPECT_EQ(SerialNumberLine(static_cast<uint8_t>(c.ident), c.serial, Channels(c.status)),
              QString::fromLatin1(c.line));
}

// For type B the bit 0x40 alone counts as a module. The words 0x40, 0x41 and 0xC0 make three,
// while 0x20 by itself adds none. The error list is stricter and calls a channel present only with
// both bits.
INSTANTIATE_TEST_SUITE_P(
    Types, SerialNumbers,
    testing::Values(SerialCase{'A', 42, kAllPresent, "NB800-00042"},
                    SerialCase{'A', 65535, kAllPresent, "NB800-65535"},
                    SerialCase{'T', 7, kAllPresent, "NB800-T-00007"},
                    // "B": three modules make an NB831, any other count an NB851.
                    SerialCase{'B', 1234, {0x60, 0x60, 0x60, 0, 0, 0}, "NB831-V-01234"},
                    SerialCase{'B', 1234, {0x60, 0x60, 0x60, 0x60, 0, 0}, "NB851-V-01234"},
                    SerialCase{'B', 1234, {0x60, 0x60, 0, 0, 0, 0}, "NB851-V-01234"},
                    SerialCase{'B', 1234, {0, 0, 0, 0, 0, 0}, "NB851-V-01234"},
                    SerialCase{'B', 1234, kAllPresent, "NB851-V-01234"},
                    // Counted by the module bit alone, over all six records, wherever they are.
                    SerialCase{'B', 9, {0x40, 0, 0x41, 0, 0, 0xC0}, "NB831-V-00009"},
                    SerialCase{'B', 9, {0x20, 0x60, 0x20, 0x60, 0x20, 0x60}, "NB831-V-00009"},
                    SerialCase{'a', 42, kAllPresent, "Undefined Type"},
                    SerialCase{'C', 42, kAllPresent, "Undefined Type"},
                    SerialCase{'\0', 42, kAllPresent, "Undefined Type"}));

// The lines are listed in the order expected on the page, since the comparison checks order and
// number as well as text.
struct ErrorCase {
    const char* name;
    std::array<uint16_t, 6> status;
    std::vector<const char*> lines;
};
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class ErrorLists : public testing::TestWithParam<ErrorCase> {};

// An eighth line or two swapped lines fail just as a wrong text does.
TEST_P(ErrorLists, LinesInRecordAndTestOrderAtMostSeven) {
    QStringList expected;
    for (const char* line : GetParam().lines) {
        expected.append(QString::fromLatin1(line));
    }
    EXPECT_EQ(ModuleErrorLines(Channels(GetParam().status)), expected);
}

// Within a channel the order of the lines is 0x80 over temperature, 0x10 current, 0x02 NVM, 0x04
// ADC, 0x08 type mismatch and last a missing module bit, so it does not follow the bit values. The
// limit counts lines and not channels, and can cut a channel in the middle: 0xFE gives five lines
// for the first channel and leaves room for two from the second. In the last case 0x9E gives six
// lines and 0x70 the seventh, which fills the list without a cut.
INSTANTIATE_TEST_SUITE_P(
    Lists, ErrorLists,
    testing::Values(
        ErrorCase{"no errors", kAllPresent, {}},
        // On, and bits of the high byte, are no errors.
        ErrorCase{"on and high byte", {0x61, 0xFF60, 0x60, 0x60, 0x60, 0x0161}, {}},
        ErrorCase{"each error alone",
                  {0xE0, 0x70, 0x62, 0x64, 0x68, 0x40},
                  {"LED 385nm Over Temperature", "LED 470nm Current Alarm", "LED 550nm NVM Error",
                   "LED 635nm ADC Error", "LED 435nm Type MisMatch", "LED 740nm Not Present"}},
        ErrorCase{"present needs both module bits",
                  {0x20, 0x40, 0x00, 0x60, 0x60, 0x60},
                  {"LED 385nm Not Present", "LED 470nm Not Present", "LED 550nm Not Present"}},
        // Channel 1 with three errors, the others empty: the empty channel 6 is cut.
        ErrorCase{"three errors and five empty channels",
                  {0x60 | 0x80 | 0x10 | 0x02, 0, 0, 0, 0, 0},
                  {"LED 385nm Over Temperature", "LED 385nm Current Alarm", "LED 385nm NVM Error",
                   "LED 470nm Not Present", "LED 550nm Not Present", "LED 635nm Not Present",
                   "LED 435nm Not Present"}},
        // All five error bits without a module: six lines from one channel, in test order.
        ErrorCase{"all errors without a module",
                  {0x60, 0x60, 0x60, 0x60, 0x9E, 0x60},
                  {"LED 435nm Over Temperature", "LED 435nm Current Alarm", "LED 435nm NVM Error",
                   "LED 435nm ADC Error", "LED 435nm Type MisMatch", "LED 435nm Not Present"}},
        ErrorCase{"seven of many",
                  {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},
                  {"LED 385nm Over Temperature", "LED 385nm Current Alarm", "LED 385nm NVM Error",
                   "LED 385nm ADC Error", "LED 385nm Type MisMatch", "LED 470nm Over Temperature",
                   "LED 470nm Current Alarm"}},
        ErrorCase{"exactly seven",
                  {0x60, 0x60, 0x60, 0x9E, 0x70, 0x60},
                  {"LED 635nm Over Temperature", "LED 635nm Current Alarm", "LED 635nm NVM Error",
                   "LED 635nm ADC Error", "LED 635nm Type MisMatch", "LED 635nm Not Present",
                   "LED 435nm Current Alarm"}}),
    [](const testing::TestParamInfo<ErrorCase>& testCase) {
        // Test names must be unique within the suite, and CaseName drops spaces and punctuation,
        // so descriptions must differ in more than those.
        return pagetest::CaseName(testCase.param.name);
    });

}  // namespace
