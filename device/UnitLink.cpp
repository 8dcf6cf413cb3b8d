#include "device/UnitLink.h"

#include <algorithm>
#include <cstring>

#include "model/ChannelName.h"
#include "model/Grouping.h"

namespace {

constexpr int32_t kScannedDevices = 50;
constexpr int kConnectRetries = 600;
constexpr int kConnectRetryPause = 100;
constexpr int kPatientRetries = 5;
constexpr int kSlowConnectPause = 5000;
constexpr int kIdentityAttempts = 10;
constexpr int kReadAttempts = 20;
constexpr int kReadPause = 50;
constexpr uint16_t kIntensityReadMark = 5;
constexpr int kGroupRowSent = 4;  // SetGrouping's length, as the library's contract has it

UserMessage DeviceNotFound() {
    return {QStringLiteral("NIMBO/NB800 Device Not Found, please connect and power on and "
                           "restart Control Panel."),
            QStringLiteral("LUXA1 Not Found!")};
}

bool Succeeded(int32_t result) {
    return result != 0;
}

// The six-channel reads take the address of one field of each channel's record, in channel
// order; the status read also takes the unit status.
int32_t ReadSixFields(nb800::fn::GetLEDHours* read, int32_t device, ChannelSet& channels,
                      uint16_t ChannelRecord::*member) {
    return read(device, &(channels[0].*member), &(channels[1].*member), &(channels[2].*member),
                &(channels[3].*member), &(channels[4].*member), &(channels[5].*member));
}

int32_t ReadStatus(const DeviceLibrary& library, int32_t device, ChannelSet& channels,
                   uint16_t& unitStatus) {
    return library.GetUnitStatus(device, &channels[0].status, &channels[1].status,
                                 &channels[2].status, &channels[3].status, &channels[4].status,
                                 &channels[5].status, &unitStatus);
}

// The six intensities in channel order; a value above 1000 (one the unit reported) goes out
// as 1000: the panel never sends more.
int32_t SetSixIntensities(const DeviceLibrary& library, int32_t device,
                          const ChannelSet& channels) {
    auto at = [&](size_t channel) {
        return std::min(channels[channel].intensity, kHighestIntensity);
    };
    return library.SetIntensityLevel(device, at(0), at(1), at(2), at(3), at(4), at(5));
}

}  // namespace

UnitLink::UnitLink(PanelState& state, SettingsStore& settings, UnitLinkHost& host)
    : m_state(state), m_settings(settings), m_host(host) {}

template <typename Call>
bool UnitLink::WhileActive(Call call) {
    const int32_t unit = Unit();
    if (!Succeeded(m_library.DeviceActive(unit))) {
        return false;
    }
    call(unit);
    return true;
}

// ---- The poll ---------------------------------------------------------------------------------

