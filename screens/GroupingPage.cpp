#include "screens/GroupingPage.h"

#include <QColor>
#include <QString>
#include <array>
#include <utility>

#include "screens/BottomBar.h"
#include "screens/NumberEntry.h"
#include "screens/PageDescription.h"
#include "screens/StatusBar.h"
#include "screens/TableLimits.h"
#include "screens/WideColumnDescription.h"
#include "screens/WideColumnFrame.h"
#include "screens/WideColumnLayout.h"
#include "screens/WideColumnNavigation.h"
#include "screens/WideColumnText.h"

using namespace widecolumns;

namespace {

// ---- Layout and ids --------------------------------------------------------------------------
// Ids 2 + j are the headers of columns 0 to 5. The ids not named here have no element.
// ALARMS (12) takes an id of its own, so that it opens the alarms page as it does on the
// trigger page.

enum GroupingHit : uint16_t {
    kReturn = 0,
    kTriggerButton = 1,
    kFirstHeader = 2,
    kClearGrouping = 8,
    kGroupDown = 9,
    kGroupUp = 10,
    kMaintenance = 11,
    kAlarms = 12,
    kGroupBox = 13,
    kGroupingSwitch = 16,
};
constexpr size_t kGroupingPageHitCount = 17;

constexpr ColumnPictures kColumns{.panel = SkinPicture::GroupingColumnSelected,
                                  .panelHeight = 149,
                                  .narrow = SkinPicture::GroupingColumn,
                                  .narrowHeight = 144};
constexpr int kClearLabelX = 162;

// The on/off switch and its title.
constexpr PictureRect kSwitchPicture{.x = 805, .y = 98, .width = 153, .height = 67};
constexpr uint16_t kTitleX = 838;
constexpr uint16_t kTitleY = 70;

// The title is in the instructions' colour.
constexpr std::array<InstructionLine, 5> kInstructions{{
    {50, 175, u"Grouping LEDs together enables:"},
    {60, 190, u"- Simultaneous on/off control of several LEDs via USB"},
    {60, 205, u"- Compatibility with 4-channel Vyrel LUXA1 device drivers"},
    {60, 235,
     u"1. Assign LEDs to Groups 1 - 4.  Use 0 to omit an LED. (Group numbers will correspond "
     u"to LED/Channel# in Vyrel LUXA1 drivers.)"},
    {60, 250, u"2. Click “ON” to enable grouping. "},
}};

QString GroupText(const PanelState& state, uint8_t channel) {
    return QString::asprintf("%d", static_cast<int>(state.m_channelGroup[channel]));
}

// ---- Hit table -------------------------------------------------------------------------------
// RETURN TO MAIN SCREEN and MAINTENANCE write their label again over the pressed picture;
// TTL/Trigger and ALARMS do not. The switch draws its own look.

constexpr std::array<HitElement, kGroupingPageHitCount> BuildGroupingPageHits(int selected) {
    std::array<HitElement, kGroupingPageHitCount> hits{};
    hits[kReturn] = bottombar::Element(bottombar::kReturnToMain, bottombar::PressedLabel::Drawn);
    hits[kTriggerButton] =
        bottombar::Element(bottombar::kTtlTrigger, bottombar::PressedLabel::Hidden);
    for (int column = 0; column < kColumnCount; ++column) {
        hits[kFirstHeader + static_cast<size_t>(column)] = ColumnHeader(column, selected, kColumns);
    }
    hits[kClearGrouping] = ClearButton(selected, "CLEAR GROUPING", kClearLabelX);
    hits[kGroupDown] = Arrow(ArrowKind::Down, kFirstRow, selected);
    hits[kGroupUp] = Arrow(ArrowKind::Up, kFirstRow, selected);
    hits[kMaintenance] =
        bottombar::Element(bottombar::kMaintenance, bottombar::PressedLabel::Drawn);
    hits[kAlarms] = bottombar::Element(bottombar::kAlarms, bottombar::PressedLabel::Hidden);
    hits[kGroupBox] = ValueBox(kFirstRow, selected);
    hits[kGroupingSwitch] = {
        .hit = HitOf(kSwitchPicture), .picture = kSwitchPicture, .ownLook = true};
    return hits;
}

constexpr std::array<std::array<HitElement, kGroupingPageHitCount>, kColumnCount> kGroupingPageHits{
    BuildGroupingPageHits(0), BuildGroupingPageHits(1), BuildGroupingPageHits(2),
    BuildGroupingPageHits(3), BuildGroupingPageHits(4), BuildGroupingPageHits(5)};

}  // namespace

