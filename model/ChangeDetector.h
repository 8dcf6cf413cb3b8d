// The change detector: after each status or intensity read of slot 0 it compares what the
// unit reports with what the pages last showed, and says what must be redrawn. Which changes
// count depends on the page: the on/off switches, intensities and names show on the main page
// only, the channel status also on the alarms page; the unit status shows on every page.
#pragma once

#include <array>

#include "model/PanelState.h"

struct ColumnChanges {
    bool switchChanged = false;  // redraw the on/off switch
    bool switchOn = false;       // ...in its on look
    bool intensityChanged = false;
    bool nameChanged = false;

    bool operator==(const ColumnChanges&) const = default;
};

struct UnitChanges {
    std::array<ColumnChanges, kColumnCount> columns{};  // by display column
    bool unitStatusChanged = false;                     // the status indicators
    bool alarmTilesChanged = false;                     // the alarms page's tiles

    bool Any() const;
    bool operator==(const UnitChanges&) const = default;
};

// What must be redrawn on the page now shown. Reads slot 0's current and shown records, its
// unit status and the one last shown; changes nothing. An intensity above 1000 is never
// acted on.
UnitChanges DetectChanges(const PanelState& state);

// Takes over into the shown records what the detected changes act on; what the page now
// shown does not show stays as it was, so that it is acted on once it shows.
void MarkShown(PanelState& state, const UnitChanges& changes);
