// The state of one simulated light source: what the unit itself holds in its memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace nb800sim {

inline constexpr int kMaxUnits = 10;
inline constexpr int kChannels = 6;
inline constexpr int kGroups = 4;
inline constexpr int kGroupListLength = 6;
inline constexpr std::size_t kMaxLedNameLength = 19;  // plus NUL: the 20-byte name buffer
inline constexpr uint16_t kMaxIntensity = 1000;
inline constexpr uint8_t kMaxSequenceNumber = 6;

struct SimChannel {
    uint16_t wavelength = 0;  // nm
    bool present = false;     // module fitted (status 0x40)
    bool available = false;   // module usable (status 0x20)
    uint16_t ledType = 0;
    uint16_t hours = 0;
    uint16_t minPercent = 0;  // lowest nonzero intensity, percent
    uint16_t rangeMin = 0;    // wavelength range of the module, nm
    uint16_t rangeMax = 0;
    std::string name;  // at most kMaxLedNameLength characters
    uint16_t triggerOn = 0;
    uint8_t triggerFlag = 0;
    uint8_t alarms = 0;  // ChannelStatus::AnyAlarm bits only
    bool on = false;
    uint16_t intensity = 0;  // tenths of a percent
};

using GroupList = std::array<uint8_t, kGroupListLength>;  // 1-based channels, 0 ends the list

struct SimUnit {
    bool attached = true;
    bool connected = false;
    uint16_t serial = 0;
    char model = 'A';  // 'A', 'B' or 'T'
    std::array<uint16_t, 3> firmware{};
    // Unit status bits kept by the unit itself; Alarm and LedOn are derived from the channels.
    uint16_t statusBits = 0;
    uint8_t groupingEnabled = 0;
    std::array<GroupList, kGroups> groups{};
    std::array<uint8_t, kChannels> ttlSequence{};
    std::array<uint16_t, kChannels> ttlTimeouts{};  // minutes, 0 = off
    uint8_t ttlStep = 0;  // sequence number switched on by the last TTL high level
    std::array<SimChannel, kChannels> channels{};
};

// The identity under which a unit's saved settings are kept, e.g. "A1234".
std::string UnitIdentity(const SimUnit& unit);

// Status bits as the unit reports them. The unit's alarm bit is set while any channel has an
// alarm or the unit has an NVM or performance failure; its LED-on bit while any LED is on.
uint16_t ChannelStatusBits(const SimChannel& channel);
uint16_t UnitStatusBits(const SimUnit& unit);
// An LED may be on only with its module present and available, free of alarms, and with the
// light guide in.
bool MaySwitchOn(const SimUnit& unit, const SimChannel& channel);

}  // namespace nb800sim