GroupingPage::GroupingPage(PageContext& context) : PanelPage(context) {}

HitTable GroupingPage::GroupingPageHitTable(int selected) {
    return kGroupingPageHits[static_cast<size_t>(selected)];
}

HitTable GroupingPage::Hits() const {
    return GroupingPageHitTable(Selected());
}

void GroupingPage::ApplyUnitChanges(const UnitChanges& changes) {
    if (changes.AnyName()) {
        // The names sit on the column headers, under nothing that can be drawn again alone.
        MarkNamesShown(State(), changes);
        DrawGroupingPage();
    } else if (changes.grouping) {
        RefreshGroups(Selected());
        DrawSwitch(State().m_groupingEnabled != 0);
    }
    PanelPage::ApplyUnitChanges(changes);
}

int GroupingPage::Selected() const {
    return State().m_page.column;
}

void GroupingPage::DrawOwnLook(uint16_t hit, ElementLook look) {
    static_cast<void>(look);
    if (hit == kGroupingSwitch) {
        DrawSwitch(State().m_groupingEnabled == 0);
    }
}

// ---- Drawing ---------------------------------------------------------------------------------

void GroupingPage::DrawGroupingPage() {
    const int selected = Selected();
    const HitTable hits = GroupingPageHitTable(selected);
    Canvas& canvas = Paint();
    canvas.DrawLayer(State().m_page, [&] {
        canvas.DrawPageBackground();
        constexpr std::array<uint16_t, 2> kArrows{kGroupDown, kGroupUp};
        constexpr std::array<bottombar::BarButton, 4> kBar{
            bottombar::kReturnToMain, bottombar::kTtlTrigger, bottombar::kMaintenance,
            bottombar::kAlarms};
        DrawWideColumnFrame(canvas, hits,
                            {kFirstHeader, kClearGrouping, kArrows, kBar, kInstructions});
        canvas.DrawSkinText(kTitleX, kTitleY, QStringLiteral("GROUPING"), kInstructionColour,
                            canvas.Font24());
    });
    DrawSwitch(State().m_groupingEnabled != 0);

    DrawStatusBar(canvas, State());
    DrawNamesAndGroups(selected);
}

void GroupingPage::DrawSwitch(bool on) {
    Paint().DrawPictureAt(on ? SkinPicture::GroupingSwitchOn : SkinPicture::GroupingSwitchOff,
                          kSwitchPicture);
}

void GroupingPage::DrawNamesAndGroups(int selected) {
    DrawColumnNames(Paint(), State(), selected);
    DrawColumnValues(
        Paint(), State(), selected, kFirstRow,
        [this](uint8_t channel, bool) { return GroupText(State(), channel); }, NarrowFields::Kept);
}

void GroupingPage::RefreshGroups(int selected) {
    ClearPanelValue(Paint(), selected, kFirstRow);
    DrawColumnValues(
        Paint(), State(), selected, kFirstRow,
        [this](uint8_t channel, bool) { return GroupText(State(), channel); },
        NarrowFields::Cleared);
}

// ---- Description -----------------------------------------------------------------------------
// The columns, then the switch at the right, the instructions and the bottom bar.

