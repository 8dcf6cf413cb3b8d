// The limits the trigger and grouping pages' controls keep, which every other way of changing
// the tables keeps too.
#pragma once

#include <cstdint>

#include "model/PanelState.h"

namespace tablelimits {

// TTL time-outs in minutes: 0 (none), or from 5 up; the arrows never give 1 to 4.
inline constexpr uint16_t kShortestTimeout = 5;
inline constexpr uint16_t kLongestTimeout = 0xFFFF;
// Trigger sequence numbers: 0 (not in the sequence) to 6.
inline constexpr uint8_t kLastSequenceNumber = 6;
// Groups 1 to 4; 0 is none.
inline constexpr uint8_t kLastGroup = 4;

// From firmware 1.2.0 on, the unit takes a time-out of 0 as "no time-out": only then can a
// running time-out be switched off.
inline constexpr uint16_t kFirmwareSwitchingTimeoutOff = 120;
inline bool TimeoutCanBeSwitchedOff(const PanelState& state) {
    return state.m_softwareVersion[0][0] >= kFirmwareSwitchingTimeoutOff;
}

}  // namespace tablelimits
