/*
 * Builds the five pages on one shared context and finds the page object for a page kind.
 * PageKind::None gives a null pointer, so callers of PageFor must be ready for it.
 */
#include "screens/PanelPages.h"

PanelPages::PanelPages(PageContext& context)
    : m_main(context),
      m_trigger(context),
      m_grouping(context),
      m_alarms(context),
      m_maintenance(context) {}

Page* PanelPages::PageFor(PageId page) {
    switch (page.kind) {
        case PageKind::Main:
            return &m_main;
        case PageKind::Trigger:
            return &m_trigger;
        case PageKind::Grouping:
            return &m_grouping;
        case PageKind::Alarms:
            return &m_alarms;
        case PageKind::Maintenance:
            return &m_maintenance;
        case PageKind::None:
            break;
    }
    return nullptr;
}
