/*
 * Converts units to JSON and back, for whole units and for the smaller set of user settings.
 * Reading is table-driven: a map links each key to a reader bound to one field, and ReadObject
 * runs the reader of every key it meets. A missing key leaves its field alone, while an unknown
 * key or a bad value throws UnitJsonError with the path to the spot. Whole units reuse the
 * user-settings table and writer, except that intensities belong to the channels there.
 */
#include "sim/UnitJson.h"

#include <algorithm>
#include <functional>
#include <map>

#include "model/ChannelRecord.h"
#include "sim/BitNames.h"

namespace nb800sim {

using nlohmann::json;

namespace {

// Being noreturn, it lets the readers go on after a failed check without a return of their own.
// The path grows on the way down, for example to ".channels[2].alarms" behind the caller's prefix.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw UnitJsonError(where + ": " + what);
}

template <typename T>
T ReadUnsigned(const json& value, const std::string& where, uint32_t min, uint32_t max) {
    // The limits are widened to int64_t, so -1 compares as below 0 instead of wrapping. A number
    // written as 5.0 is a float and is refused.
    if (!value.is_number_integer() || value.get<int64_t>() < min || value.get<int64_t>() > max) {
        Fail(where, "expected an integer " + std::to_string(min) + ".." + std::to_string(max));
    }
    return static_cast<T>(value.get<int64_t>());
}

bool ReadBool(const json& value, const std::string& where) {
    if (!value.is_boolean()) {
        Fail(where, "expected true or false");
    }
    return value.get<bool>();
}

template <typename T, std::size_t N>
void ReadArray(const json& value, const std::string& where, std::array<T, N>& out,
               std::size_t minCount, uint32_t min, uint32_t max) {
    // Callers ask either for a full array or, with minCount 0, for any length up to N.
    if (!value.is_array() || value.size() < minCount || value.size() > N) {
        Fail(where, minCount == N
                        ? "expected an array of " + std::to_string(N) + " integers"
                        : "expected an array of at most " + std::to_string(N) + " integers");
    }
    // Clears what the array does not cover: [2,5] read into a group list leaves zeros after the 5,
    // which end the list.
    out = {};
    for (std::size_t i = 0; i < value.size(); ++i) {
        out[i] = ReadUnsigned<T>(value[i], where + "[" + std::to_string(i) + "]", min, max);
    }
}

// Takes a list of alarm names or the number UnitToJson writes; 6 stands for 0x02 and 0x04
// together. An empty list clears all alarms.
uint8_t ReadAlarms(const json& value, const std::string& where) {
    if (value.is_array()) {
        uint16_t bits = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            const json& name = value[i];
            const auto bit = name.is_string()
                                 ? ParseBits(name.get<std::string>(), ChannelAlarmNames())
                                 : std::nullopt;
            // Refuses an unknown name as well as one whose bits lie outside the channel alarms.
            if (!bit || (*bit & ~ChannelStatus::AnyAlarm) != 0) {
                Fail(where + "[" + std::to_string(i) + "]",
                     "expected one of nvm, adc, type, current, temperature");
            }
            bits |= *bit;
        }
        return static_cast<uint8_t>(bits);
    }
    const auto bits = ReadUnsigned<uint8_t>(value, where, 0, 0xFF);
    // The range check alone is not enough: 158 is 0x9E, all five bits, while 159 adds 0x01 and
    // fails.
    if ((bits & ~ChannelStatus::AnyAlarm) != 0) {
        Fail(where, "alarm bits are 0x02, 0x04, 0x08, 0x10 and 0x80 (158 at most)");
    }
    return bits;
}

// Readers of a key into a field.
template <typename T>
auto Unsigned(T& field, uint32_t min, uint32_t max) {
    // Holds a reference to the field, so the reader must not outlive the object the field belongs
    // to. The limits are copied.
    return [&field, min, max](const json& v, const std::string& w) {
        field = ReadUnsigned<T>(v, w, min, max);
    };
}

auto Flag(bool& field) {
    return [&field](const json& v, const std::string& w) { field = ReadBool(v, w); };
}

// Accepts any value without looking at it, so that a state dump with derived keys can be read back
// instead of failing on an unknown key.
void Ignored(const json&, const std::string&) {}

// Runs the reader of each key; a key without a reader is an error.
using KeyReaders = std::map<std::string, std::function<void(const json&, const std::string&)>>;

// Keys arrive in the json object's own sorted order, not as written in the text, so no reader may
// depend on another having run. Fields read before a failing key keep their new values; a caller
// that needs all or nothing should pass a copy.
void ReadObject(const json& object, const std::string& where, const KeyReaders& readers) {
    if (!object.is_object()) {
        Fail(where, "expected an object");
    }
    for (const auto& [key, value] : object.items()) {
        const auto reader = readers.find(key);
        if (reader == readers.end()) {
            Fail(where, "unknown key \"" + key + "\"");
        }
        reader->second(value, where + "." + key);
    }
}