std::vector<ElementDescription> GroupingPage::DescribeElements() const {
    const PanelState& state = State();
    const std::array<DescribedRow, 1> rows{{
        {.row = kFirstRow,
         .job = "group",
         .valueBox = kGroupBox,
         .downArrow = kGroupDown,
         .upArrow = kGroupUp,
         .text = [&state](uint8_t channel, bool) { return GroupText(state, channel); }},
    }};
    const HitTable hits = Hits();
    std::vector<ElementDescription> elements = DescribeColumns(state, hits,
                                                               {.firstHeader = kFirstHeader,
                                                                .clearButton = kClearGrouping,
                                                                .clearName = "CLEAR GROUPING",
                                                                .rows = rows});
    ElementDescription groupingSwitch = description::Pressed(
        ElementKind::Switch, QStringLiteral("Grouping"), hits, kGroupingSwitch);
    groupingSwitch.checked = state.m_groupingEnabled != 0;
    elements.push_back(groupingSwitch);
    const std::vector<ElementDescription> instructions = DescribeInstructions(kInstructions);
    elements.insert(elements.end(), instructions.begin(), instructions.end());
    for (const auto& [button, hit] : {std::pair{bottombar::kReturnToMain, kReturn},
                                      std::pair{bottombar::kTtlTrigger, kTriggerButton},
                                      std::pair{bottombar::kMaintenance, kMaintenance},
                                      std::pair{bottombar::kAlarms, kAlarms}}) {
        elements.push_back(bottombar::Describe(button, hit));
    }
    return elements;
}

// ---- Actions ---------------------------------------------------------------------------------
// A group change sends all four rows (StoreTriggerData rebuilds them from each channel's group)
// only while the unit is active; otherwise the panel's table changes alone.

void GroupingPage::Release(uint16_t hit) {
    // TTL/Trigger does not read the tables: they are the panel's own, read from the unit only
    // on the way from the main page.
    if (const auto target = widecolumns::NavigationTarget(
            State().m_page, {kFirstHeader, kReturn, kTriggerButton, kMaintenance, kAlarms}, hit)) {
        OpenPage(*target);
        return;
    }
    const int selected = Selected();
    switch (hit) {
        case kClearGrouping:
            // Sent even when the channel was in no group.
            StoreGroup(selected, 0);
            RefreshGroups(selected);
            break;
        case kGroupDown:
            StepGroupDown(selected);
            break;
        case kGroupUp:
            StepGroupUp(selected);
            break;
        case kGroupBox:
            EnterGroup(selected);
            break;
        case kGroupingSwitch:
            // Nothing is sent: the unit gets the switch's setting when the panel closes.
            State().m_groupingEnabled = State().m_groupingEnabled == 0 ? 1 : 0;
            break;
        default:
            break;
    }
}

void GroupingPage::StoreGroup(int selected, uint8_t group) {
    ChannelGroups groups = State().m_channelGroup;
    groups[State().ChannelAt(selected)] = group;
    m_context.unit.SetGroups(groups);
}

void GroupingPage::StepGroupDown(int selected) {
    const uint8_t group = State().m_channelGroup[State().ChannelAt(selected)];
    if (group > 0) {
        StoreGroup(selected, static_cast<uint8_t>(group - 1));
    }
    RefreshGroups(selected);
}

void GroupingPage::StepGroupUp(int selected) {
    const uint8_t group = State().m_channelGroup[State().ChannelAt(selected)];
    if (group < tablelimits::kLastGroup) {
        StoreGroup(selected, static_cast<uint8_t>(group + 1));
    }
    RefreshGroups(selected);
}

// A number above 4 changes nothing; a cancelled or rejected entry gives the old group back,
// which is sent again.
void GroupingPage::EnterGroup(int selected) {
    NumberEntry entry(m_context.services.Messages(), m_context.services.DialogOwner());
    entry.m_decimalMode = 0;
    entry.m_value = State().m_channelGroup[State().ChannelAt(selected)];
    entry.NameField(
        QStringLiteral("Group of %1, 0 to 4").arg(description::ColumnLabel(State(), selected)));
    m_context.services.RunEntryDialog(entry);
    if (!entry.TooLarge() && entry.m_value <= tablelimits::kLastGroup) {
        StoreGroup(selected, static_cast<uint8_t>(entry.m_value));
    }
    RefreshGroups(selected);
}
