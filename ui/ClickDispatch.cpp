// Page dispatch and the click protocol: button-down hit-tests the current page's table and
// draws the pressed look at once; button-up, wherever the pointer is, restores the normal
// look and hands over to the page's action.
#include <QMouseEvent>

#include "app/NB800ControlPanelDlg.h"

namespace {

const QColor kLabelColour(189, 198, 198);

// An unknown page or one without a table yields an empty table, so callers need no null checks of
// their own.
HitTable HitsOf(const PageHandlers* page) {
    return page != nullptr && page->hitTable != nullptr ? page->hitTable() : HitTable{};
}

// The element's own look when it has one, otherwise `picture` at its picture rectangle.
void DrawElementLook(CNB800ControlPanelDlg& panel, const HitElement& element, uint16_t id,
                     uint16_t picture) {
    // A custom look receives the id but not the picture, so its arguments do not tell whether the
    // pressed or the normal look is wanted.
    if (element.customLook != nullptr) {
        element.customLook(panel, id);
    } else {
        DrawPictureAt(panel, picture, element.picture);
    }
}

}  // namespace

// A missing picture is passed over: the false from DrawSkinBitmap is dropped and the surface keeps
// what it had.
void DrawPictureAt(CNB800ControlPanelDlg& panel, uint16_t number, const PictureRect& at) {
    panel.DrawSkinBitmap(number, at.x, at.y, at.width, at.height);
}

void DrawButtonLabel(CNB800ControlPanelDlg& panel, const ButtonLabel& label) {
    panel.DrawSkinText(label.x, label.y, QString::fromLatin1(label.text), kLabelColour,
                       panel.SkinFont(20));
}

void CNB800ControlPanelDlg::RedrawPage() {
    // The ratio has to be matched before the page draws, since DrawSkinBitmap fetches its pictures
    // at the surface's ratio.
    if (!qFuzzyCompare(m_surface.Ratio(), devicePixelRatioF())) {
        m_surface.SetRatio(devicePixelRatioF());
    }
    m_surface.MarkDrawn();
    if (const PageHandlers* page = FindPage(m_pages, m_page); page != nullptr && page->draw) {
        page->draw(*this);
    }
}

void CNB800ControlPanelDlg::OnLButtonDown(int x, int y) {
    const HitTable hits = HitsOf(FindPage(m_pages, m_page));
    // Remembered for OnLButtonUp, which acts on this element and does not test the pointer again.
    // A miss is stored too, replacing the element of an earlier press.
    m_pressedHit = FindHit(hits, x, y);
    if (m_pressedHit == kNoHit) {
        return;
    }
    const HitElement& element = hits[m_pressedHit];
    DrawElementLook(*this, element, m_pressedHit, element.pressedPicture);
    // Drawn after the look, because the opaque picture would cover the label.
    if (element.pressLabel.text != nullptr) {
        DrawButtonLabel(*this, element.pressLabel);
    }
}

void CNB800ControlPanelDlg::OnLButtonUp() {
    // Fetched before any action runs: if afterRelease switches m_page, the release handler called
    // below is still that of the page shown when the button came up.
    const PageHandlers* page = FindPage(m_pages, m_page);
    const HitTable hits = HitsOf(page);
    if (m_pressedHit < hits.size()) {
        const uint16_t id = m_pressedHit;
        const HitElement& element = hits[id];
        // The normal look comes back first, so whatever afterRelease draws lands on top of it.
        if (element.restoredOnRelease) {
            DrawElementLook(*this, element, id, element.normalPicture);
        }
        if (element.afterRelease != nullptr) {
            element.afterRelease(*this, id);
        }
    }
    // Runs even when the press hit no element, so a page's release handler must cope with that
    // case.
    if (page != nullptr && page->release != nullptr) {
        page->release(*this);
    }
}

void CNB800ControlPanelDlg::OnSliderNotification(int index) {
    ApplySliderIntensity(index);
}

void CNB800ControlPanelDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        OnLButtonDown(at.x(), at.y());
    }
    QDialog::mousePressEvent(event);
}

void CNB800ControlPanelDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        OnLButtonUp();
    }
    QDialog::mouseReleaseEvent(event);
}
