/*
 * Renders the units and the pending failures in two forms, as a text table for people and as JSON.
 * Both walk the slots in index order and only read. The text leaves out empty slots, while the
 * JSON keeps them as null.
 */
#include "sim/StateReport.h"

#include <cstdio>

#include "sim/BitNames.h"
#include "sim/UnitJson.h"

namespace nb800sim {

namespace {

// std::to_string promotes small types to int, so a uint8_t prints as a number and not as a
// character.
template <typename Range>
std::string Joined(const Range& values) {
    std::string text;
    for (const auto value : values) {
        text += text.empty() ? "" : " ";
        text += std::to_string(value);
    }
    return text;
}

// Stops at the first 0, which ends a group list: {2,5,0,0,0,0} gives "2,5", and a list without
// members gives "-".
std::string GroupText(const GroupList& list) {
    std::string text;
    for (const uint8_t member : list) {
        if (member == 0) {
            break;
        }
        text += text.empty() ? "" : ",";
        text += std::to_string(member);
    }
    return text.empty() ? "-" : text;
}

void AppendChannel(std::string& out, int index, const SimChannel& ch) {
    char line[160];
    // The field widths line up with the heading in AppendUnit, so change both together. Intensity
    // is stored in tenths of a percent: 455 prints as 45.5%.
    std::snprintf(
        line, sizeof line, "  %-3d %5u %5u-%-5u %-19s %-7s %-5s %-3s %5.1f%% %3u%% %4u  %s\n",
        index, ch.wavelength, ch.rangeMin, ch.rangeMax, ch.name.c_str(), ch.present ? "yes" : "no",
        ch.available ? "yes" : "no", ch.on ? "on" : "off", static_cast<double>(ch.intensity) / 10.0,
        ch.minPercent, ch.triggerFlag, DescribeBits(ch.alarms, ChannelAlarmNames()).c_str());
    out += line;
}

void AppendUnit(std::string& out, int device, const SimUnit& unit) {
    out += "unit " + std::to_string(device) + ": " + (unit.attached ? "attached" : "detached") +
           (unit.connected ? ", connected" : "") + "  serial " + UnitIdentity(unit) +
           "  firmware " + Joined(unit.firmware) + "\n";
    // Computed instead of read from unit.statusBits, which does not carry the alarm and LED-on
    // bits.
    const uint16_t status = UnitStatusBits(unit);
    out += "  status " + Hex16(status) + " (" + DescribeBits(status, UnitStatusNames()) +
           ")  grouping " + (unit.groupingEnabled != 0 ? "on" : "off") + "  TTL step " +
           std::to_string(unit.ttlStep) + "\n";
    out += "  TTL sequence " + Joined(unit.ttlSequence) + "  time-outs " +
           Joined(unit.ttlTimeouts) + " min\n";
    out += "  groups";
    for (std::size_t g = 0; g < unit.groups.size(); ++g) {
        out += "  " + std::to_string(g + 1) + ": " + GroupText(unit.groups[g]);
    }
    out +=
        "\n  ch     nm range       name                present avail on  intensity min trig  "
        "alarms\n";
    for (int c = 0; c < kChannels; ++c) {
        AppendChannel(out, c, unit.channels[static_cast<std::size_t>(c)]);
    }
}

}  // namespace

std::string StateReportText(const SimulatedUnits& units) {
    std::string out;
    for (int d = 0; d < kMaxUnits; ++d) {
        if (const auto& unit = units.Units()[static_cast<std::size_t>(d)]) {
            AppendUnit(out, d, *unit);
        }
    }
    // Has to come before the failures are added, or a pending failure would hide that there are no
    // units.
    if (out.empty()) {
        out = "no units\n";
    }
    for (const auto& [name, count] : units.PendingFailures()) {
        out += "next " + std::to_string(count) + " call(s) of " + name + " fail\n";
    }
    return out;
}

nlohmann::json StateReportJson(const SimulatedUnits& units) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& unit : units.Units()) {
        // The null holds the place, so the position in the list stays the device index.
        list.push_back(unit ? UnitToJson(*unit) : nlohmann::json(nullptr));
    }
    nlohmann::json failures = nlohmann::json::object();
    for (const auto& [name, count] : units.PendingFailures()) {
        failures[name] = count;
    }
    // nlohmann::json turns a braced list of pairs that each start with a string into an object,
    // not an array.
    return {{"units", list}, {"failures", failures}};
}

}  // namespace nb800sim
