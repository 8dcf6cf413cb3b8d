/*
 * Operates the main page's switches, arrows, fields, sliders and bottom bar on a panel connected
 * to a recording unit. A test sets up the channel record, performs one action and compares the
 * calls the unit received, the record in the panel's state, the stored setting or the drawn
 * surface. Dialog scripts and answers to questions have to be in place before the click, because
 * dialogs and message boxes run inside it. The slider tests set a position and call the page's
 * handler directly instead of clicking.
 */
#include <gtest/gtest.h>

#include "model/ChannelName.h"
#include "tests/app/MainPageHarness.h"
#include "ui/CMainSliderCtrl.h"
#include "ui/SkinPictures.h"

namespace {

using mainpage::Calls;
using mainpage::Element;
using mainpage::MainPageHarness;

// Column 1 shows channel 4 (470 nm); the others keep the intensities the unit reported.
constexpr int kColumn = 1;
constexpr int kChannel = 4;
// Settings are filed under the channel's wavelength, not under its number or its column.
const QString kIntensityKey = QStringLiteral("Intensities/Intensity470");
const QString kNameKey = QStringLiteral("Names/Name470");

// The command carries all six intensities in channel order after the unit index 0. A change on
// channel 4 therefore shows up in the fifth place, with the other five as the unit reported them.
std::string Intensities(uint16_t channel4) {
    return "SetIntensityLevel(0,100,200,300,400," + std::to_string(channel4) + ",600)";
}

// Serves the case structs that have a name member. GoogleTest takes only letters, digits and
// underscores in these names, so the cases have to keep to them.
template <typename Case>
std::string CaseName(const testing::TestParamInfo<Case>& param) {
    return param.param.name;
}

// The calls that command the unit, leaving out what the poll reads.
Calls Commands(const Calls& calls) {
    Calls commands;
    for (const std::string& call : calls) {
        const std::string name = CallName(call);
        if (name == "TurnONLEDs" || name == "TurnOFFLEDs" || name == "SetIntensityLevel") {
            commands.push_back(call);
        }
    }
    return commands;
}

QVariant Stored(const QString& key) {
    return TemporarySettings::Stored(key);
}

TEST(MainPageOrder, ColumnsShowTheChannelsByRisingWavelength) {
    MainPageHarness page;
    // The position is the column and the value the channel index, so column 1 holds index 4.
    EXPECT_EQ(page.panel->State().m_displayOrder, (std::array<uint8_t, 6>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(page.panel->State().ChannelAt(kColumn), kChannel);
}

// ---- On/off switch ---------------------------------------------------------------------------

struct SwitchCase {
    const char* name;
    uint16_t status;  // of channel 4
    uint8_t triggerFlag;
    uint16_t unitStatus;
    bool unitActive;
    // Compared only when popups is empty. With a popup open the poll adds its own reads, so then
    // just the absence of a command is checked.
    Calls sent;
    uint16_t statusAfter;
    std::vector<int> popups;
    // Popup cases put 0 here, as the picture is not compared for them. With trigger flag 0 the
    // switch shows 164 for off and 165 for on; with flag 1 it shows 129 for off and 178 for on,
    // and flag 2 brings 178 for on as well.
    uint16_t switchPicture;  // what the switch shows once the click is done
};

void PrintTo(const SwitchCase& c, std::ostream* out) {
    *out << c.name;
}

class OnOffSwitch : public testing::TestWithParam<SwitchCase> {};

TEST_P(OnOffSwitch, SendsSixFlagsInChannelOrderOrRefuses) {
    const SwitchCase& c = GetParam();
    MainPageHarness page;
    page.panel->State().m_page = PageId::Main();
    page.panel->Dispatcher().RedrawPage();
    ChannelRecord& channel = page.ChannelOfColumn(kColumn);
    channel.status = c.status;
    channel.triggerFlag = c.triggerFlag;
    page.panel->State().m_unitStatus[0] = c.unitStatus;
    // The unit reports the same, should the poll read it while the popup is open.
    page.h.unit.status[kChannel] = c.status;
    page.h.unit.unitStatus = c.unitStatus;
    if (!c.unitActive) {
        page.h.unit.Detach(0);
    }
    page.h.unit.ClearCalls();

    page.Click(kColumn, Element::Switch);

    if (c.popups.empty()) {
        EXPECT_EQ(page.Sent(), c.sent);
    } else {
        // The poll goes on while the popup is open; no command goes out.
        EXPECT_EQ(Commands(page.Sent()), Calls{});
    }
    // A command that was sent leaves the record alone, since the new status comes from the poll.
    // The alarm popup cuts the record to its on bit: 0x62 becomes 0 and 0xE1 becomes 1. The other
    // refusals keep it whole, so 0x50 stays 0x50.
    EXPECT_EQ(channel.status, c.statusAfter);
    EXPECT_EQ(page.popups->kinds, c.popups);
    EXPECT_EQ(page.panel->State().m_pressedHit, kNoHit);
    if (c.popups.empty()) {
        const QImage& picture = SkinPictures::Get(SkinPicture{c.switchPicture}, 1.0);
        // Cuts the switch of column 1 out of the window surface. Both images are brought to one
        // pixel format so that the comparison looks at the picture alone.
        const QImage shown = page.panel->Drawing().WindowSurface().Image().copy(159, 283, 156, 60);
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32),
                  picture.convertToFormat(QImage::Format_RGB32))
            << "expected picture " << c.switchPicture;
    }
}

// This is 0x20 and 0x40 together. The absent cases keep 0x40 and drop 0x20, so 0x20 is the bit
// that the switch's presence check depends on.
constexpr uint16_t kPresent = 0x60;  // available and module present
constexpr uint16_t kLightGuideIn = UnitStatus::LightGuide;

// Both commands hold six flags after the unit index, with opposite sense. TurnONLEDs marks the
// wanted channel with 1 and the rest with 0; TurnOFFLEDs marks it with 0 and the rest with 1. For
// channel 4 that is 0,0,0,0,1,0 against 1,1,1,1,0,1. Popup kind 0 is the alarm and kind 1 the
// missing light guide, with the alarm checked first. A missing light guide refuses switching off
// as well as on.
INSTANTIATE_TEST_SUITE_P(
    Cases, OnOffSwitch,
    testing::Values(
        // the pressed look (the requested state) stays until the poll reads the status
        SwitchCase{"off_switches_on",
                   kPresent,
                   0,
                   kLightGuideIn,
                   true,
                   {"DeviceActive(0)", "TurnONLEDs(0,0,0,0,0,1,0)"},
                   kPresent,
                   {},
                   165},
        SwitchCase{"on_switches_off",
                   kPresent | 1,
                   0,
                   kLightGuideIn,
                   true,
                   {"DeviceActive(0)", "TurnOFFLEDs(0,1,1,1,1,0,1)"},
                   kPresent | 1,
                   {},
                   164},
        SwitchCase{"trigger_flag_2_switches_like_any",
                   kPresent,
                   2,
                   kLightGuideIn,
                   true,
                   {"DeviceActive(0)", "TurnONLEDs(0,0,0,0,0,1,0)"},
                   kPresent,
                   {},
                   178},
        // refused without a word: the switch shows its real state again
        SwitchCase{
            "trigger_flag_1_on", kPresent | 1, 1, kLightGuideIn, true, {}, kPresent | 1, {}, 178},
        SwitchCase{"trigger_flag_1_off", kPresent, 1, kLightGuideIn, true, {}, kPresent, {}, 129},
        SwitchCase{"absent_channel", 0x40, 0, kLightGuideIn, true, {}, 0x40, {}, 164},
        SwitchCase{"absent_channel_on", 0x41, 0, kLightGuideIn, true, {}, 0x41, {}, 165},
        // the trigger flag is checked before presence, presence before alarms
        SwitchCase{"trigger_flag_1_with_alarm",
                   kPresent | 0x80,
                   1,
                   kLightGuideIn,
                   true,
                   {},
                   kPresent | 0x80,
                   {},
                   129},
        SwitchCase{"absent_with_alarm", 0x40 | 0x10, 0, 0, true, {}, 0x50, {}, 164},
        // refused with the popup; an alarm leaves only the on bit until the next status read
        SwitchCase{"alarm_off", kPresent | 0x02, 0, kLightGuideIn, true, {}, 0, {0}, 0},
        SwitchCase{"alarm_on", kPresent | 0x80 | 1, 0, kLightGuideIn, true, {}, 1, {0}, 0},
        SwitchCase{"alarm_before_light_guide", kPresent | 0x08, 0, 0, true, {}, 0, {0}, 0},
        SwitchCase{"light_guide_out", kPresent, 0, 0, true, {}, kPresent, {1}, 0},
        SwitchCase{"light_guide_out_on",
                   kPresent | 1,
                   0,
                   UnitStatus::Alarm,
                   true,
                   {},
                   kPresent | 1,
                   {1},
                   0},
        // without the unit the request goes nowhere
        SwitchCase{"unit_inactive",
                   kPresent,
                   0,
                   kLightGuideIn,
                   false,
                   {"DeviceActive(0)"},
                   kPresent,
                   {},
                   165}),
    CaseName<SwitchCase>);

TEST(OnOffSwitchEveryAlarmBit, EachRefusesWithTheAlarmPopup) {
    // Together with the on bit 0x01 and the two bits of kPresent, these five make up the whole low
    // byte of the status.
    for (const int alarm : {0x02, 0x04, 0x08, 0x10, 0x80}) {
        MainPageHarness page;
        page.ChannelOfColumn(kColumn).status = static_cast<uint16_t>(kPresent | alarm);
        page.h.unit.status[kChannel] = page.ChannelOfColumn(kColumn).status;
        page.Click(kColumn, Element::Switch);
        EXPECT_EQ(page.popups->kinds, std::vector<int>{0}) << alarm;
        EXPECT_EQ(Commands(page.Sent()), Calls{}) << alarm;
    }
}

// ---- Arrows ----------------------------------------------------------------------------------

struct ArrowCase {
    const char* name;
    Element arrow;
    uint16_t intensity;
    // In tenths of a percent like the intensities, which run from 0 to 1000. The arrows jump over
    // the gap between 0 and this value in both directions.
    uint16_t minIntensity;
    uint16_t after;
};

void PrintTo(const ArrowCase& c, std::ostream* out) {
    *out << c.name;
}

class Arrows : public testing::TestWithParam<ArrowCase> {};

TEST_P(Arrows, StepTheIntensityMoveTheSliderStoreAndSend) {
    const ArrowCase& c = GetParam();
    MainPageHarness page;
    ChannelRecord& channel = page.ChannelOfColumn(kColumn);
    channel.intensity = c.intensity;
    channel.minIntensity = c.minIntensity;

    page.Click(kColumn, c.arrow);

    EXPECT_EQ(channel.intensity, c.after);
    // The command goes out even where the value stays the same, as at full intensity; the setting
    // and the slider are checked in those cases too.
    EXPECT_EQ(page.Sent(), (Calls{"DeviceActive(0)", Intensities(c.after)}));
    EXPECT_EQ(page.panel->Sliders().Slider(kColumn)->value(), 1000 - c.after);
    EXPECT_EQ(Stored(kIntensityKey), QVariant(c.after));
    EXPECT_EQ(page.panel->State().m_pressedHit, kNoHit);
}

// From 0 the up arrow goes straight to the minimum of 50, and from 50 the down arrow goes straight
// to 0. 998 + 5 would be 1003 and is held at 1000. 3 - 5 would fall below zero, which an unsigned
// field turns into a huge number, so the step ends at 0. A value already under the minimum, 30
// against 50, is left there by the down arrow.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arrows,
    testing::Values(ArrowCase{"up_from_zero_to_minimum", Element::Up, 0, 50, 50},
                    ArrowCase{"up_by_five", Element::Up, 500, 50, 505},
                    ArrowCase{"up_stops_at_full_998", Element::Up, 998, 50, 1000},
                    ArrowCase{"up_stops_at_full_999", Element::Up, 999, 50, 1000},
                    ArrowCase{"up_at_full_stays", Element::Up, 1000, 50, 1000},
                    ArrowCase{"down_by_five", Element::Down, 500, 50, 495},
                    ArrowCase{"down_at_minimum_to_zero", Element::Down, 50, 50, 0},
                    ArrowCase{"down_not_below_zero", Element::Down, 3, 0, 0},
                    ArrowCase{"down_below_minimum_stays", Element::Down, 30, 50, 30}),
    CaseName<ArrowCase>);