void ApplyChannelJson(const json& object, SimChannel& ch, const std::string& where) {
    // "on" is stored as read, even for a channel in alarm; the SimulatedUnits constructor switches
    // such channels off.
    const KeyReaders readers = {
        {"wavelength", Unsigned(ch.wavelength, 0, 0xFFFF)},
        {"present", Flag(ch.present)},
        {"available", Flag(ch.available)},
        {"type", Unsigned(ch.ledType, 0, 0xFFFF)},
        {"hours", Unsigned(ch.hours, 0, 0xFFFF)},
        {"minPercent", Unsigned(ch.minPercent, 0, 100)},
        {"range",
         [&](const json& v, const std::string& w) {
             // Read into a temporary first, so a reversed or malformed range leaves both limits of
             // the channel as they were.
             std::array<uint16_t, 2> range{};
             ReadArray(v, w, range, 2, 0, 0xFFFF);
             if (range[0] > range[1]) {
                 Fail(w, "the low end is above the high end");
             }
             ch.rangeMin = range[0];
             ch.rangeMax = range[1];
         }},
        {"name",
         [&](const json& v, const std::string& w) {
             // The size counts bytes, so a letter that takes two bytes in UTF-8 uses up two of the
             // 19.
             if (!v.is_string() || v.get<std::string>().size() > kMaxLedNameLength) {
                 Fail(w, "expected a text of at most 19 characters");
             }
             ch.name = v.get<std::string>();
             // The text report prints the name as a C string, which would end at an embedded NUL.
             if (ch.name.find('\0') != std::string::npos) {
                 Fail(w, "the name contains a NUL character");
             }
         }},
        {"triggerOn", Unsigned(ch.triggerOn, 0, 0xFFFF)},
        {"triggerFlag", Unsigned(ch.triggerFlag, 0, 0xFF)},
        {"alarms", [&](const json& v, const std::string& w) { ch.alarms = ReadAlarms(v, w); }},
        {"on", Flag(ch.on)},
        {"intensity", Unsigned(ch.intensity, 0, kMaxIntensity)},
        {"status", Ignored},  // a state dump's; derived
    };
    ReadObject(object, where, readers);
}

void ReadGroups(const json& value, const std::string& where, SimUnit& unit) {
    // All the group lists must be there, but each may be shorter than its array, and [] empties
    // that group.
    if (!value.is_array() || value.size() != kGroups) {
        Fail(where, "expected an array of 4 group lists");
    }
    for (std::size_t g = 0; g < kGroups; ++g) {
        ReadArray(value[g], where + "[" + std::to_string(g) + "]", unit.groups[g], 0, 0, kChannels);
    }
}

json GroupsToJson(const SimUnit& unit) {
    json groups = json::array();
    for (const GroupList& list : unit.groups) {
        // Searching from the back drops only the trailing zeros, because base() points just past
        // the last non-zero entry: {2,5,0,0,0,0} gives [2,5], and all zeros give [].
        const auto end = std::find_if(list.rbegin(), list.rend(), [](uint8_t n) { return n != 0; });
        groups.push_back(std::vector<uint8_t>(list.begin(), end.base()));
    }
    return groups;
}

// The lambdas refer to the caller's unit itself, so the map can be returned, but that unit has to
// outlive it.
KeyReaders UserSettingsReaders(SimUnit& unit) {
    return {
        {"intensities",
         [&](const json& v, const std::string& w) {
             // Collected first and copied afterwards, so one bad entry changes no channel at all.
             std::array<uint16_t, kChannels> values{};
             ReadArray(v, w, values, kChannels, 0, kMaxIntensity);
             for (std::size_t c = 0; c < kChannels; ++c) {
                 unit.channels[c].intensity = values[c];
             }
         }},
        {"ttlSequence",
         [&](const json& v, const std::string& w) {
             ReadArray(v, w, unit.ttlSequence, kChannels, 0, kMaxSequenceNumber);
         }},
        {"ttlTimeouts",
         [&](const json& v, const std::string& w) {
             ReadArray(v, w, unit.ttlTimeouts, kChannels, 0, 0xFFFF);
         }},
        {"groups", [&](const json& v, const std::string& w) { ReadGroups(v, w, unit); }},
        {"grouping", [&](const json& v,
                         const std::string& w) { unit.groupingEnabled = ReadBool(v, w) ? 1 : 0; }},
    };
}

}  // namespace

