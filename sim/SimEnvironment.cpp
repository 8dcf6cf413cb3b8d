/*
 * Turns environment variables into a configuration, taking the first non-empty candidate for each
 * path. The socket's folder kind travels with its path, so that the fallback under /tmp can be
 * treated differently from a place the user chose.
 */
#include "sim/SimEnvironment.h"

#include <unistd.h>

#include <cstdlib>

namespace nb800sim {

namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    // A null pointer can't become a std::string, so an unset variable reads as empty, the same as
    // one set to nothing.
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

SocketLocation SocketFromEnvironment() {
    if (std::string path = Env("NB800_SIM_SOCKET"); !path.empty()) {
        return {path, SocketFolder::UserChosen};
    }
    if (std::string dir = Env("XDG_RUNTIME_DIR"); !dir.empty()) {
        return {dir + "/nb800-sim.sock", SocketFolder::UserChosen};
    }
    // The effective user id keeps users apart: id 1000 gets /tmp/nb800-sim-1000/nb800-sim.sock.
    return {"/tmp/nb800-sim-" + std::to_string(geteuid()) + "/nb800-sim.sock",
            SocketFolder::PrivateFallback};
}

SimConfig ConfigFromEnvironment() {
    const SocketLocation socket = SocketFromEnvironment();
    return {Env("NB800_SIM_SCENARIO"), StateDirFromEnvironment(), socket.path, socket.folder,
            Env("NB800_SIM_CALL_LOG")};
}

}  // namespace nb800sim
