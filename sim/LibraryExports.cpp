// The entry points the panel calls, each a thin layer over the process's session.
#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "device/NB800Api.h"
#include "model/ChannelRecord.h"
#include "sim/ExportSupport.h"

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
template <typename Field>
int32_t ReadChannelField(const char* name, int32_t device, const U16Outputs& out, Field field) {
    return RunEntryPoint(name, {device}, [&](SimSession& session, CallLine& line) {
        const SimUnit* unit = session.Units().Attached(device);
        if (unit == nullptr || !AllGiven({out[0], out[1], out[2], out[3], out[4], out[5]})) {
            return false;
        }
        std::array<uint16_t, nb800sim::kChannels> values{};
        for (std::size_t c = 0; c < values.size(); ++c) {
            values[c] = field(unit->channels[c]);
            Store(out[c], 0, values[c]);
        }
        line.Out("values", [&] { return ListText(values); });
        return true;
    });
}

// Whether the unit is attached and the buffer usable; the part of it that may be touched.
std::size_t UsableLength(int32_t length, std::size_t capacity) {
    return length <= 0 ? 0 : std::min(static_cast<std::size_t>(length), capacity);
}

}  // namespace

int32_t GetNumDevicesConnected(void) {
    int32_t count = 0;
    RunEntryPoint("GetNumDevicesConnected", {}, [&](SimSession& session, CallLine& line) {
        count = session.Units().AttachedCount();
        line.Out("count", [&] { return std::to_string(count); });
        return true;
    });
    return count;
}

int32_t UpdateData(void) {
    return RunEntryPoint("UpdateData", {}, [](SimSession& session, CallLine&) {
        session.Refresh();
        return true;
    });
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
    return RunEntryPoint("GetUnitSerialNumber", {device}, [&](SimSession& session, CallLine& line) {
        const SimUnit* unit = session.Units().Attached(device);
        if (unit == nullptr || serial == nullptr) {
            return false;
        }
        Store(serial, 0, unit->serial);
        line.Out("serial", [&] { return std::to_string(unit->serial); });
        return true;
    });
}

int32_t GetSerialIdentifier(int32_t device, uint8_t* identifier) {
    return RunEntryPoint("GetSerialIdentifier", {device}, [&](SimSession& session, CallLine& line) {
        const SimUnit* unit = session.Units().Attached(device);
        if (unit == nullptr || identifier == nullptr) {
            return false;
        }
        Store(identifier, 0, static_cast<uint8_t>(unit->model));
        line.Out("identifier", [&] { return std::string(1, unit->model); });
        return true;
    });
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
            Store(records[c], offsetof(ChannelRecord, status), status[c]);
            Store(records[c], offsetof(ChannelRecord, triggerOn), ch.triggerOn);
            Store(records[c], offsetof(ChannelRecord, triggerFlag), ch.triggerFlag);
            Store(records[c], offsetof(ChannelRecord, rangeMin), ch.rangeMin);
            Store(records[c], offsetof(ChannelRecord, rangeMax), ch.rangeMax);
        }
        const uint16_t unitBits = nb800sim::UnitStatusBits(*unit);
        Store(unitStatus, 0, unitBits);
        line.Out("status", [&] { return ListText(status); })
            .Out("unitStatus", [&] { return std::to_string(unitBits); })
            .Out("triggerFlag", [&] {
                std::array<int, nb800sim::kChannels> flags{};
                std::transform(unit->channels.begin(), unit->channels.end(), flags.begin(),
                               [](const SimChannel& ch) { return ch.triggerFlag; });
                return ListText(flags);
            });
        return true;
    });
}

int32_t GetLEDHours(int32_t device, uint16_t* h0, uint16_t* h1, uint16_t* h2, uint16_t* h3,
                    uint16_t* h4, uint16_t* h5) {
    return ReadChannelField("GetLEDHours", device, {h0, h1, h2, h3, h4, h5},
                            [](const SimChannel& ch) { return ch.hours; });
}

int32_t GetLEDWaveLength(int32_t device, uint16_t* w0, uint16_t* w1, uint16_t* w2, uint16_t* w3,
                         uint16_t* w4, uint16_t* w5) {
    return ReadChannelField("GetLEDWaveLength", device, {w0, w1, w2, w3, w4, w5},
                            [](const SimChannel& ch) { return ch.wavelength; });
}

int32_t GetLEDType(int32_t device, uint16_t* t0, uint16_t* t1, uint16_t* t2, uint16_t* t3,
                   uint16_t* t4, uint16_t* t5) {
    return ReadChannelField("GetLEDType", device, {t0, t1, t2, t3, t4, t5},
                            [](const SimChannel& ch) { return ch.ledType; });
}

int32_t GetMinIntPercentage(int32_t device, uint16_t* m0, uint16_t* m1, uint16_t* m2, uint16_t* m3,
                            uint16_t* m4, uint16_t* m5) {
    return ReadChannelField("GetMinIntPercentage", device, {m0, m1, m2, m3, m4, m5},
                            [](const SimChannel& ch) { return ch.minPercent; });
}

