// The tool's end of live control: one request to the library's socket, one reply.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace nb800sim {

struct ClientReply {
    bool answered = false;  // false: nothing (trusted) listening, or no answer in time: `error`
    bool ok = false;        // the command took effect
    std::string output;
    std::string error;
};

// Never throws: whatever the server does, the reply says what happened.
ClientReply SendCommand(const std::string& socketPath, const std::vector<std::string>& args,
                        std::chrono::milliseconds timeout);

// Whether the process serving the connected socket `fd` runs as `user`: an empty string, or
// why it is not to be talked to.
std::string CheckServerUser(int fd, uid_t user);

}  // namespace nb800sim
