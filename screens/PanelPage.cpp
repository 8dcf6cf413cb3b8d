#include "screens/PanelPage.h"

#include "screens/StatusBar.h"

void PanelPage::ApplyUnitChanges(const UnitChanges& changes) {
    if (changes.unitStatusChanged) {
        DrawStatusIndicators(m_context.canvas, m_context.state);
    }
}

void PanelPage::OpenPage(uint16_t page) {
    m_context.state.m_page = page;
    m_context.sliders.Show(false);
    m_context.dispatcher.RedrawPage();
}
