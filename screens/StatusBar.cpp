/*
 * Draws four lamps with captions along the top edge and describes the same lamps for screen
 * readers. One constant table gives the status bit, pictures, position and texts, and both drawing
 * and description read it, so they agree on place and state. Nothing is kept between calls: the
 * unit status of slot 0 is read afresh. A lamp's state shows only in its picture, so the poll can
 * redraw the lamps without the captions.
 */
#include "screens/StatusBar.h"

#include <QColor>
#include <array>

namespace {

struct StatusIndicator {
    // A mask, not a bit number: it is ANDed with the status word, and any non-zero result means
    // lit.
    uint16_t unitStatusBit;
    SkinPicture dark;
    SkinPicture lit;
    uint16_t x;  // the indicator; its caption starts 40 pixels to the right
    const char* caption;
    const char* spokenName;  // for screen readers
};

constexpr uint16_t kIndicatorWidth = 31;
constexpr uint16_t kIndicatorHeight = 18;
constexpr uint16_t kCaptionOffset = 40;
constexpr uint16_t kCaptionY = 1;
const QColor kCaptionColour(132, 132, 132);

// Left to right, which is also the order the captions are drawn in.
constexpr std::array<StatusIndicator, 4> kIndicators{{
    {.unitStatusBit = UnitStatus::KnobLocked,
     .dark = SkinPicture::KnobLockLampDark,
     .lit = SkinPicture::KnobLockLampLit,
     .x = 20,
     .caption = "QuickKNOB Locked",
     .spokenName = "Knob lock"},
    {.unitStatusBit = UnitStatus::LightGuide,
     .dark = SkinPicture::LightGuideLampDark,
     .lit = SkinPicture::LightGuideLampLit,
     .x = 269,
     .caption = "Light Guide Inserted",
     .spokenName = "Light guide"},
    {.unitStatusBit = UnitStatus::Alarm,
     .dark = SkinPicture::AlarmLampDark,
     .lit = SkinPicture::AlarmLampLit,
     .x = 512,
     .caption = "Alarm",
     .spokenName = "Alarm"},
    {.unitStatusBit = UnitStatus::LedOn,
     .dark = SkinPicture::LedOnLampDark,
     .lit = SkinPicture::LedOnLampLit,
     .x = 755,
     .caption = "LED on",
     .spokenName = "LED on"},
}};

// The indicators are drawn light guide first, then knob lock, alarm and LED on.
constexpr std::array<size_t, 4> kIndicatorDrawingOrder{1, 0, 2, 3};

}  // namespace

void DrawStatusBar(Canvas& canvas, const PanelState& state) {
    DrawStatusIndicators(canvas, state);
    for (const StatusIndicator& indicator : kIndicators) {
        // The sum is an int and is cast back to the coordinate type; the largest is 755 + 40 =
        // 795.
        canvas.DrawSkinText(static_cast<uint16_t>(indicator.x + kCaptionOffset), kCaptionY,
                            QString::fromLatin1(indicator.caption), kCaptionColour,
                            canvas.Font16());
    }
}

void DrawStatusIndicators(Canvas& canvas, const PanelState& state) {
    const uint16_t status = state.m_unitStatus[0];
    // The lamps do not overlap (x 20 to 51, 269 to 300, 512 to 543, 755 to 786), so this order
    // does not change the finished picture.
    for (const size_t index : kIndicatorDrawingOrder) {
        const StatusIndicator& indicator = kIndicators[index];
        const bool lit = (status & indicator.unitStatusBit) != 0;
        canvas.DrawSkinBitmap(lit ? indicator.lit : indicator.dark, indicator.x, 0, kIndicatorWidth,
                              kIndicatorHeight);
    }
}

std::vector<ElementDescription> DescribeStatusIndicators(const PanelState& state) {
    std::vector<ElementDescription> lamps;
    // Table order, left to right, not the drawing order.
    for (const StatusIndicator& indicator : kIndicators) {
        lamps.push_back({.kind = ElementKind::Lamp,
                         .name = QString::fromLatin1(indicator.spokenName),
                         .rect = QRect(indicator.x, 0, kIndicatorWidth, kIndicatorHeight),
                         .checked = (state.m_unitStatus[0] & indicator.unitStatusBit) != 0});
    }
    return lamps;
}
