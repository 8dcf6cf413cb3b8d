// A device library double for the panel's tests: every entry point the panel calls is a
// function of this fixture, which records the call with its arguments and answers from
// state the test prepares. Calls can be told to fail a number of times.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "device/DeviceLibrary.h"

class RecordingUnit {
public:
    RecordingUnit();  // becomes the unit the entry points talk to
    ~RecordingUnit();
    RecordingUnit(const RecordingUnit&) = delete;
    RecordingUnit& operator=(const RecordingUnit&) = delete;

    // The entry points, for the panel to use as its bound library.
    DeviceLibrary Library() const;

    // Every call in order, e.g. "DeviceActive(0)", "SetIntensityLevel(0,500,...)"; pauses
    // taken by the panel are recorded here too, as "pause(50)".
    std::vector<std::string> calls;
    void RecordPause(int milliseconds);
    // The calls without the refreshes, device counts and pauses that surround everything.
    std::vector<std::string> Essential() const;
    size_t Count(const std::string& call) const;
    void ClearCalls() { calls.clear(); }

    // The next `times` calls of `name` fail (return 0); -1: every call fails.
    void Fail(const std::string& name, int times) { failures[name] = times; }
    // `name` succeeds `times` more times, then fails on every call.
    void FailAfter(const std::string& name, int times) { successesLeft[name] = times; }

    // Attached devices: the device count and which indices answer DeviceActive.
    int32_t deviceCount = 0;
    std::set<int32_t> active;
    void Attach(int32_t device) {
        active.insert(device);
        deviceCount = static_cast<int32_t>(active.size());
    }
    void Detach(int32_t device) {
        active.erase(device);
        deviceCount = static_cast<int32_t>(active.size());
    }

    // What the unit reports.
    uint16_t serial = 4321;
    uint8_t identifier = 'A';
    std::array<uint16_t, 3> softwareVersion{120, 7, 9};
    uint8_t groupingEnabled = 0;
    bool groupingSticks = false;  // SetGroupingEnabled(0) succeeds but changes nothing
    std::array<uint16_t, 6> hours{11, 12, 13, 14, 15, 16};
    std::array<uint16_t, 6> wavelength{385, 470, 560, 630, 740, 850};
    std::array<uint16_t, 6> ledType{1, 2, 3, 4, 5, 6};
    std::array<uint16_t, 6> status{0x60, 0x60, 0x60, 0x60, 0x60, 0x60};
    uint16_t unitStatus = 0x0002;
    std::array<uint16_t, 6> minPercent{5, 5, 5, 5, 5, 5};
    std::array<uint16_t, 6> intensity{100, 200, 300, 400, 500, 600};
    std::array<std::array<char, 20>, 6> names{};
    std::array<std::array<uint8_t, 6>, 4> groups{};
    std::array<uint8_t, 6> ttlSequence{};
    std::array<uint16_t, 6> ttlTimeout{};
    // Bytes written after every status field on GetUnitStatus (the record's hidden fields),
    // like a library that fills a larger block at the address it is given. Empty: none.
    std::vector<uint8_t> blockAfterStatus;

    void SetName(int channel, const std::string& name);

    // Entry point bodies (public for the C thunks).
    bool Answer(const std::string& name);
    std::map<std::string, int> failures;
    std::map<std::string, int> successesLeft;
};

// Names from the call log, e.g. "Connect" for "Connect(0)".
std::string CallName(const std::string& call);
