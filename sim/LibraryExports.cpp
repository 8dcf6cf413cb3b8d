// The entry points the panel calls, each a thin layer over the process's session.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "device/NB800Api.h"
#include "model/ChannelRecord.h"
#include "sim/BitNames.h"
#include "sim/ExportSupport.h"

// Comes before the definitions below, so whatever linkage the declarations give carries over to
// them.
NB800_ENTRY_POINTS(NB800_DECLARE_EXPORT)

using nb800sim::AllGiven;
using nb800sim::CallLine;
using nb800sim::ListText;
using nb800sim::RunEntryPoint;
using nb800sim::SimChannel;
using nb800sim::SimSession;
using nb800sim::SimUnit;
using nb800sim::Store;

namespace {

using U16Outputs = std::array<uint16_t*, nb800sim::kChannels>;

// The six per-channel outputs of one field, each written alone at its own address.
int32_t ReadChannelField(const char* name, int32_t device, const U16Outputs& out,
                         uint16_t SimChannel::*field) {
    // The field is chosen by a pointer to member, so one body serves the five reads generated
    // below: GetLEDHours passes &SimChannel::hours, and out[1] receives the hours of channel 1.
    return RunEntryPoint(name, {device}, [&](SimSession& session, CallLine& line) {
        const SimUnit* unit = session.Units().Attached(device);
        // Everything is checked before the first write, so a call that returns 0 has left the
        // caller's six addresses untouched.
        if (unit == nullptr || !AllGiven({out[0], out[1], out[2], out[3], out[4], out[5]})) {
            return false;
        }
        std::array<uint16_t, nb800sim::kChannels> values{};
        for (std::size_t c = 0; c < values.size(); ++c) {
            values[c] = unit->channels[c].*field;
            Store(out[c], 0, values[c]);
        }
        line.Out("values", [&] { return ListText(values); });
        return true;
    });
}

// How many entries of a buffer of `length` entries may be touched: none for a length of 0 or
// less, never more than `capacity`.
std::size_t UsableLength(int32_t length, std::size_t capacity) {
    // The test for 0 or less must come before the cast, since -1 as std::size_t would be huge and
    // pass as the full capacity. With a capacity of 6, a length of 4 gives 4, 100 gives 6 and -1
    // gives 0.
    return length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), capacity);
}

// One value of the unit, written to one address.
template <typename T, typename Value>
int32_t ReadUnitValue(const char* name, int32_t device, T* out, const char* label, Value value) {
    return RunEntryPoint(name, {device}, [&](SimSession& session, CallLine& line) {
        const SimUnit* unit = session.Units().Attached(device);
        if (unit == nullptr || out == nullptr) {
            return false;
        }
        // Converted once to the caller's type, so the log shows what was stored. A uint8_t is
        // printed as a number by to_string: model 'A' appears as 65.
        const T written = value(*unit);
        Store(out, 0, written);
        line.Out(label, [&] { return std::to_string(written); });
        return true;
    });
}

// A table of the unit (or nullptr for none), written to a buffer of `length` entries: no
// more entries than the buffer holds, no more than the table has.
template <typename T, std::size_t N, typename Table>
int32_t ReadUnitTable(const char* name, std::initializer_list<int64_t> args, int32_t device,
                      T* buffer, int32_t length, const char* label, Table table) {
    // N is given by the caller and has to match the table's array type. `args` repeats the call's
    // arguments for the log line, while `device` and `length` are what the body works with.
    return RunEntryPoint(name, args, [&](SimSession& session, CallLine& line) {
        const SimUnit* unit = session.Units().Attached(device);
        // `table` is called only for an attached unit, so it may use its argument without a test;
        // nullptr from it makes the call fail, as an unknown group does.
        const std::array<T, N>* values = unit != nullptr ? table(*unit) : nullptr;
        const std::size_t count = UsableLength(length, N);
        if (values == nullptr || buffer == nullptr || count == 0) {
            return false;
        }
        // A shorter buffer is no failure: length 3 on a table of 6 copies the first three entries
        // and returns 1.
        std::memcpy(buffer, values->data(), count * sizeof(T));
        line.Out(label, [&] { return ListText(std::span(*values).first(count)); });
        return true;
    });
}

