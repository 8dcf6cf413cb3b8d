// A live-control request line, as the simulated unit's socket hands it over, carried out on a
// fresh set of units.
//
// Holds: every request gets one reply line that is a JSON object saying whether it succeeded,
// with the output or the error as text; a refused request changes nothing (units and pending
// failures alike); and the state afterwards, as `nb800-sim show --json` gives it, is a scenario
// the unit accepts, unless the knob was turned to a reading above 1000 on purpose.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "sim/ControlCommands.h"
#include "sim/Scenario.h"
#include "sim/SimulatedUnits.h"
#include "sim/StateReport.h"

namespace {

std::string Report(const nb800sim::SimulatedUnits& units) {
    return nb800sim::StateReportJson(units).dump(-1, ' ', false,
                                                 nlohmann::json::error_handler_t::replace);
}

bool AnyFaultyReading(const nb800sim::SimulatedUnits& units) {
    for (const std::optional<nb800sim::SimUnit>& unit : units.Units()) {
        for (std::size_t c = 0; unit && c < unit->channels.size(); ++c) {
            if (unit->channels[c].intensity > nb800sim::kMaxIntensity) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string request(reinterpret_cast<const char*>(data), size);
    nb800sim::SimulatedUnits units(nb800sim::DefaultScenario());
    static const std::string before = Report(units);

    const std::string reply = nb800sim::HandleRequestLine(units, request);
    NB800_FUZZ_CHECK(reply.find('\n') == std::string::npos);
    const nlohmann::json answer = nlohmann::json::parse(reply, nullptr, false);
    NB800_FUZZ_CHECK(answer.is_object() && answer.contains("ok") && answer["ok"].is_boolean());
    const bool ok = answer["ok"].get<bool>();
    NB800_FUZZ_CHECK(ok ? answer.contains("output") && answer["output"].is_string()
                        : answer.contains("error") && answer["error"].is_string());
    const std::string after = Report(units);
    if (!ok) {
        NB800_FUZZ_CHECK(after == before);
    } else if (!AnyFaultyReading(units)) {
        NB800_FUZZ_CHECK(nb800sim::ParseScenario(after).error.empty());
    }
    return 0;
}
