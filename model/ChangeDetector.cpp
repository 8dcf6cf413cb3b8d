/*
 * Slot 0's state is held twice, as last read and as last shown, and a change is a difference
 * between the two. DetectChanges only reads both; the Mark functions then copy single fields from
 * the first to the second, which ends the report for that field. ForgetShownIntensities does the
 * opposite, making the shown intensities differ from valid readings.
 */
#include "model/ChangeDetector.h"

#include <algorithm>

#include "model/ChannelName.h"

namespace {

const ChannelRecord& Now(const PanelState& state, int channel) {
    return state.m_channels[0][static_cast<size_t>(channel)];
}

ChannelRecord& Shown(PanelState& state, int channel) {
    return state.m_channelsShown[0][static_cast<size_t>(channel)];
}

}  // namespace

bool UnitChanges::Any() const {
    return unitStatus || triggerTables || grouping ||
           std::any_of(channels.begin(), channels.end(),
                       [](const ChannelChanges& channel) { return channel != ChannelChanges{}; });
}

bool UnitChanges::AnyChannelStatus() const {
    return std::any_of(channels.begin(), channels.end(),
                       [](const ChannelChanges& channel) { return channel.status; });
}

bool UnitChanges::AnyName() const {
    return std::any_of(channels.begin(), channels.end(),
                       [](const ChannelChanges& channel) { return channel.name; });
}

// Flags are only ever set, so a merge keeps what either side reports. They are listed by hand: a
// new flag left out here would be lost in merging.
UnitChanges& UnitChanges::operator|=(const UnitChanges& other) {
    for (size_t channel = 0; channel < channels.size(); ++channel) {
        channels[channel].status |= other.channels[channel].status;
        channels[channel].intensity |= other.channels[channel].intensity;
        channels[channel].name |= other.channels[channel].name;
    }
    unitStatus |= other.unitStatus;
    triggerTables |= other.triggerTables;
    grouping |= other.grouping;
    return *this;
}

UnitChanges DetectChanges(const PanelState& state) {
    UnitChanges changes;
    for (int channel = 0; channel < kColumnCount; ++channel) {
        const ChannelRecord& now = Now(state, channel);
        const ChannelRecord& seen = state.m_channelsShown[0][static_cast<size_t>(channel)];
        ChannelChanges& change = changes.channels[static_cast<size_t>(channel)];
        change.status = now.status != seen.status;
        // A reading of 1200 is no change whatever was shown; a 0 against kIntensityNotShown is
        // one.
        change.intensity = now.intensity != seen.intensity && now.intensity <= kHighestIntensity;
        // The shown name was fitted when stored, so the current one is fitted before comparing.
        // Otherwise a 12-character name would differ from its 8 shown characters at every
        // detection.
        change.name = ChannelNameFit(ChannelNameText(now)) != ChannelNameText(seen);
    }
    changes.unitStatus = state.m_unitStatus[0] != state.m_unitStatusShown[0];
    return changes;
}

void ForgetShownIntensities(PanelState& state) {
    for (ChannelRecord& shown : state.m_channelsShown[0]) {
        shown.intensity = kIntensityNotShown;
    }
}

void MarkStatusShown(PanelState& state, int channel) {
    Shown(state, channel).status = Now(state, channel).status;
}

// Takes the reading held now, not the one detected: if a read turned 500 into 600 after the
// drawing, 600 would count as shown.
void MarkIntensityShown(PanelState& state, int channel) {
    Shown(state, channel).intensity = Now(state, channel).intensity;
}

void MarkNameShown(PanelState& state, int channel) {
    SetChannelName(Shown(state, channel), ChannelNameText(Now(state, channel)));
}

void MarkNamesShown(PanelState& state, const UnitChanges& changes) {
    for (int channel = 0; channel < kColumnCount; ++channel) {
        if (changes.channels[static_cast<size_t>(channel)].name) {
            MarkNameShown(state, channel);
        }
    }
}

void MarkUnitStatusShown(PanelState& state) {
    state.m_unitStatusShown[0] = state.m_unitStatus[0];
}