TEST(ArrowsWithoutUnit, ChangeStoreAndMoveTheSliderButSendNothing) {
    MainPageHarness page;
    page.h.unit.Detach(0);
    page.Click(kColumn, Element::Up);
    EXPECT_EQ(page.ChannelOfColumn(kColumn).intensity, 505);
    // The question is asked, the answer is no and the command is left out. The slider still moves
    // to 1000 - 505 = 495 and the setting is written.
    EXPECT_EQ(page.Sent(), Calls{"DeviceActive(0)"});
    EXPECT_EQ(page.panel->Sliders().Slider(kColumn)->value(), 495);
    EXPECT_EQ(Stored(kIntensityKey), QVariant(505));
}

TEST(IntensityCeiling, AValueAboveFullFromTheUnitGoesBackAsFull) {
    // The unit reports 1003 for channel 0; an arrow on another channel sends all six.
    MainPageHarness page;
    page.panel->State().Channel(0).intensity = 1003;
    page.Click(kColumn, Element::Up);
    // The ceiling is applied while the command is put together, so 1003 goes out as 1000 although
    // another channel was clicked. Channel 4 itself steps from 500 to 505.
    EXPECT_EQ(page.Sent(),
              (Calls{"DeviceActive(0)", "SetIntensityLevel(0,1000,200,300,400,505,600)"}));
    EXPECT_EQ(page.panel->State().Channel(0).intensity, 1003);  // the record keeps what was read
}

