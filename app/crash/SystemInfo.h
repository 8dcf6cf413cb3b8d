// The dump's system information: processor, processor count and the kernel's version. None of
// it changes while the process runs, so it is gathered when the handler is installed.
#pragma once

#include "app/crash/CrashWorkspace.h"

namespace nb800::crash {

// Fills `workspace.systemInfo` (its CSD version RVA is set when the dump is written) and
// `workspace.osText` ("sysname release version machine", as uname reports them).
void PrepareSystemInfo(CrashWorkspace& workspace);

}  // namespace nb800::crash
