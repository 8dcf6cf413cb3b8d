// Pages 12 to 17, the grouping page with display column page - 12 opened into the panel that
// sets its channel's group: 1 to 4, or 0 for none. The unit pools the channels of a group so
// that one command switches them together, and answers for group n as channel n to drivers
// that know four channels. Every group change sends all four group rows at once (while the
// unit is active). The on/off switch only changes the panel's m_groupingEnabled: grouping stays
// off in the unit while the panel runs, and the panel hands the switch's setting to the unit
// when it closes. Its hit table, drawing, description for screen readers and actions live in
// GroupingPage.cpp, in that order.
#pragma once

#include <cstdint>

#include "screens/PanelPage.h"

class GroupingPage final : public PanelPage {
public:
    explicit GroupingPage(PageContext& context);

    // The table of the variant with column `selected` opened.
    static HitTable GroupingPageHitTable(int selected);

    HitTable Hits() const override;
    // The headers left to right, then the opened panel row by row, then the bottom bar.
    std::vector<uint16_t> FocusOrder() const override { return RowMajorOrder(Hits()); }
    void Draw() override { DrawGroupingPage(); }
    // The on/off switch, pressed and released alike, shows the state it is about to take.
    void DrawOwnLook(uint16_t hit, ElementLook look) override;
    void Release(uint16_t hit) override;
    // The grouping changed from outside: the groups and the switch are drawn again; a name
    // changed: the page.
    void ApplyUnitChanges(const UnitChanges& changes) override;

    // Drawing.
    void DrawGroupingPage();
    // The panel's value box cleared, then every group number drawn again over its field.
    void RefreshGroups(int selected);

protected:
    std::vector<ElementDescription> DescribeElements() const override;

private:
    int Selected() const;
    void DrawSwitch(bool on);
    void DrawNamesAndGroups(int selected);
    // Sets the group of the selected column's channel and sends the group rows.
    void StoreGroup(int selected, uint8_t group);
    void StepGroupDown(int selected);
    void StepGroupUp(int selected);
    void EnterGroup(int selected);
};
