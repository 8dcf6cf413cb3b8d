// The panel's pages: the page object that draws and acts for each page.
#pragma once

#include <cstdint>

#include "screens/AlarmsPage.h"
#include "screens/GroupingPage.h"
#include "screens/MainPage.h"
#include "screens/MaintenancePage.h"
#include "screens/PageContext.h"
#include "screens/TriggerPage.h"
#include "ui/Page.h"

// Holds the pages by value, so the pointers from PageFor and the references from the accessors are
// valid only as long as this object lives, and callers must not delete them.
class PanelPages final : public PageDirectory {
public:
    // PanelPage keeps a reference to the context, not a copy, so `context` must outlive this
    // object.
    explicit PanelPages(PageContext& context);

    Page* PageFor(PageId page) override;
    MainPage& Main() { return m_main; }
    TriggerPage& Trigger() { return m_trigger; }
    GroupingPage& Grouping() { return m_grouping; }
    AlarmsPage& Alarms() { return m_alarms; }
    MaintenancePage& Maintenance() { return m_maintenance; }

private:
    MainPage m_main;
    TriggerPage m_trigger;
    GroupingPage m_grouping;
    AlarmsPage m_alarms;
    MaintenancePage m_maintenance;
};
