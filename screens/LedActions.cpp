/*
 * Decides whether a channel may be switched by hand, and pairs each change of intensity or name
 * with its entry in the settings. Settings are keyed by the channel's wavelength, not by its
 * number or column.
 */
#include "screens/LedActions.h"

#include <algorithm>

#include "model/ChannelName.h"

SwitchRefusal LedActions::RefusalToSwitch(int channel) const {
    const ChannelRecord& record = m_state.Channel(channel);
    // Asked first, so a triggered channel that also has an alarm is refused without the alarm
    // being named.
    if (record.triggerFlag == 1) {
        return SwitchRefusal::UnderTriggerControl;
    }
    if ((record.status & ChannelStatus::Available) == 0) {
        return SwitchRefusal::NotAvailable;
    }
    if ((record.status & ChannelStatus::AnyAlarm) != 0) {
        return SwitchRefusal::AlarmActive;
    }
    if ((m_state.m_unitStatus[0] & UnitStatus::LightGuide) == 0) {
        return SwitchRefusal::LightGuideNotInserted;
    }
    return SwitchRefusal::None;
}

void LedActions::Switch(const ChannelFlags& on, const ChannelFlags& off) {
    const auto any = [](const ChannelFlags& flags) {
        return std::find(flags.begin(), flags.end(), true) != flags.end();
    };
    if (any(on)) {
        m_unit.TurnOn(on);
    }
    if (any(off)) {
        m_unit.TurnOff(off);
    }
}

void LedActions::SetIntensity(int channel, uint16_t tenths) {
    m_unit.SetIntensity(channel, tenths);
    // StoreIntensity reads the record, not `tenths`, so it has to follow the unit call.
    StoreIntensity(channel);
}

void LedActions::StoreIntensity(int channel) {
    const ChannelRecord& record = m_state.Channel(channel);
    if ((record.status & ChannelStatus::Available) != 0) {
        m_settings.WriteIntensity(record.wavelength, record.intensity);
    }
}

void LedActions::Rename(int channel, const QString& name) {
    ChannelRecord& record = m_state.Channel(channel);
    SetChannelName(record, name);
    // The name is read back from the record, so the settings get the shortened text.
    m_settings.WriteName(record.wavelength, ChannelNameText(record));
}