TEST(ArrowsOfAnAbsentChannel, SendButStoreNothing) {
    MainPageHarness page;
    // This is kPresent without its 0x20. The step from 500 to 495 still goes to the unit, but no
    // setting is written; the invalid QVariant below means that there is no such entry.
    page.ChannelOfColumn(kColumn).status = 0x40;
    page.Click(kColumn, Element::Down);
    EXPECT_EQ(page.Sent(), (Calls{"DeviceActive(0)", Intensities(495)}));
    EXPECT_FALSE(Stored(kIntensityKey).isValid());
}

// ---- Intensity entry -------------------------------------------------------------------------

struct EntryCase {
    const char* name;
    uint16_t intensity;
    // The text to type and the buttons to press, in order. Without a text the field keeps the
    // value the dialog opened with.
    mainpage::DialogScript script;
    std::optional<uint16_t> after;  // nothing: no change and nothing sent
};

void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.name;
}

class IntensityEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(IntensityEntry, SetsTheTypedPercentageInTenths) {
    const EntryCase& c = GetParam();
    MainPageHarness page;
    ChannelRecord& channel = page.ChannelOfColumn(kColumn);
    channel.intensity = c.intensity;
    page.scripts = {c.script};

    page.Click(kColumn, Element::Intensity);

    EXPECT_EQ(page.dialogTitles, std::vector<QString>{QStringLiteral("Entry")});
    if (c.after) {
        EXPECT_EQ(channel.intensity, *c.after);
        EXPECT_EQ(page.Sent(), (Calls{"DeviceActive(0)", Intensities(*c.after)}));
        EXPECT_EQ(page.panel->Sliders().Slider(kColumn)->value(), 1000 - *c.after);
        EXPECT_EQ(Stored(kIntensityKey), QVariant(*c.after));
    } else {
        EXPECT_EQ(channel.intensity, c.intensity);
        // Not even DeviceActive is asked, so an unacceptable value is turned down before the
        // sending starts.
        EXPECT_EQ(page.Sent(), Calls{});
        // the release of the field itself redraws the readout and stores what it shows
        EXPECT_EQ(Stored(kIntensityKey), QVariant(c.intensity));
    }
    EXPECT_EQ(page.panel->State().m_pressedHit, kNoHit);
}

