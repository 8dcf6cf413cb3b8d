/*
 * Derives what a unit reports and permits from its stored state. Status words are computed afresh
 * on each call, so changes to channels or alarms show up without further bookkeeping.
 */
#include "sim/SimUnit.h"

#include "model/ChannelRecord.h"

namespace nb800sim {

std::string UnitIdentity(const SimUnit& unit) {
    // The one-character string makes + join text; a char plus a number would be added as integers.
    return std::string(1, unit.model) + std::to_string(unit.serial);
}

uint16_t ChannelStatusBits(const SimChannel& channel) {
    uint16_t bits = channel.alarms & ChannelStatus::AnyAlarm;
    if (channel.on) {
        bits |= ChannelStatus::LedOn;
    }
    if (channel.available) {
        bits |= ChannelStatus::Available;
    }
    if (channel.present) {
        bits |= ChannelStatus::ModulePresent;
    }
    return bits;
}

uint16_t UnitStatusBits(const SimUnit& unit) {
    constexpr uint16_t kDerived = UnitStatus::Alarm | UnitStatus::LedOn;
    // Stored copies of the derived bits are dropped first, so a stale Alarm or LedOn can't
    // survive. With one channel on and no alarms or failures, LedOn is set and Alarm stays clear.
    uint16_t bits = unit.statusBits & static_cast<uint16_t>(~kDerived);
    bool alarm = (unit.statusBits & (UnitStatus::NvmFailure | UnitStatus::Performance)) != 0;
    for (const SimChannel& ch : unit.channels) {
        alarm = alarm || (ch.alarms & ChannelStatus::AnyAlarm) != 0;
        if (ch.on) {
            bits |= UnitStatus::LedOn;
        }
    }
    if (alarm) {
        bits |= UnitStatus::Alarm;
    }
    return bits;
}

bool MaySwitchOn(const SimUnit& unit, const SimChannel& channel) {
    return channel.present && channel.available &&
           (channel.alarms & ChannelStatus::AnyAlarm) == 0 &&
           (unit.statusBits & UnitStatus::LightGuide) != 0;
}

}  // namespace nb800sim
