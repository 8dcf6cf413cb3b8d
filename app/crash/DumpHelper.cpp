#include "app/crash/DumpHelper.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "app/crash/MinidumpWriter.h"
#include "app/crash/ThreadContext.h"

namespace nb800::crash {
namespace {

constexpr long kNanosecondsPerMillisecond = 1000 * 1000;
constexpr long kPollNanoseconds = kNanosecondsPerMillisecond;

// What the failing thread hands to the helper. Both see the same memory: the helper shares it.
struct HelperJob {
    CrashWorkspace* workspace;
    int fd;
    std::atomic<bool> mayTrace;  // set once the process allows the helper to trace it
};
static_assert(std::atomic<bool>::is_always_lock_free);
HelperJob g_job{};

// clock_nanosleep reports its error as its result and leaves errno alone: the helper shares
// the failing thread's errno and relies on it.
void Nap() {
    const timespec pause{0, kPollNanoseconds};
    clock_nanosleep(CLOCK_MONOTONIC, 0, &pause, nullptr);
}

long MillisecondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / kNanosecondsPerMillisecond;
}

// "/proc/<pid>/task" into `path`.
void TaskDirectoryPath(uint32_t pid, char (&path)[32]) {
    char digits[12];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + pid % 10);
        pid /= 10;
    } while (pid != 0);
    const char prefix[] = "/proc/";
    size_t at = 0;
    for (size_t i = 0; prefix[i] != '\0'; ++i) {
        path[at++] = prefix[i];
    }
    while (count > 0) {
        path[at++] = digits[--count];
    }
    const char suffix[] = "/task";
    for (size_t i = 0; suffix[i] != '\0'; ++i) {
        path[at++] = suffix[i];
    }
    path[at] = '\0';
}

bool ParseThreadId(const char* name, uint32_t& id) {
    id = 0;
    if (*name == '\0') {
        return false;
    }
    for (; *name != '\0'; ++name) {
        if (*name < '0' || *name > '9' || id > (UINT32_MAX - 9) / 10) {
            return false;
        }
        id = id * 10 + static_cast<uint32_t>(*name - '0');
    }
    return true;
}

// Waits until `thread` is in a ptrace stop, until `deadline` at most. The stop's signal, if the
// thread stopped for one, goes back to it at detaching.
bool WaitForStop(pid_t thread, long deadline, int& pendingSignal) {
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(thread, &status, __WALL | WNOHANG);
        if (got == thread) {
            if (!WIFSTOPPED(status)) {
                return false;
            }
            const bool eventStop = status >> 16 == PTRACE_EVENT_STOP;
            pendingSignal = eventStop ? 0 : WSTOPSIG(status);
            return true;
        }
        if (got != 0 || MillisecondsNow() >= deadline) {
            return false;
        }
        Nap();
    }
}

// Stops `thread`, reads its registers into the next free entry and keeps it stopped.
void StopAndRead(pid_t thread, long deadline, CrashWorkspace& workspace,
                 int (&signals)[kMaxOtherThreads]) {
    if (workspace.otherThreadCount >= kMaxOtherThreads ||
        ptrace(PTRACE_SEIZE, thread, nullptr, nullptr) != 0) {
        return;
    }
    int pendingSignal = 0;
    if (ptrace(PTRACE_INTERRUPT, thread, nullptr, nullptr) != 0 ||
        !WaitForStop(thread, deadline, pendingSignal)) {
        // Still running: it is let go when the helper ends.
        return;
    }
    user_regs_struct registers{};
    user_fpregs_struct floatingPoint{};
    if (ptrace(PTRACE_GETREGS, thread, nullptr, &registers) != 0) {
        ptrace(PTRACE_DETACH, thread, nullptr, reinterpret_cast<void*>(intptr_t{pendingSignal}));
        return;
    }
    const bool haveFloatingPoint = ptrace(PTRACE_GETFPREGS, thread, nullptr, &floatingPoint) == 0;
    OtherThread& entry = workspace.otherThreads[workspace.otherThreadCount];
    entry.threadId = static_cast<uint32_t>(thread);
    ContextFromRegisters(registers, haveFloatingPoint ? &floatingPoint : nullptr, entry.context);
    signals[workspace.otherThreadCount] = pendingSignal;
    ++workspace.otherThreadCount;
}