// A table from a buffer of `length` entries (the first N at most) handed to the unit.
template <typename T, std::size_t N, typename Apply>
int32_t WriteUnitTable(const char* name, std::initializer_list<int64_t> args, const T* buffer,
                       int32_t length, const char* label, Apply apply) {
    // Does not look the unit up itself: the callers below capture `device` in `apply`, whose
    // result decides between 1 and 0.
    return RunEntryPoint(name, args, [&](SimSession& session, CallLine& line) {
        const std::size_t count = UsableLength(length, N);
        if (buffer == nullptr || count == 0) {
            return false;
        }
        std::array<T, N> values{};
        std::memcpy(values.data(), buffer, count * sizeof(T));  // the caller's may be unaligned
        // Covers just the entries the caller gave, not the zeros behind them, so a short table can
        // be told from a full one. The span points into the local array, so the receiver must copy
        // what it keeps.
        const auto given = std::span<const T>(values).first(count);
        line.Out(label, [&] { return ListText(given); });
        return apply(session.Units(), given);
    });
}

// The panel gives each group row the length 4, yet a row holds up to six channels ended by 0.
// As the unit does, the row is taken up to its first 0 or its sixth entry, whatever the length
// says, and no byte past either is read.
nb800sim::GroupList TakeGroupRow(const uint8_t* buffer) {
    // Starts out as zeros, so the entries after an early end are 0 too: the bytes 1, 3, 0, 9 give
    // 1, 3, 0, 0, 0, 0 and the 9 is not read.
    nb800sim::GroupList row{};
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = buffer[i];
        if (row[i] == 0) {
            break;
        }
    }
    return row;
}

}  // namespace

int32_t GetNumDevicesConnected(void) {
    // The function returns the count instead of RunEntryPoint's 1 or 0. An injected failure skips
    // the body, so the caller then sees 0 devices.
    int32_t count = 0;
    RunEntryPoint("GetNumDevicesConnected", {}, [&](SimSession& session, CallLine& line) {
        count = session.Units().AttachedCount();
        line.Out("count", [&] { return std::to_string(count); });
        return true;
    });
    return count;
}

// Live control is served even while UpdateData is made to fail, so the failure can be cleared.
int32_t UpdateData(void) {
    nb800sim::ProcessSession().Refresh();
    // Refresh has done the work by now. The body adds nothing and leaves RunEntryPoint to log the
    // call and to return 0 if a failure was injected, 1 otherwise.
    return RunEntryPoint("UpdateData", {}, [](SimSession&, CallLine&) { return true; });
}

int32_t DeviceActive(int32_t device) {
    return RunEntryPoint("DeviceActive", {device}, [&](SimSession& session, CallLine&) {
        return session.Units().Attached(device) != nullptr;
    });
}

int32_t Connect(int32_t device) {
    return RunEntryPoint("Connect", {device}, [&](SimSession& session, CallLine&) {
        return session.Units().Connect(device);
    });
}

int32_t GetUnitSerialNumber(int32_t device, uint16_t* serial) {
    return ReadUnitValue("GetUnitSerialNumber", device, serial, "serial",
                         [](const SimUnit& unit) { return unit.serial; });
}

int32_t GetSerialIdentifier(int32_t device, uint8_t* identifier) {
    return ReadUnitValue("GetSerialIdentifier", device, identifier, "identifier",
                         [](const SimUnit& unit) { return static_cast<uint8_t>(unit.model); });
}

int32_t GetSoftwareVersion(int32_t device, uint16_t* v0, uint16_t* v1, uint16_t* v2) {
    return RunEntryPoint("GetSoftwareVersion", {device}, [&](SimSession& session, CallLine& line) {
        const SimUnit* unit = session.Units().Attached(device);
        if (unit == nullptr || !AllGiven({v0, v1, v2})) {
            return false;
        }
        Store(v0, 0, unit->firmware[0]);
        Store(v1, 0, unit->firmware[1]);
        Store(v2, 0, unit->firmware[2]);
        line.Out("version", [&] { return ListText(unit->firmware); });
        return true;
    });
}

