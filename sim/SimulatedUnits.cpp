/*
 * Keeps a fixed row of unit slots and applies two kinds of change to them. The calls returning
 * bool are device commands and reach a unit only while it is attached; those returning a string
 * are hardware changes, and apart from attaching and detaching they also work on a detached unit.
 * Every path that could leave an LED lit against the rules either asks MaySwitchOn first or ends
 * in SwitchOffWhatMayNotBeOn. Injected failures live in a separate map of counts, which
 * TakeInjectedFailure uses up one call at a time.
 */
#include "sim/SimulatedUnits.h"

#include <algorithm>
#include <utility>

#include "device/NB800Api.h"
#include "model/ChannelRecord.h"
#include "sim/DefaultUnit.h"

namespace nb800sim {

namespace {

// The mask is 0x0001 | 0x0008 = 0x0009. These bits are worked out from the channels, so the stored
// statusBits must not hold them.
constexpr uint16_t kDerivedUnitBits = UnitStatus::Alarm | UnitStatus::LedOn;

// Works in one direction only: clearing an alarm or putting the light guide back does not relight
// a channel. It covers the whole unit because a unit-wide condition such as the light guide
// affects every channel.
void SwitchOffWhatMayNotBeOn(SimUnit& unit) {
    for (SimChannel& ch : unit.channels) {
        if (ch.on && !MaySwitchOn(unit, ch)) {
            ch.on = false;
        }
    }
}

// Exact, case-sensitive match. It keeps misspelt names out of m_failures, where no call would ever
// use them up.
bool IsEntryPointName(std::string_view name) {
    return std::find(std::begin(nb800::kEntryPointNames), std::end(nb800::kEntryPointNames),
                     name) != std::end(nb800::kEntryPointNames);
}

// Being a std::string, it lets the lambdas below deduce their return type; SwitchChannel's has a
// second return that is a std::string too, and a bare {} could not be deduced.
const std::string kDone;  // the empty error of a change that took effect

std::string NoUnit(int device) {
    return "no unit at device index " + std::to_string(device);
}

}  // namespace

// The units passed in may have LEDs on that the rules forbid, so the rule is enforced before the
// first command arrives.
SimulatedUnits::SimulatedUnits(std::array<std::optional<SimUnit>, kMaxUnits> units)
    : m_units(std::move(units)) {
    for (auto& unit : m_units) {
        if (unit) {
            SwitchOffWhatMayNotBeOn(*unit);
        }
    }
}

// This is not a bound for device indices: with units attached at 0 and 3 the count is 2, yet index
// 3 is valid.
int SimulatedUnits::AttachedCount() const {
    return static_cast<int>(std::count_if(m_units.begin(), m_units.end(), [](const auto& u) {
        return u.has_value() && u->attached;
    }));
}

// The range is checked before the cast, which would turn -1 into a huge index. The pointer leads
// into m_units; no method here empties a filled slot, so it survives later attach and detach
// calls.
SimUnit* SimulatedUnits::Unit(int device) {
    if (device < 0 || device >= kMaxUnits) {
        return nullptr;
    }
    auto& slot = m_units[static_cast<std::size_t>(device)];
    return slot ? &*slot : nullptr;
}

SimUnit* SimulatedUnits::AttachedUnit(int device) {
    SimUnit* unit = Unit(device);
    return unit != nullptr && unit->attached ? unit : nullptr;
}

// The cast only lets both versions share one lookup; AttachedUnit changes nothing and the result
// is const again.
const SimUnit* SimulatedUnits::Attached(int device) const {
    return const_cast<SimulatedUnits*>(this)->AttachedUnit(device);
}

// Connecting twice succeeds. The other commands do not ask for this flag, which attaching and
// detaching both clear.
bool SimulatedUnits::Connect(int device) {
    SimUnit* unit = AttachedUnit(device);
    if (unit == nullptr) {
        return false;
    }
    unit->connected = true;
    return true;
}

// True means only that the unit is attached. A channel that may not switch on is passed over
// without an error, so the caller has to read the state to learn of it.
bool SimulatedUnits::TurnOn(int device, const ChannelFlags& flags) {
    SimUnit* unit = AttachedUnit(device);
    if (unit == nullptr) {
        return false;
    }
    for (std::size_t c = 0; c < kChannels; ++c) {
        SimChannel& ch = unit->channels[c];
        if (flags[c] != 0 && MaySwitchOn(*unit, ch)) {
            ch.on = true;
        }
    }
    return true;
}

// Zero is the active value here, the reverse of TurnOn: {1,0,0,0,0,0} keeps channel 0 as it is and
// switches off the other five.
bool SimulatedUnits::TurnOff(int device, const ChannelFlags& leave) {
    SimUnit* unit = AttachedUnit(device);
    if (unit == nullptr) {
        return false;
    }
    for (std::size_t c = 0; c < kChannels; ++c) {
        if (leave[c] == 0) {
            unit->channels[c].on = false;
        }
    }
    return true;
}

bool SimulatedUnits::SetIntensities(int device, const ChannelIntensities& values) {
    SimUnit* unit = AttachedUnit(device);
    if (unit == nullptr) {
        return false;
    }
    for (std::size_t c = 0; c < kChannels; ++c) {
        // A value of 1200 is stored as 1000. The on state is untouched, so an unlit channel takes
        // its intensity in advance.
        unit->channels[c].intensity = std::min(values[c], kMaxIntensity);
    }
    return true;
}

bool SimulatedUnits::SetTtlSequence(int device, std::span<const uint8_t> sequence) {
    SimUnit* unit = AttachedUnit(device);
    if (unit == nullptr || sequence.empty()) {
        return false;
    }
    // Entries past the last channel are dropped unchecked. A short list leaves the remaining
    // channels as they were: {1,2} over {3,3,3,3,3,3} gives {1,2,3,3,3,3}.
    const auto used = sequence.first(std::min<std::size_t>(sequence.size(), kChannels));
    // Checked in full before the copy, so a refused call leaves the old sequence and step in
    // place.
    if (std::any_of(used.begin(), used.end(), [](uint8_t n) { return n > kMaxSequenceNumber; })) {
        return false;
    }
    std::copy(used.begin(), used.end(), unit->ttlSequence.begin());
    // Restarts the cycle, so the next pulse looks for number 1 first.
    unit->ttlStep = 0;
    return true;
}

bool SimulatedUnits::SetTtlTimeouts(int device, std::span<const uint16_t> timeouts) {
    SimUnit* unit = AttachedUnit(device);
    if (unit == nullptr || timeouts.empty()) {
        return false;
    }
    // Any 16-bit value is accepted. As with the sequence, channels beyond a short list keep their
    // old time-out.
    const auto used = timeouts.first(std::min<std::size_t>(timeouts.size(), kChannels));
    std::copy(used.begin(), used.end(), unit->ttlTimeouts.begin());
    return true;
}

bool SimulatedUnits::SetGroup(int device, int group, std::span<const uint8_t> members) {
    SimUnit* unit = AttachedUnit(device);
    if (unit == nullptr || group < 1 || group > kGroups || members.empty()) {
        return false;
    }
    auto used = members.first(std::min<std::size_t>(members.size(), kGroupListLength));
    // What follows the first 0 is neither checked nor stored: {2,5,0,9} becomes {2,5} although 9
    // is no channel. A leading 0 therefore empties the group, while an empty span is refused
    // above.
    const auto end = std::find(used.begin(), used.end(), uint8_t{0});
    used = used.first(static_cast<std::size_t>(end - used.begin()));
    if (std::any_of(used.begin(), used.end(), [](uint8_t n) { return n > kChannels; })) {
        return false;
    }
    // Starting from zeros keeps members of a longer old list from surviving behind the new ones.
    GroupList list{};
    std::copy(used.begin(), used.end(), list.begin());
    unit->groups[static_cast<std::size_t>(group - 1)] = list;
    return true;
}

bool SimulatedUnits::SetGroupingEnabled(int device, uint8_t enabled) {
    SimUnit* unit = AttachedUnit(device);
    if (unit == nullptr) {
        return false;
    }
    unit->groupingEnabled = enabled != 0 ? 1 : 0;
    return true;
}

std::string SimulatedUnits::AttachUnit(int device) {
    if (device < 0 || device >= kMaxUnits) {
        return "device index must be 0.." + std::to_string(kMaxUnits - 1);
    }
    auto& slot = m_units[static_cast<std::size_t>(device)];
    if (slot && slot->attached) {
        return "unit " + std::to_string(device) + " is already attached";
    }
    // Only an empty slot gets a default unit; one that was detached comes back with its earlier
    // settings.
    if (!slot) {
        slot = DefaultUnit(device);
    }
    slot->attached = true;
    slot->connected = false;
    return {};
}

// The slot stays filled, and only the two flags change. An index out of range gets the same answer
// as a detached unit.
std::string SimulatedUnits::DetachUnit(int device) {
    SimUnit* unit = AttachedUnit(device);
    if (unit == nullptr) {
        return "unit " + std::to_string(device) + " is not attached";
    }
    unit->attached = false;
    unit->connected = false;
    return {};
}

std::string SimulatedUnits::SetLightGuide(int device, bool inserted) {
    return ChangeStatusBits(device, UnitStatus::LightGuide, inserted);
}

std::string SimulatedUnits::ChangeStatusBits(int device, uint16_t bits, bool set) {
    SimUnit* unit = Unit(device);
    if (unit == nullptr) {
        return NoUnit(device);
    }
    // One derived bit refuses the whole request, even when other bits come with it.
    if ((bits & kDerivedUnitBits) != 0) {
        return "unit status bits 0x0001 (alarm) and 0x0008 (LED on) follow from the channels";
    }
    if (bits == 0) {
        return "no unit status bits given";
    }
    if (set) {
        unit->statusBits |= bits;
    } else {
        unit->statusBits &= static_cast<uint16_t>(~bits);
    }
    SwitchOffWhatMayNotBeOn(*unit);  // pulling the light guide switches the LEDs off
    return {};
}

// Channels count from 0 here, unlike group members, which count from 1. Nothing is rolled back, so
// a change that returns an error must leave the channel untouched.
std::string SimulatedUnits::ChangeChannel(int device, int channel,
                                          const std::function<std::string(SimChannel&)>& change) {
    SimUnit* unit = Unit(device);
    if (unit == nullptr) {
        return NoUnit(device);
    }
    if (channel < 0 || channel >= kChannels) {
        return "channel must be 0.." + std::to_string(kChannels - 1);
    }
    SimChannel& ch = unit->channels[static_cast<std::size_t>(channel)];
    if (std::string error = change(ch); !error.empty()) {
        return error;
    }
    SwitchOffWhatMayNotBeOn(*unit);  // a module in alarm, removed or unavailable goes off
    return {};
}

std::string SimulatedUnits::ChangeAlarms(int device, int channel, uint8_t bits, bool set) {
    // A single foreign bit refuses the call: 0x03 fails because of 0x01, although 0x02 is an alarm
    // bit.
    if (bits == 0 || (bits & ~ChannelStatus::AnyAlarm) != 0) {
        return "channel alarm bits are 0x02, 0x04, 0x08, 0x10 and 0x80";
    }
    return ChangeChannel(device, channel, [&](SimChannel& ch) {
        ch.alarms = static_cast<uint8_t>(set ? (ch.alarms | bits) : (ch.alarms & ~bits));
        return kDone;
    });
}

std::string SimulatedUnits::SetTriggerFlag(int device, int channel, uint8_t flag) {
    return ChangeChannel(device, channel, [&](SimChannel& ch) {
        ch.triggerFlag = flag;
        return kDone;
    });
}

std::string SimulatedUnits::SetModulePresent(int device, int channel, bool present) {
    return ChangeChannel(device, channel, [&](SimChannel& ch) {
        ch.present = present;
        return kDone;
    });
}

std::string SimulatedUnits::SetAvailable(int device, int channel, bool available) {
    return ChangeChannel(device, channel, [&](SimChannel& ch) {
        ch.available = available;
        return kDone;
    });
}

std::string SimulatedUnits::SetKnobIntensity(int device, int channel, uint16_t value) {
    return ChangeChannel(device, channel, [&](SimChannel& ch) {
        ch.intensity = value;
        return kDone;
    });
}

std::string SimulatedUnits::SwitchChannel(int device, int channel, bool on) {
    // This may be null, but the lambda that dereferences it runs only after ChangeChannel has
    // found the same unit.
    const SimUnit* unit = Unit(device);
    return ChangeChannel(device, channel, [&](SimChannel& ch) {
        if (on && !MaySwitchOn(*unit, ch)) {
            return "channel " + std::to_string(channel) +
                   " may not switch on (module missing or unavailable, alarm, or light guide out)";
        }
        ch.on = on;
        return kDone;
    });
}

std::string SimulatedUnits::TtlPulse(int device) {
    SimUnit* unit = Unit(device);
    if (unit == nullptr) {
        return NoUnit(device);
    }
    const auto& seq = unit->ttlSequence;
    for (int step = 1; step <= kMaxSequenceNumber; ++step) {
        // Tries the numbers after the current step, wrapping from 6 to 1. With step 2 and numbers
        // 1, 2 and 5 in use it tries 3, 4, then 5. The last try is the current number itself, so a
        // sequence with one number repeats. 0 never comes up, so it marks a channel no pulse
        // lights.
        const auto next = static_cast<uint8_t>((unit->ttlStep + step - 1) % kMaxSequenceNumber + 1);
        if (std::find(seq.begin(), seq.end(), next) == seq.end()) {
            continue;
        }
        for (std::size_t c = 0; c < kChannels; ++c) {
            SimChannel& ch = unit->channels[c];
            // Assigned for every channel, so those of the previous step go off in the same pass.
            ch.on = seq[c] == next && MaySwitchOn(*unit, ch);
        }
        unit->ttlStep = next;
        return {};
    }
    return "no channel is in the TTL sequence";
}

std::string SimulatedUnits::InjectFailures(std::string_view entryPoint, int count) {
    if (!IsEntryPointName(entryPoint)) {
        return "unknown operation '" + std::string(entryPoint) + "'";
    }
    if (count < 0) {
        return "the number of failing calls must be 0 or more";
    }
    if (count == 0) {
        m_failures.erase(std::string(entryPoint));
    } else {
        // A new count replaces the old one instead of adding to it. Stored counts are at least 1,
        // which TakeInjectedFailure relies on.
        m_failures[std::string(entryPoint)] = count;
    }
    return {};
}

bool SimulatedUnits::TakeInjectedFailure(std::string_view entryPoint) {
    if (m_failures.empty()) {
        return false;
    }
    const auto it = m_failures.find(entryPoint);
    if (it == m_failures.end()) {
        return false;
    }
    // A count of 2 drops to 1 on the first call and is erased on the second, so an entry at zero
    // never remains.
    if (--it->second == 0) {
        m_failures.erase(it);
    }
    return true;
}

}  // namespace nb800sim
