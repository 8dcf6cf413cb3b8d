// The common ground of the panel's pages: the context they work in, moving to another page,
// and the status indicators every page keeps current.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/PageContext.h"
#include "ui/Page.h"

class PanelPage : public Page {
public:
    explicit PanelPage(PageContext& context) : m_context(context) {}

    // Redraws the status indicators when the unit status changed.
    void ApplyUnitChanges(const UnitChanges& changes) override;

    // The status lamps, then the page's own elements.
    std::vector<ElementDescription> Describe() const final;

protected:
    // The page's elements below the status bar, in reading order, the bottom bar last.
    virtual std::vector<ElementDescription> DescribeElements() const = 0;

    // Shows `page` at once.
    void OpenPage(PageId page);

    PanelState& State() { return m_context.state; }
    const PanelState& State() const { return m_context.state; }
    Canvas& Paint() { return m_context.canvas; }

    PageContext& m_context;
};
