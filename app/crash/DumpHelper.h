// Writes the dump with every thread of the process. The failing thread cannot stop the others
// and read their registers itself; a helper process sharing its memory does that with ptrace,
// then writes the dump, while the failing thread waits for it with a time limit.
#pragma once

#include "app/crash/CrashWorkspace.h"

namespace nb800::crash {

// How long the failing thread waits for the helper, and how long the helper tries to stop the
// other threads, before it gives up on them.
inline constexpr long kHelperPatienceMilliseconds = 10000;
inline constexpr long kStopPatienceMilliseconds = 2000;

// True when the helper wrote the whole dump to `fd`. False when it could not be started, failed
// or ran out of time: `workspace.otherThreadCount` is then 0 and the file's content undefined,
// and the caller writes the dump of the failing thread alone.
bool WriteDumpFromHelper(int fd, CrashWorkspace& workspace);

}  // namespace nb800::crash
