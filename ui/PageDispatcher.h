// Page dispatch and the click protocol. Button-down hit-tests the current page's table and
// draws the pressed look at once; button-up restores the normal look and hands over to the
// page's action for the element pressed, wherever inside the window the button was let go.
#pragma once

#include <cstdint>

#include "model/PanelState.h"
#include "ui/Canvas.h"
#include "ui/Page.h"

class PageDispatcher {
public:
    PageDispatcher(PanelState& state, Canvas& canvas);

    // Draws the current page completely.
    void RedrawPage();
    // Shows `page` at once: the page shown leaves, the new one is drawn.
    void OpenPage(PageId page);
    void OnLButtonDown(int x, int y);
    void OnLButtonUp();
    // Hands the poll's findings to the page shown.
    void ApplyUnitChanges(const UnitChanges& changes);

    // The page objects to dispatch to; until set, no page shows.
    void UsePages(PageDirectory& pages) { m_pages = &pages; }
    Page* CurrentPage() { return m_pages != nullptr ? m_pages->PageFor(m_state.m_page) : nullptr; }

private:
    void DrawLook(Page& page, const HitElement& element, uint16_t hit, ElementLook look);

    PanelState& m_state;
    Canvas& m_canvas;
    PageDirectory* m_pages = nullptr;
};