using Script = mainpage::DialogScript;

INSTANTIATE_TEST_SUITE_P(
    Cases, IntensityEntry,
    testing::Values(
        EntryCase{"hundred", 500, Script{QStringLiteral("100")}, 1000},
        EntryCase{"twelve_point_seven", 500, Script{QStringLiteral("12.7")}, 127},
        EntryCase{"four_point_nine_five", 500, Script{QStringLiteral("4.95")}, 50},
        EntryCase{"four_point_nine_four", 500, Script{QStringLiteral("4.94")}, std::nullopt},
        EntryCase{"hundred_point_one", 500, Script{QStringLiteral("100.1")}, std::nullopt},
        // a typed 0 switches the light down to 0
        EntryCase{"typed_zero", 500, Script{QStringLiteral("0")}, 0},
        // cancelled: the current intensity is sent and stored again when acceptable
        EntryCase{"cancel_sends_again", 127, Script{QStringLiteral("80"), "cancel"}, 127},
        EntryCase{"cancel_at_zero", 0, Script{std::nullopt, "cancel"}, 0},
        EntryCase{"cancel_below_five_percent", 30, Script{std::nullopt, "cancel"}, std::nullopt},
        // the dialog's shown value confirmed as it is
        EntryCase{"ok_on_shown_value", 333, Script{}, 333},
        // a rejected entry keeps the value, like Cancel
        EntryCase{"invalid_character", 400, Script{QStringLiteral("-5")}, 400}),
    CaseName<EntryCase>);

