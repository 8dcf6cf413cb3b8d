#include "ui/PageDispatcher.h"

PageDispatcher::PageDispatcher(PanelState& state, Canvas& canvas)
    : m_state(state), m_canvas(canvas) {}

void PageDispatcher::RedrawPage() {
    m_canvas.MatchWindowRatio().MarkDrawn();
    if (Page* page = CurrentPage(); page != nullptr) {
        page->Draw();
    }
}

void PageDispatcher::OpenPage(PageId page) {
    if (Page* leaving = CurrentPage(); leaving != nullptr) {
        leaving->Leave();
    }
    m_state.m_page = page;
    RedrawPage();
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
    const HitTable hits = page->Hits();
    const uint16_t hit = m_state.m_pressedHit;
    if (hit < hits.size()) {
        const HitElement& element = hits[hit];
        if (element.restoredOnRelease) {
            DrawLook(*page, element, hit, ElementLook::Normal);
        }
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
