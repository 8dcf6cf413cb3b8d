// A fixture whose process session (behind the entry points) has its own temporary folder for
// saved settings, socket and call log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "device/NB800Api.h"
#include "model/ChannelRecord.h"
#include "sim/SimSession.h"
#include "tests/sim/SimTestSupport.h"

NB800_ENTRY_POINTS(NB800_DECLARE_EXPORT)

namespace nb800sim::test {

// GetUnitStatus of device 0 into six records, as the panel calls it.
inline int32_t ReadUnitStatus(ChannelRecord (&r)[6], uint16_t& unitStatus) {
    return GetUnitStatus(0, &r[0].status, &r[1].status, &r[2].status, &r[3].status, &r[4].status,
                         &r[5].status, &unitStatus);
}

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
