/*
 * Passes changes made in the panel on to the settings store and, for trigger and grouping data, to
 * the unit in slot 0. IntensityChanged redraws one column and stores its intensity.
 * StoreTriggerData sends the table its kind names and stores the values kept with it; groups are
 * sent but not stored.
 */
#include <algorithm>

#include "app/NB800ControlPanelDlg.h"

namespace {

enum TriggerDataKind { kTimeouts = 0, kTriggerOrder = 1, kGroups = 2 };

}  // namespace

void CNB800ControlPanelDlg::IntensityChanged(int keepSlider, int column) {
    const ChannelRecord& record = Channel(ChannelAt(column));
    // A nonzero keepSlider leaves the slider where it is. Otherwise an intensity of 750 puts it at
    // 250.
    if (keepSlider == 0) {
        // The sliders run upside down: position 0 is the top, 100 %.
        SetSliderPosition(column, kHighestIntensity - record.intensity);
    }
    RedrawChannelIntensity(column);
    // An unavailable channel stores nothing.
    if ((record.status & ChannelStatus::Available) == 0) {
        return;
    }
    m_settings.WriteIntensity(record.wavelength, record.intensity);
}

void CNB800ControlPanelDlg::StoreTriggerData(int kind) {
    const int32_t unit = m_unitIndex[0];
    // With the unit inactive nothing is stored either, so the file does not record data that was
    // not sent.
    if (m_library.DeviceActive(unit) == 0) {
        return;
    }
    switch (kind) {
        case kTimeouts:
            m_library.SetTTLTimeout(unit, m_ttlTimeout.data(), kColumnCount);
            for (const ChannelRecord& record : m_channels[0]) {
                m_settings.WriteTriggerOn(record.wavelength, record.triggerOn);
            }
            break;
        case kTriggerOrder:
            m_library.SetTTLSequencing(unit, m_ttlSequence.data(), kColumnCount);
            for (int channel = 0; channel < kColumnCount; ++channel) {
                m_settings.WriteTriggerDelay(channel, m_ttlSequence[static_cast<size_t>(channel)]);
            }
            break;
        case kGroups: {
            // The member lists are rebuilt from m_channelGroup, and without the clearing a channel
            // would stay in a group it has left. Entries are the channel plus one, because 0 marks
            // a free entry: groups {1, 0, 1, 2, 0, 0} give group 1 the entries 1, 3 and group 2
            // the entry 4.
            for (auto& members : m_groupMembers) {
                members.fill(0);
            }
            for (size_t channel = 0; channel < kColumnCount; ++channel) {
                const uint8_t group = m_channelGroup[channel];
                if (group < 1 || group > kGroupCount) {
                    continue;  // in no group
                }
                auto& members = m_groupMembers[group - 1u];
                // Six channels and six entries per group: a free entry is always there.
                *std::find(members.begin(), members.end(), 0) = static_cast<uint8_t>(channel + 1);
            }
            for (int group = 1; group <= kGroupCount; ++group) {
                m_library.SetGrouping(unit, group,
                                      m_groupMembers[static_cast<size_t>(group - 1)].data(), 4);
            }
            break;
        }
        default:
            break;
    }
}
