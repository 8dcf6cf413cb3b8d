// Each page kind through the window's accessible interface: every child in order with its
// role, name, value, description and states, against a unit state the test set; and what is
// read back is what the page shows.
#include <gtest/gtest.h>

#include "model/ChannelName.h"
#include "tests/app/AccessibilityHarness.h"
#include "tests/app/MainPageHarness.h"

namespace {

using a11y::Row;
using mainpage::MainPageHarness;

// An instruction line: a text named by what it says, its text the same.
const Row kInstruction{.role = "instruction"};

// A wrong count ends this function at once, so the loop cannot index past the end of the actual
// rows. The fatal check leaves only this helper and not the calling test; the tests call it as
// their last step, so nothing runs on after it.
void ExpectRows(const std::vector<Row>& actual, const std::vector<Row>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
        // The marker is compared as a whole row, so an ordinary expected row is not taken for it.
        // The role it carries is not the one the page reports, which is text. The wording and the
        // description are left open; the text must not be empty, must equal the name and must be
        // read-only.
        if (expected[index] == kInstruction) {
            EXPECT_EQ(actual[index].role, "text") << index;
            EXPECT_FALSE(actual[index].name.empty()) << index;
            EXPECT_EQ(actual[index].value, actual[index].name) << index;
            EXPECT_EQ(actual[index].states, "readonly") << index;
            continue;
        }
        EXPECT_EQ(actual[index], expected[index]) << "child " << index;
    }
}

// The harness's unit shows channel 5 - k in column k (385, 470, 560, 630, 740, 850 nm). The
// test names them, switches one on, puts one under trigger control and takes one away.
void PrepareUnit(MainPageHarness& page) {
    PanelState& state = page.panel->State();
    SetChannelName(page.ChannelOfColumn(0), QStringLiteral("UV"));
    SetChannelName(page.ChannelOfColumn(1), QStringLiteral("Blue"));
    // The name repeats the wavelength, so the labels expect 560 nm once and not twice, while the
    // name field still reads 560nm as stored.
    SetChannelName(page.ChannelOfColumn(2), QStringLiteral("560nm"));  // only the wavelength
    SetChannelName(page.ChannelOfColumn(3), QString());
    SetChannelName(page.ChannelOfColumn(5), QStringLiteral("NIR"));
    // Intensity is held in tenths of a percent: 250 is read out as 25.0% in the text and as 25 on
    // the slider.
    page.ChannelOfColumn(0).intensity = 250;
    // OR keeps the channel's other status bits; a status of 0, as for column 4 below, takes the
    // LED away. This bit checks the column's own LED box, while the LED on lamp stays unchecked in
    // the expected rows.
    page.ChannelOfColumn(0).status |= ChannelStatus::LedOn;
    page.ChannelOfColumn(1).triggerFlag = 1;
    page.ChannelOfColumn(4).status = 0;  // no LED in column 5
    // The whole word is assigned, not merged, so the alarm bit is clear and the Alarm lamp must
    // read unchecked.
    state.m_unitStatus[0] = UnitStatus::LightGuide | UnitStatus::KnobLocked;
}

// The pages tested here start with four lamps, at child indexes 0 to 3. The checked states match
// the unit status that PrepareUnit writes, so this list fits only tests that call it; the others
// spell out their own lamps.
const std::vector<Row> kLampsKnobAndLightGuide{
    {"check box", "Knob lock", "", "", "checkable checked readonly"},
    {"check box", "Light guide", "", "", "checkable checked readonly"},
    {"check box", "Alarm", "", "", "checkable readonly"},
    {"check box", "LED on", "", "", "checkable readonly"},
};

