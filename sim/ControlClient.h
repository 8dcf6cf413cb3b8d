// The tool's end of live control: one request to the library's socket, one reply.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace nb800sim {

struct ClientReply {
    bool answered = false;  // false: nothing listening, or no answer in time (see `error`)
    bool ok = false;        // the command took effect
    std::string output;
    std::string error;
};

ClientReply SendCommand(const std::string& socketPath, const std::vector<std::string>& args,
                        std::chrono::milliseconds timeout);

}  // namespace nb800sim
