// The texts the trigger and grouping pages write into their columns: each available channel's
// name, and its values row by row. A channel whose status lacks the available bit shows neither;
// its column, header and controls are there all the same.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "model/PanelState.h"
#include "screens/WideColumnLayout.h"
#include "ui/Canvas.h"

namespace widecolumns {

// A channel's value text in one row, in the panel (`inPanel`) or in a narrow column.
using ValueText = std::function<QString(uint8_t channel, bool inPanel)>;

enum class NarrowFields { Kept, Cleared };

// The names of the available channels, columns 0 to 5.
void DrawColumnNames(Canvas& canvas, const PanelState& state, int selected);

// One row's values of the available channels, columns 0 to 5; a narrow column's field is drawn
// afresh under its value when `fields` says so.
void DrawColumnValues(Canvas& canvas, const PanelState& state, int selected, const ValueRow& row,
                      const ValueText& text, NarrowFields fields);

// The panel's value box of one row, empty.
void ClearPanelValue(Canvas& canvas, int selected, const ValueRow& row);

}  // namespace widecolumns
