/*
 * Connects units and keeps the panel state current from a repeating tick, leaving everything
 * visible to the host. OnTimer compares the device count with the last one accepted, scans or
 * frees slots accordingly, then polls the slots and counts down the start-up phase. Results go
 * into the shared PanelState, and ApplyChanges reports differences through UnitChanged. Bind has
 * to come before the first tick. The host's Ended is asked again between steps, because a pause or
 * a message may have closed the panel meanwhile.
 */
#include "device/UnitLink.h"

#include <algorithm>
#include <cstring>

#include "device/LibraryCalls.h"

using librarycalls::ReadSixFields;
using librarycalls::ReadStatus;
using librarycalls::Succeeded;

namespace {

constexpr int32_t kScannedDevices = 50;
constexpr int kConnectRetries = 600;
constexpr int kConnectRetryPause = 100;
constexpr int kPatientRetries = 5;
constexpr int kSlowConnectPause = 5000;
constexpr int kIdentityAttempts = 10;
constexpr uint16_t kIntensityReadMark = 5;

UserMessage DeviceNotFound() {
    return {QStringLiteral("NIMBO/NB800 Device Not Found, please connect and power on and "
                           "restart Control Panel."),
            QStringLiteral("LUXA1 Not Found!")};
}

}  // namespace

UnitLink::UnitLink(PanelState& state, SettingsStore& settings, UnitLinkHost& host)
    : m_state(state), m_settings(settings), m_host(host) {}

void UnitLink::Bind(const DeviceLibrary& library) {
    m_library = library;
    m_bound = true;
    // With both counts at zero, the first tick that finds a device sees a rise and scans, even if
    // devices were counted before.
    m_prevDeviceCount = 0;
    m_deviceCount = 0;
}

// ---- The poll ---------------------------------------------------------------------------------

void UnitLink::OnTimer() {
    // The host may let events through while it pauses inside a tick; a timer call arriving then
    // returns here and leaves the running tick undisturbed.
    if (m_inTimer || m_host.Ended()) {
        return;
    }
    m_inTimer = true;

    m_library.UpdateData();
    m_deviceCount = static_cast<uint16_t>(m_library.GetNumDevicesConnected());
    if (m_deviceCount != m_prevDeviceCount) {
        bool success = true;
        if (m_deviceCount > m_prevDeviceCount) {
            success = ScanForNewDevices();
        } else {
            FreeLostSlots();
            // Losing another slot leaves the panel running. Slot 0 is the unit the pages work
            // with, so without it the host stops the timer and closes.
            if (m_state.m_unitIndex[0] == kFreeSlot) {
                m_host.CloseWithMessage(DeviceNotFound(), true);
            }
        }
        // After a failed connection the old count stays, so the next tick sees the same rise and
        // scans again.
        if (success && !m_host.Ended()) {
            m_prevDeviceCount = m_deviceCount;
        }
    }
    if (!m_host.Ended()) {
        PollSlots();
    }
    if (!m_host.Ended()) {
        CountDownStartup();
    }

    m_inTimer = false;
}

bool UnitLink::ScanForNewDevices() {
    for (int32_t device = 0; device < kScannedDevices; ++device) {
        if (!Succeeded(m_library.DeviceActive(device))) {
            continue;
        }
        // A device that already has a slot is placed again: the library numbers devices, the
        // panel does not tell them apart.
        auto& slots = m_state.m_unitIndex;
        const auto freeSlot = std::find(slots.begin(), slots.end(), kFreeSlot);
        if (freeSlot == slots.end()) {
            continue;
        }
        const auto slot = static_cast<size_t>(freeSlot - slots.begin());
        // Stored before ReadUnit, which finds its device through slot 0. It is undone if the
        // connection fails, so that the next scan can use the slot.
        slots[slot] = static_cast<uint16_t>(device);
        if (!ConnectDevice(slot, device)) {
            slots[slot] = kFreeSlot;
            return false;
        }
        ReadUnit();
        if (m_host.Ended()) {
            return true;
        }
        m_pollCountdown = kPollReload;
        m_startupCountdown = 1;  // the start-up phase ends on this tick
    }
    return true;
}

