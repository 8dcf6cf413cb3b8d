// What the main page's controls do to an LED apart from drawing: the rule the on/off switch
// keeps, and what switching, an intensity and a name send to the unit and store in the
// settings. The main page carries out its clicks through it and draws the outcome; the
// scripting interface carries out its requests through it and answers.
#pragma once

#include <QString>
#include <cstdint>

#include "device/UnitLink.h"
#include "model/PanelState.h"
#include "model/SettingsStore.h"

// Why the switch of a channel does not switch it, in the order the switch asks.
enum class SwitchRefusal {
    None,
    UnderTriggerControl,    // trigger flag 1: the unit switches it from its TTL input
    NotAvailable,           // status bit 0x20 clear
    AlarmActive,            // any alarm bit of the channel
    LightGuideNotInserted,  // the unit's light guide bit clear
};

class LedActions {
public:
    LedActions(PanelState& state, UnitLink& unit, SettingsStore& settings)
        : m_state(state), m_unit(unit), m_settings(settings) {}

    SwitchRefusal RefusalToSwitch(int channel) const;
    // One TurnONLEDs for the channels flagged in `on`, then one TurnOFFLEDs for those flagged
    // in `off`; no call for a list that flags none. The switches show the new states once the
    // poll reads them.
    void Switch(const ChannelFlags& on, const ChannelFlags& off);

    // The intensity (tenths of a percent) sent with the other five, and stored.
    void SetIntensity(int channel, uint16_t tenths);
    // The channel's intensity in the settings, by its wavelength; an unavailable channel
    // stores nothing.
    void StoreIntensity(int channel);

    // The record takes the first 8 characters of `name` (Latin-1), and the settings the name.
    void Rename(int channel, const QString& name);

private:
    PanelState& m_state;
    UnitLink& m_unit;
    SettingsStore& m_settings;
};
