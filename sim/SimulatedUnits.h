// The simulated units as the device library sees them: up to ten units, each attached or
// not, acting on the panel's commands as a real unit would. No I/O: the library's entry
// points, the control commands and the tests all work through this class.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "sim/SimUnit.h"

namespace nb800sim {

using ChannelFlags = std::array<uint8_t, kChannels>;
using ChannelIntensities = std::array<uint16_t, kChannels>;

class SimulatedUnits {
public:
    SimulatedUnits() = default;
    explicit SimulatedUnits(std::array<std::optional<SimUnit>, kMaxUnits> units);

    // --- Device view, as the entry points use it ---
    int AttachedCount() const;
    // The attached unit at a device index, or nullptr (detached, empty or out of range).
    const SimUnit* Attached(int device) const;
    bool Connect(int device);
    // 1 = switch on, 0 = leave. A channel switches on only when its module is present and
    // available, it has no alarm and the light guide is in; other channels are left alone.
    bool TurnOn(int device, const ChannelFlags& flags);
    // 0 = switch off, 1 = leave.
    bool TurnOff(int device, const ChannelFlags& leave);
    // Values above 1000 are clamped to 1000, as the unit's own range ends there.
    bool SetIntensities(int device, const ChannelIntensities& values);
    // Sequence numbers 0..6 for as many channels as `length` covers (at most six); any other
    // number refuses the whole call.
    bool SetTtlSequence(int device, std::span<const uint8_t> sequence);
    bool SetTtlTimeouts(int device, std::span<const uint16_t> timeouts);
    // Group 1..4; members 1..6, taken up to the first 0 (at most six). The list is replaced:
    // the entries after the members become 0.
    bool SetGroup(int device, int group, std::span<const uint8_t> members);
    bool SetGroupingEnabled(int device, uint8_t enabled);

    // --- What a person does to the hardware (live control) ---
    // Each returns an empty string on success, else the reason nothing changed.
    std::string AttachUnit(int device);  // an empty position gets a default unit
    std::string DetachUnit(int device);
    std::string SetLightGuide(int device, bool inserted);
    std::string ChangeStatusBits(int device, uint16_t bits, bool set);
    std::string ChangeAlarms(int device, int channel, uint8_t bits, bool set);
    std::string SetTriggerFlag(int device, int channel, uint8_t flag);
    std::string SetModulePresent(int device, int channel, bool present);
    std::string SetAvailable(int device, int channel, bool available);
    // The unit's own knob: any 16-bit value, so a faulty reading can be simulated as well.
    std::string SetKnobIntensity(int device, int channel, uint16_t value);
    std::string SwitchChannel(int device, int channel, bool on);
    // One high level at the TTL input: the channels of the next sequence number in use switch
    // on (as far as they may), all others off.
    std::string TtlPulse(int device);

    // --- Failure injection: the next `count` calls of an entry point fail ---
    std::string InjectFailures(std::string_view entryPoint, int count);
    // True (and one failure used up) when the next call of this entry point is to fail.
    bool TakeInjectedFailure(std::string_view entryPoint);
    const std::map<std::string, int, std::less<>>& PendingFailures() const { return m_failures; }

    // --- Whole-state access ---
    const std::array<std::optional<SimUnit>, kMaxUnits>& Units() const { return m_units; }
    SimUnit* Unit(int device);  // attached or not

private:
    SimUnit* AttachedUnit(int device);
    // Applies a change to one channel (its error, if any, stops it), then switches off the
    // LEDs that may no longer be on.
    std::string ChangeChannel(int device, int channel,
                              const std::function<std::string(SimChannel&)>& change);

    std::array<std::optional<SimUnit>, kMaxUnits> m_units{};
    std::map<std::string, int, std::less<>> m_failures;
};

}  // namespace nb800sim
