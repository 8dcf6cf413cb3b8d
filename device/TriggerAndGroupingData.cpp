/*
 * Loads the four grouping rows, trigger order and time-outs of the active unit in slot 0, and
 * derives each channel's group from the rows.
 */
#include "app/NB800ControlPanelDlg.h"

void CNB800ControlPanelDlg::LoadTriggerAndGroupingData() {
    const int32_t unit = m_unitIndex[0];
    if (m_library.DeviceActive(unit) == 0) {
        return;
    }
    for (int group = 1; group <= kGroupCount; ++group) {
        m_library.GetGrouping(unit, group, m_groupMembers[static_cast<size_t>(group - 1)].data(),
                              kColumnCount);
    }
    m_channelGroup.fill(0);
    for (size_t row = 0; row < kGroupCount; ++row) {
        for (const uint8_t channelNumber : m_groupMembers[row]) {
            if (channelNumber == 0) {
                break;
            }
            if (channelNumber > kColumnCount) {
                continue;  // not a channel of this unit
            }
            // Channel numbers and groups count from 1: a 3 in row 1 sets entry 2 to group 2. A
            // channel listed in two rows ends up in the later one.
            m_channelGroup[channelNumber - 1u] = static_cast<uint8_t>(row + 1);
        }
    }
    m_library.GetTTLSequencing(unit, m_ttlSequence.data(), kColumnCount);
    m_library.GetTTLTimeout(unit, m_ttlTimeout.data(), kColumnCount);
}
