// LLDB opens every dump the handler writes: it shows the signal as the stop reason and a
// backtrace through the function that failed.
#include <gtest/gtest.h>
#include <string.h>

#include "CommandOutput.h"
#include "CrashCauses.h"
#include "VictimProcess.h"

namespace nb800::crash::test {
namespace {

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
    const std::optional<std::string> output = CommandOutput(
        {*lldb, "--no-lldbinit", "--batch", "-o",
         "target create --core " + dump + " " + VictimPath(), "-o", "thread backtrace -c 30"});
    ASSERT_TRUE(output) << "lldb could not be started";
    const std::string stopReason =
        std::string("stop reason = signal SIG") + sigabbrev_np(cause.signal);
    EXPECT_NE(output->find(stopReason), std::string::npos) << *output;
    EXPECT_NE(output->find(cause.function), std::string::npos) << *output;
}

INSTANTIATE_TEST_SUITE_P(EveryCause, LldbBacktraceTest, ::testing::ValuesIn(kCrashCauses),
                         [](const auto& testCase) { return TestNameOf(testCase.param); });

}  // namespace
}  // namespace nb800::crash::test
