// Where to click on the trigger and grouping pages, from their layouts: the selected column k
// is a 359-pixel panel at x 3 + 89k, the narrow columns left of it stand at 3 + 89j and those
// right of it 270 pixels further right; the panel's controls move 89 pixels per column.
#pragma once

#include <QPoint>
#include <cstdint>

#include "tests/app/MainPageHarness.h"

namespace widepages {

inline int ColumnLeft(int column, int selected) {
    return column <= selected ? 3 + 89 * column : 273 + 89 * column;
}

// Inside the header (the column's top 86 x 58 pixels).
inline QPoint HeaderPoint(int column, int selected) {
    return {ColumnLeft(column, selected) + 43, 54};
}

// The panel's controls. The grouping page has the first row only (the group number).
enum class Control { Clear, FirstDown, FirstUp, FirstBox, SecondDown, SecondUp, SecondBox };

inline QPoint PanelPoint(Control control, int selected) {
    const int dx = 89 * selected;
    switch (control) {
        case Control::Clear:
            return {227 + dx, 66};
        case Control::FirstDown:
            return {206 + dx, 135};
        case Control::FirstUp:
            return {300 + dx, 135};
        case Control::FirstBox:
            return {87 + dx, 136};
        case Control::SecondDown:
            return {206 + dx, 208};
        case Control::SecondUp:
            return {300 + dx, 208};
        case Control::SecondBox:
            return {87 + dx, 209};
    }
    return {};
}

inline const QPoint kReturnPoint{188, 384};
inline const QPoint kOtherPagePoint{553, 384};  // GROUPING or TTL/Trigger
inline const QPoint kMaintenancePoint{714, 384};
inline const QPoint kAlarmsPoint{875, 384};
inline const QPoint kGroupingSwitchPoint{880, 131};

// Shows `shown` as a page button would.
inline void Show(mainpage::MainPageHarness& page, PageId shown) {
    page.panel->State().m_page = shown;
    page.panel->Dispatcher().RedrawPage();
}

}  // namespace widepages
