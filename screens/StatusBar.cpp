#include "screens/StatusBar.h"

#include <QColor>
#include <array>

namespace {

struct StatusIndicator {
    uint16_t unitStatusBit;
    uint16_t darkPicture;
    uint16_t litPicture;
    uint16_t x;  // the indicator; its caption starts 40 pixels to the right
    const char* caption;
};

constexpr uint16_t kIndicatorWidth = 31;
constexpr uint16_t kIndicatorHeight = 18;
constexpr uint16_t kCaptionOffset = 40;
constexpr uint16_t kCaptionY = 1;
const QColor kCaptionColour(132, 132, 132);

// Left to right, which is also the order the captions are drawn in.
constexpr std::array<StatusIndicator, 4> kIndicators{{
    {UnitStatus::KnobLocked, 140, 141, 20, "QuickKNOB Locked"},
    {UnitStatus::LightGuide, 136, 137, 269, "Light Guide Inserted"},
    {UnitStatus::Alarm, 134, 135, 512, "Alarm"},
    {UnitStatus::LedOn, 138, 139, 755, "LED on"},
}};

// The indicators are drawn light guide first, then knob lock, alarm and LED on.
constexpr std::array<size_t, 4> kIndicatorDrawingOrder{1, 0, 2, 3};

}  // namespace

void DrawStatusBar(Canvas& canvas, const PanelState& state) {
    DrawStatusIndicators(canvas, state);
    for (const StatusIndicator& indicator : kIndicators) {
        canvas.DrawSkinText(static_cast<uint16_t>(indicator.x + kCaptionOffset), kCaptionY,
                            QString::fromLatin1(indicator.caption), kCaptionColour,
                            canvas.Font16());
    }
}

void DrawStatusIndicators(Canvas& canvas, const PanelState& state) {
    const uint16_t status = state.m_unitStatus[0];
    for (const size_t index : kIndicatorDrawingOrder) {
        const StatusIndicator& indicator = kIndicators[index];
        const bool lit = (status & indicator.unitStatusBit) != 0;
        canvas.DrawSkinBitmap(lit ? indicator.litPicture : indicator.darkPicture, indicator.x, 0,
                              kIndicatorWidth, kIndicatorHeight);
    }
}