int32_t GetIntensityLevel(int32_t device, uint16_t* i0, uint16_t* i1, uint16_t* i2, uint16_t* i3,
                          uint16_t* i4, uint16_t* i5) {
    return ReadChannelField("GetIntensityLevel", device, {i0, i1, i2, i3, i4, i5},
                            [](const SimChannel& ch) { return ch.intensity; });
}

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
            const std::size_t length = std::min(name.size(), nb800sim::kMaxLedNameLength);
            std::memcpy(buffers[c], name.data(), length);
            buffers[c][length] = '\0';  // at most the 20th byte of the buffer
        }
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
    return RunEntryPoint(
        "SetIntensityLevel", {device, i0, i1, i2, i3, i4, i5}, [&](SimSession& session, CallLine&) {
            return session.Units().SetIntensities(device, {i0, i1, i2, i3, i4, i5});
        });
}

int32_t TurnONLEDs(int32_t device, uint8_t m0, uint8_t m1, uint8_t m2, uint8_t m3, uint8_t m4,
                   uint8_t m5) {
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
    return RunEntryPoint("GetGroupingEnabled", {device}, [&](SimSession& session, CallLine& line) {
        const SimUnit* unit = session.Units().Attached(device);
        if (unit == nullptr || enabled == nullptr) {
            return false;
        }
        Store(enabled, 0, unit->groupingEnabled);
        line.Out("enabled", [&] { return std::to_string(unit->groupingEnabled); });
        return true;
    });
}

int32_t SetGroupingEnabled(int32_t device, uint8_t enabled) {
    return RunEntryPoint("SetGroupingEnabled", {device, enabled},
                         [&](SimSession& session, CallLine&) {
                             return session.Units().SetGroupingEnabled(device, enabled);
                         });
}

int32_t GetGrouping(int32_t device, int32_t group, uint8_t* buffer, int32_t length) {
    return RunEntryPoint(
        "GetGrouping", {device, group, length}, [&](SimSession& session, CallLine& line) {
            const SimUnit* unit = session.Units().Attached(device);
            const std::size_t count = UsableLength(length, nb800sim::kGroupListLength);
            if (unit == nullptr || buffer == nullptr || count == 0 || group < 1 ||
                group > nb800sim::kGroups) {
                return false;
            }
            const auto& list = unit->groups[static_cast<std::size_t>(group - 1)];
            std::memcpy(buffer, list.data(), count);
            line.Out("members", [&] { return ListText(std::span(list).first(count)); });
            return true;
        });
}

int32_t SetGrouping(int32_t device, int32_t group, uint8_t* buffer, int32_t length) {
    return RunEntryPoint(
        "SetGrouping", {device, group, length}, [&](SimSession& session, CallLine& line) {
            const std::size_t count = UsableLength(length, nb800sim::kGroupListLength);
            if (buffer == nullptr || count == 0) {
                return false;
            }
            const std::span<const uint8_t> members(buffer, count);
            line.Out("members", [&] { return ListText(members); });
            return session.Units().SetGroup(device, group, members);
        });
}

int32_t GetTTLSequencing(int32_t device, uint8_t* buffer, int32_t length) {
    return RunEntryPoint(
        "GetTTLSequencing", {device, length}, [&](SimSession& session, CallLine& line) {
            const SimUnit* unit = session.Units().Attached(device);
            const std::size_t count = UsableLength(length, nb800sim::kChannels);
            if (unit == nullptr || buffer == nullptr || count == 0) {
                return false;
            }
            std::memcpy(buffer, unit->ttlSequence.data(), count);
            line.Out("sequence",
                     [&] { return ListText(std::span(unit->ttlSequence).first(count)); });
            return true;
        });
}

int32_t SetTTLSequencing(int32_t device, uint8_t* buffer, int32_t length) {
    return RunEntryPoint("SetTTLSequencing", {device, length},
                         [&](SimSession& session, CallLine& line) {
                             const std::size_t count = UsableLength(length, nb800sim::kChannels);
                             if (buffer == nullptr || count == 0) {
                                 return false;
                             }
                             const std::span<const uint8_t> sequence(buffer, count);
                             line.Out("sequence", [&] { return ListText(sequence); });
                             return session.Units().SetTtlSequence(device, sequence);
                         });
}

int32_t GetTTLTimeout(int32_t device, uint16_t* buffer, int32_t count) {
    return RunEntryPoint(
        "GetTTLTimeout", {device, count}, [&](SimSession& session, CallLine& line) {
            const SimUnit* unit = session.Units().Attached(device);
            const std::size_t usable = UsableLength(count, nb800sim::kChannels);
            if (unit == nullptr || buffer == nullptr || usable == 0) {
                return false;
            }
            std::memcpy(buffer, unit->ttlTimeouts.data(), usable * sizeof(uint16_t));
            line.Out("timeouts",
                     [&] { return ListText(std::span(unit->ttlTimeouts).first(usable)); });
            return true;
        });
}

int32_t SetTTLTimeout(int32_t device, uint16_t* buffer, int32_t count) {
    return RunEntryPoint("SetTTLTimeout", {device, count},
                         [&](SimSession& session, CallLine& line) {
                             const std::size_t usable = UsableLength(count, nb800sim::kChannels);
                             if (buffer == nullptr || usable == 0) {
                                 return false;
                             }
                             std::array<uint16_t, nb800sim::kChannels> values{};
                             std::memcpy(values.data(), buffer, usable * sizeof(uint16_t));
                             const auto timeouts = std::span<const uint16_t>(values).first(usable);
                             line.Out("timeouts", [&] { return ListText(timeouts); });
                             return session.Units().SetTtlTimeouts(device, timeouts);
                         });
}

int32_t SaveUserSettings(int32_t device) {
    return RunEntryPoint("SaveUserSettings", {device}, [&](SimSession& session, CallLine&) {
        return session.SaveUserSettings(device);
    });
}
