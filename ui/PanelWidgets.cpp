// The panel's child windows: the six channel sliders, the title window and the popup.
#include <QPointer>

#include "app/NB800ControlPanelDlg.h"
#include "ui/CError.h"
#include "ui/CMainSliderCtrl.h"
#include "ui/CTitle.h"

namespace {

// Control ids of the sliders of display positions 0..5.
constexpr std::array<int, kColumnCount> kSliderControlIds{1000, 1001, 1002, 1003, 1007, 1008};
constexpr int kFirstSliderX = 95;
constexpr int kSliderY = 104;

}  // namespace

void CNB800ControlPanelDlg::CreateChannelSliders() {
    const std::optional<QCursor> cursor = LoadHandCursor();
    for (size_t column = 0; column < m_channelSliders.size(); ++column) {
        if (m_channelSliders[column] != nullptr) {
            continue;
        }
        auto* slider = new CMainSliderCtrl(this);
        slider->setObjectName(QStringLiteral("slider%1").arg(kSliderControlIds[column]));
        slider->setProperty("controlId", kSliderControlIds[column]);
        slider->move(kFirstSliderX + kColumnPitch * static_cast<int>(column), kSliderY);
        slider->Configure(static_cast<uint16_t>(column), cursor);
        connect(slider, &CMainSliderCtrl::Notification, this,
                &CNB800ControlPanelDlg::OnSliderNotification, Qt::DirectConnection);
        m_channelSliders[column] = slider;
    }
}

CMainSliderCtrl* CNB800ControlPanelDlg::ChannelSlider(int column) const {
    if (column < 0 || column >= kColumnCount) {
        return nullptr;
    }
    return m_channelSliders[static_cast<size_t>(column)];
}

void CNB800ControlPanelDlg::ShowChannelSliders(bool visible) {
    for (CMainSliderCtrl* slider : m_channelSliders) {
        if (slider != nullptr) {
            slider->setVisible(visible);
        }
    }
}

void CNB800ControlPanelDlg::SetSliderPosition(int column, int position) {
    if (CMainSliderCtrl* slider = ChannelSlider(column); slider != nullptr) {
        slider->SetPositionAndRedraw(position);
    }
}

void CNB800ControlPanelDlg::ShowTitleWindow() {
    if (m_titleWnd == nullptr) {
        // A window of its own, not owned by the panel: the panel is minimised while it shows.
        m_titleWnd = new CTitle();
        connect(this, &QObject::destroyed,
                [title = QPointer<CTitle>(m_titleWnd)] { delete title.data(); });
    }
    m_titleWnd->CentreOnScreen();
    m_titleWnd->show();
    m_titleWnd->raise();
}

void CNB800ControlPanelDlg::HideTitleWindow() {
    if (m_titleWnd != nullptr) {
        m_titleWnd->hide();
    }
}

void CNB800ControlPanelDlg::ShowPopup(uint8_t kind) {
    if (m_errorPopup == nullptr) {
        return;
    }
    m_errorPopup->SetKind(kind);
    m_errorPopup->exec();
    // The panel underneath is drawn again in full from the state once the caller is done,
    // as after any window that covered it.
    m_surface.MarkStale();
    update();
}