// Besides each status, fills the record fields no call addresses (trigger on-value, trigger
// flag, wavelength range): the status addresses are the starts of the panel's records.
int32_t GetUnitStatus(int32_t device, uint16_t* s0, uint16_t* s1, uint16_t* s2, uint16_t* s3,
                      uint16_t* s4, uint16_t* s5, uint16_t* unitStatus) {
    return RunEntryPoint("GetUnitStatus", {device}, [&](SimSession& session, CallLine& line) {
        const SimUnit* unit = session.Units().Attached(device);
        const U16Outputs records = {s0, s1, s2, s3, s4, s5};
        if (unit == nullptr || !AllGiven({s0, s1, s2, s3, s4, s5, unitStatus})) {
            return false;
        }
        std::array<uint16_t, nb800sim::kChannels> status{};
        for (std::size_t c = 0; c < status.size(); ++c) {
            const SimChannel& ch = unit->channels[c];
            status[c] = nb800sim::ChannelStatusBits(ch);
            // The stores reach past the status word, so the address must be the start of a whole
            // ChannelRecord that the caller owns; a lone uint16_t would have its neighbours
            // overwritten. Fields of the record not named here keep their values.
            Store(records[c], offsetof(ChannelRecord, status), status[c]);
            Store(records[c], offsetof(ChannelRecord, triggerOn), ch.triggerOn);
            Store(records[c], offsetof(ChannelRecord, triggerFlag), ch.triggerFlag);
            Store(records[c], offsetof(ChannelRecord, rangeMin), ch.rangeMin);
            Store(records[c], offsetof(ChannelRecord, rangeMax), ch.rangeMax);
        }
        const uint16_t unitBits = nb800sim::UnitStatusBits(*unit);
        Store(unitStatus, 0, unitBits);
        line.Out("status",
                 [&] {
                     std::string text;
                     for (const uint16_t bits : status) {
                         text += (text.empty() ? "[" : ",") + nb800sim::Hex16(bits);
                     }
                     return text + "]";
                 })
            .Out("unitStatus", [&] { return nb800sim::Hex16(unitBits); })
            .Out("triggerFlag", [&] {
                // Logged although the call has no parameter for it, because the flag was written
                // into the records above.
                std::array<int, nb800sim::kChannels> flags{};
                std::transform(unit->channels.begin(), unit->channels.end(), flags.begin(),
                               [](const SimChannel& ch) { return ch.triggerFlag; });
                return ListText(flags);
            });
        return true;
    });
}

