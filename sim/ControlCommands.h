// The live-control commands of `nb800-sim`, carried out on the simulated units.
//
// Protocol: one request line {"args": ["alarm", "2", "set", "current"]}, answered by one
// reply line {"ok": true, "output": "..."} or {"ok": false, "error": "..."}. A command that
// fails changes nothing.
#pragma once

#include <span>
#include <string>

#include "sim/SimulatedUnits.h"

namespace nb800sim {

struct CommandResult {
    bool ok = false;
    std::string output;  // on success
    std::string error;   // on failure
};

CommandResult RunCommand(SimulatedUnits& units, std::span<const std::string> args);

// A request line in, a reply line (without the newline) out.
std::string HandleRequestLine(SimulatedUnits& units, const std::string& request);
// The reply line (without the newline) of a refused request.
std::string ErrorReplyLine(const std::string& error);

// The command summary printed by `nb800-sim --help`.
const char* CommandHelp();

}  // namespace nb800sim
