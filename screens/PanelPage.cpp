/*
 * Supplies what pages share: a changed unit status is marked as shown and its indicators redrawn,
 * page changes go to the dispatcher, and Describe puts the status elements ahead of the page's
 * own.
 */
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

std::vector<ElementDescription> PanelPage::Describe() const {
    std::vector<ElementDescription> elements = DescribeStatusIndicators(State());
    std::vector<ElementDescription> own = DescribeElements();
    elements.insert(elements.end(), own.begin(), own.end());
    return elements;
}
