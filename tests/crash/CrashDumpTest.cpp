// Each cause of failure ends the victim with exit code 1, silently, leaving one minidump whose
// streams agree with each other and with the process that wrote it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <set>
#include <sstream>

#include "CrashCauses.h"
#include "ElfFileBuildId.h"
#include "MinidumpReader.h"
#include "VictimProcess.h"

namespace nb800::crash::test {
namespace {

// Starts the victim anew for each pair of test and cause: SetUp runs it, checks how it ended and
// loads the dump it left into m_dump. The test bodies then compare streams of that dump with each
// other, with the expectations in the CrashCause and with m_pid, the one fact taken from the live
// process. FailingThread joins the exception stream to the thread list by thread id, and several
// bodies start from its result. A fatal assertion in SetUp keeps the body from running, so the
// bodies use m_dump without checking it.
bool Covers(const MemoryDescriptor& range, uint64_t address) {
    // Comparing the offset instead of start + size avoids an overflow near the top of the address
    // space, and the first condition keeps the subtraction from wrapping. With start 0x1000 and
    // size 0x200, 0x11ff is covered and 0x1200 is not; a range of size 0 covers nothing.
    return address >= range.startOfMemoryRange &&
           address - range.startOfMemoryRange < range.memory.dataSize;
}

// The [start, end) of the first line of a maps text that contains `needle`.
bool FindMapsLine(const std::string& maps, const std::string& needle, uint64_t& start,
                  uint64_t& end) {
    std::istringstream lines(maps);
    std::string line;
    while (std::getline(lines, line)) {
        // A line that holds the needle but does not begin with two hexadecimal addresses is passed
        // over. "7f10a000-7f10b000 r--s ..." yields start 0x7f10a000 and end 0x7f10b000. The
        // results have a meaning only when the function returns true.
        if (line.find(needle) != std::string::npos &&
            std::sscanf(line.c_str(), "%" SCNx64 "-%" SCNx64, &start, &end) == 2) {
            return true;
        }
    }
    return false;
}

class CrashDumpTest : public ::testing::TestWithParam<CrashCause> {
protected:
    // The ASSERT checks stop where the next step would have nothing to work on, such as the exit
    // code of a victim killed by a signal. The EXPECT checks carry on, so one run reports a wrong
    // exit code and unwanted output together.
    void SetUp() override {
        const CrashCause& cause = GetParam();
        const VictimOutcome outcome = RunCause(cause, m_directory.Path(), &m_pid);
        ASSERT_FALSE(outcome.timedOut) << "the victim hung";
        ASSERT_TRUE(outcome.exited) << "the victim ended by signal " << outcome.signal;
        EXPECT_EQ(outcome.exitCode, 1);
        EXPECT_EQ(outcome.out, "");
        EXPECT_EQ(outcome.err, "");

        const std::string path = (m_directory / "crashdump.dmp").string();
        struct stat info {};
        // lstat looks at the entry itself, so a symbolic link fails the S_ISREG check even when it
        // leads to a regular file.
        ASSERT_EQ(lstat(path.c_str(), &info), 0) << "no dump";
        EXPECT_TRUE(S_ISREG(info.st_mode));
        // The mask keeps the set-id and sticky bits beside the permission bits, so any of those
        // fails the comparison too.
        EXPECT_EQ(info.st_mode & 07777, 0600u);
        m_dump = MinidumpReader::Load(path);
        ASSERT_TRUE(m_dump) << "the dump has no valid header and directory";
    }

    // The record of the thread the exception names; nullopt when the list lacks it.
    std::optional<ThreadRecord> FailingThread() const {
        const auto threads = m_dump->Threads();
        const auto exception = m_dump->Exception();
        if (!threads || !exception) {
            return std::nullopt;
        }
        const auto found = std::find_if(threads->begin(), threads->end(), [&](const auto& thread) {
            return thread.threadId == exception->threadId;
        });
        // The record is returned by value because the list it was found in ends with this call.
        return found == threads->end() ? std::nullopt : std::optional<ThreadRecord>(*found);
    }

