// The trigger page's edits of a channel's TTL time-out and sequence number, clicked on a panel
// connected to a recording unit: the value each control leaves, what reaches the unit, what is
// recorded in the settings, and what is drawn again.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>

#include "model/PageNumber.h"
#include "tests/app/SurfaceCheck.h"
#include "tests/app/WideColumnPoints.h"

namespace {

using mainpage::Calls;
using mainpage::DialogScript;
using mainpage::MainPageHarness;
using widepages::Control;
using widepages::PanelPoint;

// Column 1 shows channel 4 (470 nm); its values sit between the other channels' in the tables.
constexpr int kColumn = 1;
constexpr size_t kChannel = 4;

std::string Timeouts(uint16_t channel4) {
    return "SetTTLTimeout(0,6)[10,20,30,40," + std::to_string(channel4) + ",60]";
}
std::string Sequence(uint16_t channel4) {
    return "SetTTLSequencing(0,6)[1,2,3,0," + std::to_string(channel4) + ",5]";
}

QVariant Stored(const char* key) {
    return TemporarySettings::Stored(key);
}

// The trigger page with column 1 selected, the tables filled, the unit's firmware as given.
class TriggerPanel {
public:
    explicit TriggerPanel(uint16_t firmware = 120) {
        PanelState& state = page.panel->State();
        state.m_ttlTimeout = {10, 20, 30, 40, 50, 60};
        state.m_ttlSequence = {1, 2, 3, 0, 4, 5};
        state.m_softwareVersion[0][0] = firmware;
        for (size_t channel = 0; channel < 6; ++channel) {
            state.m_channels[0][channel].triggerOn = static_cast<uint16_t>(100 + channel);
        }
        widepages::Show(page, PageId::Trigger(kColumn));
        page.h.unit.ClearCalls();
    }
    PanelState& State() { return page.panel->State(); }
    void Click(Control control) { page.Click(PanelPoint(control, kColumn)); }

