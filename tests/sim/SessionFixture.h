// A fixture whose process session (behind the entry points) has its own temporary folder for
// saved settings, socket and call log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "device/NB800Api.h"
#include "sim/SimSession.h"
#include "tests/sim/SimTestSupport.h"

NB800_ENTRY_POINTS(NB800_DECLARE_EXPORT)

namespace nb800sim::test {

class SessionFixture : public ::testing::Test {
protected:
    void TearDown() override { ReplaceProcessSession(nullptr); }

    // Starts a fresh session; the scenario text, when given, is written to a file first.
    void StartSession(const std::string& scenario = "", bool liveControl = false,
                      bool callLog = false) {
        SimConfig config;
        if (!scenario.empty()) {
            config.scenarioPath = dir.Path("scenario.json");
            WriteFile(config.scenarioPath, scenario);
        }
        config.stateDir = dir.Path("state");
        config.socketPath = liveControl ? SocketPath() : "";
        config.callLogPath = callLog ? LogPath() : "";
        ReplaceProcessSession(std::make_unique<SimSession>(config, errors));
    }

    SimulatedUnits& Units() { return ProcessSession().Units(); }
    std::string SocketPath() const { return dir.Path("control.sock"); }
    std::string LogPath() const { return dir.Path("calls.log"); }

    TempDir dir;
    std::ostringstream errors;
};

}  // namespace nb800sim::test
