// One simulation: the units, their saved settings, live control and the call log, set up
// from a configuration. The library holds one for the whole process (ProcessSession).
#pragma once

#include <memory>
#include <ostream>

#include "sim/CallLog.h"
#include "sim/ControlServer.h"
#include "sim/SimEnvironment.h"
#include "sim/SimulatedUnits.h"

namespace nb800sim {

class SimSession {
public:
    // Problems (a malformed scenario, an unusable socket) are reported on `errors`, one line
    // each, and the session goes on without what failed.
    SimSession(SimConfig config, std::ostream& errors);

    SimulatedUnits& Units() { return m_units; }
    CallLog& Log() { return m_log; }
    const SimConfig& Config() const { return m_config; }

    // The library's UpdateData: answers live-control requests. The first call opens the socket.
    void Refresh();
    // The unit keeps its current settings for the next start.
    bool SaveUserSettings(int device);

private:
    void Report(const std::string& problem);

    SimConfig m_config;
    std::ostream& m_errors;
    SimulatedUnits m_units;
    CallLog m_log;
    std::unique_ptr<ControlServer> m_server;
    bool m_listenTried = false;
};

// The session of this process, configured from the environment at its first use.
SimSession& ProcessSession();
// Puts another session in its place (tests: each with its own files and socket); null lets
// the next use configure one from the environment again.
void ReplaceProcessSession(std::unique_ptr<SimSession> session);

}  // namespace nb800sim
