// The helper that stops the other threads, run without privileges: it needs no capability to
// trace a process that is not dumpable, and when it cannot be started at all the failing thread
// still writes a whole dump, of itself alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "MinidumpReader.h"
#include "VictimProcess.h"

namespace nb800::crash::test {
namespace {

// Root may trace anything and ignores the process limit: as root the victim runs as nobody, in
// a directory of nobody's.
class UnprivilegedVictimTest : public ::testing::Test {
protected:
    std::optional<MinidumpReader> RunUnprivileged(const char* cause) {
        std::vector<std::string> arguments{cause};
        if (geteuid() == 0) {
            arguments.push_back("--as-nobody");
            EXPECT_EQ(chown(m_directory.Path().c_str(), kNobody, kNobody), 0);
        }
        const VictimOutcome outcome = RunVictim(m_directory.Path(), arguments, &m_pid);
        EXPECT_FALSE(outcome.timedOut);
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");
        return MinidumpReader::Load((m_directory / "crashdump.dmp").string());
    }

    TemporaryDirectory m_directory;
    pid_t m_pid = 0;
};

TEST_F(UnprivilegedVictimTest, NotDumpableProcessListsEveryThread) {
    const auto dump = RunUnprivileged("not-dumpable");
    ASSERT_TRUE(dump);
    const auto threads = dump->Threads();
    ASSERT_TRUE(threads);
    EXPECT_EQ(threads->size(), 5u);
    for (const ThreadRecord& thread : *threads) {
        EXPECT_GT(thread.stack.memory.dataSize, 0u) << thread.threadId;
    }
}

TEST_F(UnprivilegedVictimTest, DumpHoldsTheFailingThreadAloneWhenNoProcessMayStart) {
    const auto dump = RunUnprivileged("helper-refused");
    ASSERT_TRUE(dump);
    const auto threads = dump->Threads();
    const auto exception = dump->Exception();
    const auto ranges = dump->MemoryRanges();
    ASSERT_TRUE(threads);
    ASSERT_TRUE(exception);
    ASSERT_TRUE(ranges);
    ASSERT_EQ(threads->size(), 1u);
    const ThreadRecord& failing = threads->front();
    EXPECT_EQ(failing.threadId, static_cast<uint32_t>(m_pid));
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
