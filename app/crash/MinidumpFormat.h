// The minidump file layout (little-endian, 4-byte packing) as debuggers read it: the header,
// the stream directory and the records of the streams the crash handler writes. Sizes and
// offsets are fixed by the format; the static_asserts keep them so.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nb800::crash {

inline constexpr uint32_t kMinidumpSignature = 0x504d444d;  // "MDMP"
inline constexpr uint32_t kMinidumpVersion = 0xa793;

enum class StreamType : uint32_t {
    ThreadList = 3,
    ModuleList = 4,
    MemoryList = 5,
    Exception = 6,
    SystemInfo = 7,
    MiscInfo = 15,
    MemoryInfoList = 16,
    LinuxProcStatus = 0x47670004,  // the text of /proc/self/status
    LinuxMaps = 0x47670009,        // the text of /proc/self/maps
};

inline constexpr uint16_t kProcessorArchitectureAmd64 = 9;
inline constexpr uint32_t kPlatformIdLinux = 0x8201;
inline constexpr uint32_t kMiscInfoProcessId = 0x1;

// A memory info entry's state, protection and type.
inline constexpr uint32_t kMemCommit = 0x1000;
inline constexpr uint32_t kPageNoAccess = 0x01;
inline constexpr uint32_t kPageReadOnly = 0x02;
inline constexpr uint32_t kPageReadWrite = 0x04;
inline constexpr uint32_t kPageExecute = 0x10;
inline constexpr uint32_t kPageExecuteRead = 0x20;
inline constexpr uint32_t kPageExecuteReadWrite = 0x40;
inline constexpr uint32_t kMemPrivate = 0x20000;
inline constexpr uint32_t kMemMapped = 0x40000;

// Context flags of the AMD64 processor context.
inline constexpr uint32_t kContextAmd64 = 0x00100000;
inline constexpr uint32_t kContextControl = kContextAmd64 | 0x1;        // ss, cs, rip, rsp, eflags
inline constexpr uint32_t kContextInteger = kContextAmd64 | 0x2;        // rax ... r15, rbp
inline constexpr uint32_t kContextSegments = kContextAmd64 | 0x4;       // ds, es, fs, gs
inline constexpr uint32_t kContextFloatingPoint = kContextAmd64 | 0x8;  // the FXSAVE area

// The code-view record of an ELF module: this signature, then the module's GNU build id.
inline constexpr uint32_t kCvSignatureElfBuildId = 0x4270454c;  // "BpEL"
inline constexpr size_t kMaxBuildIdSize = 64;

#pragma pack(push, 4)

struct LocationDescriptor {
    uint32_t dataSize;
    uint32_t rva;
};
static_assert(sizeof(LocationDescriptor) == 8);

struct MinidumpHeader {
    uint32_t signature;
    uint32_t version;
    uint32_t numberOfStreams;
    uint32_t streamDirectoryRva;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint64_t flags;
};
static_assert(sizeof(MinidumpHeader) == 32);

struct DirectoryEntry {
    uint32_t streamType;
    LocationDescriptor location;
};
static_assert(sizeof(DirectoryEntry) == 12);

struct MemoryDescriptor {
    uint64_t startOfMemoryRange;
    LocationDescriptor memory;
};
static_assert(sizeof(MemoryDescriptor) == 16);

struct ThreadRecord {
    uint32_t threadId;
    uint32_t suspendCount;
    uint32_t priorityClass;
    uint32_t priority;
    uint64_t teb;
    MemoryDescriptor stack;
    LocationDescriptor threadContext;
};
static_assert(sizeof(ThreadRecord) == 48);

struct FixedFileInfo {
    uint32_t words[13];
};
static_assert(sizeof(FixedFileInfo) == 52);

struct ModuleRecord {
    uint64_t baseOfImage;
    uint32_t sizeOfImage;
    uint32_t checkSum;
    uint32_t timeDateStamp;
    uint32_t moduleNameRva;
    FixedFileInfo versionInfo;
    LocationDescriptor cvRecord;
    LocationDescriptor miscRecord;
    uint64_t reserved0;
    uint64_t reserved1;
};
static_assert(sizeof(ModuleRecord) == 108);
static_assert(offsetof(ModuleRecord, cvRecord) == 76);

inline constexpr size_t kExceptionMaximumParameters = 15;

