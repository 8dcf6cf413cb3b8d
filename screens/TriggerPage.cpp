/*
 * Shows and edits the trigger settings, with one column opened as a panel. A hit table for each
 * possible selected column is built at compile time, and drawing, description and hit testing take
 * the table that matches the column in the page state. A full draw puts down the fixed frame
 * first, then the status bar, names and values. A released control either opens another page or
 * goes to the timing editor, which handles the values; the page itself stores no selection.
 */
#include "screens/TriggerPage.h"

#include <QColor>
#include <QString>
#include <array>
#include <utility>

#include "screens/BottomBar.h"
#include "screens/StatusBar.h"
#include "screens/WideColumnDescription.h"
#include "screens/WideColumnFrame.h"
#include "screens/WideColumnLayout.h"
#include "screens/WideColumnNavigation.h"

using namespace widecolumns;

namespace {

// ---- Layout and ids --------------------------------------------------------------------------
// Ids 2 + j are the headers of columns 0 to 5. The ids not named here have no element.

enum TriggerHit : uint16_t {
    // The ids are also the indexes into the hit table, so a changed id moves its element with it.
    // Ids 2 to 7 belong to the headers and must stay free of other controls.
    kReturn = 0,
    kGroupingButton = 1,
    kFirstHeader = 2,
    kClearTrigger = 8,
    kTimeoutDown = 10,
    kTimeoutUp = 11,
    kSequenceDown = 12,
    kSequenceUp = 13,
    kMaintenance = 20,
    kTimeoutBox = 22,
    kSequenceBox = 23,
    kAlarms = 26,
};
// One more than the highest id, 26, because ids index the table directly; a higher id needs a
// larger count.
constexpr size_t kTriggerPageHitCount = 27;

constexpr ColumnPictures kColumns{.panel = SkinPicture::TriggerColumnSelected,
                                  .panelHeight = 223,
                                  .narrow = SkinPicture::TriggerColumn,
                                  .narrowHeight = 217};
// Given for column 0 selected; ClearButton moves it with the panel, so with column 2 selected the
// label stands at 167 + 2 * 89 = 345.
constexpr int kClearLabelX = 167;

// The instructions under the columns.
constexpr std::array<InstructionLine, 5> kInstructions{{
    {50, 250, u"Trigger sequence -  Enables control of the LEDs via a single TTL input"},
    {75, 265,
     u"1. Assign a number to each of the LEDs, indicating the order in which they should be "
     u"triggered."},
    {75, 280,
     u"2. 0=omitted from sequence, 1=turn on with first “high” TTL, 2=turn on with "
     u"second “high” TTL, etc."},
    {75, 295, u"3. Trigger the LEDs using the TTL1 input connection."},
    {75, 310,
     u"4. TTL Timeout – Reduces wear on system components by shutting off drivers and "
     u"fans after the set period of inactivity"},
}};

// ---- Hit table -------------------------------------------------------------------------------
// RETURN TO MAIN SCREEN and MAINTENANCE write their label again over the pressed picture;
// GROUPING and ALARMS do not.

constexpr std::array<HitElement, kTriggerPageHitCount> BuildTriggerPageHits(int selected) {
    // Value-initialised, so the ids without an element (9, 14 to 19, 21, 24 and 25) keep a default
    // HitElement.
    std::array<HitElement, kTriggerPageHitCount> hits{};
    hits[kReturn] = bottombar::Element(bottombar::kReturnToMain, bottombar::PressedLabel::Drawn);
    hits[kGroupingButton] =
        bottombar::Element(bottombar::kGroupingBesideReturn, bottombar::PressedLabel::Hidden);
    for (int column = 0; column < kColumnCount; ++column) {
        hits[kFirstHeader + static_cast<size_t>(column)] = ColumnHeader(column, selected, kColumns);
    }
    hits[kClearTrigger] = ClearButton(selected, "CLEAR TRIGGER", kClearLabelX);
    hits[kTimeoutDown] = Arrow(ArrowKind::Down, kFirstRow, selected);
    hits[kTimeoutUp] = Arrow(ArrowKind::Up, kFirstRow, selected);
    hits[kSequenceDown] = Arrow(ArrowKind::Down, kSecondRow, selected);
    hits[kSequenceUp] = Arrow(ArrowKind::Up, kSecondRow, selected);
    hits[kMaintenance] =
        bottombar::Element(bottombar::kMaintenance, bottombar::PressedLabel::Drawn);
    hits[kTimeoutBox] = ValueBox(kFirstRow, selected);
    hits[kSequenceBox] = ValueBox(kSecondRow, selected);
    hits[kAlarms] = bottombar::Element(bottombar::kAlarms, bottombar::PressedLabel::Hidden);
    return hits;
}

// The index is the selected column. One table each is needed because the panel's controls move
// with the selection and the columns right of it shift: header 3 stands at x 270 with column 3, 4
// or 5 selected, but at 540 with column 0, 1 or 2.
constexpr std::array<std::array<HitElement, kTriggerPageHitCount>, kColumnCount> kTriggerPageHits{
    BuildTriggerPageHits(0), BuildTriggerPageHits(1), BuildTriggerPageHits(2),
    BuildTriggerPageHits(3), BuildTriggerPageHits(4), BuildTriggerPageHits(5)};

}  // namespace

TriggerPage::TriggerPage(PageContext& context) : PanelPage(context), m_editor(context) {}

HitTable TriggerPage::TriggerPageHitTable(int selected) {
    // `selected` must be 0 to 5; it is not checked here, and a negative value would turn into a
    // huge index.
    return kTriggerPageHits[static_cast<size_t>(selected)];
}

