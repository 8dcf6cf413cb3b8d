/*
 * Converts between 16-bit status words and text in both directions. ParseBits tries the names of
 * the given table, then falls back to ParseNumber; DescribeBits writes the names of the set bits
 * in table order and leaves what no name covers to Hex16. ParseBits takes a single name or number,
 * so a description of several bits does not read back.
 */
#include "sim/BitNames.h"

#include <charconv>
#include <cstdio>

namespace nb800sim {

namespace {

constexpr NamedBit kAlarmNames[] = {
    {"nvm", 0x02}, {"adc", 0x04}, {"type", 0x08}, {"current", 0x10}, {"temperature", 0x80},
};

constexpr NamedBit kStatusNames[] = {
    {"alarm", 0x0001}, {"lightguide", 0x0002}, {"ledon", 0x0008},
    {"knob", 0x0040},  {"nvm", 0x0400},        {"performance", 0x1000},
};

}  // namespace

std::string Hex16(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04x", value);
    return text;
}

std::span<const NamedBit> ChannelAlarmNames() {
    return kAlarmNames;
}
std::span<const NamedBit> UnitStatusNames() {
    return kStatusNames;
}

std::optional<uint32_t> ParseNumber(std::string_view word, uint32_t max) {
    int base = 10;
    // A bare "0x" keeps its prefix and is refused below, as decimal reading stops at the x.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    uint32_t value = 0;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, value, base);
    // from_chars stops at the first character that is no digit, so `ptr != end` refuses "12ab";
    // `ec` catches a leading sign and values beyond 32 bits.
    if (word.empty() || ec != std::errc{} || ptr != end || value > max) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint16_t> ParseBits(std::string_view word, std::span<const NamedBit> names) {
    for (const NamedBit& named : names) {
        if (word == named.name) {
            return named.bit;
        }
    }
    if (const auto value = ParseNumber(word, 0xFFFF)) {
        return static_cast<uint16_t>(*value);
    }
    return std::nullopt;
}

std::string DescribeBits(uint16_t bits, std::span<const NamedBit> names) {
    std::string text;
    // Ends as the bits no name claimed: 0x0052 with the unit status names loses 0x0002 and 0x0040,
    // leaving 0x0010.
    uint16_t rest = bits;
    for (const NamedBit& named : names) {
        if ((bits & named.bit) != 0) {
            text += text.empty() ? "" : " ";
            text += named.name;
            rest = static_cast<uint16_t>(rest & ~named.bit);
        }
    }
    if (rest != 0) {
        text += text.empty() ? "" : " ";
        text += Hex16(rest);
    }
    return text.empty() ? "-" : text;
}

}  // namespace nb800sim
