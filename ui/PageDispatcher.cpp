/*
 * Turns mouse and key input into press and release steps on the page shown. Button-down records
 * the hit id in the panel state; button-up reads it back to restore the look and run the page's
 * action. Space, Return and Click look up a point that hits the element and take the same two
 * steps. The focus is kept as a hit id, which means something only together with the current
 * page's table, so SetFocus checks it against that page's focus order.
 */
#include "ui/PageDispatcher.h"

#include <QtCore/qnamespace.h>
#include <algorithm>

// Counts a page's action from its start to its end, dialogs included.
class PageDispatcher::ActionUnderWay {
public:
    explicit ActionUnderWay(PageDispatcher& dispatcher) : m_dispatcher(dispatcher) {
        ++m_dispatcher.m_acting;
    }
    ~ActionUnderWay() {
        // Actions can nest when a dialog run by one lets another start: the count goes 1, 2, 1, 0
        // and the callback runs only at 0. The decrement comes first, so Acting() is already false
        // inside the callback.
        if (--m_dispatcher.m_acting == 0 && m_dispatcher.m_actionEnded) {
            m_dispatcher.m_actionEnded();
        }
    }
    ActionUnderWay(const ActionUnderWay&) = delete;
    ActionUnderWay& operator=(const ActionUnderWay&) = delete;

private:
    PageDispatcher& m_dispatcher;
};

PageDispatcher::PageDispatcher(PanelState& state, Canvas& canvas)
    : m_state(state), m_canvas(canvas) {}

void PageDispatcher::RedrawPage() {
    m_canvas.MatchWindowRatio().MarkDrawn();
    if (Page* page = CurrentPage(); page != nullptr) {
        page->Draw();
    }
}

void PageDispatcher::OpenPage(PageId page) {
    const PageKind leavingKind = m_state.m_page.kind;
    // Leave has to come before m_page changes, because CurrentPage looks the page object up
    // through m_page.
    if (Page* leaving = CurrentPage(); leaving != nullptr) {
        leaving->Leave();
    }
    if (m_focusShown) {
        m_focusLeft[leavingKind] = m_focused;
    }
    m_state.m_page = page;
    RedrawPage();
    if (!m_focusShown) {
        return;
    }
    // Another column of the same page keeps the element; a page returned to gets back the one
    // that left it; any other page starts at its first element.
    const uint16_t kept = page.kind == leavingKind ? m_focused : kNoHit;
    const auto left = m_focusLeft.find(page.kind);
    // The old id would now be looked up in the new page's table, so it is cleared first; SetFocus
    // then reports no stale rectangle to repaint.
    m_focused = kNoHit;
    SetFocus(kept != kNoHit ? kept : left != m_focusLeft.end() ? left->second : kNoHit);
}

// ---- The keyboard -------------------------------------------------------------------------------

bool PageDispatcher::OnKeyPress(int key, bool shift, bool autoRepeat) {
    Page* page = CurrentPage();
    if (page == nullptr) {
        return false;
    }
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            MoveFocus(key == Qt::Key_Backtab || shift ? -1 : 1);
            return true;
        case Qt::Key_Space:
            // Auto-repeat sends further presses while the key is down; only the first one presses
            // the element. m_spaceHeld stays false if nothing was hit, so the key's release then
            // does nothing.
            if (!autoRepeat && m_focusShown && !m_spaceHeld) {
                m_spaceHeld = PressFocused();
            }
            return m_focusShown;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // While Space holds an element down, Return is taken but ignored; otherwise it would
            // release that press and Space would release it a second time.
            if (!m_focusShown || autoRepeat || m_spaceHeld) {
                return m_focusShown;
            }
            if (PressFocused()) {
                OnLButtonUp();
            }
            return true;
        default: {
            if (!m_focusShown) {
                return false;
            }
            const ActionUnderWay acting(*this);
            return page->OnKey(key, m_focused);
        }
    }
}

bool PageDispatcher::OnKeyRelease(int key, bool autoRepeat) {
    if (key != Qt::Key_Space || autoRepeat || !m_spaceHeld) {
        return false;
    }
    // Cleared before the release, since the page's action may run a dialog and handle further keys
    // before OnLButtonUp returns.
    m_spaceHeld = false;
    OnLButtonUp();
    return true;
}

std::optional<QRect> PageDispatcher::FocusRect() {
    Page* page = CurrentPage();
    if (!m_focusShown || page == nullptr) {
        return std::nullopt;
    }
    const HitTable hits = page->Hits();
    if (m_focused >= hits.size()) {
        return std::nullopt;
    }
    const HitRect& rect = hits[m_focused].hit;
    // This QRect constructor takes the bottom-right corner as inclusive, hence the minus one: left
    // 10 and right 20 give columns 10 to 19, a width of 10.
    return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}

