// The status bar along the top edge of every page: four indicators driven by the low byte of
// the unit status, each with its caption, drawn and described for screen readers.
#pragma once

#include <vector>

#include "model/PanelState.h"
#include "ui/Canvas.h"
#include "ui/ElementDescription.h"

// The indicators and their captions.
void DrawStatusBar(Canvas& canvas, const PanelState& state);
// The indicators only, as the poll redraws them.
void DrawStatusIndicators(Canvas& canvas, const PanelState& state);
// The indicators as a screen reader knows them, left to right: lamps, each lit or not.
std::vector<ElementDescription> DescribeStatusIndicators(const PanelState& state);