std::vector<Row> Joined(std::vector<Row> rows, const std::vector<Row>& more) {
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// Expects 45 children: 4 lamps, 6 for each of the 6 columns and 5 buttons. A column without an LED
// keeps its six children, disabled, so the indexes of the later columns do not shift.
TEST(AccessibleTree, TheMainPageColumnByColumnThenTheBottomBar) {
    MainPageHarness page;
    PrepareUnit(page);
    // The harness starts column 0 at 60.0%, as the focus test below reads it, and PrepareUnit has
    // made it 25.0%. Without the redraw the slider would not yet hold the expected 25.
    page.panel->Dispatcher().RedrawPage();  // the sliders take the intensities

    // The label before the colon is wavelength and name, the wavelength alone when the name adds
    // nothing, or the column number counted from 1 when there is no LED. So column index 4 is
    // Column 5: its name and intensity are blank, yet its slider still reports 20.
    const std::vector<Row> expected =
        Joined(kLampsKnobAndLightGuide,
               {
                   {"text", "385 nm UV: name", "UV", "", "focusable readonly"},
                   {"text", "385 nm UV: intensity", "25.0%", "", "focusable readonly"},
                   {"button", "385 nm UV: intensity up", "", "", "focusable"},
                   {"button", "385 nm UV: intensity down", "", "", "focusable"},
                   {"slider", "385 nm UV: intensity slider", "25", "", ""},
                   {"check box", "385 nm UV: LED", "", "", "focusable checkable checked"},
                   {"text", "470 nm Blue: name", "Blue", "", "focusable readonly"},
                   {"text", "470 nm Blue: intensity", "50.0%", "", "focusable readonly"},
                   {"button", "470 nm Blue: intensity up", "", "", "focusable"},
                   {"button", "470 nm Blue: intensity down", "", "", "focusable"},
                   {"slider", "470 nm Blue: intensity slider", "50", "", ""},
                   {"check box", "470 nm Blue: LED", "", "TRIGGERED", "focusable checkable"},
                   {"text", "560 nm: name", "560nm", "", "focusable readonly"},
                   {"text", "560 nm: intensity", "40.0%", "", "focusable readonly"},
                   {"button", "560 nm: intensity up", "", "", "focusable"},
                   {"button", "560 nm: intensity down", "", "", "focusable"},
                   {"slider", "560 nm: intensity slider", "40", "", ""},
                   {"check box", "560 nm: LED", "", "", "focusable checkable"},
                   {"text", "630 nm: name", "", "", "focusable readonly"},
                   {"text", "630 nm: intensity", "30.0%", "", "focusable readonly"},
                   {"button", "630 nm: intensity up", "", "", "focusable"},
                   {"button", "630 nm: intensity down", "", "", "focusable"},
                   {"slider", "630 nm: intensity slider", "30", "", ""},
                   {"check box", "630 nm: LED", "", "", "focusable checkable"},
                   {"text", "Column 5: no LED: name", "", "", "disabled readonly"},
                   {"text", "Column 5: no LED: intensity", "", "", "disabled readonly"},
                   {"button", "Column 5: no LED: intensity up", "", "", "disabled"},
                   {"button", "Column 5: no LED: intensity down", "", "", "disabled"},
                   {"slider", "Column 5: no LED: intensity slider", "20", "", "disabled"},
                   {"check box", "Column 5: no LED: LED", "", "", "checkable disabled"},
                   {"text", "850 nm NIR: name", "NIR", "", "focusable readonly"},
                   {"text", "850 nm NIR: intensity", "10.0%", "", "focusable readonly"},
                   {"button", "850 nm NIR: intensity up", "", "", "focusable"},
                   {"button", "850 nm NIR: intensity down", "", "", "focusable"},
                   {"slider", "850 nm NIR: intensity slider", "10", "", ""},
                   {"check box", "850 nm NIR: LED", "", "", "focusable checkable"},
                   {"button", "EXIT", "", "", "focusable"},
                   {"button", "GROUPING", "", "", "focusable"},
                   {"button", "TTL/Trigger", "", "", "focusable"},
                   {"button", "MAINTENANCE", "", "", "focusable"},
                   {"button", "ALARMS", "", "", "focusable"},
               });
    ExpectRows(a11y::Rows(*page.panel), expected);
}

// Expects 36 children: 4 lamps, 3 for each of the 5 closed columns, 8 for the open one, 5
// instructions and 4 buttons. Only the open column has CLEAR TRIGGER and the down and up buttons,
// and only there can the value fields take the focus.
TEST(AccessibleTree, TheTriggerPageOpenColumnHoldsItsControls) {
    MainPageHarness page;
    PrepareUnit(page);
    PanelState& state = page.panel->State();
    // Different values per column make a value read from the wrong column fail. The arrays are
    // indexed by channel, and ChannelAt turns column 0 into channel 5. Column 3 gets time-out 15
    // and sequence 3; column 4 gets 20 and 4, which must not be read out because it has no LED.
    for (int column = 0; column < 6; ++column) {
        state.m_ttlTimeout[state.ChannelAt(column)] = static_cast<uint16_t>(5 * column);
        state.m_ttlSequence[state.ChannelAt(column)] = static_cast<uint8_t>(column);
    }
    page.panel->Dispatcher().OpenPage(PageId::Trigger(2));

    // The time-out carries its unit in the open column, 10 min, and is a bare number in the closed
    // ones, 5 for 470 nm. The button that opens a column stays focusable even where there is no
    // LED.
    const std::vector<Row> expected =
        Joined(kLampsKnobAndLightGuide,
               {
                   {"button", "385 nm UV: open column", "", "", "focusable"},
                   {"text", "385 nm UV: TTL time-out", "0", "", "readonly"},
                   {"text", "385 nm UV: trigger sequence", "0", "", "readonly"},
                   {"button", "470 nm Blue: open column", "", "", "focusable"},
                   {"text", "470 nm Blue: TTL time-out", "5", "", "readonly"},
                   {"text", "470 nm Blue: trigger sequence", "1", "", "readonly"},
                   {"button", "560 nm: open column", "", "open", "focusable"},
                   {"button", "CLEAR TRIGGER", "", "", "focusable"},
                   {"text", "560 nm: TTL time-out", "10 min", "", "focusable readonly"},
                   {"button", "560 nm: TTL time-out down", "", "", "focusable"},
                   {"button", "560 nm: TTL time-out up", "", "", "focusable"},
                   {"text", "560 nm: trigger sequence", "2", "", "focusable readonly"},
                   {"button", "560 nm: trigger sequence down", "", "", "focusable"},
                   {"button", "560 nm: trigger sequence up", "", "", "focusable"},
                   {"button", "630 nm: open column", "", "", "focusable"},
                   {"text", "630 nm: TTL time-out", "15", "", "readonly"},
                   {"text", "630 nm: trigger sequence", "3", "", "readonly"},
                   {"button", "Column 5: no LED: open column", "", "", "focusable"},
                   {"text", "Column 5: no LED: TTL time-out", "", "", "disabled readonly"},
                   {"text", "Column 5: no LED: trigger sequence", "", "", "disabled readonly"},
                   {"button", "850 nm NIR: open column", "", "", "focusable"},
                   {"text", "850 nm NIR: TTL time-out", "25", "", "readonly"},
                   {"text", "850 nm NIR: trigger sequence", "5", "", "readonly"},
                   kInstruction,
                   kInstruction,
                   kInstruction,
                   kInstruction,
                   kInstruction,
                   {"button", "RETURN TO MAIN SCREEN", "", "", "focusable"},
                   {"button", "GROUPING", "", "", "focusable"},
                   {"button", "MAINTENANCE", "", "", "focusable"},
                   {"button", "ALARMS", "", "", "focusable"},
               });
    ExpectRows(a11y::Rows(*page.panel), expected);
}

// Column index 4 is open and has no LED, so both conditions meet: its own button is focusable and
// described as open, while CLEAR GROUPING, the group field and the down and up buttons are present
// but disabled. 29 children are expected, 5 of them in the open column and 2 in each closed one.
TEST(AccessibleTree, TheGroupingPageOpenOnAColumnWithoutAnLed) {
    MainPageHarness page;
    PrepareUnit(page);
    PanelState& state = page.panel->State();
    // Groups are stored by channel too. Columns 0 and 3 must read 1 and 4, and the untouched
    // columns with an LED must read 0; a blank is kept for the column without one.
    state.m_channelGroup[state.ChannelAt(0)] = 1;
    state.m_channelGroup[state.ChannelAt(3)] = 4;
    state.m_groupingEnabled = 1;
    page.panel->Dispatcher().OpenPage(PageId::Grouping(4));

    const std::vector<Row> expected =
        Joined(kLampsKnobAndLightGuide,
               {
                   {"button", "385 nm UV: open column", "", "", "focusable"},
                   {"text", "385 nm UV: group", "1", "", "readonly"},
                   {"button", "470 nm Blue: open column", "", "", "focusable"},
                   {"text", "470 nm Blue: group", "0", "", "readonly"},
                   {"button", "560 nm: open column", "", "", "focusable"},
                   {"text", "560 nm: group", "0", "", "readonly"},
                   {"button", "630 nm: open column", "", "", "focusable"},
                   {"text", "630 nm: group", "4", "", "readonly"},
                   {"button", "Column 5: no LED: open column", "", "open", "focusable"},
                   {"button", "CLEAR GROUPING", "", "", "disabled"},
                   {"text", "Column 5: no LED: group", "", "", "disabled readonly"},
                   {"button", "Column 5: no LED: group down", "", "", "disabled"},
                   {"button", "Column 5: no LED: group up", "", "", "disabled"},
                   {"button", "850 nm NIR: open column", "", "", "focusable"},
                   {"text", "850 nm NIR: group", "0", "", "readonly"},
                   {"check box", "Grouping", "", "", "focusable checkable checked"},
                   kInstruction,
                   kInstruction,
                   kInstruction,
                   kInstruction,
                   kInstruction,
                   {"button", "RETURN TO MAIN SCREEN", "", "", "focusable"},
                   {"button", "TTL/Trigger", "", "", "focusable"},
                   {"button", "MAINTENANCE", "", "", "focusable"},
                   {"button", "ALARMS", "", "", "focusable"},
               });
    ExpectRows(a11y::Rows(*page.panel), expected);
}

// PrepareUnit is not called, so the unit is the harness's own apart from the status changes below.
// One faulty channel is enough to light a tile, and the tile does not say which channel it was.
TEST(AccessibleTree, TheAlarmsPageTilesAreLampsLitByTheUnitsAlarms) {
    MainPageHarness page;
    PanelState& state = page.panel->State();
    page.ChannelOfColumn(2).status |= ChannelStatus::OverTemperature;
    page.ChannelOfColumn(4).status |= ChannelStatus::NvmError;
    // Assigning the word also clears the light guide bit, and that absence is an alarm itself: the
    // Light guide lamp goes unchecked and the Light Guide Not Present tile checked.
    state.m_unitStatus[0] = UnitStatus::Alarm | UnitStatus::Performance;  // no light guide
    page.panel->Dispatcher().OpenPage(PageId::Alarms());

    const std::vector<Row> expected{
        {"check box", "Knob lock", "", "", "checkable readonly"},
        {"check box", "Light guide", "", "", "checkable readonly"},
        {"check box", "Alarm", "", "", "checkable checked readonly"},
        {"check box", "LED on", "", "", "checkable readonly"},
        {"check box", "Max Temp Exceeded", "", "", "checkable checked readonly"},
        {"check box", "Min Temp Exceeded", "", "", "checkable readonly"},
        {"check box", "LED Module Fail", "", "", "checkable readonly"},
        {"check box", "Light Guide Not Present", "", "", "checkable checked readonly"},
        {"check box", "Comms Error", "", "", "checkable readonly"},
        {"check box", "Watchdog Timeout", "", "", "checkable readonly"},
        {"check box", "NVM Fail", "", "", "checkable checked readonly"},
        {"check box", "System Performance", "", "", "checkable checked readonly"},
        {"button", "RETURN TO MAIN SCREEN", "", "", "focusable"},
    };
    ExpectRows(a11y::Rows(*page.panel), expected);
}

TEST(AccessibleTree, TheMaintenancePageReadsAsItWasDrawn) {
    MainPageHarness page;
    page.ChannelOfColumn(0).status |= ChannelStatus::OverTemperature;  // 385 nm, channel 5
    page.ChannelOfColumn(5).status = 0;                                // 850 nm, channel 0
    page.panel->Dispatcher().OpenPage(PageId::Maintenance());
    // The page shows the moment it was drawn: a later change is not read out either.
    page.ChannelOfColumn(3).status |= ChannelStatus::CurrentAlarm;

    // Errors come one per line in channel order, not column order: 850 nm is channel 0 and stands
    // before 385 nm, channel 5, though it is the last column on the screen. A status word of 0
    // reads as Not Present.
    const std::vector<Row> expected{
        {"check box", "Knob lock", "", "", "checkable readonly"},
        {"check box", "Light guide", "", "", "checkable checked readonly"},
        {"check box", "Alarm", "", "", "checkable readonly"},
        {"check box", "LED on", "", "", "checkable readonly"},
        {"text", "Software versions", "1.2.0/" NB800_PRODUCT_VERSION, "", "readonly"},
        {"text", "Serial number", "NB800-04321", "", "readonly"},
        {"text", "Errors", "LED 850nm Not Present\nLED 385nm Over Temperature", "", "readonly"},
        {"button", "RETURN TO MAIN SCREEN", "", "", "focusable"},
    };
    ExpectRows(a11y::Rows(*page.panel), expected);
}

// Tab stops only at children that can take the focus. The lamps at 0 to 3 cannot, so the first Tab
// lands on the name of column 0 at index 4 and the second on its intensity at index 5. Without
// PrepareUnit the label has no name, just 385 nm.
TEST(AccessibleTree, TheKeyboardFocusIsTheFocusedChild) {
    MainPageHarness page;
    QAccessibleInterface* surface = a11y::Surface(*page.panel);
    EXPECT_EQ(surface->focusChild(), nullptr);  // no element has it before the first Tab
    QTest::keyClick(page.panel, Qt::Key_Tab);
    QTest::keyClick(page.panel, Qt::Key_Tab);
    QAccessibleInterface* focused = surface->focusChild();
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(a11y::RowOf(focused),
              (Row{"text", "385 nm: intensity", "60.0%", "", "focusable focused readonly"}));
    EXPECT_EQ(surface->indexOfChild(focused), 5);
    EXPECT_EQ(focused->parent(), surface);
}

TEST(AccessibleTree, ElementsStandWhereTheyAreDrawn) {
    MainPageHarness page;
    // Moved away from the screen's corner so that screen and window coordinates differ; at (0, 0)
    // a rectangle that left out the window's position could still pass.
    page.panel->move(100, 50);
    QAccessibleInterface* surface = a11y::Surface(*page.panel);
    const QPoint origin = page.panel->mapToGlobal(QPoint(0, 0));
    QAccessibleInterface* up = a11y::Child(*page.panel, QStringLiteral("470 nm: intensity up"));
    ASSERT_NE(up, nullptr);
    // Accessible rectangles are in screen coordinates: with an origin of (100, 50) this button
    // would start at (259, 193).
    EXPECT_EQ(up->rect(), QRect(origin + QPoint(159, 143), QSize(92, 70)));
    // The reverse way: a screen point inside the element must lead back to the same interface
    // object, as pointers are compared.
    const QPoint inside = origin + mainpage::PointOf(1, mainpage::Element::Up);
    EXPECT_EQ(surface->childAt(inside.x(), inside.y()), up);
    QAccessibleInterface* slider =
        a11y::Child(*page.panel, QStringLiteral("470 nm: intensity slider"));
    ASSERT_NE(slider, nullptr);
    const QPoint onSlider = slider->rect().center();
    EXPECT_EQ(surface->childAt(onSlider.x(), onSlider.y()), slider);
}

}  // namespace