void PageDispatcher::MoveFocus(int step) {
    Page* page = CurrentPage();
    const std::vector<uint16_t> order = page->FocusOrder();
    if (order.empty()) {
        return;
    }
    const auto at = std::find(order.begin(), order.end(), m_focused);
    // The first Tab only brings the focus into view, at the first element, or at the last for
    // Shift+Tab. The same happens when the focused id is no longer in the order.
    if (!m_focusShown || at == order.end()) {
        m_focusShown = true;
        SetFocus(step > 0 ? order.front() : order.back());
        return;
    }
    const auto size = static_cast<std::ptrdiff_t>(order.size());
    // Adding size keeps the dividend from going negative, so the focus wraps both ways: with 5
    // elements, index 0 and step -1 give (0 - 1 + 5) % 5 = 4.
    const std::ptrdiff_t index = ((at - order.begin()) + step + size) % size;
    SetFocus(order[static_cast<size_t>(index)]);
}

// `hit` when the page shown has it in its focus order, else the order's first element.
void PageDispatcher::SetFocus(uint16_t hit) {
    // Taken before m_focused changes, so that the old mark's place can be repainted as well as the
    // new one's.
    const std::optional<QRect> before = FocusRect();
    Page* page = CurrentPage();
    const std::vector<uint16_t> order =
        page != nullptr ? page->FocusOrder() : std::vector<uint16_t>{};
    if (std::find(order.begin(), order.end(), hit) == order.end()) {
        hit = order.empty() ? kNoHit : order.front();
    }
    m_focused = hit;
    if (m_focusMoved) {
        if (before) {
            m_focusMoved(*before);
        }
        if (const std::optional<QRect> after = FocusRect()) {
            m_focusMoved(*after);
        }
    }
}

// Button-down at the focused element, as a click there would; false when nothing was hit.
bool PageDispatcher::PressFocused() {
    SetFocus(m_focused);  // the page may have changed under it
    return PressDown(m_focused);
}

// Button-down at a point that hits `hit`; false when none does.
bool PageDispatcher::PressDown(uint16_t hit) {
    Page* page = CurrentPage();
    if (page == nullptr) {
        return false;
    }
    const HitPoint point = PointHitting(page->Hits(), hit);
    if (point.x < 0) {
        return false;
    }
    OnLButtonDown(point.x, point.y);
    return m_state.m_pressedHit == hit;
}

bool PageDispatcher::Click(uint16_t hit) {
    if (!PressDown(hit)) {
        return false;
    }
    OnLButtonUp();
    return true;
}

void PageDispatcher::FocusOn(uint16_t hit) {
    m_focusShown = true;
    SetFocus(hit);
}

void PageDispatcher::DrawLook(Page& page, const HitElement& element, uint16_t hit,
                              ElementLook look) {
    if (element.ownLook) {
        page.DrawOwnLook(hit, look);
    } else {
        m_canvas.DrawPictureAt(
            look == ElementLook::Pressed ? element.pressedPicture : element.normalPicture,
            element.picture);
    }
}

void PageDispatcher::OnLButtonDown(int x, int y) {
    Page* page = CurrentPage();
    const HitTable hits = page != nullptr ? page->Hits() : HitTable{};
    // A miss is recorded too, so the button-up that follows passes kNoHit to the page instead of
    // an earlier element.
    m_state.m_pressedHit = FindHit(hits, x, y);
    if (m_state.m_pressedHit == kNoHit) {
        return;
    }
    const HitElement& element = hits[m_state.m_pressedHit];
    DrawLook(*page, element, m_state.m_pressedHit, ElementLook::Pressed);
    if (element.pressLabel.text != nullptr) {
        m_canvas.DrawButtonLabel(element.pressLabel);
    }
}

void PageDispatcher::OnLButtonUp() {
    Page* page = CurrentPage();
    if (page == nullptr) {
        return;
    }
    // Lives until Release has returned, so Acting() covers the restoring draws as well as the
    // action with its dialogs.
    const ActionUnderWay acting(*this);
    const HitTable hits = page->Hits();
    const uint16_t hit = m_state.m_pressedHit;
    if (hit < hits.size()) {
        const HitElement& element = hits[hit];
        if (element.restoredOnRelease) {
            DrawLook(*page, element, hit, ElementLook::Normal);
        }
        // The label goes on after the picture, which would otherwise cover it.
        if (element.releaseLabel.text != nullptr) {
            m_canvas.DrawButtonLabel(element.releaseLabel);
        }
        page->AfterRestore(hit);
    }
    page->Release(hit < hits.size() ? hit : kNoHit);
}

void PageDispatcher::ApplyUnitChanges(const UnitChanges& changes) {
    if (Page* page = CurrentPage(); page != nullptr) {
        page->ApplyUnitChanges(changes);
    }
}