// The per-channel reads of one field each.
#define NB800_SIM_CHANNEL_FIELD_READ(name, field)                                             \
    int32_t name(int32_t device, uint16_t* c0, uint16_t* c1, uint16_t* c2, uint16_t* c3,      \
                 uint16_t* c4, uint16_t* c5) {                                                \
        return ReadChannelField(#name, device, {c0, c1, c2, c3, c4, c5}, &SimChannel::field); \
    }

// #name turns the function's name into the string used for the log and for injected failures, so
// the two cannot drift apart: 'fail GetLEDHours 2' names the function defined here.
NB800_SIM_CHANNEL_FIELD_READ(GetLEDHours, hours)
NB800_SIM_CHANNEL_FIELD_READ(GetLEDWaveLength, wavelength)
NB800_SIM_CHANNEL_FIELD_READ(GetLEDType, ledType)
NB800_SIM_CHANNEL_FIELD_READ(GetMinIntPercentage, minPercent)
NB800_SIM_CHANNEL_FIELD_READ(GetIntensityLevel, intensity)

int32_t GetLEDName(int32_t device, char* n0, char* n1, char* n2, char* n3, char* n4, char* n5) {
    return RunEntryPoint("GetLEDName", {device}, [&](SimSession& session, CallLine& line) {
        const SimUnit* unit = session.Units().Attached(device);
        const std::array<char*, nb800sim::kChannels> buffers = {n0, n1, n2, n3, n4, n5};
        if (unit == nullptr || !AllGiven({n0, n1, n2, n3, n4, n5})) {
            return false;
        }
        std::string names;
        for (std::size_t c = 0; c < buffers.size(); ++c) {
            const std::string& name = unit->channels[c].name;
            // Longer names are cut, leaving room for the zero: a caller's buffer needs
            // kMaxLedNameLength + 1 bytes. What lies behind the zero is left as it was.
            const std::size_t length = std::min(name.size(), nb800sim::kMaxLedNameLength);
            std::memcpy(buffers[c], name.data(), length);
            buffers[c][length] = '\0';  // at most the 20th byte of the buffer
        }
        // The log gets the full names from the unit, even where the caller received a shortened
        // one.
        line.Out("names", [&] {
            for (const SimChannel& ch : unit->channels) {
                names += (names.empty() ? "[\"" : ",\"") + ch.name + "\"";
            }
            return names + "]";
        });
        return true;
    });
}

int32_t SetIntensityLevel(int32_t device, uint16_t i0, uint16_t i1, uint16_t i2, uint16_t i3,
                          uint16_t i4, uint16_t i5) {
    // There is no test for an attached unit here; SetIntensities gets the index as it came and its
    // result becomes the return value. The six levels are passed in channel order.
    return RunEntryPoint(
        "SetIntensityLevel", {device, i0, i1, i2, i3, i4, i5}, [&](SimSession& session, CallLine&) {
            return session.Units().SetIntensities(device, {i0, i1, i2, i3, i4, i5});
        });
}

int32_t TurnONLEDs(int32_t device, uint8_t m0, uint8_t m1, uint8_t m2, uint8_t m3, uint8_t m4,
                   uint8_t m5) {
    // The six bytes are handed on in channel order as they came, without being reduced to 0 or 1,
    // and are logged the same way.
    return RunEntryPoint("TurnONLEDs", {device, m0, m1, m2, m3, m4, m5},
                         [&](SimSession& session, CallLine&) {
                             return session.Units().TurnOn(device, {m0, m1, m2, m3, m4, m5});
                         });
}

int32_t TurnOFFLEDs(int32_t device, uint8_t m0, uint8_t m1, uint8_t m2, uint8_t m3, uint8_t m4,
                    uint8_t m5) {
    return RunEntryPoint("TurnOFFLEDs", {device, m0, m1, m2, m3, m4, m5},
                         [&](SimSession& session, CallLine&) {
                             return session.Units().TurnOff(device, {m0, m1, m2, m3, m4, m5});
                         });
}

int32_t GetGroupingEnabled(int32_t device, uint8_t* enabled) {
    return ReadUnitValue("GetGroupingEnabled", device, enabled, "enabled",
                         [](const SimUnit& unit) { return unit.groupingEnabled; });
}

int32_t SetGroupingEnabled(int32_t device, uint8_t enabled) {
    return RunEntryPoint("SetGroupingEnabled", {device, enabled},
                         [&](SimSession& session, CallLine&) {
                             return session.Units().SetGroupingEnabled(device, enabled);
                         });
}

int32_t GetGrouping(int32_t device, int32_t group, uint8_t* buffer, int32_t length) {
    return ReadUnitTable<uint8_t, nb800sim::kGroupListLength>(
        "GetGrouping", {device, group, length}, device, buffer, length, "members",
        [group](const SimUnit& unit) {
            // Groups are numbered from 1 in the call and from 0 in the array: group 3 reads
            // groups[2]. A number outside 1..kGroups gives nullptr, and with it a return value of
            // 0.
            return group >= 1 && group <= nb800sim::kGroups
                       ? &unit.groups[static_cast<std::size_t>(group - 1)]
                       : nullptr;
        });
}

int32_t SetGrouping(int32_t device, int32_t group, uint8_t* buffer, int32_t length) {
    return RunEntryPoint("SetGrouping", {device, group, length},
                         [&](SimSession& session, CallLine& line) {
                             // `length` is only tested for being positive; it does not limit the
                             // read. A row of six members given with length 4 is taken whole, so
                             // the buffer must be readable up to its first 0 or its sixth byte.
                             if (buffer == nullptr || length <= 0) {
                                 return false;
                             }
                             const nb800sim::GroupList row = TakeGroupRow(buffer);
                             line.Out("members", [&] { return ListText(row); });
                             // The group number is not checked here, unlike in GetGrouping; the
                             // answer of SetGroup decides.
                             return session.Units().SetGroup(device, group, row);
                         });
}

int32_t GetTTLSequencing(int32_t device, uint8_t* buffer, int32_t length) {
    // The sequence is part of the unit itself, so there is no nullptr case: the call fails for a
    // missing unit, a null buffer, a length of 0 or less, or an injected failure.
    return ReadUnitTable<uint8_t, nb800sim::kChannels>(
        "GetTTLSequencing", {device, length}, device, buffer, length, "sequence",
        [](const SimUnit& unit) { return &unit.ttlSequence; });
}

int32_t SetTTLSequencing(int32_t device, uint8_t* buffer, int32_t length) {
    // Entries past the sixth are ignored: a length of 8 hands over 6 values, a length of 2 hands
    // over 2.
    return WriteUnitTable<uint8_t, nb800sim::kChannels>(
        "SetTTLSequencing", {device, length}, buffer, length, "sequence",
        [&](nb800sim::SimulatedUnits& units, std::span<const uint8_t> sequence) {
            return units.SetTtlSequence(device, sequence);
        });
}

int32_t GetTTLTimeout(int32_t device, uint16_t* buffer, int32_t count) {
    // `count` is in entries, not bytes: 6 entries copy 12 bytes.
    return ReadUnitTable<uint16_t, nb800sim::kChannels>(
        "GetTTLTimeout", {device, count}, device, buffer, count, "timeouts",
        [](const SimUnit& unit) { return &unit.ttlTimeouts; });
}

int32_t SetTTLTimeout(int32_t device, uint16_t* buffer, int32_t count) {
    return WriteUnitTable<uint16_t, nb800sim::kChannels>(
        "SetTTLTimeout", {device, count}, buffer, count, "timeouts",
        [&](nb800sim::SimulatedUnits& units, std::span<const uint16_t> timeouts) {
            return units.SetTtlTimeouts(device, timeouts);
        });
}

int32_t SaveUserSettings(int32_t device) {
    // Goes to the session itself, where the setters above go to its units; the result of saving
    // becomes the return value.
    return RunEntryPoint("SaveUserSettings", {device}, [&](SimSession& session, CallLine&) {
        return session.SaveUserSettings(device);
    });
}