void UnitLink::OnTimer() {
    if (m_inTimer || m_host.Ended()) {
        return;
    }
    m_inTimer = true;

    m_library.UpdateData();
    m_state.m_deviceCount = static_cast<uint16_t>(m_library.GetNumDevicesConnected());
    if (m_state.m_deviceCount != m_state.m_prevDeviceCount) {
        bool success = true;
        if (m_state.m_deviceCount > m_state.m_prevDeviceCount) {
            success = ScanForNewDevices();
        } else {
            FreeLostSlots();
            if (m_state.m_unitIndex[0] == kFreeSlot) {
                m_host.CloseWithMessage(DeviceNotFound(), true);
            }
        }
        if (success && !m_host.Ended()) {
            m_state.m_prevDeviceCount = m_state.m_deviceCount;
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
        slots[slot] = static_cast<uint16_t>(device);
        if (!ConnectDevice(slot, device)) {
            slots[slot] = kFreeSlot;
            return false;
        }
        ReadUnit();
        if (m_host.Ended()) {
            return true;
        }
        m_state.m_pollCountdown = kPollReload;
        m_state.m_startupCountdown = 1;  // the start-up phase ends on this tick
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
        success = false;
    };
    readIdentity(
        [&] { return m_library.GetUnitSerialNumber(device, &m_state.m_unitSerial[slot]); });
    readIdentity([&] { return m_library.GetSerialIdentifier(device, &m_state.m_unitIdent[slot]); });
    return success;
}

void UnitLink::ReadUnit() {
    const int32_t unit = Unit();
    ChannelSet& channels = m_state.m_channels[0];
    auto readWithRetries = [&](auto read) {
        for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
            m_library.UpdateData();
            m_host.Pause(kReadPause);
            if (Succeeded(read())) {
                return true;
            }
        }
        return false;
    };
    auto readSix = [&](nb800::fn::GetLEDHours* read, uint16_t ChannelRecord::*member) {
        return readWithRetries([&] { return ReadSixFields(read, unit, channels, member); });
    };

    std::array<uint16_t, 3>& version = m_state.m_softwareVersion[0];
    readWithRetries(
        [&] { return m_library.GetSoftwareVersion(unit, &version[0], &version[1], &version[2]); });

    readWithRetries([&] { return m_library.GetGroupingEnabled(unit, &m_state.m_groupingEnabled); });
    if (m_state.m_groupingEnabled != 0) {
        // The unit runs without grouping while the panel is open; closing sends it back.
        readWithRetries([&] { return m_library.SetGroupingEnabled(unit, 0); });
        uint8_t stillGrouped = 0;
        const bool read =
            readWithRetries([&] { return m_library.GetGroupingEnabled(unit, &stillGrouped); });
        if (!read || stillGrouped != 0) {
            m_host.CloseWithMessage(
                {QStringLiteral("Unabled to Clear Grouping! Exiting Application!"),
                 QStringLiteral("Error")},
                false);
            return;
        }
    }

    readSix(m_library.GetLEDHours, &ChannelRecord::hours);
    readSix(m_library.GetLEDWaveLength, &ChannelRecord::wavelength);
    readSix(m_library.GetLEDType, &ChannelRecord::ledType);
    readWithRetries([&] { return ReadStatus(m_library, unit, channels, m_state.m_unitStatus[0]); });
    // Percent to tenths of a percent. Values already converted are not converted twice when
    // the read fails; a minimum above 100 % is held at 100 %.
    if (readSix(m_library.GetMinIntPercentage, &ChannelRecord::minIntensity)) {
        for (ChannelRecord& record : channels) {
            record.minIntensity =
                static_cast<uint16_t>(std::min<int>(record.minIntensity * 10, kHighestIntensity));
        }
    }

    m_state.ComputeDisplayOrder();

    std::array<QString, kColumnCount> storedNames;
    for (size_t channel = 0; channel < kColumnCount; ++channel) {
        storedNames[channel] = m_settings.ReadName(channels[channel].wavelength);
    }
    const bool allNamesStored = std::none_of(storedNames.begin(), storedNames.end(),
                                             [](const QString& name) { return name.isEmpty(); });
    if (allNamesStored) {
        for (size_t channel = 0; channel < kColumnCount; ++channel) {
            SetChannelName(channels[channel], storedNames[channel]);
        }
    } else {
        char libraryNames[kColumnCount][nb800::kLedNameBufferSize] = {};
        const bool read = readWithRetries([&] {
            return m_library.GetLEDName(unit, libraryNames[0], libraryNames[1], libraryNames[2],
                                        libraryNames[3], libraryNames[4], libraryNames[5]);
        });
        for (size_t channel = 0; channel < kColumnCount; ++channel) {
            if (!storedNames[channel].isEmpty()) {
                SetChannelName(channels[channel], storedNames[channel]);
            } else if (read) {
                // A buffer filled to the end without a terminator is read up to its end.
                const char* name = libraryNames[channel];
                SetChannelName(channels[channel],
                               QString::fromLatin1(name, static_cast<qsizetype>(strnlen(
                                                             name, nb800::kLedNameBufferSize))));
            }
        }
    }

    ReadSixFields(m_library.GetIntensityLevel, unit, channels, &ChannelRecord::intensity);
    for (ChannelRecord& record : channels) {
        if (const std::optional<uint16_t> stored = m_settings.ReadIntensity(record.wavelength)) {
            record.intensity = *stored;
        }
    }
    SetSixIntensities(m_library, unit, channels);
    ForgetShownIntensities(m_state);

    LoadTriggerAndGroupingData();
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
    const uint16_t due = m_state.m_pollCountdown;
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
        m_state.m_pollCountdown = static_cast<uint16_t>((due == 0 ? kPollReload : due) - 1);
    }
}

