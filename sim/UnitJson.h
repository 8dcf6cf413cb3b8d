// A unit as JSON: the form of scenario files, of `nb800-sim show --json` and of the saved
// settings. Reading is strict: a wrong type, an unknown key or a value out of range throws
// UnitJsonError naming the place, e.g. "units[0].channels[2].wavelength: ...".
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "sim/SimUnit.h"

namespace nb800sim {

struct UnitJsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

nlohmann::json UnitToJson(const SimUnit& unit);

// The keys present in `object` replace the corresponding values of `unit`.
void ApplyUnitJson(const nlohmann::json& object, SimUnit& unit, const std::string& where);

// The settings the unit keeps in its memory: intensities, TTL sequence and time-outs, group
// lists and the grouping switch.
nlohmann::json UserSettingsToJson(const SimUnit& unit);
void ApplyUserSettingsJson(const nlohmann::json& object, SimUnit& unit, const std::string& where);

}  // namespace nb800sim
