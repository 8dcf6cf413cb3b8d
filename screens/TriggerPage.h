// Pages 2 to 7, the trigger sequence page with display column page - 2 opened into the panel
// that edits its channel's TTL time-out and sequence number (ChannelTimingEditor); the other
// columns show their channel's name and values. Clicking a column's header selects it. Its hit
// table, drawing, description for screen readers and actions live in TriggerPage.cpp, in that
// order.
//
// Of what the poll reports the page shows only the unit status, which the base class keeps
// current: the change detector's on/off switches belong to the main page and are not drawn
// here (a switch drawn at its main-page place would cover the time-out boxes). Tables and names
// changed from outside the page are drawn again.
#pragma once

#include <cstdint>

#include "screens/ChannelTimingEditor.h"
#include "screens/PanelPage.h"

class TriggerPage final : public PanelPage {
public:
    explicit TriggerPage(PageContext& context);

    // The table of the variant with column `selected` opened.
    static HitTable TriggerPageHitTable(int selected);

    HitTable Hits() const override;
    // The headers left to right, then the opened panel row by row, then the bottom bar.
    std::vector<uint16_t> FocusOrder() const override { return RowMajorOrder(Hits()); }
    void Draw() override { DrawTriggerPage(); }
    void Release(uint16_t hit) override;
    // The tables changed from outside: the values are drawn again; a name changed: the page.
    void ApplyUnitChanges(const UnitChanges& changes) override;

    void DrawTriggerPage();
    ChannelTimingEditor& Editor() { return m_editor; }

protected:
    std::vector<ElementDescription> DescribeElements() const override;

private:
    int Selected() const;

    ChannelTimingEditor m_editor;
};
