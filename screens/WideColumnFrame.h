// What the trigger and grouping pages draw alike over the page background, from their hit
// tables: the six column headers, the CLEAR button with its label, the arrows, the four bottom
// buttons with their labels, and the instruction lines in the 16-pixel font.
#pragma once

#include <QColor>
#include <cstdint>
#include <span>

#include "screens/BottomBar.h"
#include "ui/Canvas.h"
#include "ui/HitTable.h"

namespace widecolumns {

inline const QColor kInstructionColour(187, 193, 196);

struct InstructionLine {
    uint16_t x;
    uint16_t y;
    const char16_t* text;
};

struct FrameParts {
    uint16_t firstHeader;  // ids firstHeader .. firstHeader + 5
    uint16_t clearButton;
    std::span<const uint16_t> arrows;
    std::span<const bottombar::BarButton> bar;
    std::span<const InstructionLine> instructions;
};

void DrawWideColumnFrame(Canvas& canvas, const HitTable& hits, const FrameParts& parts);

}  // namespace widecolumns