bool UnitLink::ConnectDevice(size_t slot, int32_t device) {
    // A connection that never succeeds is no error of its own: the identity reads decide.
    int retries = 0;
    if (!Succeeded(m_library.Connect(device))) {
        // The last retry only pauses: no Connect follows it.
        while (retries < kConnectRetries) {
            ++retries;
            m_library.UpdateData();
            m_host.Pause(kConnectRetryPause);
            if (retries < kConnectRetries && Succeeded(m_library.Connect(device))) {
                break;
            }
        }
    }
    // Counts retries rather than success: five or fewer go straight to the identity reads, six or
    // more wait five seconds first, even if no Connect succeeded.
    if (retries > kPatientRetries) {
        m_host.Pause(kSlowConnectPause);
    }

    bool success = true;
    auto readIdentity = [&](auto read) {
        for (int attempt = 0; attempt < kIdentityAttempts; ++attempt) {
            if (attempt > 0) {
                m_library.UpdateData();
            }
            if (Succeeded(read())) {
                return;
            }
        }
        // Reached only after ten failed tries. Either identity read can fail the connection, but
        // both are made.
        success = false;
    };
    readIdentity(
        [&] { return m_library.GetUnitSerialNumber(device, &m_state.m_unitSerial[slot]); });
    readIdentity([&] { return m_library.GetSerialIdentifier(device, &m_state.m_unitIdent[slot]); });
    return success;
}

void UnitLink::FreeLostSlots() {
    for (uint16_t& device : m_state.m_unitIndex) {
        if (!Succeeded(m_library.DeviceActive(device))) {
            device = kFreeSlot;
        }
    }
}

void UnitLink::PollSlots() {
    // One countdown for all slots, counted once a tick: every attached unit has its status read
    // on the same tick and its intensities five ticks later, however many are attached.
    const uint16_t due = m_pollCountdown;
    bool anyActive = false;
    for (size_t slot = 0; slot < kUnitSlotCount && !m_host.Ended(); ++slot) {
        const int32_t device = m_state.m_unitIndex[slot];
        if (!Succeeded(m_library.DeviceActive(device))) {
            continue;
        }
        anyActive = true;
        ChannelSet& channels = m_state.m_channels[slot];
        if (due == 0) {
            ReadStatus(m_library, device, channels, m_state.m_unitStatus[slot]);
            ApplyChanges();
        } else if (due == kIntensityReadMark) {
            ReadSixFields(m_library.GetIntensityLevel, device, channels, &ChannelRecord::intensity);
            ApplyChanges();
        }
    }
    if (anyActive) {
        // Every slot was judged by the same value, so the countdown moves once here: 5 becomes 4,
        // and 0 restarts at kPollReload - 1 without wrapping. A tick with no active unit leaves it
        // as it is, so a due read stays due.
        m_pollCountdown = static_cast<uint16_t>((due == 0 ? kPollReload : due) - 1);
    }
}

void UnitLink::CountDownStartup() {
    if (m_startupCountdown == 0) {
        return;
    }
    --m_startupCountdown;
    if (m_startupCountdown != 0) {
        return;
    }
    // Start-up ends before slot 0 is checked, so the main window is restored by the time a missing
    // unit is reported. Polling is not stopped for this message, unlike when a unit is lost.
    m_host.StartupEnded();
    if (!Succeeded(m_library.DeviceActive(Unit()))) {
        m_host.CloseWithMessage(DeviceNotFound(), false);
    }
}

void UnitLink::ApplyChanges(const UnitChanges& alsoChanged) {
    UnitChanges changes = DetectChanges(m_state);
    // The caller's changes are merged in before the test, so a changed table is reported even when
    // the comparison finds nothing. Taking the values over as shown is left to the page behind the
    // host.
    changes |= alsoChanged;
    if (changes.Any()) {
        m_host.UnitChanged(changes);
    }
}
