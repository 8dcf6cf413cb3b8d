/*
 * Turns the channels' status words and the unit's status word into eight lamp states. One overload
 * gathers the words from the panel state and hands them to the other, which holds the whole rule
 * and needs no panel.
 */
#include "screens/AlarmTiles.h"

#include <algorithm>

namespace {

// Only the low byte of a channel's status holds alarms.
bool AnyChannelHas(const std::array<uint16_t, kColumnCount>& channelStatus, uint16_t bit) {
    return std::any_of(channelStatus.begin(), channelStatus.end(),
                       [bit](uint16_t status) { return (status & 0xFF & bit) != 0; });
}

}  // namespace

LitAlarmTiles AlarmTilesLit(const std::array<uint16_t, kColumnCount>& channelStatus,
                            uint16_t unitStatus) {
    // The entries are positional, so their order must match the tiles of the alarms page. The
    // light guide tile is inverted: it lights while its bit is clear, so a unit status of 0 lights
    // it.
    return {
        AnyChannelHas(channelStatus, ChannelStatus::OverTemperature),
        AnyChannelHas(channelStatus, ChannelStatus::AdcError),  // shown as "Min Temp Exceeded"
        AnyChannelHas(channelStatus, ChannelStatus::CurrentAlarm),
        (unitStatus & UnitStatus::LightGuide) == 0,
        false,
        false,
        AnyChannelHas(channelStatus, ChannelStatus::NvmError) ||
            (unitStatus & UnitStatus::NvmFailure) != 0,
        (unitStatus & UnitStatus::Performance) != 0,
    };
}

LitAlarmTiles AlarmTilesLit(const PanelState& state) {
    std::array<uint16_t, kColumnCount> channelStatus{};
    for (int channel = 0; channel < kColumnCount; ++channel) {
        channelStatus[static_cast<size_t>(channel)] = state.Channel(channel).status;
    }
    return AlarmTilesLit(channelStatus, state.m_unitStatus[0]);
}
