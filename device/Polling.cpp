/*
 * Runs the panel's device poll. Each timer tick refreshes the library and compares the device
 * count with the last one accepted: a higher count starts a scan that connects active devices to
 * free slots and reads the unit in slot 0 in full, a lower one frees the slots of lost devices.
 * The slots are then polled by a countdown, and ApplyChanges draws what differs from the copy last
 * shown. Connecting and reading wait in Pause, which can run an event loop inside a tick, so
 * m_inTimer bars nested ticks and m_ended is tested again between steps.
 */
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "app/NB800ControlPanelDlg.h"
#include "screens/ChannelName.h"

namespace {

constexpr int32_t kScannedDevices = 50;
// Connect is called once before the retry loop and up to 599 times inside it. A device that never
// connects asks for 600 pauses of 100 ms plus the slow-connect pause, 65 seconds in all, before
// its identity is read.
constexpr int kConnectRetries = 600;
constexpr int kConnectRetryPause = 100;
constexpr int kPatientRetries = 5;
constexpr int kSlowConnectPause = 5000;
constexpr int kIdentityAttempts = 10;
// A read that keeps failing costs 20 pauses of 50 ms, one second, before readWithRetries gives up.
constexpr int kReadAttempts = 20;
constexpr int kReadPause = 50;
// Compared with m_pollCountdown: intensities are read as it passes 5 and the status at 0, so one
// slot's turn never does both.
constexpr uint16_t kIntensityReadMark = 5;

const char* const kNotFoundText =
    "NIMBO/NB800 Device Not Found, please connect and power on and restart Control Panel.";
const char* const kNotFoundCaption = "LUXA1 Not Found!";

// The library answers nonzero for success; DeviceActive's yes or no is read the same way.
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

}  // namespace

void CNB800ControlPanelDlg::OnTimer() {
    // Pause can run an event loop while a tick is still connecting or reading, and the timer may
    // fire in it. That inner call has to leave here, or it would start a second scan over
    // half-filled slots.
    if (m_inTimer || m_ended) {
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
            // Only the loss of slot 0 closes the panel, since ReadUnit and ApplyChanges work on
            // that slot alone. The timer is stopped first so that no tick follows while the
            // message is up.
            if (m_unitIndex[0] == kFreeSlot) {
                m_pollTimer.stop();
                ShowDeviceNotFound();
                RequestClose();
            }
        }
        // The new count is accepted only after a scan without a failed connection. If the count
        // goes from 0 to 1 and ConnectDevice fails, the previous count stays 0, so the next tick
        // sees the same rise and scans again.
        if (success && !m_ended) {
            m_prevDeviceCount = m_deviceCount;
        }
    }
    if (!m_ended) {
        PollSlots();
    }
    if (!m_ended) {
        CountDownStartup();
    }

    m_inTimer = false;
    // A close left pending during the tick is carried out here, after m_inTimer is cleared. The
    // flag is reset first so that one request is acted on once.
    if (m_closePending && !m_ended) {
        m_closePending = false;
        RequestClose();
    }
}