TEST(IntensityEntryMessages, InvalidCharacterIsReportedThroughTheSeam) {
    MainPageHarness page;
    page.scripts = {Script{QStringLiteral("5%")}};
    page.Click(kColumn, Element::Intensity);
    // Ends the test when no message came, since shown[0] would then not exist. The percent sign
    // counts as an invalid character although the entry is a percentage.
    ASSERT_EQ(page.h.messages.shown.size(), 1u);
    EXPECT_EQ(page.h.messages.shown[0],
              OkMessage("Invalid character in entry, please use only 0 to 9 and decimal point.",
                        "Error"));
}

TEST(IntensityEntryWithoutUnit, StoresButSendsNothing) {
    MainPageHarness page;
    page.h.unit.Detach(0);
    page.scripts = {Script{QStringLiteral("42")}};
    page.Click(kColumn, Element::Intensity);
    EXPECT_EQ(page.ChannelOfColumn(kColumn).intensity, 420);
    EXPECT_EQ(page.Sent(), Calls{"DeviceActive(0)"});
    EXPECT_EQ(Stored(kIntensityKey), QVariant(420));
}

// ---- Slider ----------------------------------------------------------------------------------

TEST(Slider, NewPositionIsSentStoredAndShown) {
    MainPageHarness page;
    CMainSliderCtrl* slider = page.panel->Sliders().Slider(kColumn);
    // The slider counts down from full intensity, so 737 is position 263. Setting the position
    // sends nothing by itself; ApplySliderIntensity() reads it and does the sending, storing and
    // showing.
    slider->SetPositionAndRedraw(1000 - 737);
    page.panel->Pages().Main().ApplySliderIntensity(kColumn);
    EXPECT_EQ(page.panel->State().Channel(kChannel).intensity, 737);
    // The copy of what the page shows has to follow the new value, because the next slider release
    // is compared with it.
    EXPECT_EQ(page.panel->State().m_channelsShown[0][kChannel].intensity, 737);
    EXPECT_EQ(page.Sent(), (Calls{"DeviceActive(0)", Intensities(737)}));
    EXPECT_EQ(Stored(kIntensityKey), QVariant(737));
    EXPECT_EQ(slider->value(), 1000 - 737);
}

TEST(Slider, ReleaseAtTheShownIntensitySendsNothing) {
    MainPageHarness page;
    // This is the value the release is compared with. Position 500 means 1000 - 500 = 500, which
    // equals it, so neither a command nor a setting follows.
    page.panel->State().m_channelsShown[0][kChannel].intensity = 500;
    page.panel->Sliders().Slider(kColumn)->SetPositionAndRedraw(500);
    page.panel->Pages().Main().ApplySliderIntensity(kColumn);
    EXPECT_EQ(page.Sent(), Calls{});
    EXPECT_FALSE(Stored(kIntensityKey).isValid());
}

TEST(Slider, IgnoresTheMinimumIntensity) {
    MainPageHarness page;
    page.panel->State().Channel(kChannel).minIntensity = 50;
    page.panel->Sliders().Slider(kColumn)->SetPositionAndRedraw(1000 - 2);
    page.panel->Pages().Main().ApplySliderIntensity(kColumn);
    // 2 is 0.2 percent, far below the minimum of 50 set above. The arrows jump over that gap, but
    // the slider's value is taken as it stands.
    EXPECT_EQ(page.panel->State().Channel(kChannel).intensity, 2);
}

