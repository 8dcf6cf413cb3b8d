// Moving between the main, trigger and grouping pages by clicks: where each button and header
// leads, that only the way in from the main page reads the tables from the unit, and that the
// page arrived at is drawn completely.
#include <gtest/gtest.h>

#include <ostream>

#include "model/PageNumber.h"
#include "tests/app/SurfaceCheck.h"
#include "tests/app/WideColumnPoints.h"
#include "ui/CMainSliderCtrl.h"

namespace {

using mainpage::Calls;
using mainpage::MainPageHarness;
using widepages::HeaderPoint;

// The exact order of the entry from the main page: the activity query, the four group rows, then
// the sequence and the time-outs. The comparison is by order, so a rearranged read has to be
// rearranged here as well.
const Calls kTablesRead{"DeviceActive(0)",    "GetGrouping(0,1,6)", "GetGrouping(0,2,6)",
                        "GetGrouping(0,3,6)", "GetGrouping(0,4,6)", "GetTTLSequencing(0,6)",
                        "GetTTLTimeout(0,6)"};

// Pages are given by number. As the cases show, 1 is the main page, 2 to 7 the trigger page with
// column 0 to 5 selected, 9 the alarms, 10 maintenance and 12 to 17 the grouping page by column.
// Trigger page 5 thus has column 3 selected, and switching to grouping keeps that column as 15.
struct NavigationCase {
    const char* name;
    uint16_t from;  // page numbers
    QPoint at;
    uint16_t to;
    bool readsTables;
};

void PrintTo(const NavigationCase& c, std::ostream* out) {
    *out << c.name;
}

class Navigation : public testing::TestWithParam<NavigationCase> {};

TEST_P(Navigation, OpensItsPageDrawnCompletely) {
    const NavigationCase& c = GetParam();
    MainPageHarness page;
    widepages::Show(page, PageNumber::PageOf(c.from));
    // Cleared after the starting page is up, so that the calls counted are those of the click.
    page.h.unit.ClearCalls();

    page.Click(c.at);

    EXPECT_EQ(PageNumber::Of(page.panel->State().m_page), c.to);
    EXPECT_EQ(page.Sent(), c.readsTables ? kTablesRead : Calls{});
    // What the click left on the surface is the whole page as a repaint draws it.
    const QImage shown = page.panel->Drawing().WindowSurface().Image().copy();
    page.panel->Dispatcher().RedrawPage();
    EXPECT_TRUE(surface::LooksLike(shown, page.panel->Drawing().WindowSurface().Image()));
    for (int column = 0; column < 6; ++column) {
        // The sliders are widgets of their own, not part of the drawn surface, so the picture
        // comparison cannot vouch for them. They belong to the main page alone.
        EXPECT_EQ(page.panel->Sliders().Slider(column)->isHidden(), c.to != PageNumber::kMain);
    }
}

// HeaderPoint takes the header wanted and the column selected at present, since the selected
// column is wide and shifts the others. The second argument must therefore match the starting
// page: 3 for pages 5 and 15, 0 for page 2, 5 for page 7.
INSTANTIATE_TEST_SUITE_P(
    Cases, Navigation,
    testing::Values(
        NavigationCase{"main_ttl_trigger_reads_the_tables", 1, mainpage::kTriggerPoint, 2, true},
        NavigationCase{"main_grouping", 1, mainpage::kGroupingPoint, 12, false},
        NavigationCase{"trigger_header_left", 5, HeaderPoint(0, 3), 2, false},
        NavigationCase{"trigger_header_right", 5, HeaderPoint(5, 3), 7, false},
        NavigationCase{"trigger_header_next_right", 5, HeaderPoint(4, 3), 6, false},
        NavigationCase{"trigger_own_header_stays", 5, HeaderPoint(3, 3), 5, false},
        NavigationCase{"trigger_first_to_last", 2, HeaderPoint(5, 0), 7, false},
        NavigationCase{"trigger_last_to_first", 7, HeaderPoint(0, 5), 2, false},
        NavigationCase{"trigger_grouping_keeps_the_column", 5, widepages::kOtherPagePoint, 15,
                       false},
        NavigationCase{"trigger_return", 5, widepages::kReturnPoint, 1, false},
        NavigationCase{"trigger_maintenance", 5, widepages::kMaintenancePoint, 10, false},
        NavigationCase{"trigger_alarms", 5, widepages::kAlarmsPoint, 9, false},
        NavigationCase{"trigger_empty_area", 5, QPoint(600, 300), 5, false},
        NavigationCase{"trigger_narrow_value_field", 5, QPoint(45, 130), 5, false},
        NavigationCase{"trigger_below_the_panel", 5, QPoint(400, 245), 5, false},
        // the tables are the panel's own from here: nothing is read
        NavigationCase{"grouping_ttl_trigger_reads_nothing", 15, widepages::kOtherPagePoint, 5,
                       false},
        NavigationCase{"grouping_14_ttl_trigger", 14, widepages::kOtherPagePoint, 4, false},
        NavigationCase{"grouping_header_left", 15, HeaderPoint(0, 3), 12, false},
        NavigationCase{"grouping_header_right", 15, HeaderPoint(5, 3), 17, false},
        NavigationCase{"grouping_own_header_stays", 15, HeaderPoint(3, 3), 15, false},
        NavigationCase{"grouping_return", 15, widepages::kReturnPoint, 1, false},
        NavigationCase{"grouping_maintenance", 15, widepages::kMaintenancePoint, 10, false},
        NavigationCase{"grouping_alarms_opens_the_alarms_page", 15, widepages::kAlarmsPoint, 9,
                       false},
        NavigationCase{"grouping_empty_area", 12, QPoint(600, 300), 12, false},
        NavigationCase{"grouping_narrow_value_field", 12, QPoint(650, 130), 12, false}),
    [](const testing::TestParamInfo<NavigationCase>& param) {
        return std::string(param.param.name);
    });

TEST(TriggerPageEntry, ShowsTheUnitsTablesOrWithoutAUnitThoseLoadedBefore) {
    MainPageHarness page;
    PanelState& state = page.panel->State();
    page.h.unit.ttlSequence = {1, 2, 3, 4, 5, 6};
    page.h.unit.ttlTimeout = {5, 6, 7, 8, 9, 10};
    // Rows are groups, entries are channels counted from 1, and 0 is an empty place. Row 1 holds 2
    // and 5, so channels 1 and 4 get group 1. Row 4 holds 1, so channel 0 gets group 4. The rest
    // stay at 0, which gives 4,1,0,0,1,0.
    page.h.unit.groups = {{{2, 5, 0, 0, 0, 0}, {}, {}, {1, 0, 0, 0, 0, 0}}};
    page.Click(mainpage::kTriggerPoint);
    EXPECT_EQ(state.m_ttlSequence, page.h.unit.ttlSequence);
    EXPECT_EQ(state.m_ttlTimeout, page.h.unit.ttlTimeout);
    EXPECT_EQ(state.m_channelGroup, (std::array<uint8_t, 6>{4, 1, 0, 0, 1, 0}));

    page.Click(widepages::kReturnPoint);
    // The unit's sequence is emptied before it is detached, so tables read from it by mistake
    // would differ from those loaded at the first visit.
    page.h.unit.ttlSequence = {};
    page.h.unit.Detach(0);
    page.h.unit.ClearCalls();
    page.Click(mainpage::kTriggerPoint);
    EXPECT_EQ(state.m_page, PageId::Trigger(0));
    // The activity query is the only call: its answer stops the reading of the tables, but the
    // page opens all the same.
    EXPECT_EQ(page.Sent(), Calls{"DeviceActive(0)"});
    EXPECT_EQ(state.m_ttlSequence, (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
}

// The hit of the last click stays in the state on these pages, 13 for the second up arrow and 16
// for the grouping switch. A click on an empty area replaces it with kNoHit, so code that reads
// m_pressedHit must not take a value there as a button still held down.
TEST(WideColumnPages, KeepTheirPressedHitAfterTheRelease) {
    MainPageHarness page;
    widepages::Show(page, PageId::Trigger(2));
    page.Click(widepages::PanelPoint(widepages::Control::SecondUp, 2));
    EXPECT_EQ(page.panel->State().m_pressedHit, 13);
    page.Click(QPoint(600, 300));
    EXPECT_EQ(page.panel->State().m_pressedHit, kNoHit);
    widepages::Show(page, PageId::Grouping(2));
    page.Click(widepages::kGroupingSwitchPoint);
    EXPECT_EQ(page.panel->State().m_pressedHit, 16);
}

}  // namespace
