// The change detector as a table: what the unit reports against what was shown gives, in the
// unit's words, what changed; each Mark* takes over exactly its own item.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>

#include "model/ChangeDetector.h"
#include "model/ChannelName.h"

namespace {

// The two values differ in LedOn alone, so going from one to the other is a pure status change.
constexpr uint16_t kOn = ChannelStatus::LedOn | ChannelStatus::Available;
constexpr uint16_t kOff = ChannelStatus::Available;
constexpr int kChannel = 3;  // shown in column 1: changes are reported by channel

// One channel changes; everything else stays as shown.
struct ChangeCase {
    const char* name;
    uint16_t statusShown, statusNow;
    uint16_t intensityShown, intensityNow;
    const char* nameShown;
    const char* nameNow;
    uint16_t unitShown, unitNow;
    ChannelChanges channel;  // expected for kChannel
    bool unitStatus;
};
// GoogleTest finds this through the argument's namespace, so it must stay beside ChangeCase.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const ChangeCase kCases[] = {
    // name, status shown/now, intensity shown/now, name shown/now, unit status shown/now,
    //   channel changes (status, intensity, name), unit status changed
    {"NothingChanged", kOn, kOn, 500, 500, "A", "A", 2, 2, {}, false},
    {"SwitchedOn", kOff, kOn, 500, 500, "A", "A", 2, 2, {true, false, false}, false},
    {"AlarmBit", kOn, kOn | 0x80, 500, 500, "A", "A", 2, 2, {true, false, false}, false},
    {"Intensity", kOn, kOn, 500, 505, "A", "A", 2, 2, {false, true, false}, false},
    {"IntensityOf1000", kOn, kOn, 500, 1000, "A", "A", 2, 2, {false, true, false}, false},
    {"IntensityAbove1000IsNoChange", kOn, kOn, 500, 1001, "A", "A", 2, 2, {}, false},
    {"IntensityNotShownYet", kOn, kOn, kIntensityNotShown, 0, "A", "A", 2, 2, {false, true, false}, false},
    {"Name", kOn, kOn, 500, 500, "A", "B", 2, 2, {false, false, true}, false},
    {"UnitStatus", kOn, kOn, 500, 500, "A", "A", 2, 0, {}, true},
    {"EverythingAtOnce", kOff, kOn, 0, 1000, "", "Blue", 0, 0x4B, {true, true, true}, true},
};
// clang-format on

PanelState StateWith(const ChangeCase& c) {
    PanelState state;
    // Channel 3 stands in column 1 here. A detector that reported by column would set entry 1
    // instead of entry 3 and fail the comparison.
    state.m_displayOrder = {0, 3, 1, 2, 4, 5};
    for (int channel = 0; channel < kColumnCount; ++channel) {
        // Gives the reported and the shown record of each channel the same values, so that
        // afterwards only kChannel can differ. Everything is set up in unit slot 0.
        for (ChannelRecord* record : {&state.m_channels[0][static_cast<size_t>(channel)],
                                      &state.m_channelsShown[0][static_cast<size_t>(channel)]}) {
            record->status = kOff;
            record->intensity = 300;
            SetChannelName(*record, QStringLiteral("Same"));
        }
    }
    ChannelRecord& now = state.m_channels[0][kChannel];
    ChannelRecord& shown = state.m_channelsShown[0][kChannel];
    now.status = c.statusNow;
    shown.status = c.statusShown;
    now.intensity = c.intensityNow;
    shown.intensity = c.intensityShown;
    SetChannelName(now, QString::fromLatin1(c.nameNow));
    SetChannelName(shown, QString::fromLatin1(c.nameShown));
    // The unit's status is kept apart from the channel records, with a shown copy of its own.
    state.m_unitStatus[0] = c.unitNow;
    state.m_unitStatusShown[0] = c.unitShown;
    return state;
}

