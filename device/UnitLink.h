// The panel's link to the unit: it owns the bound device library, runs the 50 ms poll that
// connects and reads units into the panel state, and offers the commands the pages give as
// typed functions that take what they send. Nothing outside this folder calls an entry point.
//
// Every page command goes to the unit in slot 0 and is made only while DeviceActive answers
// for it (WhileActive below, the one place that asks); otherwise only the panel state takes the
// new values and the page carries on. The closing calls and the poll's own calls are made
// without that question.
#pragma once

#include <array>
#include <cstdint>

#include "device/DeviceLibrary.h"
#include "device/UnitLinkHost.h"
#include "model/PanelState.h"
#include "model/SettingsStore.h"

// By channel: which channels a switch command acts on.
using ChannelFlags = std::array<bool, kColumnCount>;
using TtlTimeouts = std::array<uint16_t, kColumnCount>;   // minutes, by channel
using TtlSequence = std::array<uint8_t, kColumnCount>;    // trigger order, by channel
using ChannelGroups = std::array<uint8_t, kColumnCount>;  // group 1..4 or 0, by channel

// Whether a trigger table sent is also recorded in the settings.
enum class Recorded { No, InSettings };

// What StoreTriggerData sends and records.
enum class TriggerData { Timeouts = 0, TriggerOrder = 1, Groups = 2 };

class UnitLink {
public:
    UnitLink(PanelState& state, SettingsStore& settings, UnitLinkHost& host);

    // The library bound at start-up; nothing is called before. The device counts start again.
    void Bind(const DeviceLibrary& library);
    bool Bound() const { return m_bound; }

    // ---- The poll ----------------------------------------------------------------------
    // One tick: refresh, watch the device count, connect new units, read status and
    // intensities in turn, count down the start-up phase. A tick never starts inside another.
    void OnTimer();
    bool InTick() const { return m_inTimer; }
    // Reads the unit in slot 0 completely and applies the stored names and intensities.
    void ReadUnit();
    // Compares slot 0 with what was shown and reports what changed, together with what the
    // caller changed that the change detector cannot find (the tables).
    void ApplyChanges(const UnitChanges& alsoChanged = {});

    // The poll's bookkeeping: ticks to the next status read (the intensities are read five
    // ticks after it), ticks left of the start-up phase, and the devices last counted.
    uint16_t PollCountdown() const { return m_pollCountdown; }
    uint16_t StartupCountdown() const { return m_startupCountdown; }
    uint16_t DeviceCount() const { return m_deviceCount; }
    uint16_t PreviousDeviceCount() const { return m_prevDeviceCount; }
    // Places the next status read `ticks` ticks ahead (0: the next tick); for benchmarks.
    void SetPollCountdown(uint16_t ticks) { m_pollCountdown = ticks; }

    // ---- Page commands (unit in slot 0, only while it is active) -------------------------
    bool UnitActive();
    // The channel's intensity in tenths of a percent, sent with the other five
    // (SetIntensityLevel in channel order).
    void SetIntensity(int channel, uint16_t tenths);
    // TurnONLEDs / TurnOFFLEDs for the channels flagged, in one call each.
    void TurnOn(const ChannelFlags& channels);
    void TurnOff(const ChannelFlags& channels);
    // The grouping rows, trigger order and time-outs from the unit into the state.
    void LoadTriggerAndGroupingData();
    // The trigger tables, sent whole; recorded in the settings as StoreTriggerData does, or
    // not at all (a typed value).
    void SetTtlTimeouts(const TtlTimeouts& timeouts, Recorded recorded);
    void SetTtlSequence(const TtlSequence& sequence, Recorded recorded);
    // Each channel's group; the four grouping rows are rebuilt from them and sent.
    void SetGroups(const ChannelGroups& groups);

    // ---- Closing (no DeviceActive question) ----------------------------------------------
    void SendGroupingEnabled(uint8_t enabled);
    void SaveUserSettings();

private:
    template <typename Call>
    bool WhileActive(Call call);
    int32_t Unit() const { return m_state.m_unitIndex[0]; }

    // The poll.
    bool ScanForNewDevices();
    bool ConnectDevice(size_t slot, int32_t device);
    void FreeLostSlots();
    void PollSlots();
    void CountDownStartup();

    // ReadUnit's parts, by what they read.
    template <typename Read>
    bool ReadWithRetries(Read read);
    void ReadSoftwareVersion();
    bool TakeOverGroupingSwitch();
    void ReadChannelRecords();
    void ReadChannelNames();
    void ReadIntensities();

    // SetIntensityLevel with the six intensities of the panel state, in channel order.
    void SendIntensities(int32_t unit);
    // Sends a trigger or grouping table and records the trigger data in the settings.
    void StoreTriggerData(TriggerData kind);
    void SendTtlTimeouts(int32_t unit);
    void SendTtlSequencing(int32_t unit);

    DeviceLibrary m_library;
    PanelState& m_state;
    SettingsStore& m_settings;
    UnitLinkHost& m_host;
    bool m_bound = false;
    bool m_inTimer = false;
    uint16_t m_pollCountdown = 0;
    uint16_t m_startupCountdown = kStartupTicks;
    uint16_t m_prevDeviceCount = 0;
    uint16_t m_deviceCount = 0;
};
