// The trigger and grouping pages drawn from a fixed panel state, checked rectangle by
// rectangle against the skin pictures and texts rendered the way the surface renders them:
// the columns of the first and the last variant, names and values, the panel's controls, the
// bottom bar, the instructions, the status bar, and the looks of pressed and released controls.
#include <gtest/gtest.h>

#include <ostream>

#include "model/ChannelName.h"
#include "model/PageNumber.h"
#include "tests/app/SurfaceCheck.h"
#include "tests/app/WideColumnPoints.h"
#include "ui/CMainSliderCtrl.h"

namespace {

using mainpage::MainPageHarness;
using surface::Background;
using surface::Expected;
using surface::Text;

// Three text colours: kValue for channel names and values, kLabel for button labels, kInstruction
// for the instructions and the GROUPING title. They are part of what the checks compare, so a
// colour changed on the pages has to change here too.
const QColor kValue(132, 255, 132);
const QColor kLabel(189, 198, 198);
const QColor kInstruction(187, 193, 196);

// Column k shows channel 5 - k, named "Ch<channel>".
class WideColumnDrawing : public testing::Test {
protected:
    // Only fills the state and draws nothing. Each test draws for itself, so it can still alter
    // the state first and have the page show the altered values.
    WideColumnDrawing() : check(*page.panel) {
        PanelState& state = page.panel->State();
        for (int channel = 0; channel < 6; ++channel) {
            ChannelRecord& record = state.Channel(channel);
            // Both flags are needed for a fully drawn column: with ModulePresent alone the trigger
            // page leaves out the name and the values, as
            // AnUnavailableChannelShowsItsColumnWithoutNameOrValues checks.
            record.status = ChannelStatus::Available | ChannelStatus::ModulePresent;
            SetChannelName(record, QStringLiteral("Ch%1").arg(channel));
        }
        // These arrays are indexed by channel, while the columns run the other way. Column 0 shows
        // channel 5, so timeout 65535 and sequence 5; column 5 shows channel 0, so 0 and 0. 65535
        // is the largest 16-bit value and tests the widest text, in the panel when column 0 is
        // selected and in a narrow field when column 5 is.
        state.m_ttlTimeout = {0, 5, 17, 120, 999, 65535};
        state.m_ttlSequence = {0, 1, 2, 3, 6, 5};
        // Column 0 starts in group 1 and column 5 in group 4, so in both variants the selected
        // channel's number can still be counted down by one click.
        state.m_channelGroup = {4, 0, 1, 2, 3, 1};
        // Binary 0100 1011, so bits 0, 1, 3 and 6 are set.
        state.m_unitStatus[0] = 0x4B;  // all four indicators lit
    }

    // Asks the panel for the column's channel instead of computing 5 - k, so names and values are
    // looked up through one mapping. Column 0 gives "Ch5".
    QString Name(int column) {
        return QStringLiteral("Ch%1").arg(page.panel->State().ChannelAt(column));
    }
    uint8_t ChannelAt(int column) { return page.panel->State().ChannelAt(column); }

