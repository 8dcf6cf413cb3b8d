// Names for the channel alarm bits and the unit status bits, shared by the scenario files,
// the control commands and the state report.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace nb800sim {

struct NamedBit {
    const char* name;
    uint16_t bit;
};

// nvm 0x02, adc 0x04, type 0x08, current 0x10, temperature 0x80
std::span<const NamedBit> ChannelAlarmNames();
// alarm 0x0001, lightguide 0x0002, ledon 0x0008, knob 0x0040, nvm 0x0400, performance 0x1000
std::span<const NamedBit> UnitStatusNames();

// A bit name of the table, or a number (decimal or 0x hexadecimal) up to 0xFFFF.
std::optional<uint16_t> ParseBits(std::string_view word, std::span<const NamedBit> names);
// An unsigned decimal or 0x hexadecimal number no greater than `max`.
std::optional<uint32_t> ParseNumber(std::string_view word, uint32_t max);
// "lightguide knob 0x0010": the names of the set bits, unnamed ones in hexadecimal.
std::string DescribeBits(uint16_t bits, std::span<const NamedBit> names);
// "0x0042"
std::string Hex16(uint16_t value);

}  // namespace nb800sim
