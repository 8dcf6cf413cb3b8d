// The panel's pages by number: the page object that draws and acts for each page number.
#pragma once

#include <cstdint>

#include "screens/GroupingPage.h"
#include "screens/MainPage.h"
#include "screens/PageContext.h"
#include "screens/TriggerPage.h"
#include "ui/Page.h"

// A page whose content is not there yet: it draws nothing and does nothing, but keeps the
// status indicators current.
class EmptyPage final : public PanelPage {
public:
    using PanelPage::PanelPage;
    void Draw() override {}
    void Release(uint16_t) override {}
};

class PanelPages final : public PageDirectory {
public:
    explicit PanelPages(PageContext& context);

    Page* PageFor(uint16_t page) override;
    MainPage& Main() { return m_main; }
    TriggerPage& Trigger() { return m_trigger; }
    GroupingPage& Grouping() { return m_grouping; }

private:
    MainPage m_main;
    TriggerPage m_trigger;
    GroupingPage m_grouping;
    EmptyPage m_empty;
};
