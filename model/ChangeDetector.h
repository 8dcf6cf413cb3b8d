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

// A shown intensity that no reading equals: nothing of the channel's intensity is on the page.
inline constexpr uint16_t kIntensityNotShown = 0xFFFF;

// After the read at connect nothing of the unit's intensities has been shown yet: the next
// change detection acts on every column, a channel at 0 included (its readout "0.0%", its
// slider at the bottom).
void ForgetShownIntensities(PanelState& state);

// Takes over into the shown records what the detected changes act on; what the page now
// shown does not show stays as it was, so that it is acted on once it shows.
void MarkShown(PanelState& state, const UnitChanges& changes);