    // Must stay declared before check: members are constructed in this order, and check is built
    // from page's panel.
    MainPageHarness page;
    surface::SurfaceCheck check;
};

// Where a variant puts its columns and texts, as the pages are laid out.
struct Variant {
    int selected;
    std::array<int, 6> columnLeft;  // the panel's for the selected column
    // Surface coordinates. The tests subtract the left edge of the rectangle being checked,
    // because an Expected places its texts relative to its own rectangle.
    std::array<int, 6> nameX;
    std::array<int, 6> valueX;  // narrow columns only
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to describe the
// parameter; without it a failure would show the struct as raw bytes.
void PrintTo(const Variant& v, std::ostream* out) {
    *out << "column " << v.selected << " selected";
}

// The panel is 359 pixels wide, so column 1 starts at 3 + 359 = 362 and the others follow 89
// pixels apart. Names stand 7 pixels and values 13 pixels into their column. The 0 in valueX
// belongs to the selected column and is not read.
const Variant kFirstSelected{
    0, {3, 362, 451, 540, 629, 718}, {10, 369, 458, 547, 636, 725}, {0, 375, 464, 553, 642, 731}};
// Here the narrow columns stand left of the panel, and column 1 is the exception: its name is 5
// pixels in (97 - 92) instead of 7, and its value 11 (103 - 92) instead of 13. The uneven numbers
// are intended; evening them out would make the checks fail.
const Variant kLastSelected{
    5, {3, 92, 181, 270, 359, 448}, {10, 97, 188, 277, 366, 455}, {16, 103, 194, 283, 372, 0}};

// The parts of the bottom bar, with the label of the button beside RETURN.
std::vector<Expected> BottomBar(const char* otherPage, int otherLabelDx) {
    // An Expected holds the skin picture's number, the rectangle on the surface, the offset into
    // the picture where that rectangle starts, and the texts on top. An empty offset means the
    // picture's own corner. The RETURN label at {78, 15} in the button at (17, 359) therefore
    // stands at (95, 374).
    return {
        {202,
         QRect(17, 359, 342, 51),
         {},
         {{QStringLiteral("RETURN TO MAIN SCREEN"), {78, 15}, kLabel, 20}}},
        {132,
         QRect(482, 359, 142, 51),
         {},
         {{QString::fromLatin1(otherPage), {otherLabelDx, 15}, kLabel, 20}}},
        {132,
         QRect(643, 359, 142, 51),
         {},
         {{QStringLiteral("MAINTENANCE"), {15, 15}, kLabel, 20}}},
        {132, QRect(804, 359, 142, 51), {}, {{QStringLiteral("ALARMS"), {41, 15}, kLabel, 20}}},
    };
}

// Depends on the unit status set in the fixture's constructor; a test that changes m_unitStatus[0]
// can't expect these pictures.
std::vector<Expected> LitStatusIndicators() {
    return {
        {141, QRect(20, 0, 31, 18), {}, {}},
        {137, QRect(269, 0, 31, 18), {}, {}},
        {135, QRect(512, 0, 31, 18), {}, {}},
        {139, QRect(755, 0, 31, 18), {}, {}},
        Background(QRect(309, 0, 160, 18),
                   {{QStringLiteral("Light Guide Inserted"), {0, 1}, QColor(132, 132, 132), 16}})};
}

// ---- Trigger page ----------------------------------------------------------------------------

class TriggerDrawing : public WideColumnDrawing, public testing::WithParamInterface<Variant> {
protected:
    // Selects the variant's page and redraws all of it. State changed after this call does not
    // show until Draw is called again.
    void Draw() { widepages::Show(page, PageId::Trigger(GetParam().selected)); }
};

// Compares each column in pieces, the name area and the value fields, so a failure tells which
// part differs. The selected column is cut from panel picture 274, the narrow ones from picture
// 273.
TEST_P(TriggerDrawing, ColumnsNamesAndBothValuesInFullForm) {
    const Variant& v = GetParam();
    Draw();
    const int k = v.selected;
    for (int column = 0; column < 6; ++column) {
        // The checks in this loop are the same lines for six columns, so the trace is what tells
        // which column failed.
        SCOPED_TRACE(testing::Message() << "column " << column);
        const int left = v.columnLeft[static_cast<size_t>(column)];
        const uint8_t channel = ChannelAt(column);
        // Expected numbers are read from the state by channel, not by column: column 1 shows
        // channel 4, so timeout 999 and sequence 6.
        const QString timeout = QString::number(page.panel->State().m_ttlTimeout[channel]);
        const QString sequence = QString::number(page.panel->State().m_ttlSequence[channel]);
        const int nameDx = v.nameX[static_cast<size_t>(column)] - left;
        if (column == k) {
            // The column's picture starts at y 25, so the vertical offset into it is the surface y
            // minus 25: 0 for the name here, 113 - 25 = 88 for the first value box and 187 - 25 =
            // 162 for the second.
            EXPECT_TRUE(check.Shows({274,
                                     QRect(left, 25, 86, 58),
                                     {0, 0},
                                     {{Name(column), {nameDx, 18}, kValue, 24}}}));
            // Only the panel writes the unit after the timeout; the narrow columns show the bare
            // number, and the sequence has no unit in either form.
            EXPECT_TRUE(check.Shows({274,
                                     QRect(left + 20, 113, 132, 46),
                                     {20, 88},
                                     {{timeout + QStringLiteral(" min"), {7, 8}, kValue, 24}}}));
            EXPECT_TRUE(check.Shows({274,
                                     QRect(left + 20, 187, 132, 46),
                                     {20, 162},
                                     {{sequence, {7, 8}, kValue, 24}}}));
            // The panel's left edge, where no control covers it.
            EXPECT_TRUE(check.Shows({274, QRect(left, 83, 17, 165), {0, 58}, {}}));
            // Leaves before the narrow-column code, since valueX holds just a placeholder 0 for
            // the selected column.
            continue;
        }
        // Distance from the column's left edge to its value field; the text starts 5 pixels inside
        // the field. For column 1 of the first variant this is 375 - 5 - 362 = 8, for column 1 of
        // the last variant 103 - 5 - 92 = 6. It serves both as the place on the surface and as the
        // offset into the picture.
        const int field = v.valueX[static_cast<size_t>(column)] - 5 - left;
        EXPECT_TRUE(check.Shows(
            {273, QRect(left, 25, 89, 58), {0, 0}, {{Name(column), {nameDx, 18}, kValue, 24}}}));
        EXPECT_TRUE(check.Shows({273,
                                 QRect(left + field, 108, 72, 45),
                                 {field, 83},
                                 {{timeout, {5, 10}, kValue, 24}}}));
        EXPECT_TRUE(check.Shows({273,
                                 QRect(left + field, 181, 72, 45),
                                 {field, 156},
                                 {{sequence, {5, 10}, kValue, 24}}}));
        // The strip between the two value fields: the first ends at 108 + 45 = 153 and the second
        // starts at 181. No text may reach into it.
        EXPECT_TRUE(check.Shows({273, QRect(left, 153, 89, 28), {0, 128}, {}}));
    }
}

// The controls move with the panel, while the bottom bar stays in place in both variants.
TEST_P(TriggerDrawing, ThePanelsControlsAndTheBottomBar) {
    Draw();
    // The panel's left edge is 3 + 89k, so offsets written for column 0 hold for the others after
    // adding 89k. With column 5 selected dx is 445 and CLEAR TRIGGER starts at x 549.
    const int dx = 89 * GetParam().selected;
    const Expected controls[] = {
        {278,
         QRect(104 + dx, 41, 246, 50),
         {},
         {{QStringLiteral("CLEAR TRIGGER"), {63, 14}, kLabel, 20}}},
        {182, QRect(163 + dx, 111, 87, 49), {}, {}},
        {184, QRect(257 + dx, 111, 87, 49), {}, {}},
        {182, QRect(163 + dx, 184, 87, 49), {}, {}},
        {184, QRect(257 + dx, 184, 87, 49), {}, {}},
    };
    for (const Expected& control : controls) {
        EXPECT_TRUE(check.Shows(control));
    }
    for (const Expected& button : BottomBar("GROUPING", 28)) {
        EXPECT_TRUE(check.Shows(button));
    }
    // The sliders are widgets of their own, not part of the drawn picture, so a slider left
    // visible has to be looked for separately.
    for (int column = 0; column < 6; ++column) {
        EXPECT_TRUE(page.panel->Sliders().Slider(column)->isHidden());
    }
}

TEST_P(TriggerDrawing, InstructionsAsWrittenAndTheStatusBar) {
    // The instruction area starts at y 249, directly below the panel strip that ends at 83 + 165 =
    // 248.
    Draw();
    // Typographic quotes and an en dash, and two blanks after the first hyphen.
    ASSERT_EQ(QStringLiteral("“”–"), QString::fromUtf16(u"\u201C\u201D\u2013"));
    // The lines are 15 pixels apart, from 1 to 61 within the rectangle, and the numbered ones are
    // indented by 25 pixels against the heading.
    EXPECT_TRUE(check.Shows(Background(
        QRect(40, 249, 915, 90),
        {{QStringLiteral("Trigger sequence -  Enables control of the LEDs via a single TTL input"),
          {10, 1},
          kInstruction,
          16},
         {QStringLiteral("1. Assign a number to each of the LEDs, indicating the order in which "
                         "they should be triggered."),
          {35, 16},
          kInstruction,
          16},
         {QStringLiteral("2. 0=omitted from sequence, 1=turn on with first “high” TTL, 2=turn on "
                         "with second “high” TTL, etc."),
          {35, 31},
          kInstruction,
          16},
         {QStringLiteral("3. Trigger the LEDs using the TTL1 input connection."),
          {35, 46},
          kInstruction,
          16},
         {QStringLiteral("4. TTL Timeout – Reduces wear on system components by shutting off "
                         "drivers and fans after the set period of inactivity"),
          {35, 61},
          kInstruction,
          16}})));
    for (const Expected& indicator : LitStatusIndicators()) {
        EXPECT_TRUE(check.Shows(indicator));
    }
}

TEST_P(TriggerDrawing, AnUnavailableChannelShowsItsColumnWithoutNameOrValues) {
    const Variant& v = GetParam();
    // Picks a column that is narrow in the variant: 2 when column 0 is selected, 1 when column 5
    // is.
    const int column = v.selected == 0 ? 2 : 1;
    const int left = v.columnLeft[static_cast<size_t>(column)];
    // Set before Draw, because the page takes the status from the state while drawing.
    page.panel->State().Channel(ChannelAt(column)).status = ChannelStatus::ModulePresent;
    Draw();
    // The empty text list makes the bare picture the expectation over the column's whole height,
    // so a leftover name or value would show as a difference.
    EXPECT_TRUE(check.Shows({273, QRect(left, 25, 89, 217), {0, 0}, {}}));

    // Selected, its panel shows the controls but no name and no values.
    page.panel->State().Channel(ChannelAt(v.selected)).status = 0;
    // A second full draw over the first one, so this also checks that the name and values drawn
    // before are gone from the panel.
    Draw();
    const int panel = v.columnLeft[static_cast<size_t>(v.selected)];
    EXPECT_TRUE(check.Shows({274, QRect(panel, 25, 86, 58), {0, 0}, {}}));
    EXPECT_TRUE(check.Shows({274, QRect(panel + 20, 113, 132, 46), {20, 88}, {}}));
    EXPECT_TRUE(check.Shows({274, QRect(panel + 20, 187, 132, 46), {20, 162}, {}}));
    // One control stands for the rest: panel + 160 is the same x as 163 + dx in the controls test,
    // the lower row's left button.
    EXPECT_TRUE(check.Shows({182, QRect(panel + 160, 184, 87, 49), {}, {}}));
}

INSTANTIATE_TEST_SUITE_P(Variants, TriggerDrawing, testing::Values(kFirstSelected, kLastSelected));

// ---- Grouping page ---------------------------------------------------------------------------

class GroupingDrawing : public WideColumnDrawing, public testing::WithParamInterface<Variant> {
protected:
    void Draw() { widepages::Show(page, PageId::Grouping(GetParam().selected)); }
};

// Built like the trigger page's column test, but with one value per column and pictures 280 for
// the panel and 281 for the narrow columns. The left strip is shorter, 91 pixels, since the
// instructions start at y 175 here.
TEST_P(GroupingDrawing, ColumnsNamesAndGroupNumbers) {
    const Variant& v = GetParam();
    Draw();
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE(testing::Message() << "column " << column);
        const int left = v.columnLeft[static_cast<size_t>(column)];
        const QString group =
            QString::number(page.panel->State().m_channelGroup[ChannelAt(column)]);
        const int nameDx = v.nameX[static_cast<size_t>(column)] - left;
        if (column == v.selected) {
            EXPECT_TRUE(check.Shows({280,
                                     QRect(left, 25, 86, 58),
                                     {0, 0},
                                     {{Name(column), {nameDx, 18}, kValue, 24}}}));
            EXPECT_TRUE(check.Shows(
                {280, QRect(left + 20, 113, 132, 46), {20, 88}, {{group, {7, 8}, kValue, 24}}}));
            EXPECT_TRUE(check.Shows({280, QRect(left, 83, 17, 91), {0, 58}, {}}));
            continue;
        }
        const int field = v.valueX[static_cast<size_t>(column)] - 5 - left;
        EXPECT_TRUE(check.Shows(
            {281, QRect(left, 25, 89, 58), {0, 0}, {{Name(column), {nameDx, 18}, kValue, 24}}}));
        EXPECT_TRUE(check.Shows(
            {281, QRect(left + field, 108, 72, 45), {field, 83}, {{group, {5, 10}, kValue, 24}}}));
    }
}

TEST_P(GroupingDrawing, ControlsTitleSwitchBottomBarInstructionsAndStatusBar) {
    // The first variant draws the switch with grouping disabled and the last with it enabled, so
    // the two runs together cover both switch pictures, 173 and 174.
    page.panel->State().m_groupingEnabled = GetParam().selected == 0 ? 0 : 1;
    Draw();
    const int dx = 89 * GetParam().selected;
    const Expected parts[] = {
        {278,
         QRect(104 + dx, 41, 246, 50),
         {},
         {{QStringLiteral("CLEAR GROUPING"), {58, 14}, kLabel, 20}}},
        {182, QRect(163 + dx, 111, 87, 49), {}, {}},
        {184, QRect(257 + dx, 111, 87, 49), {}, {}},
        Background(QRect(830, 60, 125, 38),
                   {{QStringLiteral("GROUPING"), {8, 10}, kInstruction, 24}}),
        {static_cast<uint16_t>(GetParam().selected == 0 ? 173 : 174),
         QRect(807, 98, 148, 67),
         {2, 0},
         {}},
    };
    for (const Expected& part : parts) {
        EXPECT_TRUE(check.Shows(part));
    }
    for (const Expected& button : BottomBar("TTL/Trigger", 28)) {
        EXPECT_TRUE(check.Shows(button));
    }
    // The last line ends in a blank.
    EXPECT_TRUE(check.Shows(Background(
        QRect(40, 175, 915, 95),
        {{QStringLiteral("Grouping LEDs together enables:"), {10, 0}, kInstruction, 16},
         {QStringLiteral("- Simultaneous on/off control of several LEDs via USB"),
          {20, 15},
          kInstruction,
          16},
         {QStringLiteral("- Compatibility with 4-channel Vyrel LUXA1 device drivers"),
          {20, 30},
          kInstruction,
          16},
         {QStringLiteral("1. Assign LEDs to Groups 1 - 4.  Use 0 to omit an LED. (Group numbers "
                         "will correspond to LED/Channel# in Vyrel LUXA1 drivers.)"),
          {20, 60},
          kInstruction,
          16},
         {QStringLiteral("2. Click “ON” to enable grouping. "), {20, 75}, kInstruction, 16}})));
    for (const Expected& indicator : LitStatusIndicators()) {
        EXPECT_TRUE(check.Shows(indicator));
    }
}

// Marks a name, changes a group by a click, and compares the result with a full redraw. The mark
// must survive the click, which shows that the names were not drawn again, while each group number
// must look as it does on a freshly drawn page.
TEST_P(GroupingDrawing, AGroupChangeDrawsOnlyTheGroupNumbersAgainAsThePageDrawsThem) {
    const Variant& v = GetParam();
    Draw();
    // Covers column 1's name, at the name's y of 25 + 18 = 43. Column 1 is narrow in both
    // variants, so the mark lies outside the panel being clicked.
    const QRect nameMark(v.nameX[1], 43, 30, 18);
    // Any picture that differs from the name would do as a mark; this one is also used for a
    // status indicator and has the right size.
    page.panel->Drawing().DrawSkinBitmap(SkinPicture{135}, static_cast<uint16_t>(nameMark.x()), 43,
                                         30, 18);
    // Copied because the surface goes on changing; the click below draws on it.
    const QImage marked = check.Surface().copy();

    page.Click(widepages::PanelPoint(widepages::Control::FirstDown, v.selected));
    const QImage edited = check.Surface().copy();
    EXPECT_EQ(edited.copy(nameMark), marked.copy(nameMark));
    // Without this the test would also pass if the click did nothing at all.
    EXPECT_NE(edited, marked);

    // Draws the complete page from the changed state, giving the reference for the comparisons
    // below. It also draws the marked name again, so edited must have been copied before.
    page.panel->Dispatcher().RedrawPage();
    const QImage& full = check.Surface();
    const int panel = v.columnLeft[static_cast<size_t>(v.selected)];
    EXPECT_TRUE(surface::LooksLike(edited.copy(panel + 20, 113, 132, 46),
                                   full.copy(panel + 20, 113, 132, 46), 2));
    for (int column = 0; column < 6; ++column) {
        if (column == v.selected) {
            continue;
        }
        const QRect field(v.valueX[static_cast<size_t>(column)] - 5, 108, 72, 45);
        // Here the field starts at 103 - 5 = 98, 6 pixels into the column instead of 8. The full
        // page shows the well as it lies in the column's picture, so the two can't match; the edit
        // is compared with picture 284 rendered at the field's own corner instead.
        if (column == 1 && v.selected > 1) {
            // Left of the panel, column 1's value stands 2 pixels further left than in the
            // other columns, and so does the well drawn under it.
            const QString group = QString::number(page.panel->State().m_channelGroup[ChannelAt(1)]);
            EXPECT_TRUE(surface::LooksLike(
                edited.copy(field),
                check.Render({284, field, {0, 0}, {{group, {5, 10}, kValue, 24}}})));
            continue;
        }
        EXPECT_TRUE(surface::LooksLike(edited.copy(field), full.copy(field), 2)) << column;
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, GroupingDrawing, testing::Values(kFirstSelected, kLastSelected));

// ---- Pressed and released looks --------------------------------------------------------------

struct LookCase {
    const char* name;
    // Page number as PageNumber::PageOf takes it. 4 is the trigger page and 14 the grouping page,
    // both with column 2 selected, so the cases' coordinates include 2 * 89 = 178: CLEAR stands at
    // 104 + 178 = 282.
    uint16_t page;
    QPoint at;
    Expected pressed;
    bool released;  // also check the look after the release (the page stays)
    Expected afterRelease;
};

void PrintTo(const LookCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the filled state from WideColumnDrawing; the parameter is one control to press and the
// looks it should have.
class PressedLooks : public WideColumnDrawing, public testing::WithParamInterface<LookCase> {};

TEST_P(PressedLooks, DrawnOnButtonDownAndRestoredOnButtonUp) {
    const LookCase& c = GetParam();
    widepages::Show(page, PageNumber::PageOf(c.page));
    // Calls the button-down handler directly instead of Click, so that the pressed look can be
    // checked before any release.
    page.panel->Dispatcher().OnLButtonDown(c.at.x(), c.at.y());
    EXPECT_TRUE(check.Shows(c.pressed));
    // For cases with released false, afterRelease is left empty and must not be checked.
    if (c.released) {
        page.panel->Dispatcher().OnLButtonUp();
        EXPECT_TRUE(check.Shows(c.afterRelease));
    }
}

const Text kReturnLabel{QStringLiteral("RETURN TO MAIN SCREEN"), {78, 15}, kLabel, 20};
const Text kMaintenanceLabel{QStringLiteral("MAINTENANCE"), {15, 15}, kLabel, 20};

// The last argument turns each case's name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PressedLooks,
    testing::Values(
        // RETURN and MAINTENANCE write their label over the pressed picture, the others not
        LookCase{"trigger_return",
                 4,
                 widepages::kReturnPoint,
                 {170, QRect(17, 359, 342, 51), {}, {kReturnLabel}},
                 false,
                 {}},
        LookCase{"trigger_maintenance",
                 4,
                 widepages::kMaintenancePoint,
                 {133, QRect(643, 359, 142, 51), {}, {kMaintenanceLabel}},
                 false,
                 {}},
        LookCase{"trigger_grouping",
                 4,
                 widepages::kOtherPagePoint,
                 {133, QRect(482, 359, 142, 51), {}, {}},
                 false,
                 {}},
        LookCase{"trigger_alarms",
                 4,
                 widepages::kAlarmsPoint,
                 {133, QRect(804, 359, 142, 51), {}, {}},
                 false,
                 {}},
        LookCase{"grouping_return",
                 14,
                 widepages::kReturnPoint,
                 {170, QRect(17, 359, 342, 51), {}, {kReturnLabel}},
                 false,
                 {}},
        LookCase{"grouping_maintenance",
                 14,
                 widepages::kMaintenancePoint,
                 {133, QRect(643, 359, 142, 51), {}, {kMaintenanceLabel}},
                 false,
                 {}},
        LookCase{"grouping_ttl_trigger",
                 14,
                 widepages::kOtherPagePoint,
                 {133, QRect(482, 359, 142, 51), {}, {}},
                 false,
                 {}},
        LookCase{"grouping_alarms",
                 14,
                 widepages::kAlarmsPoint,
                 {133, QRect(804, 359, 142, 51), {}, {}},
                 false,
                 {}},
        // CLEAR shows no label while pressed and gets it back on release
        LookCase{"clear_trigger",
                 4,
                 widepages::PanelPoint(widepages::Control::Clear, 2),
                 {278, QRect(282, 41, 246, 50), {}, {}},
                 true,
                 {278,
                  QRect(282, 41, 246, 50),
                  {},
                  {{QStringLiteral("CLEAR TRIGGER"), {63, 14}, kLabel, 20}}}},
        LookCase{"clear_grouping",
                 14,
                 widepages::PanelPoint(widepages::Control::Clear, 2),
                 {278, QRect(282, 41, 246, 50), {}, {}},
                 true,
                 {278,
                  QRect(282, 41, 246, 50),
                  {},
                  {{QStringLiteral("CLEAR GROUPING"), {58, 14}, kLabel, 20}}}},
        LookCase{"timeout_down",
                 4,
                 widepages::PanelPoint(widepages::Control::FirstDown, 2),
                 {183, QRect(341, 111, 87, 49), {}, {}},
                 true,
                 {182, QRect(341, 111, 87, 49), {}, {}}},
        LookCase{"sequence_up",
                 4,
                 widepages::PanelPoint(widepages::Control::SecondUp, 2),
                 {185, QRect(435, 184, 87, 49), {}, {}},
                 true,
                 {184, QRect(435, 184, 87, 49), {}, {}}},
        LookCase{"group_up",
                 14,
                 widepages::PanelPoint(widepages::Control::FirstUp, 2),
                 {185, QRect(435, 111, 87, 49), {}, {}},
                 true,
                 {184, QRect(435, 111, 87, 49), {}, {}}},
        // the value box is emptied while pressed
        LookCase{"timeout_box",
                 4,
                 widepages::PanelPoint(widepages::Control::FirstBox, 2),
                 {200, QRect(201, 113, 132, 46), {}, {}},
                 false,
                 {}},
        // a header is its column's picture drawn again, the same pressed as released
        LookCase{"narrow_header",
                 4,
                 widepages::HeaderPoint(4, 2),
                 {273, QRect(629, 25, 89, 217), {}, {}},
                 false,
                 {}}),
    [](const testing::TestParamInfo<LookCase>& param) { return std::string(param.param.name); });

}  // namespace
