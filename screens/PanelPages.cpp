#include "screens/PanelPages.h"

#include "model/PageNumber.h"

PanelPages::PanelPages(PageContext& context)
    : m_main(context), m_alarms(context), m_maintenance(context), m_empty(context) {}

Page* PanelPages::PageFor(uint16_t page) {
    switch (PageNumber::KindOf(page)) {
        case PageKind::Main:
            return &m_main;
        case PageKind::Alarms:
            return &m_alarms;
        case PageKind::Maintenance:
            return &m_maintenance;
        case PageKind::Trigger:
        case PageKind::Grouping:
            return &m_empty;
        case PageKind::None:
            break;
    }
    return nullptr;
}