struct LinuxDirent64 {
    uint64_t inode;
    int64_t offset;
    unsigned short length;
    unsigned char type;
    char name[1];
};

// Every thread listed in /proc/<pid>/task except the failing one, stopped and read.
void StopOtherThreads(CrashWorkspace& workspace, int (&signals)[kMaxOtherThreads]) {
    char path[32];
    TaskDirectoryPath(workspace.processId, path);
    const int directory = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return;
    }
    const long deadline = MillisecondsNow() + kStopPatienceMilliseconds;
    for (;;) {
        const long got = syscall(SYS_getdents64, directory, workspace.directoryScratch,
                                 sizeof(workspace.directoryScratch));
        if (got <= 0) {
            break;
        }
        for (long at = 0; at < got;) {
            const auto* entry =
                reinterpret_cast<const LinuxDirent64*>(workspace.directoryScratch + at);
            if (entry->length == 0) {
                break;
            }
            at += entry->length;
            uint32_t thread = 0;
            if (ParseThreadId(entry->name, thread) && thread != workspace.report.threadId) {
                StopAndRead(static_cast<pid_t>(thread), deadline, workspace, signals);
            }
        }
    }
    close(directory);
}

// The helper: it shares the process's memory but is a process of its own, so it may trace the
// process's threads. A fault here must end the helper alone, at once.
int HelperMain(void*) {
    for (int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) {
        signal(fault, SIG_DFL);
    }
    CrashWorkspace& workspace = *g_job.workspace;
    const long deadline = MillisecondsNow() + kStopPatienceMilliseconds;
    while (!g_job.mayTrace.load() && MillisecondsNow() < deadline) {
        Nap();
    }
    int signals[kMaxOtherThreads];
    StopOtherThreads(workspace, signals);
    const bool written = WriteMinidump(g_job.fd, workspace);
    for (size_t i = 0; i < workspace.otherThreadCount; ++i) {
        ptrace(PTRACE_DETACH, static_cast<pid_t>(workspace.otherThreads[i].threadId), nullptr,
               reinterpret_cast<void*>(intptr_t{signals[i]}));
    }
    return written ? 0 : 1;
}

}  // namespace

bool WriteDumpFromHelper(int fd, CrashWorkspace& workspace) {
    workspace.otherThreadCount = 0;
    void* stackTop = HelperStackTop();
    if (stackTop == nullptr) {
        return false;
    }
    g_job.workspace = &workspace;
    g_job.fd = fd;
    g_job.mayTrace.store(false);

    // A process that is not dumpable (it changed its user, or asked not to be) cannot be traced
    // even by its own child.
    const int dumpable = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    if (dumpable != 1) {
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
    }
    // No exit signal: the program's own SIGCHLD handling never hears of the helper, and an
    // ignored SIGCHLD does not reap it before it is waited for.
    const pid_t helper =
        clone(HelperMain, stackTop, CLONE_VM | CLONE_FS | CLONE_FILES | CLONE_UNTRACED, nullptr);
    bool written = false;
    if (helper > 0) {
        // Where Yama allows tracing only by ancestors, this process names its helper.
        prctl(PR_SET_PTRACER, static_cast<unsigned long>(helper), 0, 0, 0);
        g_job.mayTrace.store(true);
        const long deadline = MillisecondsNow() + kHelperPatienceMilliseconds;
        int status = 0;
        pid_t got = 0;
        while ((got = waitpid(helper, &status, __WALL | WNOHANG)) == 0 &&
               MillisecondsNow() < deadline) {
            Nap();
        }
        if (got != helper) {
            // Stopped threads are let go when their tracer dies.
            kill(helper, SIGKILL);
            waitpid(helper, &status, __WALL);
        }
        written = got == helper && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (dumpable == 0) {
        prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    }
    if (!written) {
        workspace.otherThreadCount = 0;
    }
    return written;
}

}  // namespace nb800::crash
