// When the helper that stops the other threads cannot be started, the failing thread still
// writes a whole dump, of itself alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "MinidumpReader.h"
#include "VictimProcess.h"

namespace nb800::crash::test {
namespace {

TEST(HelperFallbackTest, DumpHoldsTheFailingThreadAloneWhenNoProcessMayStart) {
    TemporaryDirectory directory;
    std::vector<std::string> arguments{"helper-refused"};
    // The process limit does not bind root: as root the victim runs as nobody.
    if (geteuid() == 0) {
        arguments.push_back("--as-nobody");
        ASSERT_EQ(chown(directory.Path().c_str(), kNobody, kNobody), 0);
    }
    pid_t pid = 0;
    const VictimOutcome outcome = RunVictim(directory.Path(), arguments, &pid);
    ASSERT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.exitCode, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "");

    const auto dump = MinidumpReader::Load((directory / "crashdump.dmp").string());
    ASSERT_TRUE(dump);
    const auto threads = dump->Threads();
    const auto exception = dump->Exception();
    const auto ranges = dump->MemoryRanges();
    ASSERT_TRUE(threads);
    ASSERT_TRUE(exception);
    ASSERT_TRUE(ranges);
    ASSERT_EQ(threads->size(), 1u);
    const ThreadRecord& failing = threads->front();
    EXPECT_EQ(failing.threadId, static_cast<uint32_t>(pid));
    EXPECT_EQ(exception->threadId, failing.threadId);
    EXPECT_EQ(exception->threadContext.rva, failing.threadContext.rva);
    const auto context = dump->Context(failing.threadContext);
    ASSERT_TRUE(context);
    EXPECT_NE(context->rip, 0u);
    EXPECT_GT(failing.stack.memory.dataSize, 0u);
    ASSERT_EQ(ranges->size(), 1u);
    EXPECT_EQ(ranges->front().memory.rva, failing.stack.memory.rva);
    EXPECT_TRUE(dump->MemoryInfos());
}

}  // namespace
}  // namespace nb800::crash::test
