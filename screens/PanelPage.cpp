#include "screens/PanelPage.h"

#include "screens/StatusBar.h"

void PanelPage::ApplyUnitChanges(const UnitChanges& changes) {
    if (changes.unitStatus) {
        MarkUnitStatusShown(State());
        DrawStatusIndicators(m_context.canvas, State());
    }
}

void PanelPage::OpenPage(PageId page) {
    m_context.dispatcher.OpenPage(page);
}
