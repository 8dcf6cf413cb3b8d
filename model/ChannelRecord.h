// The per-LED record the panel and the device library share. The panel hands the library the
// addresses of single fields; a library may fill the fields no call addresses (triggerOn,
// triggerFlag, rangeMin, rangeMax) by writing relative to the `status` address it receives in
// GetUnitStatus, which is the start of the record. The byte layout is therefore fixed.
#pragma once

#include <cstddef>
#include <cstdint>

struct ChannelRecord {
    uint16_t status;  // channel status bits (ChannelStatus)
    uint16_t hours;   // LED operating hours
    uint8_t reserved4[2];
    uint16_t triggerOn;    // trigger on-value, recorded in the settings only
    uint8_t reserved8[5];  // byte 12 is cleared by the panel for slot 0
    uint8_t triggerFlag;   // nonzero: the channel is under trigger control
    uint16_t intensity;    // tenths of a percent, 0..1000
    uint16_t wavelength;   // nominal wavelength in nm; key of the stored settings
    uint8_t reserved18[2];
    uint16_t ledType;
    uint8_t reserved22[12];
    uint16_t minIntensity;  // lowest nonzero intensity, tenths of a percent once read
    uint8_t reserved36[4];
    uint16_t rangeMin;  // wavelength range of the module, nm
    uint16_t rangeMax;
    char name[50];  // NUL-terminated, at most 8 characters
    uint8_t reserved94[54];
};

static_assert(sizeof(ChannelRecord) == 148);
static_assert(offsetof(ChannelRecord, status) == 0);
static_assert(offsetof(ChannelRecord, hours) == 2);
static_assert(offsetof(ChannelRecord, triggerOn) == 6);
static_assert(offsetof(ChannelRecord, triggerFlag) == 13);
static_assert(offsetof(ChannelRecord, intensity) == 14);
static_assert(offsetof(ChannelRecord, wavelength) == 16);
static_assert(offsetof(ChannelRecord, ledType) == 20);
static_assert(offsetof(ChannelRecord, minIntensity) == 34);
static_assert(offsetof(ChannelRecord, rangeMin) == 40);
static_assert(offsetof(ChannelRecord, rangeMax) == 42);
static_assert(offsetof(ChannelRecord, name) == 44);
static_assert(offsetof(ChannelRecord, reserved94) == 94);

inline constexpr int kChannelNameMaxLength = 8;
inline constexpr uint16_t kHighestIntensity = 1000;  // 100.0 %, in tenths of a percent

namespace ChannelStatus {
inline constexpr uint16_t LedOn = 0x01;
inline constexpr uint16_t NvmError = 0x02;
inline constexpr uint16_t AdcError = 0x04;
inline constexpr uint16_t TypeMismatch = 0x08;
inline constexpr uint16_t CurrentAlarm = 0x10;
inline constexpr uint16_t Available = 0x20;
inline constexpr uint16_t ModulePresent = 0x40;
inline constexpr uint16_t OverTemperature = 0x80;
inline constexpr uint16_t AnyAlarm = 0x9E;
}  // namespace ChannelStatus

namespace UnitStatus {
inline constexpr uint16_t Alarm = 0x0001;
inline constexpr uint16_t LightGuide = 0x0002;
inline constexpr uint16_t LedOn = 0x0008;
inline constexpr uint16_t KnobLocked = 0x0040;
inline constexpr uint16_t NvmFailure = 0x0400;
inline constexpr uint16_t Performance = 0x1000;
}  // namespace UnitStatus
