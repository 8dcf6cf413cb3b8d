/*
 * Builds the table of units a simulation starts from, out of JSON text or the built-in default. A
 * file is read, parsed without exceptions and then turned into units, where a fault is thrown as
 * UnitJsonError and caught in ParseScenario. Callers thus get a usable table even on failure, and
 * must look at the error to tell the two cases apart.
 */
#include "sim/Scenario.h"

#include <nlohmann/json.hpp>

#include "sim/DefaultUnit.h"
#include "sim/InputFile.h"
#include "sim/UnitJson.h"

namespace nb800sim {

using nlohmann::json;

UnitTable DefaultScenario() {
    UnitTable units;
    units[0] = DefaultUnit(0);
    return units;
}

namespace {

UnitTable UnitsFromJson(const json& root) {
    if (!root.is_object()) {
        throw UnitJsonError("expected an object with the key \"units\"");
    }
    UnitTable units;
    for (const auto& [key, value] : root.items()) {
        if (key == "failures") {
            continue;  // a state dump's pending failures are not part of a start state
        }
        if (key != "units") {
            throw UnitJsonError("unknown key \"" + key + "\"");
        }
        if (!value.is_array() || value.size() > kMaxUnits) {
            throw UnitJsonError("units: expected an array of at most 10 units");
        }
        for (std::size_t d = 0; d < value.size(); ++d) {
            // A null entry leaves its slot empty but still counts as a position: [null, {"serial":
            // 42}] attaches a single unit, at index 1.
            if (value[d].is_null()) {
                continue;
            }
            SimUnit unit = DefaultUnit(static_cast<int>(d));
            ApplyUnitJson(value[d], unit, "units[" + std::to_string(d) + "]");
            units[d] = unit;
        }
    }
    return units;
}

}  // namespace

ScenarioResult ParseScenario(const std::string& text) {
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        return {DefaultScenario(), "not valid JSON"};
    }
    try {
        return {UnitsFromJson(root), {}};
    } catch (const UnitJsonError& error) {
        return {DefaultScenario(), error.what()};
    }
}

ScenarioResult LoadScenarioFile(const std::string& path) {
    const InputFile file = ReadInputFile(path);
    if (file.status != InputFile::Status::Read) {
        return {DefaultScenario(), file.error};
    }
    ScenarioResult result = ParseScenario(file.text);
    if (!result.error.empty()) {
        // Parse errors don't know the file, so its path is put in front here; read errors are
        // passed on as they came.
        result.error = path + ": " + result.error;
    }
    return result;
}

}  // namespace nb800sim
