// nb800-sim as a child process against the library's socket, while the test polls the
// library as the panel does.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <nlohmann/json.hpp>

#include "model/ChannelRecord.h"
#include "sim/ControlClient.h"
#include "sim/ControlCommands.h"
#include "sim/ControlServer.h"
#include "sim/Scenario.h"
#include "sim/StateReport.h"
#include "tests/sim/SessionFixture.h"

namespace nb800sim::test {
namespace {

// Tests the path from end to end: the tool runs as a child process and connects to the library's
// socket, and the library in this process takes the command in during UpdateData. RunTool calls
// the given function while the child runs; without those polls the tool would get no answer.
class ControlTool : public SessionFixture {
protected:
    void SetUp() override {
        StartSession("", true);
        UpdateData();  // opens the socket
    }

    // The socket comes first, so args may begin with further options as well as with a command.
    ToolRun Run(const std::vector<std::string>& args) {
        std::vector<std::string> words = {"--socket", SocketPath()};
        words.insert(words.end(), args.begin(), args.end());
        return RunTool(dir, words, [] { UpdateData(); });
    }

    // Reads through the library, as a polling program would, and not from the simulated units. The
    // check is an EXPECT because GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value.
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
    // Opening the socket must not have produced a warning either.
    EXPECT_EQ(errors.str(), "");
}

TEST_F(ControlTool, LightGuideOutReachesThePollingLibrary) {
    // The bit has to be set beforehand, or finding it clear at the end would prove nothing.
    ASSERT_NE(UnitStatusRead() & UnitStatus::LightGuide, 0);
    const ToolRun run = Run({"lightguide", "out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(UnitStatusRead() & UnitStatus::LightGuide, 0);
}

TEST_F(ControlTool, InjectedFailuresHitTheNextCalls) {
    ASSERT_EQ(Run({"fail", "GetUnitStatus", "3"}).exitCode, 0);
    ChannelRecord r[6];
    uint16_t unitStatus = 0;
    // Calls 0, 1 and 2 use up the three failures and return 0, and call 3 succeeds. The UpdateData
    // polls made while the tool ran do not count, since failures are kept by call name.
    for (int call = 0; call < 4; ++call) {
        EXPECT_EQ(ReadUnitStatus(r, unitStatus), call < 3 ? 0 : 1) << call;
    }
}

TEST_F(ControlTool, AFailingUpdateDataStillServesLiveControl) {
    // The polls made while the tool runs count against the 1000, so the number has to outlast them
    // for the next line to see a failure. If a failing UpdateData did not serve the socket, the
    // command that sets the count back to 0 could not get through.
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
    // Masked with AnyAlarm, the status must equal the current alarm exactly, so a second alarm on
    // the channel would fail here. The unit's own word has to report the alarm as well.
    EXPECT_EQ(r[1].status & ChannelStatus::AnyAlarm, ChannelStatus::CurrentAlarm);
    EXPECT_NE(unitStatus & UnitStatus::Alarm, 0);
    EXPECT_EQ(r[2].triggerFlag, 1);
    // The socket belongs to the library and not to the unit, so it is still served with nothing
    // attached, and the attach command below can bring the unit back.
    ASSERT_EQ(Run({"detach", "0"}).exitCode, 0);
    EXPECT_EQ(GetNumDevicesConnected(), 0);
    EXPECT_EQ(DeviceActive(0), 0);
    ASSERT_EQ(Run({"attach", "0"}).exitCode, 0);
    EXPECT_EQ(DeviceActive(0), 1);
}

TEST_F(ControlTool, TtlCommandSwitchesTheNextSequenceStep) {
    // Channels 1 and 4 share step 1 and channel 0 has step 2, so a single ttl lights 1 and 4 and
    // leaves 0 dark.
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
    // Parsing the output as it stands also shows that the tool prints nothing besides the JSON.
    const auto state = nlohmann::json::parse(run.out);
    EXPECT_EQ(state["units"][0]["serial"], 1234);
    EXPECT_EQ(state["units"][0]["channels"][0]["wavelength"], 385);
    const ToolRun text = Run({"show"});
    EXPECT_NE(text.out.find("A1234"), std::string::npos);
}

TEST_F(ControlTool, ABadCommandIsRefusedAndChangesNothing) {
    // Units() are the library's units in this process, so the state can be compared without asking
    // through the socket under test.
    const nlohmann::json before = StateReportJson(Units());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"alarm", "7", "set", "current"},
          {"lightguide", "half"},
          {"fail", "NoSuchOperation", "2"},
          {"frobnicate"}}) {
        const ToolRun run = Run(args);
        // Status 1 means that the library answered and refused. Status 2 is for a command that got
        // no valid answer or was not sent.
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_NE(run.err.find("nb800-sim: "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(StateReportJson(Units()), before);
}

TEST_F(ControlTool, SaysSoWhenNothingListensOrAnswers) {
    // With nullptr nothing is polled while the tool runs. In this first call there is no socket at
    // the path at all.
    const ToolRun absent = RunTool(dir, {"--socket", dir.Path("none.sock"), "show"}, nullptr);
    EXPECT_EQ(absent.exitCode, 2);
    EXPECT_NE(absent.err.find("no simulated unit listens"), std::string::npos) << absent.err;

    // The socket exists, but nobody polls the library.
    const ToolRun silent =
        RunTool(dir, {"--socket", SocketPath(), "--timeout", "1", "show"}, nullptr);
    // The kernel accepts the connection for the listening socket even though no UpdateData picks
    // it up, so the tool gets as far as waiting and gives up after its one second.
    EXPECT_EQ(silent.exitCode, 2);
    EXPECT_NE(silent.err.find("no answer"), std::string::npos) << silent.err;

    // A socket but no command: the usage text, again with status 2.
    const ToolRun usage = RunTool(dir, {"--socket", SocketPath()}, nullptr);
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("usage"), std::string::npos);
}

TEST_F(ControlTool, IdleConnectionsDoNotLockTheToolOut) {
    std::vector<int> idle;
    // Each UpdateData lets the library take in one more connection, which then stays open without
    // sending anything.
    for (int i = 0; i < 40; ++i) {
        idle.push_back(ConnectWithoutBlocking(SocketPath()));
        UpdateData();
    }
    const ToolRun run = Run({"show"});
    // Closed after the run, since they have to be open while the tool connects, and before the
    // checks.
    for (const int fd : idle) {
        close(fd);
    }
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("A1234"), std::string::npos) << run.out;
}

TEST_F(ControlTool, ARequestTooLongIsRefusedByTheLibrary) {
    // 70000 bytes in one word take the request over the limit of 65536. Status 1 shows that the
    // refusal came back as an answer from the library, not from a check in the tool.
    const ToolRun run = Run({"alarm", std::string(70000, 'a')});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "nb800-sim: the request is longer than 65536 bytes\n");
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;  // after --socket
    // The complete error output, newline included, and not just a part of it.
    std::string err;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test base beside the one from the fixture.
class BadCommandLine : public ControlTool, public ::testing::WithParamInterface<CommandLineCase> {};

// Exit status 2 and one clear line, whatever the bytes; nothing is sent.
TEST_P(BadCommandLine, IsRefusedWithOneClearLine) {
    // The library is polled during the run as usual, so a request that did get out would be
    // served, and a change it made would show in the comparison below.
    const nlohmann::json before = StateReportJson(Units());
    const ToolRun run = Run(GetParam().args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, GetParam().err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(StateReportJson(Units()), before);
}

// Words are counted from the command on: in show \xff the bad byte is word 2. The bytes ed a0 80
// have the form of a three-byte sequence but stand for the surrogate U+D800, which UTF-8 does not
// allow. In the last bad-byte case the escape character is shown as \x1b too, so it does not reach
// the terminal.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(
        CommandLineCase{"lone_byte_in_an_argument",
                        {"show", "\xff"},
                        "nb800-sim: word 2 of the command ('\\xff') is not valid UTF-8\n"},
        CommandLineCase{"cut_sequence_as_the_command",
                        {"\xc3"},
                        "nb800-sim: word 1 of the command ('\\xc3') is not valid UTF-8\n"},
        CommandLineCase{"surrogate_after_unit",
                        {"unit", "0", "alarm", "1", "set", "\xed\xa0\x80"},
                        "nb800-sim: word 6 of the command ('\\xed\\xa0\\x80') is not valid "
                        "UTF-8\n"},
        CommandLineCase{"escape_and_bad_byte",
                        {"\x1b[2J\xfe"},
                        "nb800-sim: word 1 of the command ('\\x1b[2J\\xfe') is not valid UTF-8\n"},
        CommandLineCase{
            "socket_without_a_value", {"--socket"}, "nb800-sim: --socket needs a socket path\n"},
        CommandLineCase{"timeout_without_a_value",
                        {"--timeout"},
                        "nb800-sim: --timeout needs a number of seconds\n"},
        CommandLineCase{"timeout_not_a_number",
                        {"--timeout", "soon", "show"},
                        "nb800-sim: --timeout takes a number of seconds, 1..3600, not 'soon'\n"}),
    [](const auto& c) { return std::string(c.param.name); });

// Whatever the server answers, the tool ends in order and prints no control characters.
struct AnswerCase {
    const char* name;
    // Sent as the answer whatever the request was; the server adds the newline.
    std::string line;
    int exitCode;
    std::string out;
    std::string errMentions;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

// Starts no session, which leaves the socket path free for a ControlServer of the test's own.
class ServerAnswers : public SessionFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ServerAnswers, AreCheckedAndPrintedSafely) {
    ControlServer server(SocketPath());
    ASSERT_EQ(server.Listen(), "");
    const ToolRun run = RunTool(dir, {"--socket", SocketPath(), "show"}, [&] {
        server.Serve([](const std::string&) { return GetParam().line; });
    });
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_NE(run.err.find(GetParam().errMentions), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
    // The first newline must also be the last character, so an error is one line, whatever text
    // the server put into it.
    EXPECT_EQ(run.err.find('\n'), run.err.empty() ? std::string::npos : run.err.size() - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ServerAnswers,
    ::testing::Values(
        AnswerCase{"escapes_in_the_output",
                   R"({"ok": true, "output": "red \u001b[31mtext\nbell \u0007\r\n"})", 0,
                   "red \\x1b[31mtext\nbell \\x07\\x0d\n", ""},
        AnswerCase{"escapes_and_lines_in_the_error",
                   R"({"ok": false, "error": "no\u001b]0;title\u0007 way\nsecond line"})", 1, "",
                   "nb800-sim: no\\x1b]0;title\\x07 way\\x0asecond line\n"},
        AnswerCase{"output_not_a_text", R"({"ok": true, "output": 5})", 2, "",
                   "a malformed answer came from"},
        AnswerCase{"error_not_a_text", R"({"ok": false, "error": ["x"]})", 2, "",
                   "a malformed answer came from"},
        AnswerCase{"ok_missing", R"({"output": "x"})", 2, "", "a malformed answer came from"},
        AnswerCase{"not_an_object", "[true]", 2, "", "a malformed answer came from"},
        AnswerCase{"not_utf8", "{\"ok\": true, \"output\": \"\xff\"}", 2, "",
                   "a malformed answer came from"},
        AnswerCase{"endless_line", std::string(5 * 1024 * 1024, 'x'), 2, "",
                   "is longer than 4194304 bytes"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(ServerUserCheck, RefusesAPeerOfAnotherUser) {
    // Both ends belong to this process, so the peer's user is known. Asking for the next higher
    // uid gives a mismatch without needing root or a second user.
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    EXPECT_EQ(CheckServerUser(pair[0], geteuid()), "");
    EXPECT_EQ(CheckServerUser(pair[0], geteuid() + 1),
              "served by another user (uid " + std::to_string(geteuid()) + ", not " +
                  std::to_string(geteuid() + 1) + "); nothing was sent to it");
    close(pair[0]);
    close(pair[1]);
}

// These tests decide what stands at the socket's path before a session or the tool gets there.
class SocketTakeOver : public SessionFixture {};

// Another user's process in the unit's place answers as the unit would; the tool does not
// take its word.
TEST_F(SocketTakeOver, AServerRunningAsAnotherUserIsNotTalkedTo) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "serving as another user needs root, to drop to uid 65534";
    }
    const std::string path = SocketPath();
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // Bound before the fork, while still root; the child inherits the descriptor and calls listen
    // on it as the other user.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The child writes one byte once it listens, so the tool is not started too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // setgid has to come before setuid: after root is given up, the group could no longer be
    // changed. The child leaves through _exit, so it does not go on into the test framework's
    // code.
    if (child == 0) {
        // The credentials a client sees are those of the process that called listen.
        if (setgid(65534) != 0 || setuid(65534) != 0 || listen(listener, 8) != 0) {
            _exit(1);
        }
        const char answer[] = "{\"ok\": true, \"output\": \"taken over\\n\"}\n";
        if (write(ready[1], "x", 1) != 1) {
            _exit(1);
        }
        for (;;) {
            const int client = accept(listener, nullptr, nullptr);
            if (client >= 0) {
                // One byte less than the array, to leave out the terminating zero.
                [[maybe_unused]] const ssize_t written = write(client, answer, sizeof answer - 1);
                close(client);
            }
        }
    }
    // The child holds its own copy of the listener. The write end of the pipe has to be closed
    // here as well: if the child ended early, the read below would otherwise wait forever instead
    // of returning 0.
    close(listener);
    close(ready[1]);
    char byte = 0;
    const bool listening = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    // A child that failed to start is not reported yet, because an assertion at this point would
    // leave the test before the child is killed and reaped.
    const ToolRun run = listening ? RunTool(dir, {"--socket", path, "show"}, nullptr) : ToolRun{};
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ASSERT_TRUE(listening);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    // The test runs as root, so the expected user is uid 0. The output must be empty because the
    // child's well-formed answer, with its "taken over" text, must not be printed.
    EXPECT_EQ(run.err, "nb800-sim: " + path +
                           " is served by another user (uid 65534, not 0); nothing was sent to "
                           "it\n");
}

TEST_F(SocketTakeOver, AFallbackFolderOpenToOthersIsRefusedAndThePollGoesOn) {
    const std::string folder = dir.Path("nb800-sim-fallback");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);  // as if another user had made it first
    SimConfig config;
    config.stateDir = dir.Path("state");
    config.socketPath = folder + "/nb800-sim.sock";
    config.socketFolder = SocketFolder::PrivateFallback;
    // Puts a session with this configuration in place of the current one for the library calls
    // that follow.
    ReplaceProcessSession(std::make_unique<SimSession>(config, errors));
    // Losing live control must not make the polls fail. The exact comparison after the second poll
    // also shows that the warning is given once and not repeated.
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
        // The file stays behind, and with no socket listening on it the session can tell that it
        // is abandoned.
        close(fd);
    }
    StartSession("", true);
    UpdateData();
    // Replacing the stale file is no reason for a warning. The tool run that follows shows that
    // the new socket is really served.
    EXPECT_EQ(errors.str(), "");
    const ToolRun run =
        RunTool(dir, {"--socket", SocketPath(), "knob", "lock"}, [] { UpdateData(); });
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(SocketTakeOver, ALiveSocketOfAnotherProcessIsLeftAlone) {
    // Plays the other process: a server of its own that already listens when the session wants the
    // same path.
    ControlServer other(SocketPath());
    ASSERT_EQ(other.Listen(), "");
    struct stat before {};
    ASSERT_EQ(lstat(SocketPath().c_str(), &before), 0);

    StartSession("", true);
    // The first poll finds the path taken; the second must not warn again.
    UpdateData();
    UpdateData();
    EXPECT_NE(errors.str().find("another process serves"), std::string::npos) << errors.str();
    EXPECT_EQ(errors.str().find('\n'), errors.str().size() - 1);  // warned once
    struct stat after {};
    ASSERT_EQ(lstat(SocketPath().c_str(), &after), 0);
    // The same inode shows that the socket file was left in place and not replaced by a new one at
    // the same path.
    EXPECT_EQ(after.st_ino, before.st_ino);

    // The other server has units of its own, so a locked knob there proves that the tool's command
    // still reached that server and not the session.
    SimulatedUnits otherUnits(DefaultScenario());
    const ToolRun run = RunTool(dir, {"--socket", SocketPath(), "knob", "lock"}, [&] {
        other.Serve([&](const std::string& line) { return HandleRequestLine(otherUnits, line); });
    });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(otherUnits.Attached(0)->statusBits & UnitStatus::KnobLocked, 0);
}

}  // namespace
}  // namespace nb800sim::test
