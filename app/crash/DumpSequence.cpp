/*
 * Lets one thread write the dump and end the process, and parks or ends whoever comes after it, so
 * ClaimDump has to return before WriteDumpAndExit is called.
 */
#include "app/crash/DumpSequence.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "app/crash/DumpFile.h"
#include "app/crash/DumpHelper.h"
#include "app/crash/MinidumpWriter.h"

namespace nb800::crash {
namespace {

// Zero means unclaimed; once set, the id stays.
std::atomic<pid_t> g_dumpingThread{0};
// An atomic built on a lock could deadlock if the thread failed again inside the exchange.
static_assert(std::atomic<pid_t>::is_always_lock_free);

[[noreturn]] void WaitForProcessEnd() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, nullptr);
    for (;;) {
        pause();
    }
}

}  // namespace

void ClaimDump(pid_t thread) {
    pid_t expected = 0;
    if (g_dumpingThread.compare_exchange_strong(expected, thread)) {
        return;
    }
    // The failed exchange has stored the owner's id in `expected`.
    if (expected == thread) {
        _exit(1);
    }
    WaitForProcessEnd();
}

void WriteDumpAndExit(CrashWorkspace* workspace) {
    if (workspace != nullptr) {
        GatherProcessState(*workspace);
        const int fd = CreateDumpFile();
        // Without the helper, the dump holds the failing thread alone.
        if (fd >= 0 && !WriteDumpFromHelper(fd, *workspace) && ftruncate(fd, 0) == 0) {
            WriteMinidump(fd, *workspace);
        }
        if (fd >= 0) {
            close(fd);
        }
    }
    _exit(1);
}

}  // namespace nb800::crash
