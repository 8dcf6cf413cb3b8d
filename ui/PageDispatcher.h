// Page dispatch and the click protocol. Button-down hit-tests the current page's table and
// draws the pressed look at once; button-up restores the normal look and hands over to the
// page's action for the element pressed, wherever inside the window the button was let go.
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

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

    // ---- The keyboard ----------------------------------------------------------------------
    // One element of the page has the focus; it shows from the first Tab on, so that mouse
    // users see nothing of it. Tab and Shift+Tab move it in the page's focus order; Space and
    // Return press and release it through the click's own path (Space: pressed while held);
    // other keys go to the page. True when the key was taken.
    bool OnKeyPress(int key, bool shift, bool autoRepeat);
    bool OnKeyRelease(int key, bool autoRepeat);
    // The focused element's hit id (kNoHit: none), and its rectangle while the focus shows.
    uint16_t FocusedHit() const { return m_focused; }
    std::optional<QRect> FocusRect();
    // Called with the rectangles to repaint when the focus mark moves.
    void OnFocusMoved(std::function<void(const QRect&)> repaint) {
        m_focusMoved = std::move(repaint);
    }

    // ---- Actions under way ----------------------------------------------------------------
    // Whether a page's action on a click or key (and any dialog or notice it runs) is under
    // way; `ended` is called each time the outermost one is done.
    bool Acting() const { return m_acting > 0; }
    void OnActionEnded(std::function<void()> ended) { m_actionEnded = std::move(ended); }

    // ---- Assistive technologies -----------------------------------------------------------
    // Presses and releases `hit` of the page shown through the click's own path, as Return on
    // the focused element does; false when no point of the page hits it.
    bool Click(uint16_t hit);
    // Gives `hit` the keyboard focus and shows it, as Tab would on reaching it.
    void FocusOn(uint16_t hit);

    // The page objects to dispatch to; until set, no page shows.
    void UsePages(PageDirectory& pages) { m_pages = &pages; }
    Page* CurrentPage() { return m_pages != nullptr ? m_pages->PageFor(m_state.m_page) : nullptr; }

private:
    void DrawLook(Page& page, const HitElement& element, uint16_t hit, ElementLook look);
    void MoveFocus(int step);
    void SetFocus(uint16_t hit);
    bool PressFocused();
    bool PressDown(uint16_t hit);

    // The focus: the hit id of the page shown, whether it shows, whether Space holds it
    // pressed, and the element each kind of page had focused when it was left.
    uint16_t m_focused = kNoHit;
    bool m_focusShown = false;
    bool m_spaceHeld = false;
    std::map<PageKind, uint16_t> m_focusLeft;
    std::function<void(const QRect&)> m_focusMoved;

    class ActionUnderWay;
    int m_acting = 0;
    std::function<void()> m_actionEnded;

    PanelState& m_state;
    Canvas& m_canvas;
    PageDirectory* m_pages = nullptr;
};
