// The exported entry points, called directly: what they write, where, and nothing else.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "model/ChannelRecord.h"
#include "tests/sim/SessionFixture.h"

namespace nb800sim::test {
namespace {

// Nonzero, so that a byte set to zero by a call stands out as clearly as one set to any other
// value.
constexpr unsigned char kSentinel = 0xA5;

// Six records filled with a sentinel, to see which bytes a call writes.
struct Records {
    // The memset covers padding as well as members and runs after the members' own initialization,
    // so every byte of the array starts as the sentinel and can be compared singly.
    Records() { std::memset(records, kSentinel, sizeof records); }
    ChannelRecord records[6];
    ChannelRecord& operator[](int c) { return records[c]; }
    // Every byte outside [offset, offset + size) of each record still holds the sentinel.
    std::vector<std::size_t> TouchedOutside(
        std::vector<std::pair<std::size_t, std::size_t>> fields) {
        std::vector<std::size_t> touched;
        const auto* bytes = reinterpret_cast<const unsigned char*>(records);
        for (std::size_t i = 0; i < sizeof records; ++i) {
            // The records lie back to back, so the remainder is the byte's place within its own
            // record, and one list of fields serves all six.
            const std::size_t offset = i % sizeof(ChannelRecord);
            bool inField = false;
            for (const auto& [start, size] : fields) {
                // The range is half open: a field at offset 4 with size 2 covers bytes 4 and 5,
                // and byte 6 already counts as outside.
                inField = inField || (offset >= start && offset < start + size);
            }
            if (!inField && bytes[i] != kSentinel) {
                // The index runs over the whole array, so a failure message shows which record was
                // hit: index divided by the record size.
                touched.push_back(i);
            }
        }
        return touched;
    }
};

// Each test begins with a session already running on the default scenario, which has one unit at
// index 0.
class EntryPoints : public SessionFixture {
protected:
    void SetUp() override { StartSession(); }
};

// Channels 0, 3 and 4 each get a change of a different kind, so a value delivered to the wrong
// record or the wrong field shows up as a mismatch.
TEST_F(EntryPoints, GetUnitStatusFillsTheRecordFieldsRelativeToEachStatusAddress) {
    ASSERT_EQ(Units().SetTriggerFlag(0, 3, 2), "");
    // Set straight in the unit's memory. The two bytes of 0xBEEF differ, so a half written or
    // byte-swapped value would not match.
    Units().Unit(0)->channels[4].triggerOn = 0xBEEF;
    ASSERT_EQ(TurnONLEDs(0, 1, 0, 0, 0, 0, 0), 1);
    Records r;
    uint16_t unitStatus = 0;
    ASSERT_EQ(ReadUnitStatus(r.records, unitStatus), 1);
    // One lit channel is enough for the unit-wide LedOn bit, which joins the light guide bit the
    // default unit starts with.
    EXPECT_EQ(unitStatus, UnitStatus::LightGuide | UnitStatus::LedOn);
    const uint16_t wavelengths[] = {385, 470, 550, 635, 435, 740};
    for (int c = 0; c < 6; ++c) {
        // A channel that is off reports 0x60 here and the on bit adds 0x01, so channel 0 reads
        // 0x61 and the others 0x60.
        EXPECT_EQ(r[c].status, 0x60 | (c == 0 ? 0x01 : 0)) << c;
        // The default modules span ten either side of their wavelength: 385 gives a range of 375
        // to 395.
        EXPECT_EQ(r[c].rangeMin, wavelengths[c] - 10) << c;
        EXPECT_EQ(r[c].rangeMax, wavelengths[c] + 10) << c;
        EXPECT_EQ(r[c].triggerFlag, c == 3 ? 2 : 0) << c;
        EXPECT_EQ(r[c].triggerOn, c == 4 ? 0xBEEF : 0) << c;
    }
    // The last entry is four bytes long because it takes in rangeMin and the rangeMax that follows
    // it. The trigger flag is a single byte, so a call that stored it as a 16-bit value would be
    // caught here.
    EXPECT_EQ(r.TouchedOutside({{offsetof(ChannelRecord, status), 2},
                                {offsetof(ChannelRecord, triggerOn), 2},
                                {offsetof(ChannelRecord, triggerFlag), 1},
                                {offsetof(ChannelRecord, rangeMin), 4}}),
              std::vector<std::size_t>{});
}

// One getter that fills a single 16-bit field per channel, with the place of that field in the
// record and the values the default unit should give.
struct FieldCase {
    const char* name;
    // GetLEDHours names a function type here. The other getters in the table have the same
    // signature, so one pointer type can call them all.
    nb800::fn::GetLEDHours* call;
    std::size_t offset;
    std::array<uint16_t, 6> expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's name in messages in
// place of a dump of the struct's bytes.
void PrintTo(const FieldCase& c, std::ostream* out) {
    *out << c.name;
}

class PerFieldReads : public EntryPoints, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(PerFieldReads, WriteOnlyTheAddressedField) {
    const FieldCase& field = GetParam();
    Records r;
    // Gives the address of the tested field in record c by adding its byte offset to the start of
    // that record.
    auto at = [&](int c) {
        return reinterpret_cast<uint16_t*>(reinterpret_cast<unsigned char*>(&r[c]) + field.offset);
    };
    // The six addresses are a whole record apart, so the call passes only if it writes through
    // each pointer and does not treat the first one as the start of a packed array.
    ASSERT_EQ(field.call(0, at(0), at(1), at(2), at(3), at(4), at(5)), 1);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(*at(c), field.expected[static_cast<std::size_t>(c)]) << c;
    }
    // Two bytes per record may change. A 32-bit write to the field would spill into its neighbour
    // and be listed.
    EXPECT_EQ(r.TouchedOutside({{field.offset, 2}}), std::vector<std::size_t>{});
}

// The expected values run from channel 0 to channel 5 of the default unit, so a change to the
// default scenario has to be repeated here. The case names become part of the test names and may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Calls, PerFieldReads,
    ::testing::Values(FieldCase{"hours",
                                GetLEDHours,
                                offsetof(ChannelRecord, hours),
                                {1240, 1312, 988, 1105, 451, 207}},
                      FieldCase{"wavelength",
                                GetLEDWaveLength,
                                offsetof(ChannelRecord, wavelength),
                                {385, 470, 550, 635, 435, 740}},
                      FieldCase{
                          "type", GetLEDType, offsetof(ChannelRecord, ledType), {1, 2, 3, 4, 2, 5}},
                      FieldCase{"min_percent",
                                GetMinIntPercentage,
                                offsetof(ChannelRecord, minIntensity),
                                {10, 5, 5, 5, 5, 10}},
                      FieldCase{"intensity",
                                GetIntensityLevel,
                                offsetof(ChannelRecord, intensity),
                                {500, 350, 700, 250, 600, 450}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(EntryPoints, LedNamesNeverGoPastTheTwentyByteBuffers) {
    Units().Unit(0)->channels[0].name = "Nineteen characters";  // the longest a unit holds
    Units().Unit(0)->channels[1].name = "";
    // Each buffer is 32 bytes although the call may use only 20, so an overrun lands in memory the
    // test owns and can inspect.
    char buffers[6][32];
    // The filler is not zero, so the empty name on channel 1 passes only if the call really writes
    // a terminator.
    std::memset(buffers, 'x', sizeof buffers);
    ASSERT_EQ(GetLEDName(0, buffers[0], buffers[1], buffers[2], buffers[3], buffers[4], buffers[5]),
              1);
    // Nineteen characters and the terminator fill the twenty bytes exactly.
    EXPECT_STREQ(buffers[0], "Nineteen characters");
    EXPECT_STREQ(buffers[1], "");
    EXPECT_STREQ(buffers[5], "740nm Far Red");
    for (const auto& buffer : buffers) {
        // Bytes 20 to 31 lie past what the call may use and must still hold the filler.
        for (std::size_t i = 20; i < sizeof buffer; ++i) {
            ASSERT_EQ(buffer[i], 'x');
        }
    }
}

TEST_F(EntryPoints, GroupingTakesLengthFourAndGivesLengthSixWithinTheirBuffers) {
    uint8_t written[6] = {1, 2, 3, 4, 0, 0};  // a row as the panel holds it
    ASSERT_EQ(SetGrouping(0, 2, written, 4), 1);
    // Two bytes longer than a row, so that a write past the sixth entry is seen.
    uint8_t read[8];
    std::memset(read, kSentinel, sizeof read);
    ASSERT_EQ(GetGrouping(0, 2, read, 6), 1);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 8),
              (std::vector<uint8_t>{1, 2, 3, 4, 0, 0, kSentinel, kSentinel}));
    std::memset(read, kSentinel, sizeof read);
    // A short length cuts the row off without adding a closing zero: three entries are written and
    // the fourth byte stays untouched.
    ASSERT_EQ(GetGrouping(0, 2, read, 3), 1);
    EXPECT_EQ(std::vector<uint8_t>(read, read + 4), (std::vector<uint8_t>{1, 2, 3, kSentinel}));
    std::memset(read, kSentinel, sizeof read);
    // The length passed is far larger than the real array of eight bytes, so this relies on the
    // call stopping after six entries.
    ASSERT_EQ(GetGrouping(0, 2, read, 100), 1);  // a longer buffer gets the six entries there are
    EXPECT_EQ(read[6], kSentinel);
    // A length must be positive for both directions, even when the address is good.
    for (const int32_t badLength : {0, -1}) {
        EXPECT_EQ(GetGrouping(0, 2, read, badLength), 0);
        EXPECT_EQ(SetGrouping(0, 2, written, badLength), 0);
    }
    // Groups are numbered from 1 to 4, so 0 and 5 are the nearest numbers that must fail.
    EXPECT_EQ(GetGrouping(0, 0, read, 6), 0);
    EXPECT_EQ(GetGrouping(0, 5, read, 6), 0);
    EXPECT_EQ(GetGrouping(0, 1, nullptr, 6), 0);
    EXPECT_EQ(SetGrouping(0, 1, nullptr, 4), 0);
}

// The panel sends each row with length 4, but a row holds up to six channels ended by 0: the
// unit takes the row up to its first 0 or its sixth entry, and reads nothing past either.
struct GroupRowCase {
    const char* name;
    std::vector<uint8_t> row;  // exactly the bytes the caller owns
    // What the caller claims as the length, which in these cases may differ from the size of the
    // row.
    int32_t length;
    // The row as it reads back, with zeros filling the places after its end.
    std::array<uint8_t, 6> stored;
};

void PrintTo(const GroupRowCase& c, std::ostream* out) {
    *out << c.name;
}

class GroupRows : public EntryPoints, public ::testing::WithParamInterface<GroupRowCase> {};

// Bytes placed right before a page that may not be read: a read past them crashes the test.
class GuardedBytes {
public:
    // Maps two pages, closes the second, and copies the bytes so that the last one sits at the
    // very end of the first. With pages of 4096 bytes and a row of two, the row starts at offset
    // 4094 and a read of a third byte hits the closed page. The bytes must fit in one page.
    explicit GuardedBytes(const std::vector<uint8_t>& bytes) {
        const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* pages =
            mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // mprotect returns nonzero on failure. The process stops then, because without the closed
        // page an overread could pass unnoticed, and GoogleTest's fatal assertions cannot be used
        // in a constructor.
        if (pages == MAP_FAILED || mprotect(static_cast<char*>(pages) + page, page, PROT_NONE)) {
            std::abort();
        }
        m_pages = pages;
        // Both pages are counted, since the destructor unmaps the closed one together with the
        // open one.
        m_size = 2 * page;
        m_bytes = static_cast<uint8_t*>(pages) + page - bytes.size();
        std::copy(bytes.begin(), bytes.end(), m_bytes);
    }
    ~GuardedBytes() { munmap(m_pages, m_size); }
    // The object owns its mapping, and a copy would unmap the same pages a second time.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    uint8_t* Data() const { return m_bytes; }

private:
    void* m_pages = nullptr;
    std::size_t m_size = 0;
    uint8_t* m_bytes = nullptr;
};

// The row is handed over from guarded memory, so the test checks two things at once: what the unit
// stores, and that no byte beyond the caller's own is read on the way.
TEST_P(GroupRows, AreTakenUpToTheirFirstZeroOrSixthEntry) {
    const GuardedBytes row(GetParam().row);
    ASSERT_EQ(SetGrouping(0, 3, row.Data(), GetParam().length), 1);
    std::array<uint8_t, 6> read{};
    ASSERT_EQ(GetGrouping(0, 3, read.data(), 6), 1);
    EXPECT_EQ(read, GetParam().stored);
}

// The length decides little in these cases. With length 4 and the row {3, 0} the reading must stop
// at the zero, since a third byte does not exist, while with length 1 the row {1, 2, 3, 0} is
// still taken up to its zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupRows,
    ::testing::Values(
        GroupRowCase{"five_channels_length_four", {1, 2, 4, 5, 6, 0}, 4, {1, 2, 4, 5, 6, 0}},
        GroupRowCase{"six_channels_length_four", {6, 5, 4, 3, 2, 1}, 4, {6, 5, 4, 3, 2, 1}},
        GroupRowCase{"ended_early_by_zero", {3, 0}, 4, {3, 0, 0, 0, 0, 0}},
        GroupRowCase{"what_follows_the_zero_is_not_taken", {2, 0, 5, 6}, 4, {2, 0, 0, 0, 0, 0}},
        GroupRowCase{"empty_row", {0}, 4, {0, 0, 0, 0, 0, 0}},
        GroupRowCase{"length_one_still_takes_the_row", {1, 2, 3, 0}, 1, {1, 2, 3, 0, 0, 0}},
        GroupRowCase{"length_beyond_six_reads_six", {1, 2, 3, 4, 5, 6}, 100, {1, 2, 3, 4, 5, 6}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(EntryPoints, TriggerTablesTravelWhole) {
    uint8_t sequence[6] = {1, 0, 2, 3, 0, 6};
    // 65535 is the largest value the 16-bit entries can hold and must come back unchanged.
    uint16_t timeouts[6] = {0, 5, 10, 65535, 0, 7};
    ASSERT_EQ(SetTTLSequencing(0, sequence, 6), 1);
    ASSERT_EQ(SetTTLTimeout(0, timeouts, 6), 1);
    uint8_t sequenceRead[6] = {};
    uint16_t timeoutsRead[6] = {};
    ASSERT_EQ(GetTTLSequencing(0, sequenceRead, 6), 1);
    ASSERT_EQ(GetTTLTimeout(0, timeoutsRead, 6), 1);
    EXPECT_EQ(std::memcmp(sequence, sequenceRead, 6), 0);
    // The size is in bytes: six 16-bit entries make 12, and a plain 6 would compare only the first
    // three.
    EXPECT_EQ(std::memcmp(timeouts, timeoutsRead, sizeof timeouts), 0);
    // The 9 in the third place lies outside the accepted numbers, and one bad entry is enough to
    // refuse the table.
    uint8_t invalid[6] = {1, 0, 9, 0, 0, 0};
    EXPECT_EQ(SetTTLSequencing(0, invalid, 6), 0);
    ASSERT_EQ(GetTTLSequencing(0, sequenceRead, 6), 1);
    // The refused table must leave the earlier one in force.
    EXPECT_EQ(std::memcmp(sequence, sequenceRead, 6), 0);
}

TEST_F(EntryPoints, SwitchingAndIntensitiesActOnTheUnit) {
    // After the device index comes one argument per channel, and a 1 switches that channel on:
    // here channels 2 and 4.
    ASSERT_EQ(TurnONLEDs(0, 0, 0, 1, 0, 1, 0), 1);
    // The arguments read the other way round from TurnONLEDs: a 0 switches the channel off and a 1
    // leaves it as it is. Channel 4 goes dark and channel 2 stays lit.
    ASSERT_EQ(TurnOFFLEDs(0, 1, 1, 1, 1, 0, 1), 1);
    // Values above 1000 are brought down to 1000 and the call still succeeds, so 1001 and 1003
    // both read back as 1000 while 999 is kept.
    ASSERT_EQ(SetIntensityLevel(0, 0, 5, 1000, 1001, 1003, 999), 1);
    Records r;
    uint16_t unitStatus = 0;
    ASSERT_EQ(ReadUnitStatus(r.records, unitStatus), 1);
    // Intensity is not among the fields the status call fills, so it is fetched separately into
    // the same records.
    ASSERT_EQ(GetIntensityLevel(0, &r[0].intensity, &r[1].intensity, &r[2].intensity,
                                &r[3].intensity, &r[4].intensity, &r[5].intensity),
              1);
    EXPECT_EQ(r[2].status & 0x01, 0x01);
    EXPECT_EQ(r[4].status & 0x01, 0);
    const uint16_t intensities[] = {0, 5, 1000, 1000, 1000, 999};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(r[c].intensity, intensities[c]) << c;
    }
}

TEST_F(EntryPoints, DeviceIndicesOutsideTheAttachedUnitsFail) {
    EXPECT_EQ(GetNumDevicesConnected(), 1);
    EXPECT_EQ(DeviceActive(0), 1);
    EXPECT_EQ(Connect(0), 1);
    uint16_t serial = 0;
    // Index 1 and index 9 are places in the table of ten with no unit attached. 10, 255 and -1 lie
    // outside the table altogether.
    for (const int32_t device : {255, 1, 9, 10, -1}) {
        EXPECT_EQ(DeviceActive(device), 0) << device;
        EXPECT_EQ(Connect(device), 0) << device;
        EXPECT_EQ(GetUnitSerialNumber(device, &serial), 0) << device;
        EXPECT_EQ(SaveUserSettings(device), 0) << device;
        EXPECT_EQ(SetIntensityLevel(device, 1, 1, 1, 1, 1, 1), 0) << device;
    }
    // Still the starting value, so none of the failed serial number calls wrote to the address.
    EXPECT_EQ(serial, 0);
    // Attaching a unit during the session makes index 1 valid at once. Its serial number is that
    // of unit 0 plus its index: 1234 + 1 = 1235.
    ASSERT_EQ(Units().AttachUnit(1), "");
    EXPECT_EQ(GetNumDevicesConnected(), 2);
    EXPECT_EQ(DeviceActive(1), 1);
    ASSERT_EQ(GetUnitSerialNumber(1, &serial), 1);
    EXPECT_EQ(serial, 1235);
}

TEST_F(EntryPoints, UnitIdentityAndVersion) {
    uint16_t serial = 0;
    uint8_t identifier = 0;
    uint16_t version[3] = {};
    // Starts at a value the unit does not report, so the 0 checked below must have been written by
    // the call.
    uint8_t grouping = 0xFF;
    ASSERT_EQ(GetUnitSerialNumber(0, &serial), 1);
    ASSERT_EQ(GetSerialIdentifier(0, &identifier), 1);
    ASSERT_EQ(GetSoftwareVersion(0, &version[0], &version[1], &version[2]), 1);
    ASSERT_EQ(GetGroupingEnabled(0, &grouping), 1);
    EXPECT_EQ(serial, 1234);
    EXPECT_EQ(identifier, 'A');
    EXPECT_EQ(version[0], 142);
    EXPECT_EQ(grouping, 0);
    ASSERT_EQ(SetGroupingEnabled(0, 1), 1);
    ASSERT_EQ(GetGroupingEnabled(0, &grouping), 1);
    EXPECT_EQ(grouping, 1);
}

// An injected failure has a count, and each failing call uses up one. With 2 for the status call
// both rounds of the loop fail and the call after them works again.
TEST_F(EntryPoints, AnInjectedFailureFailsTheCallWithoutWritingAnything) {
    ASSERT_EQ(Units().InjectFailures("GetUnitStatus", 2), "");
    ASSERT_EQ(Units().InjectFailures("TurnONLEDs", 1), "");
    for (int attempt = 0; attempt < 2; ++attempt) {
        Records r;
        uint16_t unitStatus = 0x5A5A;
        EXPECT_EQ(ReadUnitStatus(r.records, unitStatus), 0);
        EXPECT_EQ(unitStatus, 0x5A5A);
        // With no fields listed every byte has to be the sentinel still, padding included.
        EXPECT_EQ(r.TouchedOutside({}), std::vector<std::size_t>{});
    }
    EXPECT_EQ(TurnONLEDs(0, 1, 0, 0, 0, 0, 0), 0);
    // A failed call must leave the unit alone as well as report failure: the channel it named
    // stays off.
    EXPECT_FALSE(Units().Unit(0)->channels[0].on);
    Records r;
    uint16_t unitStatus = 0;
    EXPECT_EQ(ReadUnitStatus(r.records, unitStatus), 1);
    // The single failure was spent on the call above, so the same call now goes through.
    EXPECT_EQ(TurnONLEDs(0, 1, 0, 0, 0, 0, 0), 1);
}

// UpdateData is checked beside the others to show that a call without a device index does not fail
// merely for that.
TEST_F(EntryPoints, OperationsTheUnitDoesNotOfferReportFailure) {
    EXPECT_EQ(DataReady(), 0);
    EXPECT_EQ(GetLCDScreen(), 0);
    EXPECT_EQ(SetLiveCellMode(), 0);
    EXPECT_EQ(UpdateData(), 1);
}

// One missing address fails the call even when the remaining ones are good. The same variable
// stands in for several outputs because its value is never looked at.
TEST_F(EntryPoints, MissingOutputAddressesFailTheCall) {
    uint16_t v = 0;
    EXPECT_EQ(GetUnitSerialNumber(0, nullptr), 0);
    EXPECT_EQ(GetSoftwareVersion(0, &v, nullptr, &v), 0);
    EXPECT_EQ(GetLEDHours(0, &v, &v, &v, &v, &v, nullptr), 0);
    EXPECT_EQ(GetTTLTimeout(0, nullptr, 6), 0);
}

// There is no common start here, because each test chooses for itself whether the session keeps a
// log and what lies at its path.
class CallLogging : public SessionFixture {};

TEST_F(CallLogging, LogsEachCallWithArgumentsResultAndOutputs) {
    StartSession("", false, true);
    uint16_t w[6];
    ASSERT_EQ(SetIntensityLevel(0, 1, 2, 3, 4, 5, 6), 1);
    ASSERT_EQ(GetLEDWaveLength(0, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]), 1);
    // Makes the same getter fail once, to show that a failed call is logged with its result but
    // without output values.
    ASSERT_EQ(Units().InjectFailures("GetLEDWaveLength", 1), "");
    ASSERT_EQ(GetLEDWaveLength(0, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5]), 0);
    ASSERT_EQ(DeviceActive(255), 0);
    // The log line shows the length as passed, 4, but lists six members, which is the row as the
    // unit holds it.
    uint8_t members[4] = {6, 0, 0, 0};
    ASSERT_EQ(SetGrouping(0, 1, members, 4), 1);
    ChannelRecord records[6];
    uint16_t unitStatus = 0;
    ASSERT_EQ(ReadUnitStatus(records, unitStatus), 1);
    // The whole file is compared, so an extra line, for example from the test's own access to the
    // units, would fail the test just as a missing one would.
    EXPECT_EQ(ReadFile(LogPath()),
              "SetIntensityLevel(0, 1, 2, 3, 4, 5, 6) -> 1\n"
              "GetLEDWaveLength(0) -> 1; values=[385,470,550,635,435,740]\n"
              "GetLEDWaveLength(0) -> 0\n"
              "DeviceActive(255) -> 0\n"
              "SetGrouping(0, 1, 4) -> 1; members=[6,0,0,0,0,0]\n"
              "GetUnitStatus(0) -> 1; status=[0x0060,0x0060,0x0060,0x0060,0x0060,0x0060] "
              "unitStatus=0x0002 triggerFlag=[0,0,0,0,0,0]\n");
}

// A FIFO, with or without a reader, or a device at the log's place is refused with one line and
// never waited on; the library goes on without a log.
TEST_F(CallLogging, AFifoOrADeviceIsRefusedWithOneLine) {
    ASSERT_EQ(mkfifo(LogPath().c_str(), 0600), 0);
    for (const bool reader : {false, true}) {
        // A non-blocking open for reading returns at once even with no writer. It decides which
        // refusal is met: without a reader a non-blocking open for writing fails with "No such
        // device or address", and with one it succeeds, so the file's type has to be the reason.
        const int readEnd = reader ? open(LogPath().c_str(), O_RDONLY | O_NONBLOCK) : -1;
        // Cleared in each round, so that the comparison below sees only the message of the session
        // about to start.
        errors.str("");
        StartSession("", false, true);
        // A session whose log was refused must still serve calls.
        ASSERT_EQ(UpdateData(), 1);
        EXPECT_EQ(errors.str(), "nb800-sim: " + LogPath() +
                                    (reader ? ": cannot open the call log: not a regular file\n"
                                            : ": cannot open the call log: No such device or "
                                              "address\n"));
        if (readEnd >= 0) {
            close(readEnd);
        }
    }
    // Built directly instead of through StartSession, because the log path has to be a device
    // outside the test's own folder. Writing to /dev/null works, so only a check of the file type
    // can refuse it.
    SimConfig config;
    config.stateDir = dir.Path("state");
    config.callLogPath = "/dev/null";
    std::ostringstream deviceErrors;
    SimSession session(config, deviceErrors);
    EXPECT_EQ(deviceErrors.str(),
              "nb800-sim: /dev/null: cannot open the call log: not a regular file\n");
}

TEST_F(CallLogging, IsOffUnlessAsked) {
    StartSession();
    ASSERT_EQ(UpdateData(), 1);
    EXPECT_FALSE(std::filesystem::exists(LogPath()));
}

}  // namespace
}  // namespace nb800sim::test
