// The status bar along the top edge of every page: four indicators driven by the low byte of
// the unit status, each with its caption.
#pragma once

#include "model/PanelState.h"
#include "ui/Canvas.h"

// The indicators and their captions.
void DrawStatusBar(Canvas& canvas, const PanelState& state);
// The indicators only, as the poll redraws them.
void DrawStatusIndicators(Canvas& canvas, const PanelState& state);
