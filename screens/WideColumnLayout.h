// The geometry the trigger and grouping pages share. Both show the six display columns side by
// side, one of them (the selected column) opened into a wide panel that holds the controls for
// its channel; the other five stay narrow. A narrow column is 89 pixels wide, the panel 359, so
// the columns right of the panel stand 270 pixels further right than they would otherwise.
// Everything inside the panel is given for column 0 selected and moves 89 pixels per column.
#pragma once

#include <array>
#include <cstdint>

#include "ui/HitTable.h"

namespace widecolumns {

inline constexpr int kFirstColumnLeft = 3;
inline constexpr int kNarrowWidth = 89;
inline constexpr int kPanelExtraWidth = 270;
inline constexpr uint16_t kColumnTop = 25;

constexpr int ColumnLeft(int column, int selected) {
    return kFirstColumnLeft + kNarrowWidth * column + (column > selected ? kPanelExtraWidth : 0);
}

// An x of the panel's contents, given for column 0 selected, for the panel of `selected`.
constexpr int InPanel(int x, int selected) {
    return x + kNarrowWidth * selected;
}

// A column's header, the part of it that selects it: the top 86 x 58 pixels.
constexpr HitRect HeaderRect(int column, int selected) {
    const int left = ColumnLeft(column, selected);
    return {left, kColumnTop, left + 86, 83};
}

// ---- Texts in the columns ------------------------------------------------------------------
// The names stand at y 43 in every column. Values stand in rows; a narrow column's value sits
// over its own small field (picture 284), the panel's over the value box (picture 200), and
// both are cleared by drawing that picture again.

inline constexpr uint16_t kNameY = 43;

constexpr int NameX(int column, int selected) {
    constexpr std::array<int, 6> kLeftOfPanel{10, 97, 188, 277, 366, 455};
    return column > selected ? 280 + kNarrowWidth * column
                             : kLeftOfPanel[static_cast<size_t>(column)];
}

// The value x of a narrow column (never the selected one).
constexpr int NarrowValueX(int column, int selected) {
    constexpr std::array<int, 5> kLeftOfPanel{16, 103, 194, 283, 372};
    return column > selected ? 286 + kNarrowWidth * column
                             : kLeftOfPanel[static_cast<size_t>(column)];
}

inline constexpr int kPanelValueX = 30;  // in the panel
inline constexpr uint16_t kNarrowFieldPicture = 284;
inline constexpr uint16_t kNarrowFieldWidth = 72;
inline constexpr uint16_t kNarrowFieldHeight = 45;
inline constexpr int kNarrowFieldDx = -5;  // from the narrow value's x
inline constexpr uint16_t kValueBoxPicture = 200;
inline constexpr int kValueBoxX = 23;  // in the panel
inline constexpr uint16_t kValueBoxWidth = 132;
inline constexpr uint16_t kValueBoxHeight = 46;

// One row of values: where its text stands in the panel and in a narrow column, and where the
// pictures that clear them go. The row's arrows and value box stand at `controlsY`.
struct ValueRow {
    uint16_t controlsY;
    uint16_t panelTextY;
    uint16_t panelBoxY;
    uint16_t narrowTextY;
    uint16_t narrowFieldY;
};

// The trigger page has both rows (time-out, then sequence number); the grouping page only the
// first (the group number).
inline constexpr ValueRow kFirstRow{111, 121, 113, 118, 108};
inline constexpr ValueRow kSecondRow{184, 195, 187, 191, 181};

// ---- Controls in the panel -------------------------------------------------------------------

// The CLEAR button; only its label's x differs between the pages.
inline constexpr PictureRect kClearButton{104, 41, 246, 50};
inline constexpr uint16_t kClearButtonPicture = 278;
inline constexpr uint16_t kClearLabelY = 55;

inline constexpr int kDownArrowX = 163;
inline constexpr int kUpArrowX = 257;
inline constexpr uint16_t kArrowWidth = 87;
inline constexpr uint16_t kArrowHeight = 49;
inline constexpr uint16_t kDownArrowPicture = 182;
inline constexpr uint16_t kDownArrowPressed = 183;
inline constexpr uint16_t kUpArrowPicture = 184;
inline constexpr uint16_t kUpArrowPressed = 185;

// The value box's hit area, left of the arrows.
inline constexpr int kValueBoxHitLeft = 20;
inline constexpr int kValueBoxHitRight = 155;
inline constexpr int kValueBoxHitHeight = 50;

// ---- The bottom bar --------------------------------------------------------------------------
// RETURN TO MAIN SCREEN, then three buttons: the other page kind, MAINTENANCE and ALARMS.

inline constexpr HitRect kReturnHit{17, 359, 359, 410};
inline constexpr PictureRect kReturnPicture{17, 359, 342, 51};
inline constexpr uint16_t kReturnNormal = 202;
inline constexpr uint16_t kReturnPressed = 170;
inline constexpr ButtonLabel kReturnLabel{"RETURN TO MAIN SCREEN", 95, 374};

inline constexpr uint16_t kBarButtonNormal = 132;
inline constexpr uint16_t kBarButtonPressed = 133;
inline constexpr std::array<int, 3> kBarButtonX{482, 643, 804};
inline constexpr uint16_t kBarButtonY = 359;
inline constexpr uint16_t kBarButtonWidth = 142;
inline constexpr uint16_t kBarButtonHeight = 51;
inline constexpr ButtonLabel kMaintenanceLabel{"MAINTENANCE", 658, 374};
inline constexpr ButtonLabel kAlarmsLabel{"ALARMS", 845, 374};
inline constexpr uint16_t kOtherPageLabelX = 510;  // GROUPING or TTL/Trigger

constexpr PictureRect BarButtonPicture(size_t button) {
    return {static_cast<uint16_t>(kBarButtonX[button]), kBarButtonY, kBarButtonWidth,
            kBarButtonHeight};
}

// ---- Hit elements ----------------------------------------------------------------------------
// Each control's pictures stand at the top-left corner of its hit area in their own size.

// The pictures of the columns: the panel and a narrow column.
struct ColumnPictures {
    uint16_t panel;
    uint16_t panelHeight;
    uint16_t narrow;
    uint16_t narrowHeight;
};

inline constexpr uint16_t kPanelWidth = kNarrowWidth + kPanelExtraWidth;

constexpr PictureRect ColumnPicture(int column, int selected, const ColumnPictures& pictures) {
    return {static_cast<uint16_t>(ColumnLeft(column, selected)), kColumnTop,
            column == selected ? kPanelWidth : static_cast<uint16_t>(kNarrowWidth),
            column == selected ? pictures.panelHeight : pictures.narrowHeight};
}

constexpr HitRect HitOf(const PictureRect& picture) {
    return {picture.x, picture.y, picture.x + picture.width, picture.y + picture.height};
}

constexpr HitElement Element(const HitRect& hit, uint16_t pressed, uint16_t normal,
                             const PictureRect& picture) {
    HitElement element;
    element.hit = hit;
    element.pressedPicture = pressed;
    element.normalPicture = normal;
    element.picture = picture;
    return element;
}

constexpr HitElement ReturnButton() {
    HitElement element = Element(kReturnHit, kReturnPressed, kReturnNormal, kReturnPicture);
    element.pressLabel = kReturnLabel;
    return element;
}

constexpr HitElement BarButton(size_t button, ButtonLabel pressLabel = {}) {
    const PictureRect picture = BarButtonPicture(button);
    HitElement element = Element(HitOf(picture), kBarButtonPressed, kBarButtonNormal, picture);
    element.pressLabel = pressLabel;
    return element;
}

// A header looks the same pressed: its column's picture, drawn again over the whole column.
constexpr HitElement ColumnHeader(int column, int selected, const ColumnPictures& pictures) {
    const uint16_t picture = column == selected ? pictures.panel : pictures.narrow;
    return Element(HeaderRect(column, selected), picture, picture,
                   ColumnPicture(column, selected, pictures));
}

// The CLEAR button shows no label while pressed; its label (x given for column 0 selected) is
// written again on release.
constexpr HitElement ClearButton(int selected, const char* label, int labelX) {
    const PictureRect picture{static_cast<uint16_t>(InPanel(kClearButton.x, selected)),
                              kClearButton.y, kClearButton.width, kClearButton.height};
    HitElement element = Element(HitOf(picture), kClearButtonPicture, kClearButtonPicture, picture);
    element.releaseLabel = {label, static_cast<uint16_t>(InPanel(labelX, selected)), kClearLabelY};
    return element;
}

enum class ArrowKind { Down, Up };

constexpr HitElement Arrow(ArrowKind kind, const ValueRow& row, int selected) {
    const bool down = kind == ArrowKind::Down;
    const PictureRect picture{
        static_cast<uint16_t>(InPanel(down ? kDownArrowX : kUpArrowX, selected)), row.controlsY,
        kArrowWidth, kArrowHeight};
    return Element(HitOf(picture), down ? kDownArrowPressed : kUpArrowPressed,
                   down ? kDownArrowPicture : kUpArrowPicture, picture);
}

// Pressed and released alike, the empty box covers the value.
constexpr PictureRect ValueBoxPicture(const ValueRow& row, int selected) {
    return {static_cast<uint16_t>(InPanel(kValueBoxX, selected)), row.panelBoxY, kValueBoxWidth,
            kValueBoxHeight};
}

constexpr HitElement ValueBox(const ValueRow& row, int selected) {
    const HitRect hit{InPanel(kValueBoxHitLeft, selected), row.controlsY,
                      InPanel(kValueBoxHitRight, selected), row.controlsY + kValueBoxHitHeight};
    return Element(hit, kValueBoxPicture, kValueBoxPicture, ValueBoxPicture(row, selected));
}

}  // namespace widecolumns
