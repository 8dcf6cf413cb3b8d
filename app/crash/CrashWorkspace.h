// All memory the dump writer uses, mapped and touched once when the handler is installed, so
// that writing a dump allocates nothing. The same mapping holds the alternate signal stack that
// lets a stack overflow still be reported.
#pragma once

#include <cstddef>
#include <cstdint>

#include <ucontext.h>

#include "app/crash/CrashReport.h"
#include "app/crash/MinidumpFormat.h"
#include "app/crash/ThreadContext.h"

namespace nb800::crash {

inline constexpr size_t kMapsCapacity = 512 * 1024;
inline constexpr size_t kStatusCapacity = 16 * 1024;
inline constexpr size_t kMaxModules = 1024;
inline constexpr size_t kMaxNameUnits = 4096;
inline constexpr size_t kElfScratchSize = 16 * 1024;
inline constexpr size_t kOsTextCapacity = 512;
inline constexpr size_t kAlternateStackSize = 256 * 1024;
// The other threads of the process the dump can hold, and the stack of the helper process that
// stops them and writes the dump.
inline constexpr size_t kMaxOtherThreads = 256;
inline constexpr size_t kHelperStackSize = 128 * 1024;
inline constexpr size_t kDirectoryScratchSize = 4096;

struct ModuleInfo {
    uint64_t base;
    uint64_t size;
    const char* path;  // inside the maps text, not terminated
    size_t pathLength;
    uint8_t buildId[kMaxBuildIdSize];
    size_t buildIdSize;
};

// A thread of the process other than the failing one, as the helper found it stopped.
struct OtherThread {
    uint32_t threadId;
    Amd64Context context;
};

struct CrashWorkspace {
    CrashReport report;
    uint32_t processId;          // set when the dump is written: the helper has another pid
    uint64_t argumentAreaStart;  // see ArgumentArea.h; 0 when unknown
    OtherThread otherThreads[kMaxOtherThreads];
    size_t otherThreadCount;
    alignas(8) uint8_t directoryScratch[kDirectoryScratchSize];
    ucontext_t captured;  // a capture for failures that arrive without a signal
    FxsaveArea capturedFloatingPoint;
    SystemInfoStream systemInfo;
    char osText[kOsTextCapacity];  // uname's fields, prepared at installation
    size_t osTextLength;
    char mapsText[kMapsCapacity];
    size_t mapsLength;
    char statusText[kStatusCapacity];
    size_t statusLength;
    ModuleInfo modules[kMaxModules];
    size_t moduleCount;
    uint16_t nameUnits[kMaxNameUnits + 3];  // a length word, the text, a terminator
    alignas(8) uint8_t elfScratch[kElfScratchSize];
};

// Maps the workspace, the alternate signal stack and the helper's stack (each below a guard
// page) and makes the signal stack the calling thread's. False when the memory cannot be had.
bool PrepareWorkspace();

// The top of the helper process's stack, prepared with the workspace; null before.
void* HelperStackTop();

// The prepared workspace; null before PrepareWorkspace succeeded.
CrashWorkspace* Workspace();

}  // namespace nb800::crash
