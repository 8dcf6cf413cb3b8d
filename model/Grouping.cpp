/*
 * Derives either form of the grouping from the other inside one PanelState, overwriting the target
 * completely, so the form edited last must be the source.
 */
#include "model/Grouping.h"

#include <algorithm>

void ChannelGroupsFromMembers(PanelState& state) {
    state.m_channelGroup.fill(0);
    for (size_t row = 0; row < kGroupCount; ++row) {
        for (const uint8_t channelNumber : state.m_groupMembers[row]) {
            if (channelNumber == 0) {
                break;
            }
            if (channelNumber > kColumnCount) {
                continue;
            }
            // Rows are walked upwards, so a channel listed in two rows ends in the later one.
            state.m_channelGroup[channelNumber - 1u] = static_cast<uint8_t>(row + 1);
        }
    }
}

void GroupMembersFromChannelGroups(PanelState& state) {
    for (auto& members : state.m_groupMembers) {
        members.fill(0);
    }
    for (size_t channel = 0; channel < kColumnCount; ++channel) {
        const uint8_t group = state.m_channelGroup[channel];
        // Checked before the subtraction below, where group 0 would wrap to a huge index.
        if (group < 1 || group > kGroupCount) {
            continue;
        }
        auto& members = state.m_groupMembers[group - 1u];
        // Six channels and six entries per group: a free entry is always there.
        *std::find(members.begin(), members.end(), 0) = static_cast<uint8_t>(channel + 1);
    }
}
