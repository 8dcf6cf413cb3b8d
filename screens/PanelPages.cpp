#include "screens/PanelPages.h"

#include "model/PageNumber.h"

PanelPages::PanelPages(PageContext& context)
    : m_main(context), m_trigger(context), m_grouping(context), m_empty(context) {}

Page* PanelPages::PageFor(uint16_t page) {
    switch (PageNumber::KindOf(page)) {
        case PageKind::Main:
            return &m_main;
        case PageKind::Trigger:
            return &m_trigger;
        case PageKind::Grouping:
            return &m_grouping;
        case PageKind::Alarms:
        case PageKind::Maintenance:
            return &m_empty;
        case PageKind::None:
            break;
    }
    return nullptr;
}
