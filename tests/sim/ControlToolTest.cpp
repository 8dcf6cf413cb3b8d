// nb800-sim as a child process against the library's socket, while the test polls the
// library as the panel does.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <nlohmann/json.hpp>

#include "model/ChannelRecord.h"
#include "sim/ControlCommands.h"
#include "sim/ControlServer.h"
#include "sim/Scenario.h"
#include "sim/StateReport.h"
#include "tests/sim/SessionFixture.h"

namespace nb800sim::test {
namespace {

class ControlTool : public SessionFixture {
protected:
    void SetUp() override {
        StartSession("", true);
        UpdateData();  // opens the socket
    }

    ToolRun Run(const std::vector<std::string>& args) {
        std::vector<std::string> words = {"--socket", SocketPath()};
        words.insert(words.end(), args.begin(), args.end());
        return RunTool(dir, words, [] { UpdateData(); });
    }

    uint16_t UnitStatusRead() {
        ChannelRecord r[6];
        uint16_t unitStatus = 0;
        EXPECT_EQ(ReadUnitStatus(r, unitStatus), 1);
        return unitStatus;
    }
};

TEST_F(ControlTool, SocketIsOpenOnlyToTheUser) {
    struct stat info {};
    ASSERT_EQ(lstat(SocketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(errors.str(), "");
}

TEST_F(ControlTool, LightGuideOutReachesThePollingLibrary) {
    ASSERT_NE(UnitStatusRead() & UnitStatus::LightGuide, 0);
    const ToolRun run = Run({"lightguide", "out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(UnitStatusRead() & UnitStatus::LightGuide, 0);
}

TEST_F(ControlTool, InjectedFailuresHitTheNextCalls) {
    ASSERT_EQ(Run({"fail", "GetUnitStatus", "3"}).exitCode, 0);
    ChannelRecord r[6];
    uint16_t unitStatus = 0;
    for (int call = 0; call < 4; ++call) {
        EXPECT_EQ(ReadUnitStatus(r, unitStatus), call < 3 ? 0 : 1) << call;
    }
}

TEST_F(ControlTool, AFailingUpdateDataStillServesLiveControl) {
    ASSERT_EQ(Run({"fail", "UpdateData", "1000"}).exitCode, 0);
    EXPECT_EQ(UpdateData(), 0);
    ASSERT_EQ(Run({"fail", "UpdateData", "0"}).exitCode, 0);
    EXPECT_EQ(UpdateData(), 1);
}

TEST_F(ControlTool, AlarmDetachAndTriggerCommandsChangeTheUnit) {
    ASSERT_EQ(Run({"alarm", "1", "set", "current"}).exitCode, 0);
    ASSERT_EQ(Run({"trigger", "2", "1"}).exitCode, 0);
    ChannelRecord r[6];
    uint16_t unitStatus = 0;
    ASSERT_EQ(ReadUnitStatus(r, unitStatus), 1);
    EXPECT_EQ(r[1].status & ChannelStatus::AnyAlarm, ChannelStatus::CurrentAlarm);
    EXPECT_NE(unitStatus & UnitStatus::Alarm, 0);
    EXPECT_EQ(r[2].triggerFlag, 1);
    ASSERT_EQ(Run({"detach", "0"}).exitCode, 0);
    EXPECT_EQ(GetNumDevicesConnected(), 0);
    EXPECT_EQ(DeviceActive(0), 0);
    ASSERT_EQ(Run({"attach", "0"}).exitCode, 0);
    EXPECT_EQ(DeviceActive(0), 1);
}

TEST_F(ControlTool, TtlCommandSwitchesTheNextSequenceStep) {
    uint8_t sequence[6] = {2, 1, 0, 0, 1, 0};
    ASSERT_EQ(SetTTLSequencing(0, sequence, 6), 1);
    ASSERT_EQ(Run({"ttl"}).exitCode, 0);
    ChannelRecord r[6];
    uint16_t unitStatus = 0;
    ASSERT_EQ(ReadUnitStatus(r, unitStatus), 1);
    const bool expectedOn[] = {false, true, false, false, true, false};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ((r[c].status & ChannelStatus::LedOn) != 0, expectedOn[c]) << c;
    }
}

TEST_F(ControlTool, ShowJsonDescribesTheUnits) {
    const ToolRun run = Run({"show", "--json"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto state = nlohmann::json::parse(run.out);
    EXPECT_EQ(state["units"][0]["serial"], 1234);
    EXPECT_EQ(state["units"][0]["channels"][0]["wavelength"], 385);
    const ToolRun text = Run({"show"});
    EXPECT_NE(text.out.find("A1234"), std::string::npos);
}

TEST_F(ControlTool, ABadCommandIsRefusedAndChangesNothing) {
    const nlohmann::json before = StateReportJson(Units());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"alarm", "7", "set", "current"},
          {"lightguide", "half"},
          {"fail", "NoSuchOperation", "2"},
          {"frobnicate"}}) {
        const ToolRun run = Run(args);
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_NE(run.err.find("nb800-sim: "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(StateReportJson(Units()), before);
}

TEST_F(ControlTool, SaysSoWhenNothingListensOrAnswers) {
    const ToolRun absent = RunTool(dir, {"--socket", dir.Path("none.sock"), "show"}, nullptr);
    EXPECT_EQ(absent.exitCode, 2);
    EXPECT_NE(absent.err.find("no simulated unit listens"), std::string::npos) << absent.err;

    // The socket exists, but nobody polls the library.
    const ToolRun silent =
        RunTool(dir, {"--socket", SocketPath(), "--timeout", "1", "show"}, nullptr);
    EXPECT_EQ(silent.exitCode, 2);
    EXPECT_NE(silent.err.find("no answer"), std::string::npos) << silent.err;

    const ToolRun usage = RunTool(dir, {"--socket", SocketPath()}, nullptr);
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("usage"), std::string::npos);
}

class SocketTakeOver : public SessionFixture {};

TEST_F(SocketTakeOver, AFallbackFolderOpenToOthersIsRefusedAndThePollGoesOn) {
    const std::string folder = dir.Path("nb800-sim-fallback");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);  // as if another user had made it first
    SimConfig config;
    config.stateDir = dir.Path("state");
    config.socketPath = folder + "/nb800-sim.sock";
    config.socketFolder = SocketFolder::PrivateFallback;
    ReplaceProcessSession(std::make_unique<SimSession>(config, errors));
    EXPECT_EQ(UpdateData(), 1);
    EXPECT_EQ(UpdateData(), 1);
    EXPECT_EQ(errors.str(), "nb800-sim: " + folder +
                                " is open to other users (mode 0777, not 0700); running without "
                                "live control\n");
    struct stat info {};
    EXPECT_NE(lstat(config.socketPath.c_str(), &info), 0);
}

TEST_F(SocketTakeOver, AStaleSocketFileIsReplaced) {
    {
        // A socket file left behind by a process that has ended: bound, never served.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
    }
    StartSession("", true);
    UpdateData();
    EXPECT_EQ(errors.str(), "");
    const ToolRun run =
        RunTool(dir, {"--socket", SocketPath(), "knob", "lock"}, [] { UpdateData(); });
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(SocketTakeOver, ALiveSocketOfAnotherProcessIsLeftAlone) {
    ControlServer other(SocketPath());
    ASSERT_EQ(other.Listen(), "");
    struct stat before {};
    ASSERT_EQ(lstat(SocketPath().c_str(), &before), 0);

    StartSession("", true);
    UpdateData();
    UpdateData();
    EXPECT_NE(errors.str().find("another process serves"), std::string::npos) << errors.str();
    EXPECT_EQ(errors.str().find('\n'), errors.str().size() - 1);  // warned once
    struct stat after {};
    ASSERT_EQ(lstat(SocketPath().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);

    SimulatedUnits otherUnits(DefaultScenario());
    const ToolRun run = RunTool(dir, {"--socket", SocketPath(), "knob", "lock"}, [&] {
        other.Serve([&](const std::string& line) { return HandleRequestLine(otherUnits, line); });
    });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(otherUnits.Attached(0)->statusBits & UnitStatus::KnobLocked, 0);
}

}  // namespace
}  // namespace nb800sim::test
