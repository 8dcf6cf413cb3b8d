// LLDB opens every dump the handler writes: it shows the signal as the stop reason, a
// backtrace through the function that failed and every thread of the process.
#include <gtest/gtest.h>
#include <string.h>

#include <sstream>

#include "CommandOutput.h"
#include "CrashCauses.h"
#include "VictimProcess.h"

namespace nb800::crash::test {
namespace {

// Lines of `text` after `command` that start with `prefix`, once the marker of the selected
// thread is dropped.
int CountLinesAfter(const std::string& text, const std::string& command,
                    const std::string& prefix) {
    const size_t at = text.find(command);
    std::istringstream lines(at == std::string::npos ? std::string() : text.substr(at));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '*') {
            line[0] = ' ';
        }
        count += line.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return count;
}

class LldbBacktraceTest : public ::testing::TestWithParam<CrashCause> {};

TEST_P(LldbBacktraceTest, ShowsTheSignalAndTheFailingFunction) {
    const std::optional<std::string> lldb = FindProgram("lldb");
    if (!lldb) {
        GTEST_SKIP() << "lldb is not installed";
    }
    const CrashCause& cause = GetParam();
    TemporaryDirectory directory;
    const VictimOutcome outcome = RunCause(cause, directory.Path());
    ASSERT_TRUE(outcome.exited);
    ASSERT_EQ(outcome.exitCode, 1);

    const std::string dump = (directory / "crashdump.dmp").string();
    const std::optional<std::string> output =
        CommandOutput({*lldb, "--no-lldbinit", "--batch", "-o",
                       "target create --core " + dump + " " + VictimPath(), "-o",
                       "thread backtrace -c 30", "-o", "thread list"});
    ASSERT_TRUE(output) << "lldb could not be started";
    const std::string stopReason =
        std::string("stop reason = signal SIG") + sigabbrev_np(cause.signal);
    EXPECT_NE(output->find(stopReason), std::string::npos) << *output;
    EXPECT_NE(output->find(cause.function), std::string::npos) << *output;
    EXPECT_EQ(CountLinesAfter(*output, "(lldb) thread list", "  thread #"), cause.threads)
        << *output;
}

INSTANTIATE_TEST_SUITE_P(EveryCause, LldbBacktraceTest, ::testing::ValuesIn(kCrashCauses),
                         [](const auto& testCase) { return TestNameOf(testCase.param); });

}  // namespace
}  // namespace nb800::crash::test
