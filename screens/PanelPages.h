// The panel's pages by number: the page object that draws and acts for each page number.
#pragma once

#include <cstdint>

#include "screens/AlarmsPage.h"
#include "screens/MainPage.h"
#include "screens/MaintenancePage.h"
#include "screens/PageContext.h"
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
    AlarmsPage& Alarms() { return m_alarms; }
    MaintenancePage& Maintenance() { return m_maintenance; }

private:
    MainPage m_main;
    AlarmsPage m_alarms;
    MaintenancePage m_maintenance;
    EmptyPage m_empty;
};
