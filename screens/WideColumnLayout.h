// The geometry the trigger and grouping pages share. Both show the six display columns side by
// side, one of them (the selected column) opened into a wide panel that holds the controls for
// its channel; the other five stay narrow. A narrow column is 89 pixels wide, the panel 359, so
// the columns right of the panel stand 270 pixels further right than they would otherwise.
// Everything inside the panel is given for column 0 selected and moves 89 pixels per column.
#pragma once

#include <array>
#include <cstdint>

#include "ui/HitTable.h"
#include "ui/SkinPicture.h"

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
    return {.left = left, .top = kColumnTop, .right = left + 86, .bottom = 83};
}

// ---- Texts in the columns ------------------------------------------------------------------
// The names stand at y 43 in every column. Values stand in rows; a narrow column's value sits
// over its own small field, the panel's over the value box, and both are cleared by drawing
// that picture again.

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
inline constexpr SkinPicture kNarrowFieldPicture = SkinPicture::NarrowValueWell;
inline constexpr uint16_t kNarrowFieldWidth = 72;
inline constexpr uint16_t kNarrowFieldHeight = 45;
inline constexpr int kNarrowFieldDx = -5;  // from the narrow value's x
inline constexpr SkinPicture kValueBoxPicture = SkinPicture::ValueWell;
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

// The small field under a narrow column's value in `row`.
constexpr PictureRect NarrowField(int column, int selected, const ValueRow& row) {
    return {.x = static_cast<uint16_t>(NarrowValueX(column, selected) + kNarrowFieldDx),
            .y = row.narrowFieldY,
            .width = kNarrowFieldWidth,
            .height = kNarrowFieldHeight};
}

// The trigger page has both rows (time-out, then sequence number); the grouping page only the
// first (the group number).
inline constexpr ValueRow kFirstRow{
    .controlsY = 111, .panelTextY = 121, .panelBoxY = 113, .narrowTextY = 118, .narrowFieldY = 108};
inline constexpr ValueRow kSecondRow{
    .controlsY = 184, .panelTextY = 195, .panelBoxY = 187, .narrowTextY = 191, .narrowFieldY = 181};

// ---- Controls in the panel -------------------------------------------------------------------

// The CLEAR button; only its label's x differs between the pages.
inline constexpr PictureRect kClearButton{.x = 104, .y = 41, .width = 246, .height = 50};
inline constexpr uint16_t kClearLabelY = 55;

inline constexpr int kDownArrowX = 163;
inline constexpr int kUpArrowX = 257;
inline constexpr uint16_t kArrowWidth = 87;
inline constexpr uint16_t kArrowHeight = 49;

// The value box's hit area, left of the arrows.
inline constexpr int kValueBoxHitLeft = 20;
inline constexpr int kValueBoxHitRight = 155;
inline constexpr int kValueBoxHitHeight = 50;

// ---- Hit elements ----------------------------------------------------------------------------
// Each control's pictures stand at the top-left corner of its hit area in their own size.

// The pictures of the columns, with their heights: the panel and a narrow column.
struct ColumnPictures {
    SkinPicture panel;
    uint16_t panelHeight;
    SkinPicture narrow;
    uint16_t narrowHeight;
};

inline constexpr uint16_t kPanelWidth = kNarrowWidth + kPanelExtraWidth;

constexpr PictureRect ColumnPicture(int column, int selected, const ColumnPictures& pictures) {
    return {.x = static_cast<uint16_t>(ColumnLeft(column, selected)),
            .y = kColumnTop,
            .width = column == selected ? kPanelWidth : static_cast<uint16_t>(kNarrowWidth),
            .height = column == selected ? pictures.panelHeight : pictures.narrowHeight};
}

constexpr HitRect HitOf(const PictureRect& picture) {
    return {.left = picture.x,
            .top = picture.y,
            .right = picture.x + picture.width,
            .bottom = picture.y + picture.height};
}

// A header looks the same pressed: its column's picture, drawn again over the whole column.
constexpr HitElement ColumnHeader(int column, int selected, const ColumnPictures& pictures) {
    const SkinPicture picture = column == selected ? pictures.panel : pictures.narrow;
    return {.hit = HeaderRect(column, selected),
            .pressedPicture = picture,
            .normalPicture = picture,
            .picture = ColumnPicture(column, selected, pictures)};
}

// The CLEAR button shows no label while pressed; its label (x given for column 0 selected) is
// written again on release.
constexpr HitElement ClearButton(int selected, const char* label, int labelX) {
    const PictureRect picture{.x = static_cast<uint16_t>(InPanel(kClearButton.x, selected)),
                              .y = kClearButton.y,
                              .width = kClearButton.width,
                              .height = kClearButton.height};
    return {.hit = HitOf(picture),
            .pressedPicture = SkinPicture::ClearButton,
            .normalPicture = SkinPicture::ClearButton,
            .picture = picture,
            .releaseLabel = {.text = label,
                             .x = static_cast<uint16_t>(InPanel(labelX, selected)),
                             .y = kClearLabelY}};
}

enum class ArrowKind { Down, Up };

constexpr HitElement Arrow(ArrowKind kind, const ValueRow& row, int selected) {
    const bool down = kind == ArrowKind::Down;
    const PictureRect picture{
        .x = static_cast<uint16_t>(InPanel(down ? kDownArrowX : kUpArrowX, selected)),
        .y = row.controlsY,
        .width = kArrowWidth,
        .height = kArrowHeight};
    return {.hit = HitOf(picture),
            .pressedPicture = down ? SkinPicture::StepDownPressed : SkinPicture::StepUpPressed,
            .normalPicture = down ? SkinPicture::StepDown : SkinPicture::StepUp,
            .picture = picture};
}

// Pressed and released alike, the empty box covers the value.
constexpr PictureRect ValueBoxPicture(const ValueRow& row, int selected) {
    return {.x = static_cast<uint16_t>(InPanel(kValueBoxX, selected)),
            .y = row.panelBoxY,
            .width = kValueBoxWidth,
            .height = kValueBoxHeight};
}

constexpr HitElement ValueBox(const ValueRow& row, int selected) {
    return {.hit = {.left = InPanel(kValueBoxHitLeft, selected),
                    .top = row.controlsY,
                    .right = InPanel(kValueBoxHitRight, selected),
                    .bottom = row.controlsY + kValueBoxHitHeight},
            .pressedPicture = kValueBoxPicture,
            .normalPicture = kValueBoxPicture,
            .picture = ValueBoxPicture(row, selected)};
}

}  // namespace widecolumns