HitTable TriggerPage::Hits() const {
    return TriggerPageHitTable(Selected());
}

void TriggerPage::ApplyUnitChanges(const UnitChanges& changes) {
    // A name change comes first because the full redraw also draws the values, which makes a
    // separate refresh for changed tables unnecessary.
    if (changes.AnyName()) {
        // The names sit on the column headers, under nothing that can be drawn again alone.
        MarkNamesShown(State(), changes);
        DrawTriggerPage();
    } else if (changes.triggerTables) {
        m_editor.RefreshValues(Selected());
    }
    // Runs in every case, after the page's own drawing, so the base class handles its share of the
    // changes too.
    PanelPage::ApplyUnitChanges(changes);
}

int TriggerPage::Selected() const {
    // Read from the page state on each call rather than kept in a member, so the hit table,
    // drawing and actions follow the same column.
    return State().m_page.column;
}

// ---- Drawing ---------------------------------------------------------------------------------

void TriggerPage::DrawTriggerPage() {
    const int selected = Selected();
    const HitTable hits = TriggerPageHitTable(selected);
    Canvas& canvas = Paint();
    // Only what depends on the selected column and on constants is drawn inside the layer.
    // Whatever follows the unit's state, such as lamps, names and values, is drawn after it.
    canvas.DrawLayer(State().m_page, [&] {
        canvas.DrawPageBackground();
        constexpr std::array<uint16_t, 4> kArrows{kTimeoutDown, kSequenceDown, kTimeoutUp,
                                                  kSequenceUp};
        constexpr std::array<bottombar::BarButton, 4> kBar{
            bottombar::kReturnToMain, bottombar::kGroupingBesideReturn, bottombar::kMaintenance,
            bottombar::kAlarms};
        // FrameParts holds spans, not copies: the two local arrays must outlive this call, which
        // they do as locals of the same lambda.
        DrawWideColumnFrame(canvas, hits,
                            {kFirstHeader, kClearTrigger, kArrows, kBar, kInstructions});
    });

    DrawStatusBar(canvas, State());
    // Must follow the frame: names and values stand on top of the column pictures, which would
    // otherwise cover them.
    m_editor.DrawNamesAndValues(selected);
}

// ---- Description -----------------------------------------------------------------------------

std::vector<ElementDescription> TriggerPage::DescribeElements() const {
    const PanelState& state = State();
    // The rows hold references to the layout rows, and their text functions capture `state` by
    // reference, so they are meant for use within this call only.
    const std::array<DescribedRow, 2> rows{{
        {.row = kFirstRow,
         .job = "TTL time-out",
         .valueBox = kTimeoutBox,
         .downArrow = kTimeoutDown,
         .upArrow = kTimeoutUp,
         .text =
             [&state](uint8_t channel, bool inPanel) {
                 // The panel and the narrow columns may word a time-out differently, so the flag
                 // is passed on; the sequence text below takes no such flag.
                 return ChannelTimingEditor::TimeoutText(state.m_ttlTimeout[channel], inPanel);
             }},
        {.row = kSecondRow,
         .job = "trigger sequence",
         .valueBox = kSequenceBox,
         .downArrow = kSequenceDown,
         .upArrow = kSequenceUp,
         .text =
             [&state](uint8_t channel, bool) {
                 return ChannelTimingEditor::SequenceText(state.m_ttlSequence[channel]);
             }},
    }};
    // Taken for the same selected column that DescribeColumns reads from the state; the two must
    // match for the positions to be right.
    const HitTable hits = Hits();
    std::vector<ElementDescription> elements = DescribeColumns(state, hits,
                                                               {.firstHeader = kFirstHeader,
                                                                .clearButton = kClearTrigger,
                                                                .clearName = "CLEAR TRIGGER",
                                                                .rows = rows});
    const std::vector<ElementDescription> instructions = DescribeInstructions(kInstructions);
    elements.insert(elements.end(), instructions.begin(), instructions.end());
    // Each bar button is paired with its hit id here; the pairs must agree with those in
    // BuildTriggerPageHits.
    for (const auto& [button, hit] : {std::pair{bottombar::kReturnToMain, kReturn},
                                      std::pair{bottombar::kGroupingBesideReturn, kGroupingButton},
                                      std::pair{bottombar::kMaintenance, kMaintenance},
                                      std::pair{bottombar::kAlarms, kAlarms}}) {
        elements.push_back(bottombar::Describe(button, hit));
    }
    return elements;
}

// ---- Actions ---------------------------------------------------------------------------------

void TriggerPage::Release(uint16_t hit) {
    // The selected column's own header draws the page again.
    if (const auto target = widecolumns::NavigationTarget(
            State().m_page, {kFirstHeader, kReturn, kGroupingButton, kMaintenance, kAlarms}, hit)) {
        // Returns at once, so the editor calls below are reached only when the release did not
        // lead to a page.
        OpenPage(*target);
        return;
    }
    // The editor is given the display column, not the channel number.
    const int selected = Selected();
    switch (hit) {
        case kClearTrigger:
            m_editor.ClearSequence(selected);
            break;
        case kTimeoutDown:
            m_editor.StepTimeoutDown(selected);
            break;
        case kTimeoutUp:
            m_editor.StepTimeoutUp(selected);
            break;
        case kSequenceDown:
            m_editor.StepSequenceDown(selected);
            break;
        case kSequenceUp:
            m_editor.StepSequenceUp(selected);
            break;
        case kTimeoutBox:
            m_editor.EnterTimeout(selected);
            break;
        case kSequenceBox:
            m_editor.EnterSequence(selected);
            break;
        default:
            // Ids without an action end here and change nothing.
            break;
    }
}
