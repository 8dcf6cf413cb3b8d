// The read at connect: everything of the unit in slot 0, in the order the unit expects it,
// each read retried as the library's contract asks.
#include <algorithm>
#include <cstring>

#include "device/LibraryCalls.h"
#include "device/UnitLink.h"
#include "model/ChangeDetector.h"
#include "model/ChannelName.h"

using librarycalls::ReadSixFields;
using librarycalls::ReadStatus;
using librarycalls::Succeeded;

namespace {

constexpr int kReadAttempts = 20;
constexpr int kReadPause = 50;

}  // namespace

void UnitLink::ReadUnit() {
    ReadSoftwareVersion();
    if (!TakeOverGroupingSwitch()) {
        return;
    }
    ReadChannelRecords();
    m_state.ComputeDisplayOrder();
    ReadChannelNames();
    ReadIntensities();
    LoadTriggerAndGroupingData();
}

template <typename Read>
bool UnitLink::ReadWithRetries(Read read) {
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
        m_library.UpdateData();
        m_host.Pause(kReadPause);
        if (Succeeded(read())) {
            return true;
        }
    }
    return false;
}

void UnitLink::ReadSoftwareVersion() {
    std::array<uint16_t, 3>& version = m_state.m_softwareVersion[0];
    ReadWithRetries([&] {
        return m_library.GetSoftwareVersion(Unit(), &version[0], &version[1], &version[2]);
    });
}

// The unit runs without grouping while the panel is open; closing sends the switch back. False
// when the unit keeps grouping: the panel closes.
bool UnitLink::TakeOverGroupingSwitch() {
    const int32_t unit = Unit();
    ReadWithRetries([&] { return m_library.GetGroupingEnabled(unit, &m_state.m_groupingEnabled); });
    if (m_state.m_groupingEnabled == 0) {
        return true;
    }
    ReadWithRetries([&] { return m_library.SetGroupingEnabled(unit, 0); });
    uint8_t stillGrouped = 0;
    const bool read =
        ReadWithRetries([&] { return m_library.GetGroupingEnabled(unit, &stillGrouped); });
    if (!read || stillGrouped != 0) {
        m_host.CloseWithMessage({QStringLiteral("Unabled to Clear Grouping! Exiting Application!"),
                                 QStringLiteral("Error")},
                                false);
        return false;
    }
    return true;
}

// Hours, wavelengths, types, status and the lowest intensities.
void UnitLink::ReadChannelRecords() {
    const int32_t unit = Unit();
    ChannelSet& channels = m_state.m_channels[0];
    auto readSix = [&](nb800::fn::GetLEDHours* read, uint16_t ChannelRecord::*member) {
        return ReadWithRetries([&] { return ReadSixFields(read, unit, channels, member); });
    };
    readSix(m_library.GetLEDHours, &ChannelRecord::hours);
    readSix(m_library.GetLEDWaveLength, &ChannelRecord::wavelength);
    readSix(m_library.GetLEDType, &ChannelRecord::ledType);
    ReadWithRetries([&] { return ReadStatus(m_library, unit, channels, m_state.m_unitStatus[0]); });
    // Percent to tenths of a percent. Values already converted are not converted twice when
    // the read fails; a minimum above 100 % is held at 100 %.
    if (readSix(m_library.GetMinIntPercentage, &ChannelRecord::minIntensity)) {
        for (ChannelRecord& record : channels) {
            record.minIntensity =
                static_cast<uint16_t>(std::min<int>(record.minIntensity * 10, kHighestIntensity));
        }
    }
}

// The names stored for the wavelengths; the unit is asked only when one of them is missing.
void UnitLink::ReadChannelNames() {
    ChannelSet& channels = m_state.m_channels[0];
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
        return;
    }
    char libraryNames[kColumnCount][nb800::kLedNameBufferSize] = {};
    const bool read = ReadWithRetries([&] {
        return m_library.GetLEDName(Unit(), libraryNames[0], libraryNames[1], libraryNames[2],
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

// The unit's intensities, replaced by those stored for the wavelengths, and sent back.
void UnitLink::ReadIntensities() {
    const int32_t unit = Unit();
    ChannelSet& channels = m_state.m_channels[0];
    ReadSixFields(m_library.GetIntensityLevel, unit, channels, &ChannelRecord::intensity);
    for (ChannelRecord& record : channels) {
        if (const std::optional<uint16_t> stored = m_settings.ReadIntensity(record.wavelength)) {
            record.intensity = *stored;
        }
    }
    SendIntensities(unit);
    ForgetShownIntensities(m_state);
}
