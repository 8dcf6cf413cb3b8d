// The state of the simulated units as `nb800-sim show` prints it.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim/SimulatedUnits.h"

namespace nb800sim {

std::string StateReportText(const SimulatedUnits& units);
// {"units": [unit or null, ...], "failures": {"GetUnitStatus": 3}}; usable as a scenario.
nlohmann::json StateReportJson(const SimulatedUnits& units);

}  // namespace nb800sim