    MainPageHarness page;
};

// ---- Arrows and CLEAR TRIGGER ----------------------------------------------------------------

enum class Table { Timeouts, Sequence };

struct EditCase {
    const char* name;
    Table table;
    uint16_t before;  // channel 4's entry
    Control control;
    uint16_t firmware;
    uint16_t after;
    bool sent;  // the table goes to the unit and is recorded in the settings
};

void PrintTo(const EditCase& c, std::ostream* out) {
    *out << c.name;
}

class Edits : public testing::TestWithParam<EditCase> {};

TEST_P(Edits, KeepTheLimitsSendTheWholeTableAndRecordIt) {
    const EditCase& c = GetParam();
    TriggerPanel trigger(c.firmware);
    if (c.table == Table::Timeouts) {
        trigger.State().m_ttlTimeout[kChannel] = c.before;
    } else {
        trigger.State().m_ttlSequence[kChannel] = static_cast<uint8_t>(c.before);
    }

    trigger.Click(c.control);

    if (c.table == Table::Timeouts) {
        EXPECT_EQ(trigger.State().m_ttlTimeout[kChannel], c.after);
        EXPECT_EQ(trigger.page.Sent(),
                  c.sent ? Calls({"DeviceActive(0)", Timeouts(c.after)}) : Calls{});
        // What is recorded with the time-outs is each channel's trigger-on value.
        EXPECT_EQ(Stored("TriggerData/On470").isValid(), c.sent);
        if (c.sent) {
            EXPECT_EQ(Stored("TriggerData/On470").toInt(), 104);
            EXPECT_EQ(Stored("TriggerData/On850").toInt(), 100);
        }
        EXPECT_FALSE(Stored("TriggerData/Delay4").isValid());
    } else {
        EXPECT_EQ(trigger.State().m_ttlSequence[kChannel], c.after);
        EXPECT_EQ(trigger.page.Sent(),
                  c.sent ? Calls({"DeviceActive(0)", Sequence(c.after)}) : Calls{});
        EXPECT_EQ(Stored("TriggerData/Delay4").isValid(), c.sent);
        if (c.sent) {
            EXPECT_EQ(Stored("TriggerData/Delay4").toInt(), c.after);
            EXPECT_EQ(Stored("TriggerData/Delay2").toInt(), 3);
        }
        EXPECT_FALSE(Stored("TriggerData/On470").isValid());
    }
    // Only the edited channel's entry changed.
    EXPECT_EQ(trigger.State().m_ttlTimeout[0], 10);
    EXPECT_EQ(trigger.State().m_ttlSequence[5], 5);
    EXPECT_EQ(trigger.State().m_page, PageId::Trigger(kColumn));
}

constexpr Table kT = Table::Timeouts;
constexpr Table kS = Table::Sequence;

INSTANTIATE_TEST_SUITE_P(
    Cases, Edits,
    testing::Values(
        // time-out up: 0 jumps to 5, then one minute a press
        EditCase{"timeout_0_up_is_5", kT, 0, Control::FirstUp, 120, 5, true},
        EditCase{"timeout_5_up_is_6", kT, 5, Control::FirstUp, 120, 6, true},
        EditCase{"timeout_65534_up_is_65535", kT, 65534, Control::FirstUp, 120, 65535, true},
        // at the longest time-out the arrow keeps it (no wrap to 0, "off") and sends it again
        EditCase{"timeout_65535_up_stays", kT, 65535, Control::FirstUp, 120, 65535, true},
        // time-out down: to 5, then straight to 0 when the firmware takes 0 as "off"
        EditCase{"timeout_6_down_is_5", kT, 6, Control::FirstDown, 100, 5, true},
        EditCase{"timeout_5_down_is_0", kT, 5, Control::FirstDown, 120, 0, true},
        EditCase{"timeout_5_down_stays_before_120", kT, 5, Control::FirstDown, 119, 5, false},
        EditCase{"typed_timeout_3_down_is_0", kT, 3, Control::FirstDown, 142, 0, true},
        EditCase{"typed_timeout_3_down_stays_before_120", kT, 3, Control::FirstDown, 119, 3, false},
        EditCase{"timeout_0_down_is_sent_again", kT, 0, Control::FirstDown, 120, 0, true},
        EditCase{"timeout_0_down_before_120_sends_nothing", kT, 0, Control::FirstDown, 119, 0,
                 false},
        // sequence arrows: 0 to 6, nothing sent at either end
        EditCase{"sequence_0_up_is_1", kS, 0, Control::SecondUp, 120, 1, true},
        EditCase{"sequence_5_up_is_6", kS, 5, Control::SecondUp, 120, 6, true},
        EditCase{"sequence_6_up_stays", kS, 6, Control::SecondUp, 120, 6, false},
        EditCase{"sequence_6_down_is_5", kS, 6, Control::SecondDown, 120, 5, true},
        EditCase{"sequence_1_down_is_0", kS, 1, Control::SecondDown, 120, 0, true},
        EditCase{"sequence_0_down_stays", kS, 0, Control::SecondDown, 120, 0, false},
        // CLEAR TRIGGER omits the channel, and sends the table even when it already was 0
        EditCase{"clear_3", kS, 3, Control::Clear, 120, 0, true},
        EditCase{"clear_0_sends_again", kS, 0, Control::Clear, 120, 0, true}),
    [](const testing::TestParamInfo<EditCase>& param) { return std::string(param.param.name); });

TEST(EditsWithoutUnit, ChangeThePanelsTablesButSendAndRecordNothing) {
    TriggerPanel trigger;
    trigger.page.h.unit.Detach(0);
    trigger.Click(Control::FirstUp);
    trigger.Click(Control::SecondDown);
    trigger.Click(Control::SecondBox);  // cancelled: the old value, sent again if it could be
    EXPECT_EQ(trigger.State().m_ttlTimeout[kChannel], 51);
    EXPECT_EQ(trigger.State().m_ttlSequence[kChannel], 3);
    EXPECT_EQ(trigger.page.Sent(), Calls(3, "DeviceActive(0)"));
    EXPECT_TRUE(
        TemporarySettings::StoredEntries().keys().filter(QStringLiteral("TriggerData")).isEmpty());
}

TEST(EditsOfAnUnavailableChannel, ChangeAndSendItsValues) {
    TriggerPanel trigger;
    trigger.State().Channel(kChannel).status = ChannelStatus::ModulePresent;
    trigger.Click(Control::SecondUp);
    EXPECT_EQ(trigger.State().m_ttlSequence[kChannel], 5);
    EXPECT_EQ(trigger.page.Sent(), Calls({"DeviceActive(0)", Sequence(5)}));
}

// ---- Value boxes -----------------------------------------------------------------------------
// The number entry in whole-number mode; what it ends with goes straight to the unit and is
// recorded nowhere.

struct EntryCase {
    const char* name;
    Control box;
    std::optional<QString> typed;  // nothing: the text shown is left as it is
    const char* press;
    uint16_t after;
    Calls sent;
};

void PrintTo(const EntryCase& c, std::ostream* out) {
    *out << c.name;
}

class ValueBoxes : public testing::TestWithParam<EntryCase> {};

TEST_P(ValueBoxes, TakeTheEntryWithinTheirLimits) {
    const EntryCase& c = GetParam();
    TriggerPanel trigger;
    trigger.page.scripts.push_back(DialogScript{c.typed, c.press});

    trigger.Click(c.box);

    ASSERT_EQ(trigger.page.dialogTitles, std::vector<QString>{QStringLiteral("Entry")});
    const uint16_t value = c.box == Control::FirstBox ? trigger.State().m_ttlTimeout[kChannel]
                                                      : trigger.State().m_ttlSequence[kChannel];
    EXPECT_EQ(value, c.after);
    EXPECT_EQ(trigger.page.Sent(), c.sent);
    EXPECT_TRUE(
        TemporarySettings::StoredEntries().keys().filter(QStringLiteral("TriggerData")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ValueBoxes,
                         testing::Values(
                             // the arrows never give 1 to 4; the box does
                             EntryCase{"timeout_typed_2",
                                       Control::FirstBox,
                                       QStringLiteral("2"),
                                       "ok",
                                       2,
                                       {"DeviceActive(0)", Timeouts(2)}},
                             EntryCase{"timeout_typed_0",
                                       Control::FirstBox,
                                       QStringLiteral("0"),
                                       "ok",
                                       0,
                                       {"DeviceActive(0)", Timeouts(0)}},
                             EntryCase{"timeout_typed_65535",
                                       Control::FirstBox,
                                       QStringLiteral("65535"),
                                       "ok",
                                       65535,
                                       {"DeviceActive(0)", Timeouts(65535)}},
                             // the shown text is the current value: confirming it sends it again
                             EntryCase{"timeout_shown_value",
                                       Control::FirstBox,
                                       std::nullopt,
                                       "ok",
                                       50,
                                       {"DeviceActive(0)", Timeouts(50)}},
                             EntryCase{"timeout_cancelled_sends_old",
                                       Control::FirstBox,
                                       QStringLiteral("7"),
                                       "cancel",
                                       50,
                                       {"DeviceActive(0)", Timeouts(50)}},
                             EntryCase{"timeout_rejected_sends_old",
                                       Control::FirstBox,
                                       QStringLiteral("-3"),
                                       "ok",
                                       50,
                                       {"DeviceActive(0)", Timeouts(50)}},
                             EntryCase{"sequence_typed_0",
                                       Control::SecondBox,
                                       QStringLiteral("0"),
                                       "ok",
                                       0,
                                       {"DeviceActive(0)", Sequence(0)}},
                             EntryCase{"sequence_typed_6",
                                       Control::SecondBox,
                                       QStringLiteral("6"),
                                       "ok",
                                       6,
                                       {"DeviceActive(0)", Sequence(6)}},
                             EntryCase{"sequence_typed_7_changes_nothing",
                                       Control::SecondBox,
                                       QStringLiteral("7"),
                                       "ok",
                                       4,
                                       {}},
                             // never the low 16 bits of a larger number (65538 would be 2,
                             // 70000 minutes 4464, 65536 no time-out at all)
                             EntryCase{"sequence_typed_65538_changes_nothing",
                                       Control::SecondBox,
                                       QStringLiteral("65538"),
                                       "ok",
                                       4,
                                       {}},
                             EntryCase{"timeout_typed_70000_changes_nothing",
                                       Control::FirstBox,
                                       QStringLiteral("70000"),
                                       "ok",
                                       50,
                                       {}},
                             EntryCase{"timeout_typed_65536_changes_nothing",
                                       Control::FirstBox,
                                       QStringLiteral("65536"),
                                       "ok",
                                       50,
                                       {}},
                             EntryCase{"sequence_cancelled_sends_old",
                                       Control::SecondBox,
                                       QStringLiteral("1"),
                                       "cancel",
                                       4,
                                       {"DeviceActive(0)", Sequence(4)}}),
                         [](const testing::TestParamInfo<EntryCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(ValueBoxes, ShowTheCurrentValueInTheEntry) {
    TriggerPanel trigger;
    QString shown;
    trigger.page.panel->UseEntryDialogRunner([&](QDialog& dialog) {
        dialog.show();
        shown = dialog.findChild<QLineEdit*>()->text();
        dialog.reject();
        return dialog.result();
    });
    trigger.Click(Control::FirstBox);
    EXPECT_EQ(shown, QStringLiteral("50"));
    trigger.Click(Control::SecondBox);
    EXPECT_EQ(shown, QStringLiteral("4"));
}

// ---- What an edit draws ----------------------------------------------------------------------

TEST(EditRedraw, OnlyTheValuesAreDrawnAgainAndTheyMatchTheFullPage) {
    TriggerPanel trigger;
    CNB800ControlPanelDlg& panel = *trigger.page.panel;
    // A mark over a name and over the bottom bar: an edit must leave both alone.
    const QRect nameMark(10, 43, 40, 20);
    const QRect barMark(500, 380, 40, 10);
    for (const QRect& mark : {nameMark, barMark}) {
        panel.Drawing().DrawSkinBitmap(
            SkinPicture{135}, static_cast<uint16_t>(mark.x()), static_cast<uint16_t>(mark.y()),
            static_cast<uint16_t>(mark.width()), static_cast<uint16_t>(mark.height()));
    }
    const QImage marked = panel.Drawing().WindowSurface().Image().copy();

    trigger.Click(Control::FirstUp);
    trigger.Click(Control::SecondDown);
    const QImage edited = panel.Drawing().WindowSurface().Image().copy();
    for (const QRect& mark : {nameMark, barMark}) {
        EXPECT_EQ(edited.copy(mark), marked.copy(mark));
    }

    // Every value, in the panel and in the narrow columns, reads as the full page shows it.
    panel.Dispatcher().RedrawPage();
    const QImage full = panel.Drawing().WindowSurface().Image();
    // The well pictures drawn alone round their shading a step apart from the same wells in
    // the column pictures.
    constexpr int kShadingSteps = 2;
    for (const int boxTop : {113, 187}) {
        const QRect box(112, boxTop, 132, 46);
        EXPECT_TRUE(surface::LooksLike(edited.copy(box), full.copy(box), kShadingSteps))
            << "value box at y " << boxTop;
    }
    for (int column : {0, 2, 3, 4, 5}) {
        const int left = widepages::ColumnLeft(column, kColumn);
        for (const int fieldTop : {108, 181}) {
            const QRect field(left + 8, fieldTop, 72, 45);
            EXPECT_TRUE(surface::LooksLike(edited.copy(field), full.copy(field), kShadingSteps))
                << "column " << column << " at y " << fieldTop;
        }
    }
}

}  // namespace