// ---- Name ------------------------------------------------------------------------------------

struct NameCase {
    const char* name;
    Script script;
    // The bytes expected in the record, in Latin-1. Decoded, they are also what the settings must
    // hold.
    const char* nameAfter;
};

void PrintTo(const NameCase& c, std::ostream* out) {
    *out << c.name;
}

class NameEntry : public testing::TestWithParam<NameCase> {};

TEST_P(NameEntry, StoresTheNameUnderItsWavelength) {
    const NameCase& c = GetParam();
    MainPageHarness page;
    // A start name that no case types, so a name that was kept can be told from one that was
    // entered.
    SetChannelName(page.panel->State().Channel(kChannel), QStringLiteral("Blue"));
    page.scripts = {c.script};

    page.Click(kColumn, Element::Name);

    EXPECT_STREQ(page.panel->State().Channel(kChannel).name, c.nameAfter);
    EXPECT_EQ(Stored(kNameKey), QVariant(QString::fromLatin1(c.nameAfter)));
    EXPECT_EQ(page.Sent(), Calls{});
    EXPECT_EQ(page.panel->State().m_pressedHit, kNoHit);
}

// Only the first eight characters are kept. The lambda has no Latin-1 code and becomes a question
// mark, while the u with its umlaut fits into the single byte 0xfc. useWavelength fills in 470nm,
// but it takes OK to store it, and Cancel drops it. An empty QString counts as typed text and
// clears the name, unlike nullopt, which types nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameEntry,
    testing::Values(
        NameCase{"typed", Script{QStringLiteral("Cyan")}, "Cyan"},
        NameCase{"twelve_characters_cut_to_eight", Script{QStringLiteral("ABCDEFGHIJKL")},
                 "ABCDEFGH"},
        NameCase{"empty", Script{QString()}, ""},
        NameCase{"cancel_keeps_and_stores_again", Script{QStringLiteral("X"), "cancel"}, "Blue"},
        NameCase{"wavelength_as_name", Script{std::nullopt, "useWavelength", "ok"}, "470nm"},
        NameCase{"wavelength_then_cancel", Script{std::nullopt, "useWavelength", "cancel"}, "Blue"},
        NameCase{"outside_latin1", Script{QStringLiteral("λ-Grün")}, "?-Gr\xfcn"}),
    CaseName<NameCase>);

TEST(NameEntryTitle, ShowsTheRangeFromFirmware140) {
    MainPageHarness page;
    page.panel->State().Channel(kChannel).rangeMin = 450;
    page.panel->State().Channel(kChannel).rangeMax = 490;
    // The two clicks lie on either side of the limit: 140 gets the range in the title, 139 the
    // plain title. The range limits in the record are the same both times.
    page.panel->State().m_softwareVersion[0][0] = 140;
    page.Click(kColumn, Element::Name);
    page.panel->State().m_softwareVersion[0][0] = 139;
    page.Click(kColumn, Element::Name);
    EXPECT_EQ(page.dialogTitles,
              (std::vector<QString>{QStringLiteral("WaveLength Range: 450-490nm"),
                                    QStringLiteral("Text Entry")}));
}

// ---- Bottom bar ------------------------------------------------------------------------------

struct PageCase {
    const char* name;
    QPoint at;
    // The number that PageNumber::Of() gives for the page, not a PageId.
    uint16_t page;
    Calls sent;
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

class PageButtons : public testing::TestWithParam<PageCase> {};

TEST_P(PageButtons, OpenTheirPageAndHideTheSliders) {
    const PageCase& c = GetParam();
    MainPageHarness page;
    page.panel->Dispatcher().RedrawPage();
    // Makes sure that the sliders were showing before; had they been hidden from the start, the
    // check after the click would prove nothing.
    ASSERT_FALSE(page.panel->Sliders().Slider(0)->isHidden());

    page.Click(c.at);

    EXPECT_EQ(PageNumber::Of(page.panel->State().m_page), c.page);
    EXPECT_EQ(page.Sent(), c.sent);
    for (int column = 0; column < kColumnCount; ++column) {
        // isHidden() tells whether the widget itself was hidden. isVisible() would also be false
        // while the window as a whole is not on the screen.
        EXPECT_TRUE(page.panel->Sliders().Slider(column)->isHidden()) << column;
    }
    EXPECT_EQ(page.panel->State().m_pressedHit, kNoHit);
}

// Of these four pages only the trigger page reads from the unit when it opens: the four groups,
// the sequencing and the timeout. The other three open without a single call.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageButtons,
    testing::Values(PageCase{"grouping", mainpage::kGroupingPoint, 12, {}},
                    PageCase{"trigger",
                             mainpage::kTriggerPoint,
                             2,
                             {"DeviceActive(0)", "GetGrouping(0,1,6)", "GetGrouping(0,2,6)",
                              "GetGrouping(0,3,6)", "GetGrouping(0,4,6)", "GetTTLSequencing(0,6)",
                              "GetTTLTimeout(0,6)"}},
                    PageCase{"maintenance", mainpage::kMaintenancePoint, 10, {}},
                    PageCase{"alarms", mainpage::kAlarmsPoint, 9, {}}),
    CaseName<PageCase>);

