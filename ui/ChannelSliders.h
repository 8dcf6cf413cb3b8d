// The six intensity sliders of the main page, one per display column, as children of the
// panel window. They are hidden until the main page is drawn and whenever another page shows.
#pragma once

#include <array>
#include <functional>

#include "model/PanelState.h"

class CMainSliderCtrl;
class QWidget;

class ChannelSliders {
public:
    // Called with the column when a slider notifies (press and release).
    using Notify = std::function<void(int column)>;

    explicit ChannelSliders(QWidget& window);

    // Creates and configures the six sliders; those already there stay as they are.
    void CreateChannelSliders(const Notify& notify);
    void Show(bool visible);
    // Moves slider `column` to `position` (0 top, 1000 bottom) and redraws it.
    void SetPosition(int column, int position);
    // The slider of a column; nullptr before creation or for a column outside 0..5.
    CMainSliderCtrl* Slider(int column) const;

private:
    QWidget& m_window;
    std::array<CMainSliderCtrl*, kColumnCount> m_sliders{};
};