void UnitLink::CountDownStartup() {
    if (m_state.m_startupCountdown == 0) {
        return;
    }
    --m_state.m_startupCountdown;
    if (m_state.m_startupCountdown != 0) {
        return;
    }
    m_host.StartupEnded();
    if (!Succeeded(m_library.DeviceActive(Unit()))) {
        m_host.CloseWithMessage(DeviceNotFound(), false);
    }
}

void UnitLink::ApplyChanges() {
    const UnitChanges changes = DetectChanges(m_state);
    if (changes.Any()) {
        m_host.UnitChanged(changes);
    }
}

// ---- Page commands ----------------------------------------------------------------------------

bool UnitLink::UnitActive() {
    return Succeeded(m_library.DeviceActive(Unit()));
}

void UnitLink::SendIntensities() {
    WhileActive([&](int32_t unit) { SetSixIntensities(m_library, unit, m_state.m_channels[0]); });
}

void UnitLink::SwitchOn(int channel) {
    WhileActive([&](int32_t unit) {
        std::array<uint8_t, kColumnCount> flags{};
        flags[static_cast<size_t>(channel)] = 1;
        m_library.TurnONLEDs(unit, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]);
    });
}

void UnitLink::SwitchOff(int channel) {
    WhileActive([&](int32_t unit) {
        std::array<uint8_t, kColumnCount> flags{};
        flags.fill(1);
        flags[static_cast<size_t>(channel)] = 0;
        m_library.TurnOFFLEDs(unit, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]);
    });
}

void UnitLink::LoadTriggerAndGroupingData() {
    WhileActive([&](int32_t unit) {
        for (int group = 1; group <= kGroupCount; ++group) {
            m_library.GetGrouping(unit, group,
                                  m_state.m_groupMembers[static_cast<size_t>(group - 1)].data(),
                                  kColumnCount);
        }
        ChannelGroupsFromMembers(m_state);
        m_library.GetTTLSequencing(unit, m_state.m_ttlSequence.data(), kColumnCount);
        m_library.GetTTLTimeout(unit, m_state.m_ttlTimeout.data(), kColumnCount);
    });
}

void UnitLink::StoreTriggerData(TriggerData kind) {
    WhileActive([&](int32_t unit) {
        switch (kind) {
            case TriggerData::Timeouts:
                m_library.SetTTLTimeout(unit, m_state.m_ttlTimeout.data(), kColumnCount);
                for (const ChannelRecord& record : m_state.m_channels[0]) {
                    m_settings.WriteTriggerOn(record.wavelength, record.triggerOn);
                }
                break;
            case TriggerData::TriggerOrder:
                m_library.SetTTLSequencing(unit, m_state.m_ttlSequence.data(), kColumnCount);
                for (int channel = 0; channel < kColumnCount; ++channel) {
                    m_settings.WriteTriggerDelay(
                        channel, m_state.m_ttlSequence[static_cast<size_t>(channel)]);
                }
                break;
            case TriggerData::Groups:
                GroupMembersFromChannelGroups(m_state);
                for (int group = 1; group <= kGroupCount; ++group) {
                    m_library.SetGrouping(
                        unit, group, m_state.m_groupMembers[static_cast<size_t>(group - 1)].data(),
                        kGroupRowSent);
                }
                break;
        }
    });
}

void UnitLink::SendTtlTimeouts() {
    WhileActive([&](int32_t unit) {
        m_library.SetTTLTimeout(unit, m_state.m_ttlTimeout.data(), kColumnCount);
    });
}

void UnitLink::SendTtlSequencing() {
    WhileActive([&](int32_t unit) {
        m_library.SetTTLSequencing(unit, m_state.m_ttlSequence.data(), kColumnCount);
    });
}

// ---- Closing ------------------------------------------------------------------------------------

void UnitLink::SendGroupingEnabled(uint8_t enabled) {
    m_library.SetGroupingEnabled(Unit(), enabled);
}

void UnitLink::SaveUserSettings() {
    m_library.SaveUserSettings(Unit());
}