class ChangeDetector : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeDetector, ReportsWhatChangedByChannelWhateverThePage) {
    const ChangeCase& c = GetParam();
    // The same changes are expected on all three pages, so detection must not depend on which page
    // is open.
    for (const PageId page : {PageId::Main(), PageId::Trigger(4), PageId::Alarms()}) {
        PanelState state = StateWith(c);
        state.m_page = page;
        // Starts with no change at all; the case then fills in one channel and the unit's flag.
        // Comparing the whole structure also catches a false report for one of the other channels.
        UnitChanges expected;
        expected.channels[kChannel] = c.channel;
        expected.unitStatus = c.unitStatus;
        const UnitChanges changes = DetectChanges(state);
        EXPECT_EQ(changes, expected);
        // The two summaries must agree with the details. For UnitStatus, Any() is true while
        // AnyChannelStatus() is false, because the unit's own status does not count as a
        // channel's.
        EXPECT_EQ(changes.Any(), expected != UnitChanges{});
        EXPECT_EQ(changes.AnyChannelStatus(), c.channel.status);
    }
}

// Takes the items over one by one and detects again after each stage. EverythingAtOnce starts with
// status, intensity, name and unit status pending; the first mark leaves the last three, the next
// two marks leave only the unit status, and the last leaves nothing.
TEST_P(ChangeDetector, EachItemIsTakenOverAloneAndThenNoLongerReported) {
    const ChangeCase& c = GetParam();
    PanelState state = StateWith(c);
    // A copy, not a reference: the marks below write to this very record, and the old intensity is
    // needed for comparison.
    const ChannelRecord shownBefore = state.m_channelsShown[0][kChannel];

    MarkStatusShown(state, kChannel);
    UnitChanges changes = DetectChanges(state);
    EXPECT_FALSE(changes.channels[kChannel].status);
    EXPECT_EQ(changes.channels[kChannel].intensity, c.channel.intensity);
    EXPECT_EQ(changes.channels[kChannel].name, c.channel.name);
    // Checked on the record itself, since a case whose intensity is not reported as changed would
    // not reveal an unwanted copy through the flags.
    EXPECT_EQ(state.m_channelsShown[0][kChannel].intensity, shownBefore.intensity);

    MarkIntensityShown(state, kChannel);
    MarkNameShown(state, kChannel);
    changes = DetectChanges(state);
    EXPECT_EQ(changes.channels[kChannel], ChannelChanges{});
    // Marking all three channel items must leave the unit's status pending until its own mark.
    EXPECT_EQ(changes.unitStatus, c.unitStatus);

    MarkUnitStatusShown(state);
    EXPECT_FALSE(DetectChanges(state).Any());
}

// Without a name generator the tests are numbered, 0 to 9 in the order of the table, so inserting
// a row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Cases, ChangeDetector, ::testing::ValuesIn(kCases));

TEST(ChangeDetectorName, NamesAreComparedAsTheRecordWouldHoldThem) {
    // A name the library reports with more than 8 characters counts as shown once its first 8
    // are: it does not redraw on every poll.
    PanelState state;
    // Writes the bytes directly instead of through SetChannelName, as a name coming from the
    // library would arrive. The count of 13 is 12 letters and the terminating zero.
    std::memcpy(state.m_channels[0][0].name, "Verylongname", 13);
    SetChannelName(state.m_channelsShown[0][0], QStringLiteral("Verylong"));
    EXPECT_FALSE(DetectChanges(state).channels[0].name);
}

TEST(ChangeDetectorForget, EveryIntensityIsReportedAfterTheReadAtConnect) {
    PanelState state;
    for (int channel = 0; channel < kColumnCount; ++channel) {
        state.m_channels[0][static_cast<size_t>(channel)].intensity =
            static_cast<uint16_t>(channel * 100);
    }
    // Makes shown and reported equal first, so that a reported intensity can only come from
    // ForgetShownIntensities.
    state.m_channelsShown[0] = state.m_channels[0];
    ForgetShownIntensities(state);
    const UnitChanges changes = DetectChanges(state);
    for (int channel = 0; channel < kColumnCount; ++channel) {
        // Channel 0 has intensity 0 and must be reported too, so zero cannot serve as the mark for
        // an intensity not yet shown.
        EXPECT_TRUE(changes.channels[static_cast<size_t>(channel)].intensity) << channel;
    }
}

}  // namespace
