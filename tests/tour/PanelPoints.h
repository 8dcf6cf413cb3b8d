// Where the tour clicks on the panel window: the middle of each element's hit rectangle, in
// the window's own pixels.
#pragma once

#include <QPoint>

namespace tour::points {

// ---- The main page: six columns of 156 pixels from x = 3 --------------------------------------
constexpr int ColumnLeft(int column) {
    return 3 + 156 * column;
}
constexpr QPoint NameField(int column) {
    return {ColumnLeft(column) + 78, 55};
}
constexpr QPoint IntensityField(int column) {
    return {ColumnLeft(column) + 46, 114};
}
constexpr QPoint UpArrow(int column) {
    return {ColumnLeft(column) + 46, 178};
}
constexpr QPoint OnOffSwitch(int column) {
    return {ColumnLeft(column) + 78, 313};
}
constexpr QPoint kExit{90, 385};
constexpr QPoint kGrouping{392, 384};
constexpr QPoint kTrigger{553, 384};
constexpr QPoint kMaintenance{714, 384};
constexpr QPoint kAlarms{875, 384};
// An empty stretch of the bottom bar, for the window menu.
constexpr QPoint kEmptyBar{247, 385};

// ---- The trigger and grouping pages, column k open --------------------------------------------
constexpr QPoint kReturn{188, 384};
// GROUPING on a trigger page, TTL/Trigger on a grouping page.
constexpr QPoint kOtherWideFamily{553, 384};
// The header of column j: columns right of the open one stand 270 pixels further right.
constexpr QPoint Header(int open, int column) {
    return {(column <= open ? 46 : 316) + 89 * column, 54};
}
constexpr QPoint FirstRowValue(int open) {  // TTL time-out, or the group number
    return {87 + 89 * open, 136};
}
constexpr QPoint FirstRowUp(int open) {
    return {300 + 89 * open, 135};
}
constexpr QPoint SequenceValue(int open) {
    return {87 + 89 * open, 209};
}
constexpr QPoint SequenceDown(int open) {
    return {206 + 89 * open, 208};
}
constexpr QPoint kGroupingSwitch{880, 131};

// ---- The refusal popup ------------------------------------------------------------------------
constexpr QPoint kPopupOk{202, 166};

}  // namespace tour::points
