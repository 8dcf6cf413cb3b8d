/*
 * Creates one slider per display column as a child of the window and routes their notifications to
 * a single callback. The column number is the array position, the slider's index and the
 * callback's argument alike. Until creation the entries are null, and Show and SetPosition pass
 * over them.
 */
#include "ui/ChannelSliders.h"

#include "ui/CMainSliderCtrl.h"

namespace {

// Control ids of the sliders of display positions 0..5.
constexpr std::array<int, kColumnCount> kSliderControlIds{1000, 1001, 1002, 1003, 1007, 1008};
constexpr int kFirstSliderX = 95;
constexpr int kSliderY = 104;

}  // namespace

ChannelSliders::ChannelSliders(QWidget& window) : m_window(window) {}

void ChannelSliders::CreateChannelSliders(const Notify& notify) {
    const std::optional<QCursor> cursor = LoadHandCursor();
    for (size_t column = 0; column < m_sliders.size(); ++column) {
        // Makes a second call harmless: an existing slider is neither moved nor connected twice.
        if (m_sliders[column] != nullptr) {
            continue;
        }
        auto* slider = new CMainSliderCtrl(&m_window);
        slider->setObjectName(QStringLiteral("slider%1").arg(kSliderControlIds[column]));
        slider->setProperty("controlId", kSliderControlIds[column]);
        slider->move(kFirstSliderX + kColumnPitch * static_cast<int>(column), kSliderY);
        slider->Configure(static_cast<uint16_t>(column), cursor);
        // The direct connection runs notify before the slider's emit returns. With the window as
        // context, the connection ends when the window is destroyed.
        QObject::connect(slider, &CMainSliderCtrl::Notification, &m_window, notify,
                         Qt::DirectConnection);
        m_sliders[column] = slider;
    }
}

void ChannelSliders::Show(bool visible) {
    for (CMainSliderCtrl* slider : m_sliders) {
        if (slider != nullptr) {
            slider->setVisible(visible);
        }
    }
}

void ChannelSliders::SetPosition(int column, int position) {
    if (CMainSliderCtrl* slider = Slider(column); slider != nullptr) {
        slider->SetPositionAndRedraw(position);
    }
}

CMainSliderCtrl* ChannelSliders::Slider(int column) const {
    if (column < 0 || column >= kColumnCount) {
        return nullptr;
    }
    return m_sliders[static_cast<size_t>(column)];
}
