// The trigger and grouping pages as a screen reader knows them, alike: column by column, each
// header ("470 nm Blue: open column"); in the open column the CLEAR button and each row's value
// (pressed to type it) with its down and up arrows; in a narrow column each row's value as it
// shows; then the instruction lines. A column without an LED shows no values and its values,
// arrows and CLEAR button are unavailable; its header still opens it.
#pragma once

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "model/PanelState.h"
#include "screens/WideColumnFrame.h"
#include "screens/WideColumnLayout.h"
#include "screens/WideColumnText.h"
#include "ui/ElementDescription.h"
#include "ui/HitTable.h"

namespace widecolumns {

// One row of values: what it holds ("TTL time-out"), its value box and arrows in the open
// column, and its text as drawn.
struct DescribedRow {
    const ValueRow& row;
    const char* job;
    uint16_t valueBox;
    uint16_t downArrow;
    uint16_t upArrow;
    ValueText text;
};

struct DescribedColumns {
    uint16_t firstHeader;  // ids firstHeader .. firstHeader + 5
    uint16_t clearButton;
    const char* clearName;
    std::span<const DescribedRow> rows;
};

std::vector<ElementDescription> DescribeColumns(const PanelState& state, HitTable hits,
                                                const DescribedColumns& columns);

std::vector<ElementDescription> DescribeInstructions(std::span<const InstructionLine> lines);

}  // namespace widecolumns
