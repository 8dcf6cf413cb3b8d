/*
 * Lays out a minidump from state collected beforehand. GatherProcessState has to run first,
 * because WriteMinidump takes the /proc texts and the module table from the workspace. One
 * function per group of streams then appends its data and registers each stream's position and
 * size in a shared StreamDirectory. The thread and module lists are reserved first and filled in
 * with WriteAt, since their records hold RVAs of data that is appended in the meantime. The
 * directory follows the streams, and the header is written last.
 */
#include "app/crash/MinidumpWriter.h"

#include <time.h>
#include <unistd.h>

#include <cstring>
#include <iterator>

#include "app/crash/DumpFile.h"
#include "app/crash/MapsReader.h"
#include "app/crash/MinidumpString.h"
#include "app/crash/ModuleScanner.h"
#include "app/crash/ProcText.h"

namespace nb800::crash {
namespace {

// WriteMinidump adds nine streams, which leaves room for one more; Add ignores entries past this
// limit.
constexpr size_t kMaxStreams = 10;

// A fixed array needs no heap, which may be damaged in a failing process.
class StreamDirectory {
public:
    void Add(StreamType type, uint32_t rva, size_t size) {
        if (m_count < kMaxStreams) {
            m_entries[m_count++] =
                DirectoryEntry{static_cast<uint32_t>(type), {static_cast<uint32_t>(size), rva}};
        }
    }
    const DirectoryEntry* Entries() const { return m_entries; }
    size_t Count() const { return m_count; }

private:
    DirectoryEntry m_entries[kMaxStreams]{};
    size_t m_count = 0;
};

// The stack from just below the stack pointer up to kStackWindow bytes, inside the stack's
// mapping and below the program's arguments and environment. After an overflow the stack
// pointer may lie just below that mapping; the window then starts at the mapping.
MemoryDescriptor WriteStack(DumpFile& file, const CrashWorkspace& workspace, uint64_t rsp) {
    // Returned with size 0 whenever no stack bytes can be saved; the thread is then still listed,
    // but has no range in the memory list.
    MemoryDescriptor stack{rsp, {0, 0}};
    Mapping mapping;
    if (!FindMappingNear(workspace.mapsText, workspace.mapsLength, rsp, kStackWindow, mapping)) {
        return stack;
    }
    // A thread's stack that overflowed leaves its stack pointer in the guard pages just below
    // it: the stack is the mapping that starts where they end.
    if (!mapping.readable) {
        // Saved first because the next lookup overwrites `mapping`. With slack 0 that lookup
        // accepts only a mapping that holds this very address, so a gap behind the guard means no
        // stack.
        const uint64_t guardEnd = mapping.end;
        if (!FindMappingNear(workspace.mapsText, workspace.mapsLength, guardEnd, 0, mapping) ||
            !mapping.readable || mapping.start - rsp > kStackWindow) {
            return stack;
        }
    }
    // The x86-64 ABI lets a leaf function keep data just below the stack pointer without moving
    // it, so those bytes are included. The test keeps a tiny stack pointer from wrapping.
    uint64_t low = rsp > kRedZone ? rsp - kRedZone : 0;
    if (low < mapping.start) {
        low = mapping.start;
    }
    // Compares the distance to the end, as `low + kStackWindow` could pass the mapping.
    uint64_t high = mapping.end - low > kStackWindow ? low + kStackWindow : mapping.end;
    const uint64_t ceiling = workspace.argumentAreaStart;
    // Applies only when the argument area lies in this mapping, so other threads' stacks are not
    // cut, nor is any when the ceiling is 0. For a mapping from 0x7000 to 0x9000 and a ceiling of
    // 0x8800, a window from 0x7000 ends at 0x8800, while one starting at 0x8900 becomes empty.
    if (ceiling > mapping.start && ceiling < mapping.end && high > ceiling) {
        high = ceiling > low ? ceiling : low;
    }
    if (high == low) {
        return stack;
    }
    uint32_t rva = 0;
    // Fewer bytes than requested may be kept, so the descriptor takes its size from `kept`.
    const uint32_t kept = file.AppendMemory(low, high - low, rva);
    if (kept > 0) {
        stack = MemoryDescriptor{low, {kept, rva}};
    }
    return stack;
}

// The failing thread first, then every other thread the helper stopped; each one's stack is
// also a range of the memory list. The exception names the failing thread's context.
void WriteThreadsAndException(DumpFile& file, StreamDirectory& directory,
                              const CrashWorkspace& workspace) {
    const CrashReport& report = workspace.report;
    const size_t threadCount = 1 + workspace.otherThreadCount;
    const uint32_t count = static_cast<uint32_t>(threadCount);
    const size_t threadListSize = sizeof(count) + threadCount * sizeof(ThreadRecord);
    const uint32_t threadListRva = file.Reserve(threadListSize);
    file.WriteAt(threadListRva, &count, sizeof(count));
    // Reserved for the case that each thread has a stack. The directory entry later covers only
    // the ranges in use, and the rest stays as a gap.
    const uint32_t memoryListRva =
        file.Reserve(sizeof(uint32_t) + threadCount * sizeof(MemoryDescriptor));

    LocationDescriptor failingContext{};
    uint32_t rangeCount = 0;
    // Index 0 is the failing thread and index i is `otherThreads[i - 1]`. With no other threads,
    // the loop writes the failing one alone.
    for (size_t i = 0; i < threadCount; ++i) {
        const bool failing = i == 0;
        const Amd64Context& context =
            failing ? report.context : workspace.otherThreads[i - 1].context;
        ThreadRecord record{};
        record.threadId = failing ? report.threadId : workspace.otherThreads[i - 1].threadId;
        record.threadContext =
            LocationDescriptor{sizeof(context), file.Append(&context, sizeof(context))};
        record.stack = WriteStack(file, workspace, context.rsp);
        if (failing) {
            failingContext = record.threadContext;
        }
        file.WriteAt(static_cast<uint32_t>(threadListRva + sizeof(count) + i * sizeof(record)),
                     &record, sizeof(record));
        // Ranges are packed by `rangeCount`, not by `i`: if the second of three threads has no
        // stack, the third one's range goes to index 1.
        if (record.stack.memory.dataSize > 0) {
            file.WriteAt(static_cast<uint32_t>(memoryListRva + sizeof(uint32_t) +
                                               rangeCount * sizeof(MemoryDescriptor)),
                         &record.stack, sizeof(record.stack));
            ++rangeCount;
        }
    }
    file.WriteAt(memoryListRva, &rangeCount, sizeof(rangeCount));
    directory.Add(StreamType::ThreadList, threadListRva, threadListSize);
    directory.Add(StreamType::MemoryList, memoryListRva,
                  sizeof(uint32_t) + rangeCount * sizeof(MemoryDescriptor));

    // The signal number and code take the places of exception code and flags. A negative signal
    // code keeps its bit pattern, so -6 is stored as 0xfffffffa. The context is the one already
    // appended for the thread record, not a second copy.
    ExceptionStream exception{};
    exception.threadId = report.threadId;
    exception.exceptionRecord.exceptionCode = report.signalNumber;
    exception.exceptionRecord.exceptionFlags = static_cast<uint32_t>(report.signalCode);
    exception.exceptionRecord.exceptionAddress = report.address;
    exception.threadContext = failingContext;
    directory.Add(StreamType::Exception, file.Append(&exception, sizeof(exception)),
                  sizeof(exception));
}

// There is no write-only value among the protections, so a writable mapping counts as readable
// too: "-w-" becomes kPageReadWrite.
uint32_t ProtectionOf(const Mapping& mapping) {
    if (mapping.executable) {
        if (mapping.writable) {
            return kPageExecuteReadWrite;
        }
        return mapping.readable ? kPageExecuteRead : kPageExecute;
    }
    if (mapping.writable) {
        return kPageReadWrite;
    }
    return mapping.readable ? kPageReadOnly : kPageNoAccess;
}

// One entry per line of the maps text, so that a reader can tell mapped from unmapped memory
// and what each region allows.
void WriteMemoryInfo(DumpFile& file, StreamDirectory& directory, const CrashWorkspace& workspace) {
    // The first pass only counts, because the list must be reserved at its full size. The second
    // reads the same unchanged text and so yields the same number of entries.
    uint64_t count = 0;
    Mapping mapping;
    for (MapsReader reader(workspace.mapsText, workspace.mapsLength); reader.Next(mapping);) {
        ++count;
    }
    const MemoryInfoListHeader header{sizeof(MemoryInfoListHeader), sizeof(MemoryInfo), count};
    const size_t size = sizeof(header) + count * sizeof(MemoryInfo);
    const uint32_t rva = file.Reserve(size);
    file.WriteAt(rva, &header, sizeof(header));
    uint32_t at = rva + static_cast<uint32_t>(sizeof(header));
    for (MapsReader reader(workspace.mapsText, workspace.mapsLength); reader.Next(mapping);) {
        MemoryInfo info{};
        info.baseAddress = info.allocationBase = mapping.start;
        info.regionSize = mapping.end - mapping.start;
        info.allocationProtect = info.protect = ProtectionOf(mapping);
        info.state = kMemCommit;
        // Inode 0 means that no file backs the region, as with heap and stack. A private mapping
        // of a file still counts as mapped.
        info.type = mapping.inode != 0 ? kMemMapped : kMemPrivate;
        file.WriteAt(at, &info, sizeof(info));
        at += static_cast<uint32_t>(sizeof(info));
    }
    directory.Add(StreamType::MemoryInfoList, rva, size);
}

void WriteSystem(DumpFile& file, StreamDirectory& directory, CrashWorkspace& workspace) {
    SystemInfoStream info = workspace.systemInfo;
    // The string goes first because the record needs its RVA. `nameUnits` is shared with
    // WriteModules, and each string overwrites the one before.
    info.csdVersionRva = AppendString(file, workspace.osText, workspace.osTextLength,
                                      workspace.nameUnits, std::size(workspace.nameUnits));
    directory.Add(StreamType::SystemInfo, file.Append(&info, sizeof(info)), sizeof(info));

    MiscInfoStream misc{};
    misc.sizeOfInfo = sizeof(misc);
    // Declares only the process id as valid; the time fields stay 0.
    misc.flags1 = kMiscInfoProcessId;
    misc.processId = workspace.processId;
    directory.Add(StreamType::MiscInfo, file.Append(&misc, sizeof(misc)), sizeof(misc));
}

void WriteModules(DumpFile& file, StreamDirectory& directory, CrashWorkspace& workspace) {
    const uint32_t count = static_cast<uint32_t>(workspace.moduleCount);
    const size_t listSize = sizeof(count) + count * sizeof(ModuleRecord);
    const uint32_t listRva = file.Reserve(listSize);
    file.WriteAt(listRva, &count, sizeof(count));

    for (uint32_t i = 0; i < count; ++i) {
        const ModuleInfo& module = workspace.modules[i];
        ModuleRecord record{};
        record.baseOfImage = module.base;
        // The field has 32 bits. A size of 0x100000010 is capped at the maximum, where a plain
        // cast would leave 0x10.
        record.sizeOfImage =
            module.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(module.size);
        record.moduleNameRva = AppendString(file, module.path, module.pathLength,
                                            workspace.nameUnits, std::size(workspace.nameUnits));
        // Without a build id, `cvRecord` stays zero, meaning no record.
        if (module.buildIdSize > 0) {
            // Holds 4 + 64 bytes, so `buildIdSize` must not exceed kMaxBuildIdSize.
            uint8_t cv[sizeof(kCvSignatureElfBuildId) + kMaxBuildIdSize];
            std::memcpy(cv, &kCvSignatureElfBuildId, sizeof(kCvSignatureElfBuildId));
            std::memcpy(cv + sizeof(kCvSignatureElfBuildId), module.buildId, module.buildIdSize);
            const size_t cvSize = sizeof(kCvSignatureElfBuildId) + module.buildIdSize;
            record.cvRecord =
                LocationDescriptor{static_cast<uint32_t>(cvSize), file.Append(cv, cvSize)};
        }
        file.WriteAt(static_cast<uint32_t>(listRva + sizeof(count) + i * sizeof(record)), &record,
                     sizeof(record));
    }
    directory.Add(StreamType::ModuleList, listRva, listSize);
}

void WriteText(DumpFile& file, StreamDirectory& directory, StreamType type, const char* text,
               size_t length) {
    directory.Add(type, file.Append(text, length), length);
}

}  // namespace

// Runs in the failing process before the helper starts. In a helper process, getpid and /proc/self
// would name the helper instead.
void GatherProcessState(CrashWorkspace& workspace) {
    workspace.processId = static_cast<uint32_t>(getpid());
    workspace.mapsLength =
        ReadProcText("/proc/self/maps", workspace.mapsText, sizeof(workspace.mapsText));
    workspace.statusLength =
        ReadProcText("/proc/self/status", workspace.statusText, sizeof(workspace.statusText));
    ScanModules(workspace);
}

bool WriteMinidump(int fd, CrashWorkspace& workspace) {
    // Appending starts behind the header's 32 bytes, which keeps offset 0 free for it.
    DumpFile file(fd, sizeof(MinidumpHeader));
    StreamDirectory directory;
    WriteThreadsAndException(file, directory, workspace);
    WriteSystem(file, directory, workspace);
    WriteMemoryInfo(file, directory, workspace);
    WriteModules(file, directory, workspace);
    WriteText(file, directory, StreamType::LinuxProcStatus, workspace.statusText,
              workspace.statusLength);
    WriteText(file, directory, StreamType::LinuxMaps, workspace.mapsText, workspace.mapsLength);

    // Taken after the last Add, or later streams would be missing from the directory.
    const size_t directorySize = directory.Count() * sizeof(DirectoryEntry);
    const uint32_t directoryRva = file.Append(directory.Entries(), directorySize);

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    MinidumpHeader header{};
    header.signature = kMinidumpSignature;
    header.version = kMinidumpVersion;
    header.numberOfStreams = static_cast<uint32_t>(directory.Count());
    header.streamDirectoryRva = directoryRva;
    header.timeDateStamp = static_cast<uint32_t>(now.tv_sec);
    // After a failed write the header is left out, so an incomplete file does not carry the
    // signature of a finished dump.
    if (!file.Ok()) {
        return false;
    }
    file.WriteAt(0, &header, sizeof(header));
    // Asked again to cover the header write itself.
    return file.Ok();
}

}  // namespace nb800::crash