void CNB800ControlPanelDlg::Pause(int milliseconds) {
    m_pausing = true;
    // A pause supplied by the environment replaces the event loop entirely; then no timer events
    // are handled here while waiting.
    if (m_environment.pause) {
        m_environment.pause(milliseconds);
    } else {
        // The window keeps painting; clicks and keys wait until the poll is done with the unit.
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    m_pausing = false;
}

bool CNB800ControlPanelDlg::ScanForNewDevices() {
    for (int32_t device = 0; device < kScannedDevices; ++device) {
        if (!Succeeded(m_library.DeviceActive(device))) {
            continue;
        }
        // A device that already has a slot is placed again: the library numbers devices, the
        // panel does not tell them apart.
        const auto freeSlot = std::find(m_unitIndex.begin(), m_unitIndex.end(), kFreeSlot);
        if (freeSlot == m_unitIndex.end()) {
            continue;
        }
        const auto slot = static_cast<size_t>(freeSlot - m_unitIndex.begin());
        // The number is stored before the unit is read because ReadUnit takes its device from
        // m_unitIndex[0], not from a parameter. A failed connection gives the slot back, which
        // lets the repeated scan find it free.
        m_unitIndex[slot] = static_cast<uint16_t>(device);
        if (!ConnectDevice(slot, device)) {
            m_unitIndex[slot] = kFreeSlot;
            return false;
        }
        ReadUnit();
        if (m_ended) {
            return true;
        }
        m_pollCountdown = kPollReload;
        m_startupCountdown = 1;  // the start-up phase ends on this tick
    }
    return true;
}

bool CNB800ControlPanelDlg::ConnectDevice(size_t slot, int32_t device) {
    // A connection that never succeeds is no error of its own: the identity reads decide.
    int retries = 0;
    if (!Succeeded(m_library.Connect(device))) {
        // The last retry only pauses: no Connect follows it.
        while (retries < kConnectRetries) {
            ++retries;
            m_library.UpdateData();
            Pause(kConnectRetryPause);
            if (retries < kConnectRetries && Succeeded(m_library.Connect(device))) {
                break;
            }
        }
    }
    // The longer wait depends on the number of retries, not on success: a device that connects on
    // the third retry goes straight on, one that needs six or more gets another five seconds
    // before its first identity read.
    if (retries > kPatientRetries) {
        Pause(kSlowConnectPause);
    }

    bool success = true;
    // Tries a read up to ten times, refreshing the library before each try but the first. One read
    // that fails throughout makes the whole connection fail, yet the other identity read is still
    // made.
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
    readIdentity([&] { return m_library.GetUnitSerialNumber(device, &m_unitSerial[slot]); });
    readIdentity([&] { return m_library.GetSerialIdentifier(device, &m_unitIdent[slot]); });
    return success;
}

// The order matters: grouping is cleared before anything else is taken over, and the wavelengths
// must be in the records before names and intensities, because the settings are looked up by
// wavelength. Apart from the grouping check, a read that fails after its retries does not stop the
// sequence.
void CNB800ControlPanelDlg::ReadUnit() {
    const int32_t unit = m_unitIndex[0];
    ChannelSet& channels = m_channels[0];
    auto readWithRetries = [&](auto read) {
        for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
            m_library.UpdateData();
            Pause(kReadPause);
            if (Succeeded(read())) {
                return true;
            }
        }
        return false;
    };
    // The six-channel getters share one signature, so the type of GetLEDHours serves for all of
    // them and the member pointer picks the field to fill.
    auto readSix = [&](nb800::fn::GetLEDHours* read, uint16_t ChannelRecord::*member) {
        return readWithRetries([&] { return ReadSixFields(read, unit, channels, member); });
    };

    std::array<uint16_t, 3>& version = m_softwareVersion[0];
    readWithRetries(
        [&] { return m_library.GetSoftwareVersion(unit, &version[0], &version[1], &version[2]); });

    readWithRetries([&] { return m_library.GetGroupingEnabled(unit, &m_groupingEnabled); });
    if (m_groupingEnabled != 0) {
        // The unit runs without grouping while the panel is open; closing sends it back.
        readWithRetries([&] { return m_library.SetGroupingEnabled(unit, 0); });
        // The check reads into its own variable so that m_groupingEnabled keeps the setting found
        // at connect, which closing needs. A check that cannot be read counts as still grouped.
        uint8_t stillGrouped = 0;
        const bool read =
            readWithRetries([&] { return m_library.GetGroupingEnabled(unit, &stillGrouped); });
        if (!read || stillGrouped != 0) {
            ShowMessage(QStringLiteral("Unabled to Clear Grouping! Exiting Application!"),
                        QStringLiteral("Error"));
            RequestClose();
            return;
        }
    }

    readSix(m_library.GetLEDHours, &ChannelRecord::hours);
    readSix(m_library.GetLEDWaveLength, &ChannelRecord::wavelength);
    readSix(m_library.GetLEDType, &ChannelRecord::ledType);
    readWithRetries([&] { return ReadStatus(m_library, unit, channels, m_unitStatus[0]); });
    // Percent to tenths of a percent. Values already converted are not converted twice when
    // the read fails; a minimum above 100 % is held at 100 %.
    if (readSix(m_library.GetMinIntPercentage, &ChannelRecord::minIntensity)) {
        // 15 becomes 150, and 120 becomes 1200 and is cut to the limit. The product is an int, so
        // a reading of 7000 gives 70000 and is cut as well; in 16 bits it would wrap to 4464
        // before the comparison.
        for (ChannelRecord& record : channels) {
            record.minIntensity =
                static_cast<uint16_t>(std::min<int>(record.minIntensity * 10, kHighestIntensity));
        }
    }

    ComputeDisplayOrder();

    std::array<QString, kColumnCount> storedNames;
    for (size_t channel = 0; channel < kColumnCount; ++channel) {
        storedNames[channel] = m_settings.ReadName(channels[channel].wavelength);
    }
    const bool allNamesStored = std::none_of(storedNames.begin(), storedNames.end(),
                                             [](const QString& name) { return name.isEmpty(); });
    // With a stored name for every channel the unit is not asked at all, which saves the retried
    // GetLEDName read. One missing name is enough to ask for all six, but stored names still win,
    // and a channel with neither keeps the name it had.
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
        // The test is whether a value is stored, not whether it is nonzero, so a stored intensity
        // of 0 replaces the unit's own.
        if (const std::optional<uint16_t> stored = m_settings.ReadIntensity(record.wavelength)) {
            record.intensity = *stored;
        }
    }
    // All six go out in one call, so channels without a stored value are sent back what was just
    // read from the unit.
    m_library.SetIntensityLevel(unit, channels[0].intensity, channels[1].intensity,
                                channels[2].intensity, channels[3].intensity, channels[4].intensity,
                                channels[5].intensity);

    LoadTriggerAndGroupingData();
}

