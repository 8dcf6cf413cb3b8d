// The change detector as a table: what the unit reports against what was shown, on each kind
// of page, gives what must be redrawn and what is taken over as shown.
#include <gtest/gtest.h>

#include <ostream>

#include "model/ChangeDetector.h"
#include "model/ChannelName.h"
#include "model/PageNumber.h"

namespace {

constexpr uint16_t kOn = ChannelStatus::LedOn | ChannelStatus::Available;
constexpr uint16_t kOff = ChannelStatus::Available;

// One channel (channel 3, shown in column 1) changes; everything else stays as shown.
struct ChangeCase {
    const char* name;
    uint16_t page;
    uint16_t statusShown, statusNow;
    uint16_t intensityShown, intensityNow;
    const char* nameShown;
    const char* nameNow;
    uint16_t unitShown, unitNow;
    ColumnChanges column;  // expected for column 1
    bool unitStatusChanged;
    bool alarmTilesChanged;
    // Taken over as shown afterwards.
    uint16_t statusAfter, intensityAfter;
    const char* nameAfter;
    uint16_t unitAfter;
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const ChangeCase kCases[] = {
    // name, page, status shown/now, intensity shown/now, name shown/now, unit status shown/now,
    //   column changes, unit status changed, alarm tiles changed, shown afterwards
    {"NothingChanged", PageNumber::kMain, kOn, kOn, 500, 500, "A", "A", 2, 2,
     {}, false, false, kOn, 500, "A", 2},
    {"SwitchOnMainPage", PageNumber::kMain, kOff, kOn, 500, 500, "A", "A", 2, 2,
     {true, true, false, false}, false, false, kOn, 500, "A", 2},
    {"SwitchOffMainPage", PageNumber::kMain, kOn, kOff, 500, 500, "A", "A", 2, 2,
     {true, false, false, false}, false, false, kOff, 500, "A", 2},
    {"StatusOnAlarmsPageRedrawsTiles", PageNumber::kAlarms, kOn, kOn | 0x80, 500, 500, "A", "A", 2, 2,
     {}, false, true, kOn | 0x80, 500, "A", 2},
    {"StatusOnTriggerPageWaits", PageNumber::Trigger(2), kOff, kOn, 500, 500, "A", "A", 2, 2,
     {}, false, false, kOff, 500, "A", 2},
    {"StatusOnGroupingPageWaits", PageNumber::Grouping(0), kOff, kOn, 500, 500, "A", "A", 2, 2,
     {}, false, false, kOff, 500, "A", 2},
    {"IntensityOnMainPage", PageNumber::kMain, kOn, kOn, 500, 505, "A", "A", 2, 2,
     {false, false, true, false}, false, false, kOn, 505, "A", 2},
    {"IntensityOf1000", PageNumber::kMain, kOn, kOn, 500, 1000, "A", "A", 2, 2,
     {false, false, true, false}, false, false, kOn, 1000, "A", 2},
    {"IntensityAbove1000IsNeverActedOn", PageNumber::kMain, kOn, kOn, 500, 1001, "A", "A", 2, 2,
     {}, false, false, kOn, 500, "A", 2},
    {"IntensityElsewhereWaits", PageNumber::kMaintenance, kOn, kOn, 500, 505, "A", "A", 2, 2,
     {}, false, false, kOn, 500, "A", 2},
    {"NameOnMainPage", PageNumber::kMain, kOn, kOn, 500, 500, "A", "B", 2, 2,
     {false, false, false, true}, false, false, kOn, 500, "B", 2},
    {"NameElsewhereWaits", PageNumber::kAlarms, kOn, kOn, 500, 500, "A", "B", 2, 2,
     {}, false, false, kOn, 500, "A", 2},
    {"UnitStatusOnEveryPage", PageNumber::Trigger(4), kOn, kOn, 500, 500, "A", "A", 2, 0,
     {}, true, false, kOn, 500, "A", 0},
    {"UnitStatusOnAlarmsPageAlsoRedrawsTiles", PageNumber::kAlarms, kOn, kOn, 500, 500, "A", "A", 2, 0x1002,
     {}, true, true, kOn, 500, "A", 0x1002},
    {"EverythingAtOnce", PageNumber::kMain, kOff, kOn, 0, 1000, "", "Blue", 0, 0x4B,
     {true, true, true, true}, true, false, kOn, 1000, "Blue", 0x4B},
};
// clang-format on

class ChangeDetector : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(ChangeDetector, ReportsWhatThePageShowsAndTakesOnlyThatOver) {
    const ChangeCase& c = GetParam();
    PanelState state;
    state.m_page = c.page;
    state.m_displayOrder = {0, 3, 1, 2, 4, 5};
    for (int channel = 0; channel < kColumnCount; ++channel) {
        for (ChannelRecord* record : {&state.m_channels[0][static_cast<size_t>(channel)],
                                      &state.m_channelsShown[0][static_cast<size_t>(channel)]}) {
            record->status = kOff;
            record->intensity = 300;
            SetChannelName(*record, QStringLiteral("Same"));
        }
    }
    ChannelRecord& now = state.m_channels[0][3];
    ChannelRecord& shown = state.m_channelsShown[0][3];
    now.status = c.statusNow;
    shown.status = c.statusShown;
    now.intensity = c.intensityNow;
    shown.intensity = c.intensityShown;
    SetChannelName(now, QString::fromLatin1(c.nameNow));
    SetChannelName(shown, QString::fromLatin1(c.nameShown));
    state.m_unitStatus[0] = c.unitNow;
    state.m_unitStatusShown[0] = c.unitShown;

    const UnitChanges changes = DetectChanges(state);
    UnitChanges expected;
    expected.columns[1] = c.column;
    expected.unitStatusChanged = c.unitStatusChanged;
    expected.alarmTilesChanged = c.alarmTilesChanged;
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(changes.Any(), expected != UnitChanges{});

    MarkShown(state, changes);
    EXPECT_EQ(shown.status, c.statusAfter);
    EXPECT_EQ(shown.intensity, c.intensityAfter);
    EXPECT_EQ(ChannelNameText(shown), QString::fromLatin1(c.nameAfter));
    EXPECT_EQ(state.m_unitStatusShown[0], c.unitAfter);
    // A second look finds nothing more to do.
    EXPECT_FALSE(DetectChanges(state).Any());
}

INSTANTIATE_TEST_SUITE_P(Cases, ChangeDetector, ::testing::ValuesIn(kCases));

TEST(ChangeDetectorName, NamesAreComparedAsTheRecordWouldHoldThem) {
    // A name the library reports with more than 8 characters counts as shown once its first 8
    // are: it does not redraw on every poll.
    PanelState state;
    std::memcpy(state.m_channels[0][0].name, "Verylongname", 13);
    SetChannelName(state.m_channelsShown[0][0], QStringLiteral("Verylong"));
    EXPECT_FALSE(DetectChanges(state).columns[0].nameChanged);
}

}  // namespace
