// What the dump records about the failure itself: the failing thread, the cause as a signal
// number and its code, the address involved and the thread's registers at that point.
#pragma once

#include <cstdint>

#include "app/crash/MinidumpFormat.h"

namespace nb800::crash {

struct CrashReport {
    uint32_t threadId = 0;
    uint32_t signalNumber = 0;  // the exception code of the dump
    int32_t signalCode = 0;     // si_code; the exception flags of the dump
    uint64_t address = 0;       // the faulting address, else the instruction pointer
    Amd64Context context{};
};

}  // namespace nb800::crash