// The TTL step is running state, not a setting, so it is left to UnitToJson. Grouping is written
// as true or false, the form its reader expects.
json UserSettingsToJson(const SimUnit& unit) {
    json intensities = json::array();
    for (const SimChannel& ch : unit.channels) {
        intensities.push_back(ch.intensity);
    }
    return {{"intensities", intensities},
            {"ttlSequence", unit.ttlSequence},
            {"ttlTimeouts", unit.ttlTimeouts},
            {"groups", GroupsToJson(unit)},
            {"grouping", unit.groupingEnabled != 0}};
}

// Takes the same five keys UserSettingsToJson writes; channels, serial number and status are
// unknown keys here.
void ApplyUserSettingsJson(const json& object, SimUnit& unit, const std::string& where) {
    ReadObject(object, where, UserSettingsReaders(unit));
}

json UnitToJson(const SimUnit& unit) {
    json channels = json::array();
    for (const SimChannel& ch : unit.channels) {
        // "status" is computed for whoever reads the dump and is ignored on the way back. Alarms
        // go out as a number, which ReadAlarms accepts.
        channels.push_back({{"wavelength", ch.wavelength},
                            {"present", ch.present},
                            {"available", ch.available},
                            {"type", ch.ledType},
                            {"hours", ch.hours},
                            {"minPercent", ch.minPercent},
                            {"range", {ch.rangeMin, ch.rangeMax}},
                            {"name", ch.name},
                            {"triggerOn", ch.triggerOn},
                            {"triggerFlag", ch.triggerFlag},
                            {"alarms", ch.alarms},
                            {"on", ch.on},
                            {"intensity", ch.intensity},
                            {"status", ChannelStatusBits(ch)}});
    }
    json object = UserSettingsToJson(unit);
    object.erase("intensities");  // each channel carries its own
    // The model is a single char, which would be written as a number if it were not made into a
    // string first.
    object.update({{"attached", unit.attached},
                   {"connected", unit.connected},
                   {"serial", unit.serial},
                   {"model", std::string(1, unit.model)},
                   {"firmware", unit.firmware},
                   {"status", UnitStatusBits(unit)},
                   {"ttlStep", unit.ttlStep},
                   {"channels", channels}});
    return object;
}

void ApplyUnitJson(const json& object, SimUnit& unit, const std::string& where) {
    KeyReaders readers = UserSettingsReaders(unit);
    // Leaves each channel's own "intensity" as the one source of that value; a whole unit with
    // "intensities" is refused as having an unknown key.
    readers.erase("intensities");
    // std::map::insert keeps an entry that already exists, so a key added here must not share its
    // name with a user setting, or its reader would be dropped silently.
    readers.insert({
        {"attached", Flag(unit.attached)},
        {"connected", Ignored},  // a state dump's; set by Connect
        {"serial", Unsigned(unit.serial, 0, 0xFFFF)},
        {"model",
         [&](const json& v, const std::string& w) {
             // A value that is not a string ends in the same refusal as an unknown letter.
             const std::string model = v.is_string() ? v.get<std::string>() : "";
             if (model != "A" && model != "B" && model != "T") {
                 Fail(w, "expected \"A\", \"B\" or \"T\"");
             }
             unit.model = model[0];
         }},
        {"firmware",
         [&](const json& v, const std::string& w) {
             ReadArray(v, w, unit.firmware, 3, 0, 0xFFFF);
             // Only the first number has this narrower range; the others may be any 16-bit value.
             if (unit.firmware[0] < 100 || unit.firmware[0] > 999) {
                 Fail(w + "[0]", "expected a three-digit version such as 142");
             }
         }},
        {"status",
         [&](const json& v, const std::string& w) {
             // The alarm and LED-on bits follow from the channels; a state dump carries them.
             const auto bits = ReadUnsigned<uint16_t>(v, w, 0, 0xFFFF);
             // The bits are dropped, not refused as in ChangeStatusBits, so a dump loads: 0x000D
             // is stored as 0x0004.
             unit.statusBits =
                 static_cast<uint16_t>(bits & ~(UnitStatus::Alarm | UnitStatus::LedOn));
         }},
        {"ttlStep", Unsigned(unit.ttlStep, 0, kMaxSequenceNumber)},
        {"channels",
         [&](const json& v, const std::string& w) {
             // Every channel needs an entry, but {} is enough for one that should keep its present
             // values.
             if (!v.is_array() || v.size() != kChannels) {
                 Fail(w, "expected an array of 6 channels");
             }
             for (std::size_t c = 0; c < kChannels; ++c) {
                 ApplyChannelJson(v[c], unit.channels[c], w + "[" + std::to_string(c) + "]");
             }
         }},
    });
    ReadObject(object, where, readers);
}

}  // namespace nb800sim
