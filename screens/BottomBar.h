// The buttons along the bottom of the pages, each defined once: its place, its pictures and
// its label. The main page shows EXIT, GROUPING, TTL/Trigger, MAINTENANCE and ALARMS; the
// trigger and grouping pages RETURN TO MAIN SCREEN, the other of the two, MAINTENANCE and
// ALARMS; the alarms and maintenance pages RETURN TO MAIN SCREEN alone.
#pragma once

#include <cstdint>

#include "ui/Canvas.h"
#include "ui/ElementDescription.h"
#include "ui/HitTable.h"
#include "ui/SkinPicture.h"

namespace bottombar {

struct BarButton {
    PictureRect at;
    SkinPicture normal = SkinPicture::None;
    SkinPicture pressed = SkinPicture::None;
    ButtonLabel label;
};

inline constexpr uint16_t kLabelY = 374;

// The small buttons all stand in one row at the same size.
constexpr BarButton SmallButton(uint16_t x, ButtonLabel label) {
    return {.at = {.x = x, .y = 359, .width = 142, .height = 51},
            .normal = SkinPicture::Button,
            .pressed = SkinPicture::ButtonPressed,
            .label = label};
}

inline constexpr BarButton kExit{.at = {.x = 7, .y = 353, .width = 166, .height = 64},
                                 .normal = SkinPicture::Exit,
                                 .pressed = SkinPicture::Exit,
                                 .label = {.text = "EXIT", .x = 95, .y = kLabelY}};
inline constexpr BarButton kReturnToMain{
    .at = {.x = 17, .y = 359, .width = 342, .height = 51},
    .normal = SkinPicture::WideButton,
    .pressed = SkinPicture::WideButtonPressed,
    .label = {.text = "RETURN TO MAIN SCREEN", .x = 95, .y = kLabelY}};

// The main page's GROUPING, left of TTL/Trigger.
inline constexpr BarButton kGroupingBesideExit =
    SmallButton(321, {.text = "GROUPING", .x = 354, .y = kLabelY});
// The trigger page's GROUPING, where the main page has TTL/Trigger.
inline constexpr BarButton kGroupingBesideReturn =
    SmallButton(482, {.text = "GROUPING", .x = 510, .y = kLabelY});
inline constexpr BarButton kTtlTrigger =
    SmallButton(482, {.text = "TTL/Trigger", .x = 510, .y = kLabelY});
inline constexpr BarButton kMaintenance =
    SmallButton(643, {.text = "MAINTENANCE", .x = 658, .y = kLabelY});
inline constexpr BarButton kAlarms = SmallButton(804, {.text = "ALARMS", .x = 845, .y = kLabelY});

// Whether the click protocol writes the label again over the pressed picture; each page
// decides for its own buttons.
enum class PressedLabel { Drawn, Hidden };

// The button's hit element: hit where its picture stands.
constexpr HitElement Element(const BarButton& button, PressedLabel pressedLabel) {
    return {.hit = {.left = button.at.x,
                    .top = button.at.y,
                    .right = button.at.x + button.at.width,
                    .bottom = button.at.y + button.at.height},
            .pressedPicture = button.pressed,
            .normalPicture = button.normal,
            .picture = button.at,
            .pressLabel = pressedLabel == PressedLabel::Drawn ? button.label : ButtonLabel{}};
}

// The button in its normal look, with its label.
void Draw(Canvas& canvas, const BarButton& button);

// The button as a screen reader knows it: a push button named by its label, pressed as hit id
// `hit` of its page.
ElementDescription Describe(const BarButton& button, uint16_t hit);

}  // namespace bottombar
