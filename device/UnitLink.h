// The panel's link to the unit: it owns the bound device library, runs the 50 ms poll that
// connects and reads units into the panel state, and offers the operations the pages call as
// typed functions. Nothing outside this folder calls an entry point.
//
// Every page command goes to the unit in slot 0 and is made only while DeviceActive answers
// for it (WhileActive below, the one place that asks); otherwise it is skipped and the page
// carries on. The closing calls and the poll's own calls are made without that question.
#pragma once

#include <cstdint>

#include "device/DeviceLibrary.h"
#include "device/UnitLinkHost.h"
#include "model/PanelState.h"
#include "model/SettingsStore.h"

// What StoreTriggerData sends and records.
enum class TriggerData { Timeouts = 0, TriggerOrder = 1, Groups = 2 };

class UnitLink {
public:
    UnitLink(PanelState& state, SettingsStore& settings, UnitLinkHost& host);

    // The library bound at start-up; nothing is called before.
    void Bind(const DeviceLibrary& library) { m_library = library; }

    // ---- The poll ----------------------------------------------------------------------
    // One tick: refresh, watch the device count, connect new units, read status and
    // intensities in turn, count down the start-up phase. A tick never starts inside another.
    void OnTimer();
    bool InTick() const { return m_inTimer; }
    // Reads the unit in slot 0 completely and applies the stored names and intensities.
    void ReadUnit();
    // Compares slot 0 with what was shown and reports what to redraw.
    void ApplyChanges();

    // ---- Page commands (unit in slot 0, only while it is active) -------------------------
    bool UnitActive();
    // SetIntensityLevel with the six intensities in channel order.
    void SendIntensities();
    // TurnONLEDs / TurnOFFLEDs for one channel.
    void SwitchOn(int channel);
    void SwitchOff(int channel);
    // The grouping rows, trigger order and time-outs from the unit into the state.
    void LoadTriggerAndGroupingData();
    // Sends a trigger or grouping table and records the trigger data in the settings.
    void StoreTriggerData(TriggerData kind);
    // The value boxes' direct sends, recorded nowhere.
    void SendTtlTimeouts();
    void SendTtlSequencing();

    // ---- Closing (no DeviceActive question) ----------------------------------------------
    void SendGroupingEnabled(uint8_t enabled);
    void SaveUserSettings();

private:
    template <typename Call>
    bool WhileActive(Call call);
    int32_t Unit() const { return m_state.m_unitIndex[0]; }

    bool ScanForNewDevices();
    bool ConnectDevice(size_t slot, int32_t device);
    void FreeLostSlots();
    void PollSlots();
    void CountDownStartup();

    DeviceLibrary m_library;
    PanelState& m_state;
    SettingsStore& m_settings;
    UnitLinkHost& m_host;
    bool m_inTimer = false;
};
