// The unit's own memory of its settings (SaveUserSettings), kept per user in one JSON file
// per unit, "unit-<model><serial>.json" in the state folder, so a unit starts with them the
// next time.
#pragma once

#include <string>

#include "sim/SimUnit.h"

namespace nb800sim {

std::string SavedSettingsPath(const std::string& stateDir, const SimUnit& unit);

// Both return an empty string on success, else one line saying what went wrong.
std::string SaveUnitSettings(const std::string& stateDir, const SimUnit& unit);
// A unit without a saved file keeps its settings; so does one whose file cannot be used (not a
// regular file, over 1 MiB, malformed), which is reported.
std::string RestoreUnitSettings(const std::string& stateDir, SimUnit& unit);

}  // namespace nb800sim
