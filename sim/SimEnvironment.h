// Where the simulated unit takes its files from: environment variables, then the user's
// standard folders.
//   NB800_SIM_SCENARIO   scenario file of the start state (unset: the built-in default)
//   NB800_SIM_STATE_DIR  folder of the saved unit settings
//                        (unset: $XDG_STATE_HOME/nb800-sim or ~/.local/state/nb800-sim)
//   NB800_SIM_SOCKET     live-control socket (unset: $XDG_RUNTIME_DIR/nb800-sim.sock, or
//                        /tmp/nb800-sim-<uid>/nb800-sim.sock without a runtime folder; that
//                        folder is used only while it is the user's private folder)
//   NB800_SIM_CALL_LOG   file that receives one line per entry point call (unset: no log)
#pragma once

#include <string>

#include "sim/SocketFolder.h"

namespace nb800sim {

struct SimConfig {
    std::string scenarioPath;  // empty: built-in default
    std::string stateDir;
    std::string socketPath;  // empty: no live control
    SocketFolder socketFolder = SocketFolder::UserChosen;
    std::string callLogPath;  // empty: no call log
};

struct SocketLocation {
    std::string path;
    SocketFolder folder = SocketFolder::UserChosen;
};

SimConfig ConfigFromEnvironment();
SocketLocation SocketFromEnvironment();

}  // namespace nb800sim
