// The units a simulation starts with: the built-in default, or a scenario file.
//
// A scenario file is JSON: {"units": [unit or null, ...]} with at most ten entries, the
// position being the device index. Each unit object may give any of the keys of
// `nb800-sim show --json`; what it leaves out comes from the default unit, so
// {"units": [{"serial": 42}]} is a complete scenario.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "sim/SimUnit.h"

namespace nb800sim {

using UnitTable = std::array<std::optional<SimUnit>, kMaxUnits>;

// One attached default unit at device index 0.
UnitTable DefaultScenario();

struct ScenarioResult {
    UnitTable units;
    std::string error;  // empty when the text was a valid scenario
};

// A malformed scenario yields the default units and an error naming the fault.
ScenarioResult ParseScenario(const std::string& text);
ScenarioResult LoadScenarioFile(const std::string& path);

}  // namespace nb800sim
