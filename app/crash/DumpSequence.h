// The steps every cause of a failure ends with: claim the process's one dump, write it, end
// the process with exit code 1.
#pragma once

#include <sys/types.h>

#include "app/crash/CrashWorkspace.h"

namespace nb800::crash {

// Returns only to the first failing thread of the process. Any other thread waits here, with
// all signals blocked, until the first one has ended the process; if the first thread fails
// again while writing, the process ends at once.
void ClaimDump(pid_t thread);

// Writes "crashdump.dmp" for `workspace.report` into the current directory, then ends the
// process with exit code 1. Without a workspace, or when the file cannot be created, it only
// ends the process.
[[noreturn]] void WriteDumpAndExit(CrashWorkspace* workspace);

}  // namespace nb800::crash
