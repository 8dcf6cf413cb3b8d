// The change detector: after each status or intensity read of slot 0 it compares what the
// unit reports with what the pages last showed, and says what changed, in the unit's words:
// channel c's status, intensity or name, the unit status. Which page shows what, and so what
// is drawn and taken over as shown, is the page's own business (its ApplyUnitChanges).
#pragma once

#include <array>

#include "model/PanelState.h"

struct ChannelChanges {
    bool status = false;
    bool intensity = false;  // a reading of at most 1000 the pages have not shown
    bool name = false;

    bool operator==(const ChannelChanges&) const = default;
};

struct UnitChanges {
    std::array<ChannelChanges, kColumnCount> channels{};  // by channel
    bool unitStatus = false;
    // The trigger tables (sequence numbers, time-outs) and the grouping (groups and switch) the
    // panel holds. The poll never reads them, so the change detector never finds them: only a
    // change made outside the pages that show them (a script's) reports them.
    bool triggerTables = false;
    bool grouping = false;

    bool Any() const;
    bool AnyChannelStatus() const;
    bool AnyName() const;
    UnitChanges& operator|=(const UnitChanges& other);
    bool operator==(const UnitChanges&) const = default;
};

// What slot 0's current records and unit status hold that the shown ones do not; changes
// nothing. An intensity above 1000 is never a change.
UnitChanges DetectChanges(const PanelState& state);

// A shown intensity that no reading equals: nothing of the channel's intensity is on the page.
inline constexpr uint16_t kIntensityNotShown = 0xFFFF;

// After the read at connect nothing of the unit's intensities has been shown yet: the next
// change detection reports every channel, one at 0 included (its readout "0.0%", its slider at
// the bottom).
void ForgetShownIntensities(PanelState& state);

// What a page takes over as shown once it has drawn it; what it does not show stays as it
// was, so that it is reported again and acted on once a page shows it.
void MarkStatusShown(PanelState& state, int channel);
void MarkIntensityShown(PanelState& state, int channel);
void MarkNameShown(PanelState& state, int channel);
// MarkNameShown for every channel whose name `changes` reports.
void MarkNamesShown(PanelState& state, const UnitChanges& changes);
void MarkUnitStatusShown(PanelState& state);
