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

constexpr size_t kMaxStreams = 8;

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
// mapping. After an overflow the stack pointer may lie just below that mapping; the window
// then starts at the mapping.
MemoryDescriptor WriteStack(DumpFile& file, const CrashWorkspace& workspace) {
    const uint64_t rsp = workspace.report.context.rsp;
    MemoryDescriptor stack{rsp, {0, 0}};
    Mapping mapping;
    if (!FindMappingNear(workspace.mapsText, workspace.mapsLength, rsp, kStackWindow, mapping)) {
        return stack;
    }
    uint64_t low = rsp > kRedZone ? rsp - kRedZone : 0;
    if (low < mapping.start) {
        low = mapping.start;
    }
    const uint64_t high = mapping.end - low > kStackWindow ? low + kStackWindow : mapping.end;
    uint32_t rva = 0;
    const uint32_t kept = file.AppendMemory(low, high - low, rva);
    if (kept > 0) {
        stack = MemoryDescriptor{low, {kept, rva}};
    }
    return stack;
}

void WriteThreadAndException(DumpFile& file, StreamDirectory& directory,
                             const CrashWorkspace& workspace) {
    const CrashReport& report = workspace.report;
    const uint32_t contextRva = file.Append(&report.context, sizeof(report.context));
    const LocationDescriptor context{sizeof(report.context), contextRva};
    const MemoryDescriptor stack = WriteStack(file, workspace);

    SingleThreadList threads{};
    threads.numberOfThreads = 1;
    threads.thread.threadId = report.threadId;
    threads.thread.stack = stack;
    threads.thread.threadContext = context;
    directory.Add(StreamType::ThreadList, file.Append(&threads, sizeof(threads)), sizeof(threads));

    SingleMemoryList memory{};
    memory.numberOfMemoryRanges = stack.memory.dataSize > 0 ? 1 : 0;
    memory.range = stack;
    const size_t memorySize = memory.numberOfMemoryRanges > 0 ? sizeof(memory) : sizeof(uint32_t);
    directory.Add(StreamType::MemoryList, file.Append(&memory, memorySize), memorySize);

    ExceptionStream exception{};
    exception.threadId = report.threadId;
    exception.exceptionRecord.exceptionCode = report.signalNumber;
    exception.exceptionRecord.exceptionFlags = static_cast<uint32_t>(report.signalCode);
    exception.exceptionRecord.exceptionAddress = report.address;
    exception.threadContext = context;
    directory.Add(StreamType::Exception, file.Append(&exception, sizeof(exception)),
                  sizeof(exception));
}

void WriteSystem(DumpFile& file, StreamDirectory& directory, CrashWorkspace& workspace) {
    SystemInfoStream info = workspace.systemInfo;
    info.csdVersionRva = AppendString(file, workspace.osText, workspace.osTextLength,
                                      workspace.nameUnits, std::size(workspace.nameUnits));
    directory.Add(StreamType::SystemInfo, file.Append(&info, sizeof(info)), sizeof(info));

    MiscInfoStream misc{};
    misc.sizeOfInfo = sizeof(misc);
    misc.flags1 = kMiscInfoProcessId;
    misc.processId = static_cast<uint32_t>(getpid());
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
        record.sizeOfImage =
            module.size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(module.size);
        record.moduleNameRva = AppendString(file, module.path, module.pathLength,
                                            workspace.nameUnits, std::size(workspace.nameUnits));
        if (module.buildIdSize > 0) {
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

void GatherProcessState(CrashWorkspace& workspace) {
    workspace.mapsLength =
        ReadProcText("/proc/self/maps", workspace.mapsText, sizeof(workspace.mapsText));
    workspace.statusLength =
        ReadProcText("/proc/self/status", workspace.statusText, sizeof(workspace.statusText));
    ScanModules(workspace);
}

bool WriteMinidump(int fd, CrashWorkspace& workspace) {
    DumpFile file(fd, sizeof(MinidumpHeader));
    StreamDirectory directory;
    WriteThreadAndException(file, directory, workspace);
    WriteSystem(file, directory, workspace);
    WriteModules(file, directory, workspace);
    WriteText(file, directory, StreamType::LinuxProcStatus, workspace.statusText,
              workspace.statusLength);
    WriteText(file, directory, StreamType::LinuxMaps, workspace.mapsText, workspace.mapsLength);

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
    if (!file.Ok()) {
        return false;
    }
    file.WriteAt(0, &header, sizeof(header));
    return file.Ok();
}

}  // namespace nb800::crash
