// Runs a command-line tool and returns what it printed.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nb800::crash::test {

// The full path of `name` on PATH; nullopt when it is not there.
std::optional<std::string> FindProgram(const std::string& name);

// Runs `arguments` (the first is the program) and returns its stdout and stderr together;
// nullopt when it could not be started.
std::optional<std::string> CommandOutput(const std::vector<std::string>& arguments);

struct CommandRun {
    int exitCode = -1;  // -1 when a signal ended it
    std::string out;
    std::string err;
};

// Runs `arguments` and returns its exit code, stdout and stderr apart; nullopt when it could not
// be started.
std::optional<CommandRun> RunCommand(const std::vector<std::string>& arguments);

}  // namespace nb800::crash::test