// Slots that are already free are asked about too and simply stay free when DeviceActive answers
// zero.
void CNB800ControlPanelDlg::FreeLostSlots() {
    for (uint16_t& device : m_unitIndex) {
        if (!Succeeded(m_library.DeviceActive(device))) {
            device = kFreeSlot;
        }
    }
}

void CNB800ControlPanelDlg::PollSlots() {
    for (size_t slot = 0; slot < kUnitSlotCount && !m_ended; ++slot) {
        const int32_t device = m_unitIndex[slot];
        if (!Succeeded(m_library.DeviceActive(device))) {
            continue;
        }
        ChannelSet& channels = m_channels[slot];
        if (m_pollCountdown == 0) {
            ReadStatus(m_library, device, channels, m_unitStatus[slot]);
            ApplyChanges();
            m_pollCountdown = kPollReload;
        } else if (m_pollCountdown == kIntensityReadMark) {
            ReadSixFields(m_library.GetIntensityLevel, device, channels, &ChannelRecord::intensity);
            ApplyChanges();
        }
        // A countdown of 0 was reloaded above, so this does not wrap as long as kPollReload is
        // above zero.
        --m_pollCountdown;
    }
}

void CNB800ControlPanelDlg::CountDownStartup() {
    // Zero means the phase is over. A later scan that places a unit sets the countdown to 1 again,
    // so the steps below can run more than once.
    if (m_startupCountdown == 0) {
        return;
    }
    --m_startupCountdown;
    if (m_startupCountdown != 0) {
        return;
    }
    HideTitleWindow();
    RestoreMainWindow();
    if (!Succeeded(m_library.DeviceActive(m_unitIndex[0]))) {
        ShowDeviceNotFound();
        RequestClose();
    }
}

void CNB800ControlPanelDlg::ShowDeviceNotFound() {
    ShowMessage(QString::fromLatin1(kNotFoundText), QString::fromLatin1(kNotFoundCaption));
}

// Compares slot 0 with the copy last shown and updates that copy only where the change has been
// dealt with. A difference left standing is found again on the next call, which is how a change
// made while another page is open reaches the main page.
void CNB800ControlPanelDlg::ApplyChanges() {
    constexpr uint16_t kMainPage = 1;
    constexpr uint16_t kAlarmsPage = 9;
    const ChannelSet& current = m_channels[0];
    ChannelSet& shown = m_channelsShown[0];
    bool alarmTilesStale = false;  // drawn once, after every channel's status is taken over

    for (size_t channel = 0; channel < kColumnCount; ++channel) {
        const ChannelRecord& now = current[channel];
        ChannelRecord& seen = shown[channel];
        const int column = ColumnOf(static_cast<int>(channel));

        if (now.status != seen.status) {
            if (m_page == kMainPage) {
                // The switch number starts at 5 and grows by six per column: column 0 gives 5,
                // column 2 gives 17. Any changed status bit leads here, though only LedOn decides
                // the look.
                DrawOnOffSwitch(
                    static_cast<uint16_t>(6 * column + 5),
                    (now.status & ChannelStatus::LedOn) != 0 ? SwitchLook::On : SwitchLook::Off);
                seen.status = now.status;
            } else if (m_page == kAlarmsPage) {
                alarmTilesStale = true;
                seen.status = now.status;
            }
            // Any other page: the change is acted on once the main page shows again.
        }
        if (m_page != kMainPage) {
            continue;  // intensities and names are shown on the main page only
        }
        // An intensity above the limit is neither drawn nor taken over, so the last valid one
        // stays on show.
        if (now.intensity != seen.intensity && now.intensity <= kHighestIntensity) {
            IntensityChanged(0, column);
            seen.intensity = now.intensity;
        }
        const QString name = ChannelNameFit(ChannelNameText(now));
        // The fitted name is compared and then stored as shown. Storing the unfitted one would
        // make a shortened name differ on every call and be redrawn each time.
        if (name != ChannelNameText(seen)) {
            SetChannelName(seen, name);
            RedrawChannelName(column);
        }
    }

    // Unlike the channel status, the unit status is taken over on every page, because the
    // indicators are drawn whichever page is open.
    if (m_unitStatus[0] != m_unitStatusShown[0]) {
        DrawStatusIndicators();
        if (m_page == kAlarmsPage) {
            alarmTilesStale = true;
        } else if (m_page >= 2 && m_page <= 5) {
            DrawTriggerPageStatusPicture();
        }
        m_unitStatusShown[0] = m_unitStatus[0];
    }
    if (alarmTilesStale) {
        DrawAlarmTileStates();
    }
}