    TemporaryDirectory m_directory;
    // On Linux the id of a process is also the thread id of its first thread, so the tests use
    // this value to recognise the main thread in the dump.
    pid_t m_pid = 0;
    std::optional<MinidumpReader> m_dump;
};

TEST_P(CrashDumpTest, HasEachStreamOnceInsideTheFile) {
    // Only the low 16 bits are compared; the upper half of the field may hold anything.
    EXPECT_EQ(m_dump->Header().version & 0xffff, kMinidumpVersion);
    for (StreamType type :
         {StreamType::ThreadList, StreamType::ModuleList, StreamType::MemoryList,
          StreamType::Exception, StreamType::SystemInfo, StreamType::MiscInfo,
          StreamType::MemoryInfoList, StreamType::LinuxProcStatus, StreamType::LinuxMaps}) {
        // The same two checks run for nine stream types, so the trace adds the type's number to a
        // failure message.
        SCOPED_TRACE(static_cast<uint32_t>(type));
        EXPECT_EQ(m_dump->CountStreams(type), 1u);
        EXPECT_TRUE(m_dump->Stream(type)) << "stream outside the file";
    }
}

TEST_P(CrashDumpTest, ExceptionNamesTheFailingThreadAndTheSignal) {
    const CrashCause& cause = GetParam();
    const auto threads = m_dump->Threads();
    const auto exception = m_dump->Exception();
    ASSERT_TRUE(threads);
    ASSERT_TRUE(exception);
    // FailingThread stops at the first match and would hide a duplicate record, so the matches are
    // counted here.
    EXPECT_EQ(
        std::count_if(threads->begin(), threads->end(),
                      [&](const auto& thread) { return thread.threadId == exception->threadId; }),
        1)
        << "the failing thread is listed once";
    const std::optional<ThreadRecord> failing = FailingThread();
    ASSERT_TRUE(failing);
    // FailingThread::Either gets no check of the id: when several threads fault at once, the main
    // thread or another may be the one recorded.
    if (cause.failingThread == FailingThread::Main) {
        EXPECT_EQ(exception->threadId, static_cast<uint32_t>(m_pid));
    } else if (cause.failingThread == FailingThread::Other) {
        EXPECT_NE(exception->threadId, static_cast<uint32_t>(m_pid));
    }
    EXPECT_EQ(exception->exceptionRecord.exceptionCode, static_cast<uint32_t>(cause.signal));
    // si_code can be negative: SI_TKILL is -6, which 32 unsigned bits hold as 0xfffffffa. The cast
    // back to a signed type makes it comparable with cause.code.
    EXPECT_EQ(static_cast<int32_t>(exception->exceptionRecord.exceptionFlags), cause.code);
    // Both records must refer to the same context bytes in the file, so that a reader sees the
    // same registers whether it starts from the exception or from the thread list.
    EXPECT_EQ(exception->threadContext.rva, failing->threadContext.rva);

    const auto context = m_dump->Context(exception->threadContext);
    ASSERT_TRUE(context);
    const uint64_t address = exception->exceptionRecord.exceptionAddress;
    switch (cause.address) {
        case FaultAddress::NullRecordField:
            EXPECT_EQ(address, 16u);
            break;
        case FaultAddress::InstructionPointer:
            EXPECT_EQ(address, context->rip);
            break;
        case FaultAddress::InMemfdMapping: {
            uint64_t start = 0;
            uint64_t end = 0;
            // The victim maps 4096 bytes of an empty memory file, so its first read faults inside
            // that mapping. The kernel shows the mapping under the name given to memfd_create,
            // which is how its bounds are found. The load address differs between runs, so no
            // fixed value could be expected.
            ASSERT_TRUE(FindMapsLine(m_dump->Text(StreamType::LinuxMaps), "/memfd:crash-victim",
                                     start, end));
            EXPECT_GE(address, start);
            EXPECT_LT(address, end);
            break;
        }
        case FaultAddress::Unchecked:
            break;
    }
}

TEST_P(CrashDumpTest, ContextAndStackDescribeTheFailingThread) {
    const std::optional<ThreadRecord> failing = FailingThread();
    ASSERT_TRUE(failing);
    const auto context = m_dump->Context(failing->threadContext);
    ASSERT_TRUE(context);
    // Both groups of registers must be marked as present; further flags are ignored.
    EXPECT_EQ(context->contextFlags & (kContextControl | kContextInteger),
              kContextControl | kContextInteger);
    EXPECT_NE(context->rip, 0u);
    EXPECT_NE(context->segCs, 0u);

    const MemoryDescriptor& stack = failing->stack;
    // An overflowing thread has its rsp below the recorded stack, but by less than 64 KiB (65536
    // bytes). With a stack starting at 0x7f0000010000, an rsp of 0x7f000000fff0 is 16 bytes below
    // and passes. The "less than" test comes first because the unsigned subtraction would wrap for
    // an rsp above the start.
    const bool justAboveOverflow = GetParam().overflowsStack &&
                                   context->rsp < stack.startOfMemoryRange &&
                                   stack.startOfMemoryRange - context->rsp < 64 * 1024;
    EXPECT_TRUE(Covers(stack, context->rsp) || justAboveOverflow)
        << std::hex << "rsp " << context->rsp << " stack " << stack.startOfMemoryRange << " + "
        << stack.memory.dataSize;
    EXPECT_GT(stack.memory.dataSize, 0u);
    EXPECT_TRUE(m_dump->Bytes(stack.memory)) << "stack bytes outside the file";

    const auto ranges = m_dump->MemoryRanges();
    ASSERT_TRUE(ranges);
    // Address, size and file offset must all match: the memory list has to point at the very bytes
    // the thread record points at, not at a second copy.
    EXPECT_TRUE(std::any_of(ranges->begin(), ranges->end(), [&](const MemoryDescriptor& range) {
        return range.startOfMemoryRange == stack.startOfMemoryRange &&
               range.memory.rva == stack.memory.rva &&
               range.memory.dataSize == stack.memory.dataSize;
    })) << "the memory list lacks the thread's stack";
}

// Every thread of the process is listed once, the main thread among them, each with its
// registers and the stack its stack pointer lies in.
TEST_P(CrashDumpTest, ListsEveryThreadWithItsContextAndStack) {
    const CrashCause& cause = GetParam();
    const auto threads = m_dump->Threads();
    const auto exception = m_dump->Exception();
    const auto ranges = m_dump->MemoryRanges();
    ASSERT_TRUE(threads);
    ASSERT_TRUE(exception);
    ASSERT_TRUE(ranges);
    EXPECT_EQ(threads->size(), static_cast<size_t>(cause.threads));
    std::set<uint32_t> ids;
    for (const ThreadRecord& thread : *threads) {
        SCOPED_TRACE(thread.threadId);
        // insert reports false in second when the id is already in the set.
        EXPECT_TRUE(ids.insert(thread.threadId).second) << "listed twice";
        const auto context = m_dump->Context(thread.threadContext);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->contextFlags & (kContextControl | kContextInteger | kContextSegments),
                  kContextControl | kContextInteger | kContextSegments);
        EXPECT_NE(context->rip, 0u);
        EXPECT_NE(context->segCs, 0u);
        // After a stack overflow the failing thread's rsp may lie below its recorded stack, where
        // Covers would fail, so this thread leaves the loop before the stack checks.
        if (thread.threadId == exception->threadId) {
            continue;  // its stack is checked with the failure
        }
        EXPECT_NE(context->contextFlags & kContextFloatingPoint, 0u);
        EXPECT_TRUE(Covers(thread.stack, context->rsp))
            << std::hex << "rsp " << context->rsp << " stack " << thread.stack.startOfMemoryRange
            << " + " << thread.stack.memory.dataSize;
        EXPECT_TRUE(m_dump->Bytes(thread.stack.memory));
        EXPECT_TRUE(std::any_of(ranges->begin(), ranges->end(), [&](const MemoryDescriptor& range) {
            return range.startOfMemoryRange == thread.stack.startOfMemoryRange &&
                   range.memory.rva == thread.stack.memory.rva;
        })) << "the memory list lacks the thread's stack";
    }
    EXPECT_EQ(ids.count(static_cast<uint32_t>(m_pid)), 1u) << "the main thread is missing";
}

// The memory info list follows the maps text region by region: the stacks lie in writable
// regions, the failing instruction in an executable one.
TEST_P(CrashDumpTest, MemoryInfoListDescribesTheRegionsOfTheMapsText) {
    const auto infos = m_dump->MemoryInfos();
    ASSERT_TRUE(infos) << "no well-formed memory info list";
    std::istringstream maps(m_dump->Text(StreamType::LinuxMaps));
    std::string line;
    size_t index = 0;
    while (std::getline(maps, line)) {
        uint64_t start = 0;
        uint64_t end = 0;
        char perms[5] = {};
        // "00400000-00401000 r-xp" gives a start of 0x400000, a size of 0x1000 and perms "r-xp",
        // which is executable and not writable. %4s with the terminator fills the five chars
        // exactly.
        ASSERT_EQ(std::sscanf(line.c_str(), "%" SCNx64 "-%" SCNx64 " %4s", &start, &end, perms), 3);
        // The text and the list are walked in step. This check stops before reading past a list
        // that is too short; the comparison after the loop catches one that is too long.
        ASSERT_LT(index, infos->size());
        const MemoryInfo& info = (*infos)[index++];
        EXPECT_EQ(info.baseAddress, start) << line;
        EXPECT_EQ(info.regionSize, end - start) << line;
        EXPECT_EQ(info.state, kMemCommit);
        const bool executable = perms[2] == 'x';
        const bool writable = perms[1] == 'w';
        // Each protection constant stands for a whole combination of rights, so "executable" means
        // any of the three execute values, and "writable" below either of two.
        EXPECT_EQ((info.protect & (kPageExecute | kPageExecuteRead | kPageExecuteReadWrite)) != 0,
                  executable)
            << line;
        EXPECT_EQ((info.protect & (kPageReadWrite | kPageExecuteReadWrite)) != 0, writable) << line;
    }
    EXPECT_EQ(index, infos->size());

    // The returned pointer leads into infos and is valid as long as that list is; nullptr means
    // that no region holds the address.
    const auto regionOf = [&](uint64_t address) -> const MemoryInfo* {
        for (const MemoryInfo& info : *infos) {
            if (address >= info.baseAddress && address - info.baseAddress < info.regionSize) {
                return &info;
            }
        }
        return nullptr;
    };
    const auto threads = m_dump->Threads();
    ASSERT_TRUE(threads);
    for (const ThreadRecord& thread : *threads) {
        // A record without stack bytes has no range to look up.
        if (thread.stack.memory.dataSize > 0) {
            const MemoryInfo* region = regionOf(thread.stack.startOfMemoryRange);
            ASSERT_NE(region, nullptr) << "stack of thread " << thread.threadId;
            EXPECT_NE(region->protect & (kPageReadWrite | kPageExecuteReadWrite), 0u);
        }
    }
    const std::optional<ThreadRecord> failing = FailingThread();
    ASSERT_TRUE(failing);
    const auto context = m_dump->Context(failing->threadContext);
    ASSERT_TRUE(context);
    const MemoryInfo* code = regionOf(context->rip);
    ASSERT_NE(code, nullptr);
    EXPECT_NE(code->protect & (kPageExecuteRead | kPageExecute | kPageExecuteReadWrite), 0u);
}

TEST_P(CrashDumpTest, ModulesNameTheVictimWithItsBuildIdAndHoldTheFailingCode) {
    const auto modules = m_dump->Modules();
    ASSERT_TRUE(modules);
    // The kernel lists mapped files by their resolved path, so symbolic links and relative parts
    // must be gone before the names are compared.
    const std::string victim = std::filesystem::canonical(VictimPath()).string();
    const auto found =
        std::find_if(modules->begin(), modules->end(),
                     [&](const DumpModule& module) { return module.name == victim; });
    ASSERT_NE(found, modules->end()) << "the victim is not in the module list";
    EXPECT_EQ(found->cvSignature, kCvSignatureElfBuildId);
    // Checked apart from the comparison below, which two empty ids would pass.
    EXPECT_FALSE(found->buildId.empty());
    EXPECT_EQ(found->buildId, ElfFileBuildId(victim));

    const std::optional<ThreadRecord> failing = FailingThread();
    ASSERT_TRUE(failing);
    const auto context = m_dump->Context(failing->threadContext);
    ASSERT_TRUE(context);
    // Any module will do, not just the victim: after abort or raise the instruction pointer is
    // normally inside the C library.
    EXPECT_TRUE(std::any_of(modules->begin(), modules->end(), [&](const DumpModule& module) {
        return context->rip >= module.record.baseOfImage &&
               context->rip - module.record.baseOfImage < module.record.sizeOfImage;
    })) << "rip lies in no listed module";
}

TEST_P(CrashDumpTest, SystemAndProcessStreamsDescribeThisMachineAndProcess) {
    const auto system = m_dump->SystemInfo();
    ASSERT_TRUE(system);
    EXPECT_EQ(system->processorArchitecture, kProcessorArchitectureAmd64);
    EXPECT_EQ(system->platformId, kPlatformIdLinux);
    EXPECT_GE(system->numberOfProcessors, 1u);
    const auto osText = m_dump->String(system->csdVersionRva);
    ASSERT_TRUE(osText);
    // rfind with position 0 tries the start of the string alone, which makes it a prefix test.
    EXPECT_EQ(osText->rfind("Linux ", 0), 0u) << *osText;

    const auto misc = m_dump->MiscInfo();
    ASSERT_TRUE(misc);
    EXPECT_EQ(misc->processId, static_cast<uint32_t>(m_pid));
    // The line breaks on both sides pin the match to the whole line: for pid 12, neither
    // "PPid:\t12" nor "Pid:\t123" matches.
    EXPECT_NE(
        m_dump->Text(StreamType::LinuxProcStatus).find("\nPid:\t" + std::to_string(m_pid) + "\n"),
        std::string::npos);
    EXPECT_NE(
        m_dump->Text(StreamType::LinuxMaps).find(std::filesystem::canonical(VictimPath()).string()),
        std::string::npos);
}

// The last argument names each instance after its cause, giving names such as
// EveryCause/CrashDumpTest.HasEachStreamOnceInsideTheFile/new_failure. The names must be unique
// within the suite, so two causes may not share one.
INSTANTIATE_TEST_SUITE_P(EveryCause, CrashDumpTest, ::testing::ValuesIn(kCrashCauses),
                         [](const auto& testCase) { return TestNameOf(testCase.param); });

}  // namespace
}  // namespace nb800::crash::test
