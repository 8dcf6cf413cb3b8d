#include "model/ChangeDetector.h"

#include <algorithm>

#include "model/ChannelName.h"
#include "model/PageNumber.h"

bool UnitChanges::Any() const {
    return unitStatusChanged || alarmTilesChanged ||
           std::any_of(columns.begin(), columns.end(),
                       [](const ColumnChanges& column) { return column != ColumnChanges{}; });
}

UnitChanges DetectChanges(const PanelState& state) {
    const PageKind page = PageNumber::KindOf(state.m_page);
    UnitChanges changes;
    for (int channel = 0; channel < kColumnCount; ++channel) {
        const ChannelRecord& now = state.m_channels[0][static_cast<size_t>(channel)];
        const ChannelRecord& seen = state.m_channelsShown[0][static_cast<size_t>(channel)];
        ColumnChanges& column = changes.columns[static_cast<size_t>(state.ColumnOf(channel))];

        if (now.status != seen.status) {
            if (page == PageKind::Main) {
                column.switchChanged = true;
                column.switchOn = (now.status & ChannelStatus::LedOn) != 0;
            } else if (page == PageKind::Alarms) {
                changes.alarmTilesChanged = true;
            }
        }
        if (page != PageKind::Main) {
            continue;
        }
        column.intensityChanged =
            now.intensity != seen.intensity && now.intensity <= kHighestIntensity;
        column.nameChanged = ChannelNameFit(ChannelNameText(now)) != ChannelNameText(seen);
    }
    if (state.m_unitStatus[0] != state.m_unitStatusShown[0]) {
        changes.unitStatusChanged = true;
        changes.alarmTilesChanged |= page == PageKind::Alarms;
    }
    return changes;
}

void ForgetShownIntensities(PanelState& state) {
    for (ChannelRecord& shown : state.m_channelsShown[0]) {
        shown.intensity = kIntensityNotShown;
    }
}

void MarkShown(PanelState& state, const UnitChanges& changes) {
    const PageKind page = PageNumber::KindOf(state.m_page);
    for (int channel = 0; channel < kColumnCount; ++channel) {
        const ChannelRecord& now = state.m_channels[0][static_cast<size_t>(channel)];
        ChannelRecord& seen = state.m_channelsShown[0][static_cast<size_t>(channel)];
        const ColumnChanges& column = changes.columns[static_cast<size_t>(state.ColumnOf(channel))];
        if (page == PageKind::Main || page == PageKind::Alarms) {
            seen.status = now.status;
        }
        if (column.intensityChanged) {
            seen.intensity = now.intensity;
        }
        if (column.nameChanged) {
            SetChannelName(seen, ChannelNameText(now));
        }
    }
    if (changes.unitStatusChanged) {
        state.m_unitStatusShown[0] = state.m_unitStatus[0];
    }
}
