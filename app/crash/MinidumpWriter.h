// Writes the minidump of a failure: the failing thread with its registers and stack, the
// exception, the system, the process id, the loaded modules and the process's status and
// memory map as /proc shows them.
#pragma once

#include "app/crash/CrashWorkspace.h"

namespace nb800::crash {

// The largest stretch of stack kept, from just below the stack pointer upwards.
inline constexpr uint64_t kStackWindow = 64 * 1024;
// The bytes below the stack pointer a function may still use (the red zone).
inline constexpr uint64_t kRedZone = 128;

// Reads /proc/self/maps and /proc/self/status into the workspace and finds the modules.
// Done before the dump file is created.
void GatherProcessState(CrashWorkspace& workspace);

// Writes the dump for `workspace.report` to `fd`. The header goes last, so a file cut short
// does not start with the signature. False when any write failed.
bool WriteMinidump(int fd, CrashWorkspace& workspace);

}  // namespace nb800::crash
