#include "sim/SimEnvironment.h"

#include <unistd.h>

#include <cstdlib>

namespace nb800sim {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string StateDirFromEnvironment() {
    if (std::string dir = Env("NB800_SIM_STATE_DIR"); !dir.empty()) {
        return dir;
    }
    if (std::string dir = Env("XDG_STATE_HOME"); !dir.empty()) {
        return dir + "/nb800-sim";
    }
    if (std::string home = Env("HOME"); !home.empty()) {
        return home + "/.local/state/nb800-sim";
    }
    return {};
}

}  // namespace

std::string SocketPathFromEnvironment() {
    if (std::string path = Env("NB800_SIM_SOCKET"); !path.empty()) {
        return path;
    }
    if (std::string dir = Env("XDG_RUNTIME_DIR"); !dir.empty()) {
        return dir + "/nb800-sim.sock";
    }
    return "/tmp/nb800-sim-" + std::to_string(getuid()) + "/nb800-sim.sock";
}

SimConfig ConfigFromEnvironment() {
    return {Env("NB800_SIM_SCENARIO"), StateDirFromEnvironment(), SocketPathFromEnvironment(),
            Env("NB800_SIM_CALL_LOG")};
}

}  // namespace nb800sim
