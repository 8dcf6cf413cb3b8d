/*
 * Drives the panel tick by tick against a simulated unit and checks what it reads at connection
 * and in later polls. A test prepares the stored settings and the unit's values, connects, then
 * changes the unit and ticks until the matching library call has been made again. Two copies of
 * the channel records matter throughout: the live one, which takes what the unit reports, and the
 * shown one, which follows when the change has been acted on. Names and intensities are stored by
 * wavelength, not by channel. Settings must be written before the connection, since that is when
 * they are read.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "model/ChangeDetector.h"
#include "model/ChannelName.h"
#include "tests/app/PanelHarness.h"
#include "ui/CMainSliderCtrl.h"

namespace {

class UnitRead : public ::testing::Test {
protected:
    // Flushing comes first so that the panel finds the settings written by the test when it
    // starts. A failed flush ends this helper but not the calling test, which goes on and reports
    // its own failures as well.
    void StartConnected() {
        ASSERT_TRUE(store.Flush());
        h.unit.Attach(0);
        h.Start();
        h.Ticks(1);
    }
    // Ticks until the poll has made `call` once more.
    void TickUntil(const std::string& call) {
        // Counts from the present number of calls, as the same call may have been made before. The
        // limit of 20 ticks turns a poll that does not come into a failure instead of an endless
        // loop.
        const size_t before = h.unit.Count(call);
        for (int tick = 0; tick < 20 && h.unit.Count(call) == before; ++tick) {
            h.Ticks(1);
        }
        ASSERT_GT(h.unit.Count(call), before) << call;
    }
    QString Name(int channel) const { return ChannelNameText(h.panel->State().Channel(channel)); }
    QVariant Stored(const char* key) const { return TemporarySettings::Stored(key); }

    PanelHarness h;
    SettingsStore store;
};

// With a stored name for each wavelength the library is not asked at all. Stored names are cut to
// eight characters too: "FarRedLongName" becomes "FarRedLo".
TEST_F(UnitRead, AllSixNamesStoredAreTakenWithoutAskingTheUnit) {
    const char* names[] = {"UV", "Blue", "Green", "Yellow", "FarRedLongName", "IR"};
    for (size_t channel = 0; channel < 6; ++channel) {
        store.WriteName(h.unit.wavelength[channel], QString::fromLatin1(names[channel]));
    }
    StartConnected();
    EXPECT_EQ(h.unit.Count("GetLEDName(0)"), 0u);
    EXPECT_EQ(Name(1), QStringLiteral("Blue"));
    EXPECT_EQ(Name(4), QStringLiteral("FarRedLo"));
}

// One missing name is enough for the unit to be asked, once. The stored names still win: channel 0
// stays "Mine0" although the library offers "Lib0". Index 8 of the name must hold the terminator
// after the cut.
TEST_F(UnitRead, StoredNamesForFiveLedsLeaveTheSixthToTheUnitCutToEightCharacters) {
    for (size_t channel = 0; channel < 5; ++channel) {
        store.WriteName(h.unit.wavelength[channel], QStringLiteral("Mine%1").arg(channel));
    }
    h.unit.SetName(0, "Lib0");
    h.unit.SetName(5, "LongLibraryName");
    StartConnected();
    EXPECT_EQ(h.unit.Count("GetLEDName(0)"), 1u);
    EXPECT_EQ(Name(0), QStringLiteral("Mine0"));
    EXPECT_EQ(Name(5), QStringLiteral("LongLibr"));
    EXPECT_EQ(h.panel->State().Channel(5).name[8], '\0');
}

TEST_F(UnitRead, LibraryNamesWithoutTerminatorOrWithGarbageAreReadSafely) {
    std::memset(h.unit.names[0].data(), 'Z', 20);  // no terminator at all
    // The 18 bytes are the whole literal: "Ab", a zero, fourteen letters and the closing zero.
    // Reading must stop at the first zero, so that the letters behind it do not show.
    std::memcpy(h.unit.names[1].data(), "Ab\0garbagegarbage", 18);
    std::memset(h.unit.names[2].data(), 0xE9, 20);  // 8-bit text
    StartConnected();
    EXPECT_EQ(Name(0), QStringLiteral("ZZZZZZZZ"));
    EXPECT_EQ(Name(1), QStringLiteral("Ab"));
    // Each byte becomes one character of the same code, as in Latin-1. Decoded as UTF-8, a run of
    // 0xE9 would not give these eight characters.
    EXPECT_EQ(Name(2), QString(8, QChar(0xE9)));
    for (int channel = 0; channel < 6; ++channel) {
        EXPECT_EQ(h.panel->State().Channel(channel).name[8], '\0');
    }
}

TEST_F(UnitRead, NamesTheUnitCannotTellKeepTheirOldValue) {
    store.WriteName(385, QStringLiteral("Stored"));
    ASSERT_TRUE(store.Flush());
    h.unit.Attach(0);
    h.unit.Fail("GetLEDName", 20);
    h.Start();
    // Set between the start and the first tick, so that channel 1 already has a name when the
    // failing read takes place. Channel 0 gets its name from the settings instead.
    SetChannelName(h.panel->State().Channel(1), QStringLiteral("Before"));
    h.Ticks(1);
    // The twenty calls fall within the single tick above: the read is repeated at once, then given
    // up, and the names stay as they were.
    EXPECT_EQ(h.unit.Count("GetLEDName(0)"), 20u);
    EXPECT_EQ(Name(0), QStringLiteral("Stored"));
    EXPECT_EQ(Name(1), QStringLiteral("Before"));
}

// The six values in the expected call come from three sources. Both 470 nm channels take the one
// stored 250 and the 385 nm channel its stored 0. The channels at 560 and 630 nm have unusable
// entries and keep the unit's 400 and 500, and 740 nm has no entry and keeps 600.
TEST_F(UnitRead, StoredIntensitiesFollowTheWavelengthAndAreSentToTheUnit) {
    h.unit.wavelength = {470, 385, 470, 560, 630, 740};  // two modules of 470 nm
    store.WriteIntensity(470, 250);
    store.WriteIntensity(385, 0);  // zero is a value
    store.WriteNumber(QStringLiteral("Intensities"), QStringLiteral("Intensity560"),
                      70000);  // absurd: the unit keeps its own
    store.WriteText(QStringLiteral("Intensities"), QStringLiteral("Intensity630"),
                    QStringLiteral("bright"));  // not a number
    StartConnected();
    EXPECT_EQ(h.unit.Count("SetIntensityLevel(0,250,0,250,400,500,600)"), 1u);
    EXPECT_EQ(h.panel->State().Channel(0).intensity, 250);
    EXPECT_EQ(h.panel->State().Channel(2).intensity, 250);
    EXPECT_EQ(h.panel->State().Channel(3).intensity, 400);
}

TEST_F(UnitRead, AModuleMovedToAnotherChannelKeepsItsNameAndIntensity) {
    store.WriteIntensity(560, 420);
    store.WriteName(560, QStringLiteral("Green"));
    h.unit.wavelength = {560, 385, 470, 630, 740, 850};
    StartConnected();
    EXPECT_EQ(h.panel->State().Channel(0).intensity, 420);
    EXPECT_EQ(Name(0), QStringLiteral("Green"));
    // Sorted by wavelength the unit has 385, 470, 560 and so on. The 560 nm module sits in channel
    // 0, so the third place, index 2, leads to channel 0.
    EXPECT_EQ(h.panel->State().ChannelAt(2), 0);  // shown third by wavelength
}

TEST_F(UnitRead, ChangedIntensityIsShownAndStoredButOneAbove1000IsNotActedOn) {
    StartConnected();
    // 1001 is the first value above the limit and 700 an ordinary one, so a single poll shows both
    // outcomes. The live record takes 1001 all the same.
    h.unit.intensity = {100, 1001, 700, 400, 500, 600};
    TickUntil("GetIntensityLevel(0)");
    const ChannelRecord& bright = h.panel->State().Channel(1);
    EXPECT_EQ(bright.intensity, 1001);
    EXPECT_EQ(h.panel->State().m_channelsShown[0][1].intensity,
              kIntensityNotShown);  // the shown copy keeps its value
    EXPECT_FALSE(Stored("Intensities/Intensity470").isValid());
    EXPECT_EQ(h.panel->State().m_channelsShown[0][2].intensity, 700);
    EXPECT_EQ(Stored("Intensities/Intensity560").toInt(), 700);
}

// Every column shows what the read at connect found, 0 as well as any other value: the same
// readout and slider as a full drawing of the page.
TEST_F(UnitRead, AChannelReadAtZeroShowsItsReadoutAndItsSliderAtTheBottom) {
    // Zero must count as a change from kIntensityNotShown. Were it mistaken for nothing new, the
    // column would stay without its readout.
    h.unit.intensity = {100, 0, 300, 400, 500, 600};
    StartConnected();
    TickUntil("GetIntensityLevel(0)");
    PanelState& state = h.panel->State();
    ASSERT_EQ(state.Channel(1).intensity, 0);
    EXPECT_EQ(state.m_channelsShown[0][1].intensity, 0);
    // The slider's scale runs downwards: its value is 1000 at intensity 0.
    EXPECT_EQ(h.panel->Sliders().Slider(state.ColumnOf(1))->value(), 1000);  // the bottom mark
    // The column's intensity field, as the poll drew it and as the whole page draws it.
    const QRect field(kColumnLeft + kColumnPitch * state.ColumnOf(1), 85, 92, 58);
    // Copied before the page is redrawn, as afterwards the poll's own drawing could no longer be
    // told from the full one.
    const QImage polled = h.panel->Drawing().WindowSurface().Image().copy(field);
    h.panel->Dispatcher().RedrawPage();
    EXPECT_EQ(polled, h.panel->Drawing().WindowSurface().Image().copy(field));
}

TEST_F(UnitRead, AnUnavailableChannelsIntensityIsShownButNotStored) {
    // The stored 100 of channel 0 proves that this poll does write settings, so the missing entry
    // for 470 nm is due to channel 1's status.
    h.unit.status = {0x60, 0x40, 0x60, 0x60, 0x60, 0x60};  // channel 1 not available
    StartConnected();
    TickUntil("GetIntensityLevel(0)");
    EXPECT_EQ(h.panel->State().m_channelsShown[0][1].intensity, 200);
    EXPECT_FALSE(Stored("Intensities/Intensity470").isValid());
    EXPECT_EQ(Stored("Intensities/Intensity385").toInt(), 100);
}

TEST_F(UnitRead, StatusChangesWaitWhileAnotherPageShowsAndAreTakenOnTheMainPage) {
    StartConnected();
    TickUntil("GetUnitStatus(0)");
    EXPECT_EQ(h.panel->State().m_channelsShown[0][3].status, 0x60);

    // The page is set directly in the state, without a click, so that nothing but the poll can
    // touch the shown copy.
    h.panel->State().m_page = PageId::Trigger(0);  // a trigger page
    h.unit.status[3] = 0x61;
    h.unit.unitStatus = 0x000A;
    TickUntil("GetUnitStatus(0)");
    EXPECT_EQ(h.panel->State().Channel(3).status, 0x61);
    EXPECT_EQ(h.panel->State().m_channelsShown[0][3].status, 0x60);
    EXPECT_EQ(h.panel->State().m_unitStatusShown[0], 0x000A);  // the unit status on any page

    h.panel->State().m_page = PageId::Main();
    // The unit's status has not changed since the last poll. The change is still found because the
    // live and shown copies differ, which is why the shown copy must not follow on a page that
    // does not draw it.
    TickUntil("GetUnitStatus(0)");
    EXPECT_EQ(h.panel->State().m_channelsShown[0][3].status, 0x61);
}

TEST_F(UnitRead, StatusChangesAreTakenOnTheAlarmsPage) {
    StartConnected();
    h.panel->State().m_page = PageId::Alarms();
    h.unit.status[0] = 0x70;
    TickUntil("GetUnitStatus(0)");
    EXPECT_EQ(h.panel->State().m_channelsShown[0][0].status, 0x70);
}

TEST_F(UnitRead, IntensityAndNameChangesWaitForTheMainPage) {
    // The name is known from the connection on, yet the shown copy stays empty until the main page
    // takes it over.
    h.unit.SetName(0, "Lib");
    StartConnected();
    h.panel->State().m_page = PageId::Maintenance();
    h.unit.intensity[0] = 900;
    TickUntil("GetIntensityLevel(0)");
    EXPECT_EQ(h.panel->State().m_channelsShown[0][0].intensity, kIntensityNotShown);
    EXPECT_EQ(ChannelNameText(h.panel->State().m_channelsShown[0][0]), QString());
    h.panel->State().m_page = PageId::Main();
    TickUntil("GetIntensityLevel(0)");
    EXPECT_EQ(h.panel->State().m_channelsShown[0][0].intensity, 900);
    EXPECT_EQ(ChannelNameText(h.panel->State().m_channelsShown[0][0]), QStringLiteral("Lib"));
}

// What each page takes over as shown of a poll that changed everything of channel 3: what the
// page does not show stays to be acted on once a page shows it; the unit status shows on
// every page, names on the main, trigger and grouping pages.
struct TakeOverCase {
    const char* name;
    PageId page;
    bool status, intensity, channelName;
};

// The parameter comes in through WithParamInterface because UnitRead already derives from
// testing::Test. TestWithParam would bring in a second Test base.
class PageTakeOver : public UnitRead, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(PageTakeOver, ThePageShownTakesOverWhatItDraws) {
    const TakeOverCase& c = GetParam();
    h.unit.SetName(3, "Lib");
    StartConnected();
    PanelState& state = h.panel->State();
    // A copy, not a reference: the polls below change this very record, and the old values are
    // needed for what the page does not take over.
    const ChannelRecord before = state.m_channelsShown[0][3];
    state.m_page = c.page;
    h.unit.status[3] = 0x61;
    h.unit.intensity[3] = 900;
    h.unit.unitStatus = 0x000A;
    // Status and intensity are polled by separate calls, so both must have come round before the
    // record is judged.
    TickUntil("GetUnitStatus(0)");
    TickUntil("GetIntensityLevel(0)");

    const ChannelRecord& shown = state.m_channelsShown[0][3];
    EXPECT_EQ(shown.status, c.status ? 0x61 : before.status);
    EXPECT_EQ(shown.intensity, c.intensity ? 900 : before.intensity);
    EXPECT_EQ(ChannelNameText(shown),
              c.channelName ? QStringLiteral("Lib") : ChannelNameText(before));
    EXPECT_EQ(state.m_unitStatusShown[0], 0x000A);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageTakeOver,
    ::testing::Values(TakeOverCase{"Main", PageId::Main(), true, true, true},
                      TakeOverCase{"Alarms", PageId::Alarms(), true, false, false},
                      TakeOverCase{"Trigger", PageId::Trigger(2), false, false, true},
                      TakeOverCase{"Grouping", PageId::Grouping(5), false, false, true},
                      TakeOverCase{"Maintenance", PageId::Maintenance(), false, false, false}),
    [](const ::testing::TestParamInfo<TakeOverCase>& param) { return param.param.name; });

TEST_F(UnitRead, GarbageTheUnitWritesIntoTheRecordsStaysInsideThem) {
    h.unit.SetName(0, "Plain");
    StartConnected();
    // From now on every status read fills each record's remaining 146 bytes with 'X',
    // leaving the names without a terminator.
    h.unit.blockAfterStatus.assign(146, 'X');
    // Taken before the garbage arrives. The unit under test is slot 0, and the neighbouring slot
    // must be the same byte for byte at the end, which shows that no write ran past the records of
    // slot 0.
    const ChannelSet slotOne = h.panel->State().m_channels[1];
    TickUntil("GetUnitStatus(0)");
    TickUntil("GetIntensityLevel(0)");
    for (int channel = 0; channel < 6; ++channel) {
        // The garbage name is taken over up to its eight characters, while the two garbage bytes
        // read as an intensity give 22616 and leave the shown value alone.
        const ChannelRecord& shown =
            h.panel->State().m_channelsShown[0][static_cast<size_t>(channel)];
        EXPECT_EQ(ChannelNameText(shown), QStringLiteral("XXXXXXXX"));
        EXPECT_EQ(shown.name[8], '\0');
        // 0x5858 is above 1000: not acted on.
        EXPECT_EQ(shown.intensity, h.unit.intensity[static_cast<size_t>(channel)]);
    }
    EXPECT_EQ(std::memcmp(&slotOne, &h.panel->State().m_channels[1], sizeof slotOne), 0);
}

}  // namespace
