/*
 * Runs one simulation from its configuration and holds the session shared by the process.
 * Construction loads the start units, lays their saved settings over them and reports what failed.
 * Live control waits for the first Refresh; from then on requests are answered inside Refresh
 * calls, directly on the session's units.
 */
#include "sim/SimSession.h"

#include <iostream>
#include <utility>

#include "sim/ControlCommands.h"
#include "sim/SavedSettings.h"
#include "sim/Scenario.h"

namespace nb800sim {

namespace {

UnitTable StartUnits(const SimConfig& config, std::vector<std::string>& problems) {
    ScenarioResult start = config.scenarioPath.empty() ? ScenarioResult{DefaultScenario(), {}}
                                                       : LoadScenarioFile(config.scenarioPath);
    if (!start.error.empty()) {
        problems.push_back(start.error + "; starting with the default unit");
    }
    // The scenario must be loaded first, because a unit's model and serial choose its settings
    // file. A failed restore leaves that unit as the scenario set it, and the loop goes on.
    for (auto& unit : start.units) {
        if (unit) {
            if (std::string error = RestoreUnitSettings(config.stateDir, *unit); !error.empty()) {
                problems.push_back(error);
            }
        }
    }
    return std::move(start.units);
}

}  // namespace

SimSession::SimSession(SimConfig config, std::ostream& errors)
    : m_config(std::move(config)), m_errors(errors), m_log(m_config.callLogPath) {
    std::vector<std::string> problems;
    m_units = SimulatedUnits(StartUnits(m_config, problems));
    for (const std::string& problem : problems) {
        Report(problem);
    }
    if (!m_log.OpenError().empty()) {
        Report(m_log.OpenError());
    }
}

void SimSession::Report(const std::string& problem) {
    m_errors << "nb800-sim: " << problem << std::endl;
}

void SimSession::Refresh() {
    if (!m_listenTried) {
        // Set before the attempt, so a socket that can't be opened is reported once and not tried
        // again on later calls.
        m_listenTried = true;
        if (!m_config.socketPath.empty()) {
            auto server =
                std::make_unique<ControlServer>(m_config.socketPath, m_config.socketFolder);
            if (std::string error = server->Listen(); !error.empty()) {
                Report(error);
            } else {
                // The server is kept only after Listen succeeded, so a non-null m_server means it
                // is listening.
                m_server = std::move(server);
            }
        }
    }
    if (m_server) {
        m_server->Serve(
            [this](const std::string& request) { return HandleRequestLine(m_units, request); });
    }
}

bool SimSession::SaveUserSettings(int device) {
    const SimUnit* unit = m_units.Attached(device);
    if (unit == nullptr) {
        return false;
    }
    if (std::string error = SaveUnitSettings(m_config.stateDir, *unit); !error.empty()) {
        Report(error);
        return false;
    }
    return true;
}

namespace {

std::unique_ptr<SimSession>& SessionSlot() {
    // Created on first use, which also makes it available to code running during static
    // initialisation.
    static std::unique_ptr<SimSession> session;
    return session;
}

}  // namespace

SimSession& ProcessSession() {
    std::unique_ptr<SimSession>& session = SessionSlot();
    if (!session) {
        session = std::make_unique<SimSession>(ConfigFromEnvironment(), std::cerr);
    }
    return *session;
}

void ReplaceProcessSession(std::unique_ptr<SimSession> session) {
    // The previous session is destroyed here, so references obtained from ProcessSession before
    // this call must not be used afterwards.
    SessionSlot() = std::move(session);
}

}  // namespace nb800sim