TEST(ExitButton, AsksToSaveAndCloses) {
    MainPageHarness page;
    page.h.messages.answerToQuestions = MessageAnswer::Yes;
    page.Click(mainpage::kExitPoint);
    EXPECT_TRUE(page.panel->HasEnded());
    EXPECT_EQ(page.h.messages.shown, std::vector<ShownMessage>{SaveQuestion()});
    // Only the last call is looked at: the save has to come after whatever else was sent.
    EXPECT_EQ(page.Sent().back(), "SaveUserSettings(0)");
    EXPECT_EQ(page.panel->State().m_pressedHit, kNoHit);
}

// A press inside the window and the button let go outside it: the panel does not see the
// release. The pressed look stays and nothing is sent or asked.
TEST(ReleaseOutsideTheWindow, RunsNoAction) {
    struct Case {
        const char* name;
        QPoint press;
        uint16_t hit;
        QPoint releaseAt;
    };
    // Each case leaves by a different edge of the 955 x 424 window: left at x -20, bottom at y
    // 470, right at x 1000 and top at y -5. Hits 8 and 11 are 6 * 1 + 2 and 6 * 1 + 5, the arrow
    // and the switch of column 1.
    const Case cases[] = {
        {"up arrow", PointOf(kColumn, Element::Up), 8, {-20, 150}},
        {"switch", PointOf(kColumn, Element::Switch), 11, {500, 470}},
        {"exit", mainpage::kExitPoint, 38, {1000, 385}},
        {"maintenance", mainpage::kMaintenancePoint, 41, {714, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainPageHarness page;
        // The mouse events below go to the widget itself and not through the harness's Click(), so
        // the panel's own handling of the release position is what runs.
        page.panel->show();
        const Calls before = page.Sent();
        QTest::mousePress(page.panel, Qt::LeftButton, {}, c.press);
        EXPECT_EQ(page.panel->State().m_pressedHit, c.hit);
        // Taken between press and release. The surface after the release has to equal it, since
        // the element stays drawn as pressed.
        const QImage pressed = page.panel->Drawing().WindowSurface().Image();
        QTest::mouseRelease(page.panel, Qt::LeftButton, {}, c.releaseAt);
        EXPECT_EQ(page.Sent(), before);
        EXPECT_TRUE(page.h.messages.shown.empty());
        EXPECT_FALSE(page.panel->HasEnded());
        EXPECT_EQ(page.panel->State().m_page, PageId::Main());
        EXPECT_EQ(page.panel->Drawing().WindowSurface().Image(), pressed);
        // The next press inside the window records its own hit.
        QTest::mousePress(page.panel, Qt::LeftButton, {}, QPoint(250, 348));
        // The second press lies on no element, so kNoHit replaces the hit left over from the first
        // one.
        EXPECT_EQ(page.panel->State().m_pressedHit, kNoHit);
        page.panel->hide();
    }
}

TEST(EmptyArea, ReleaseDoesNothing) {
    MainPageHarness page;
    const Calls before = page.Sent();
    page.Click(QPoint(250, 348));  // between the switches and the bottom bar
    EXPECT_EQ(page.Sent(), before);
    EXPECT_EQ(page.panel->State().m_page, PageId::Main());
    EXPECT_EQ(page.panel->State().m_pressedHit, kNoHit);
}

}  // namespace