struct ExceptionRecord {
    uint32_t exceptionCode;
    uint32_t exceptionFlags;
    uint64_t exceptionRecord;
    uint64_t exceptionAddress;
    uint32_t numberParameters;
    uint32_t unusedAlignment;
    uint64_t exceptionInformation[kExceptionMaximumParameters];
};
static_assert(sizeof(ExceptionRecord) == 152);

struct ExceptionStream {
    uint32_t threadId;
    uint32_t alignment;
    ExceptionRecord exceptionRecord;
    LocationDescriptor threadContext;
};
static_assert(sizeof(ExceptionStream) == 168);

struct X86CpuInfo {
    uint32_t vendorId[3];
    uint32_t versionInformation;
    uint32_t featureInformation;
    uint32_t amdExtendedCpuFeatures;
};
static_assert(sizeof(X86CpuInfo) == 24);

struct SystemInfoStream {
    uint16_t processorArchitecture;
    uint16_t processorLevel;
    uint16_t processorRevision;
    uint8_t numberOfProcessors;
    uint8_t productType;
    uint32_t majorVersion;
    uint32_t minorVersion;
    uint32_t buildNumber;
    uint32_t platformId;
    uint32_t csdVersionRva;
    uint16_t suiteMask;
    uint16_t reserved2;
    X86CpuInfo cpu;
};
static_assert(sizeof(SystemInfoStream) == 56);
static_assert(offsetof(SystemInfoStream, platformId) == 20);

struct MiscInfoStream {
    uint32_t sizeOfInfo;
    uint32_t flags1;
    uint32_t processId;
    uint32_t processCreateTime;
    uint32_t processUserTime;
    uint32_t processKernelTime;
};
static_assert(sizeof(MiscInfoStream) == 24);

// The memory info list: this header, then one entry per region of the address space.
struct MemoryInfoListHeader {
    uint32_t sizeOfHeader;
    uint32_t sizeOfEntry;
    uint64_t numberOfEntries;
};
static_assert(sizeof(MemoryInfoListHeader) == 16);

struct MemoryInfo {
    uint64_t baseAddress;
    uint64_t allocationBase;
    uint32_t allocationProtect;
    uint32_t alignment1;
    uint64_t regionSize;
    uint32_t state;
    uint32_t protect;
    uint32_t type;
    uint32_t alignment2;
};
static_assert(sizeof(MemoryInfo) == 48);
static_assert(offsetof(MemoryInfo, regionSize) == 24);
static_assert(offsetof(MemoryInfo, type) == 40);

#pragma pack(pop)

// The AMD64 processor context. Its natural layout has no padding; the asserts pin the offsets
// a debugger reads the registers from.
struct Amd64Context {
    uint64_t pHome[6];
    uint32_t contextFlags;
    uint32_t mxCsr;
    uint16_t segCs;
    uint16_t segDs;
    uint16_t segEs;
    uint16_t segFs;
    uint16_t segGs;
    uint16_t segSs;
    uint32_t eFlags;
    uint64_t dr0;
    uint64_t dr1;
    uint64_t dr2;
    uint64_t dr3;
    uint64_t dr6;
    uint64_t dr7;
    uint64_t rax;
    uint64_t rcx;
    uint64_t rdx;
    uint64_t rbx;
    uint64_t rsp;
    uint64_t rbp;
    uint64_t rsi;
    uint64_t rdi;
    uint64_t r8;
    uint64_t r9;
    uint64_t r10;
    uint64_t r11;
    uint64_t r12;
    uint64_t r13;
    uint64_t r14;
    uint64_t r15;
    uint64_t rip;
    uint8_t fltSave[512];  // the FXSAVE image: x87, MXCSR, XMM0-15
    uint8_t vectorRegister[26 * 16];
    uint64_t vectorControl;
    uint64_t debugControl;
    uint64_t lastBranchToRip;
    uint64_t lastBranchFromRip;
    uint64_t lastExceptionToRip;
    uint64_t lastExceptionFromRip;
};
static_assert(sizeof(Amd64Context) == 1232);
static_assert(offsetof(Amd64Context, contextFlags) == 48);
static_assert(offsetof(Amd64Context, segCs) == 56);
static_assert(offsetof(Amd64Context, eFlags) == 68);
static_assert(offsetof(Amd64Context, rax) == 120);
static_assert(offsetof(Amd64Context, rsp) == 152);
static_assert(offsetof(Amd64Context, rip) == 248);
static_assert(offsetof(Amd64Context, fltSave) == 256);
static_assert(offsetof(Amd64Context, vectorControl) == 1184);

}  // namespace nb800::crash
