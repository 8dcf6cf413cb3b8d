// A scenario file's text, as the simulated unit reads its start state.
//
// Holds: any text is either a scenario or refused with a reason and the default units; an
// accepted scenario keeps every unit within the unit's limits (names of at most 19 bytes,
// intensities up to 1000); and the state report of the units it gives, itself a scenario, is
// accepted and gives the same units again.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "sim/Scenario.h"
#include "sim/SimulatedUnits.h"
#include "sim/StateReport.h"

namespace {

std::string Report(const nb800sim::UnitTable& units) {
    return nb800sim::StateReportJson(nb800sim::SimulatedUnits(units))
        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const nb800sim::ScenarioResult result = nb800sim::ParseScenario(text);
    if (!result.error.empty()) {
        static const std::string defaultUnits = Report(nb800sim::DefaultScenario());
        NB800_FUZZ_CHECK(Report(result.units) == defaultUnits);
        return 0;
    }
    for (const std::optional<nb800sim::SimUnit>& unit : result.units) {
        if (!unit) {
            continue;
        }
        for (const nb800sim::SimChannel& channel : unit->channels) {
            NB800_FUZZ_CHECK(channel.name.size() <= nb800sim::kMaxLedNameLength);
            NB800_FUZZ_CHECK(channel.intensity <= nb800sim::kMaxIntensity);
        }
    }
    const std::string report = Report(result.units);
    const nb800sim::ScenarioResult again = nb800sim::ParseScenario(report);
    NB800_FUZZ_CHECK(again.error.empty());
    NB800_FUZZ_CHECK(Report(again.units) == report);
    return 0;
}
