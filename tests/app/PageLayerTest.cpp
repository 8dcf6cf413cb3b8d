// Each page kind keeps its unchanging layer and copies it in on later repaints. What such a
// repaint shows must be exactly what a panel that never drew the page draws, whatever changed
// in the unit meanwhile.
#include <gtest/gtest.h>

#include "model/ChannelName.h"
#include "tests/app/PanelUnderTest.h"
#include "tests/support/PageIdPrinting.h"

using namespace uitest;

namespace {

// A unit as read, in one of two moods that differ in everything the pages show.
void ShowUnit(CNB800ControlPanelDlg& panel, int mood) {
    // Callers may run this again on the same panel with the other mood. InitialiseValues comes
    // before the assignments below so that it can't undo them.
    panel.CreateChannelSliders();
    PanelState& state = panel.State();
    state.InitialiseValues();
    // The same in both moods and not sorted by channel: channel 4's 435 lies between channel 0's
    // 385 and channel 1's 470, so channel order and wavelength order differ.
    const uint16_t wavelengths[] = {385, 470, 550, 635, 435, 740};
    for (int channel = 0; channel < kColumnCount; ++channel) {
        ChannelRecord& record = state.Channel(channel);
        record.status = ChannelStatus::Available | ChannelStatus::ModulePresent;
        // Mood 0 lights channels 0, 2 and 4, mood 1 lights 1, 3 and 5, so each LED indication
        // flips between the moods.
        if ((channel + mood) % 2 == 0) {
            record.status |= ChannelStatus::LedOn;
        }
        record.wavelength = wavelengths[channel];
        // Channel 2, for example, gets 355 in mood 0 and 655 in mood 1.
        record.intensity = static_cast<uint16_t>(150 * channel + 55 + 300 * mood);
        SetChannelName(record, mood == 0 ? QStringLiteral("%1nm").arg(wavelengths[channel])
                                         : QStringLiteral("LED %1").arg(channel));
    }
    // Mood 1 needs no clearing here, because the loop has assigned each status afresh and so
    // dropped the bit a previous mood 0 had set.
    state.Channel(4).status |= mood == 0 ? ChannelStatus::OverTemperature : 0;
    state.m_unitIdent[0] = mood == 0 ? 'A' : 'B';
    state.m_unitSerial[0] = mood == 0 ? 1234 : 987;
    state.m_softwareVersion[0][0] = mood == 0 ? 142 : 201;
    state.m_unitStatus[0] = mood == 0 ? UnitStatus::LightGuide | UnitStatus::LedOn : 0;
    // In this table and the two below, each of the six entries differs between the moods, so a
    // value left over from the other mood shows whichever column a page is opened for.
    state.m_ttlSequence = mood == 0 ? std::array<uint8_t, 6>{1, 2, 0, 3, 0, 0}
                                    : std::array<uint8_t, 6>{0, 0, 6, 5, 4, 1};
    state.m_ttlTimeout = mood == 0 ? std::array<uint16_t, 6>{0, 5, 0, 30, 0, 120}
                                   : std::array<uint16_t, 6>{65535, 0, 7, 0, 1, 0};
    state.m_channelGroup = mood == 0 ? std::array<uint8_t, 6>{1, 1, 0, 2, 0, 0}
                                     : std::array<uint8_t, 6>{0, 4, 4, 3, 2, 1};
    state.m_groupingEnabled = static_cast<uint8_t>(mood);
    // Comes after the loop because the order has to be worked out from the channel records just
    // filled in.
    state.ComputeDisplayOrder();
}

// The parameter is the page that is drawn, left and drawn again.
class PageLayers : public testing::TestWithParam<PageId> {};

TEST_P(PageLayers, ARepaintFromTheKeptLayerEqualsAFirstDrawing) {
    // Opens the page in mood 0, so that its layer is made from those values, then changes the unit
    // and comes back by way of the main page. Anything of mood 0 wrongly kept in the layer would
    // remain in the final picture.
    PanelUnderTest seenBefore;
    seenBefore.panel.CreateSkinFonts();
    ShowUnit(seenBefore.panel, 0);
    seenBefore.panel.Dispatcher().OpenPage(GetParam());
    ShowUnit(seenBefore.panel, 1);
    seenBefore.panel.Dispatcher().OpenPage(PageId::Main());
    seenBefore.panel.Dispatcher().OpenPage(GetParam());

    // This panel has never held mood 0, so its picture can't contain any of it.
    PanelUnderTest firstTime;
    firstTime.panel.CreateSkinFonts();
    ShowUnit(firstTime.panel, 1);
    firstTime.panel.Dispatcher().OpenPage(GetParam());

    EXPECT_TRUE(seenBefore.panel.Drawing().WindowSurface().Image() ==
                firstTime.panel.Drawing().WindowSurface().Image());
}

INSTANTIATE_TEST_SUITE_P(EveryPageKind, PageLayers,
                         testing::Values(PageId::Main(), PageId::Trigger(0), PageId::Trigger(4),
                                         PageId::Grouping(2), PageId::Alarms(),
                                         PageId::Maintenance()),
                         [](const testing::TestParamInfo<PageId>& param) {
                             // GoogleTest needs a distinct name for each parameter, so pages added
                             // to the list must have different page numbers.
                             return "Page" + std::to_string(PageNumber::Of(param.param));
                         });

// Column 2 is opened straight after column 1 on the same panel. If the two shared a layer, column
// 1's unchanging parts would show up here but not on the fresh panel.
TEST(PageLayersKept, EachTriggerColumnHasItsOwnLayer) {
    PanelUnderTest under;
    under.panel.CreateSkinFonts();
    ShowUnit(under.panel, 0);
    under.panel.Dispatcher().OpenPage(PageId::Trigger(1));
    under.panel.Dispatcher().OpenPage(PageId::Trigger(2));
    const QImage second = under.panel.Drawing().WindowSurface().Image();

    PanelUnderTest fresh;
    fresh.panel.CreateSkinFonts();
    ShowUnit(fresh.panel, 0);
    fresh.panel.Dispatcher().OpenPage(PageId::Trigger(2));
    EXPECT_TRUE(second == fresh.panel.Drawing().WindowSurface().Image());
}

// Tables and names changed outside the page shown (by a script) reach it through the change
// report, as the poll's findings do. Names are drawn as a first drawing draws them; tables as
// the page's own edits draw them (their refresh clears the narrow fields with a picture of its
// own).
enum class OutsideChange { Tables, Names };

struct OutsideChangeCase {
    PageId page;
    OutsideChange change;
};

// Expects a unit in mood 0. Against it, each sequence and timeout entry changes, and each group
// except channel 2's, which stays 0.
void ChangeFromOutside(PanelState& state, OutsideChange change) {
    if (change == OutsideChange::Tables) {
        state.m_ttlSequence = {6, 0, 4, 0, 2, 1};
        state.m_ttlTimeout = {9, 0, 655, 5, 0, 41};
        state.m_channelGroup = {3, 0, 0, 4, 4, 2};
        // Toggled rather than set, so the flag changes whatever it was before.
        state.m_groupingEnabled = state.m_groupingEnabled == 0 ? 1 : 0;
        return;
    }
    for (int channel = 0; channel < kColumnCount; ++channel) {
        SetChannelName(state.Channel(channel), QStringLiteral("New %1").arg(channel));
    }
}

class OutsideChanges : public testing::TestWithParam<OutsideChangeCase> {};

TEST_P(OutsideChanges, ThePageShownDrawsThemAsItsOwnDrawingWould) {
    const OutsideChangeCase& c = GetParam();
    PanelUnderTest changed;
    changed.panel.CreateSkinFonts();
    ShowUnit(changed.panel, 0);
    changed.panel.Dispatcher().OpenPage(c.page);
    changed.panel.Unit().ApplyChanges();  // the page takes over what it shows of the unit
    ChangeFromOutside(changed.panel.State(), c.change);
    // The names have no flag of their own in this report: a Names case passes only the grouping
    // flag, and the new names must still reach the page.
    changed.panel.Unit().ApplyChanges(
        {.triggerTables = c.change == OutsideChange::Tables, .grouping = true});

    // Here the change is made before the page is first opened, so its first drawing already uses
    // the new values.
    PanelUnderTest ownDrawing;
    ownDrawing.panel.CreateSkinFonts();
    ShowUnit(ownDrawing.panel, 0);
    ChangeFromOutside(ownDrawing.panel.State(), c.change);
    ownDrawing.panel.Dispatcher().OpenPage(c.page);
    // A Names case needs neither refresh. A Tables case for any page other than a trigger page
    // ends in the grouping refresh below, so a new one must be a trigger or grouping page.
    if (c.change == OutsideChange::Tables && c.page.kind == PageKind::Trigger) {
        ownDrawing.panel.Pages().Trigger().Editor().RefreshValues(c.page.column);
    } else if (c.change == OutsideChange::Tables) {
        ownDrawing.panel.Pages().Grouping().RefreshGroups(c.page.column);
    }

    EXPECT_TRUE(changed.panel.Drawing().WindowSurface().Image() ==
                ownDrawing.panel.Drawing().WindowSurface().Image());
}

INSTANTIATE_TEST_SUITE_P(
    TablesAndNames, OutsideChanges,
    testing::Values(OutsideChangeCase{PageId::Main(), OutsideChange::Names},
                    OutsideChangeCase{PageId::Trigger(2), OutsideChange::Tables},
                    OutsideChangeCase{PageId::Trigger(5), OutsideChange::Names},
                    OutsideChangeCase{PageId::Grouping(3), OutsideChange::Tables},
                    OutsideChangeCase{PageId::Grouping(0), OutsideChange::Names}),
    [](const testing::TestParamInfo<OutsideChangeCase>& param) {
        // The suffix keeps names apart should one page be listed with both kinds of change.
        return "Page" + std::to_string(PageNumber::Of(param.param.page)) +
               (param.param.change == OutsideChange::Tables ? "Tables" : "Names");
    });

}  // namespace
