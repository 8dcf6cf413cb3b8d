// crash_victim CAUSE [--as-nobody] [-- IGNORED...]: installs the crash handler, then fails by
// CAUSE in a function with a name of its own, so that a backtrace of the dump can be checked
// for it. --as-nobody drops to user and group 65534 first. The arguments after "--" are only
// carried (a test looks for them in the dump). Exit codes other than the handler's 1:
// 2 usage, 3 privileges could not be dropped, 4 the failure did not end the process.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/crash/CrashHandler.h"
#include "app/crash/ThreadSignalStack.h"

// Outside the anonymous namespace: with every derived class in sight the compiler would
// resolve the virtual call and never reach the pure one.
volatile int g_lampState = 0;

class Lamp {
public:
    virtual ~Lamp() {
        GlowNow();
        g_lampState = 0;
    }
    virtual void Glow() = 0;
    // Kept out of interprocedural optimisation, which would otherwise resolve the call.
    [[gnu::noipa]] void GlowNow() { Glow(); }
};

class RedLamp : public Lamp {
public:
    void Glow() override { g_lampState = 0; }
};

namespace {

volatile int g_zero = 0;
volatile int g_never = -1;
char* volatile g_sink = nullptr;

struct Record {
    int header[4];
    int value;  // at offset 16: the fault address of a write through a null Record
};
Record* volatile g_noRecord = nullptr;

[[gnu::noinline]] void VictimWritesThroughNullPointer() {
    g_noRecord->value = 1;
}

[[gnu::noinline]] void VictimReadsPastEndOfMappedFile() {
    const int fd = memfd_create("crash-victim", MFD_CLOEXEC);
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0);
    if (fd < 0 || page == MAP_FAILED) {
        _exit(4);
    }
    g_zero = *static_cast<volatile int*>(page);
}

[[gnu::noinline]] void VictimExecutesIllegalInstruction() {
    __builtin_trap();
}

[[gnu::noinline]] void VictimDividesByZero() {
    g_zero = 100 / g_zero;
}

[[gnu::noinline]] void VictimCallsAbort() {
    std::abort();
}

// The store after each call keeps the caller's frame (no tail call) for the backtrace.
[[gnu::noinline]] void VictimRaisesInterrupt() {
    std::raise(SIGINT);
    g_zero = 0;
}

[[gnu::noinline]] void VictimRaisesTermination() {
    std::raise(SIGTERM);
    g_zero = 0;
}

// Announces that the handler is in place, then waits to be terminated from outside.
[[gnu::noinline]] void VictimWaitsForTermination() {
    const int fd = open("victim-ready", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
    }
    for (;;) {
        pause();
    }
}

// Hands termination requests to a pipe that nobody reads, as the panel's window does, then hangs:
// the request's grace period runs out and the handler writes the dump of the hung thread.
[[gnu::noinline]] void VictimHangsAfterRequest() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        _exit(4);
    }
    CCrashHandler::HandRequestsTo(fds[1]);
    VictimWaitsForTermination();
}

// The derived part is gone when the base destructor runs: Glow is pure there.
[[gnu::noinline]] void VictimCallsPureVirtual() {
    {
        RedLamp lamp;
        lamp.Glow();
    }
    g_zero = 0;
}

[[gnu::noinline]] void VictimAllocatesTooMuch() {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = rlim_t{1} << 30;
    if (setrlimit(RLIMIT_AS, &limit) != 0) {
        _exit(4);
    }
    volatile size_t size = size_t{4} << 30;
    g_sink = new char[size];
}

[[gnu::noinline]] void VictimThrowsUncaught() {
    throw std::runtime_error("the lamp overheated");
}

[[gnu::noinline]] int VictimRecursesWithoutEnd(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == g_never) {
        return 0;
    }
    return VictimRecursesWithoutEnd(depth + 1) + frame[0];
}

// The second thread faults as soon as the first failure's dump file appears, while it is
// being written.
[[gnu::noinline]] void FaultWhileDumpIsWritten() {
    std::thread second([] {
        while (access("crashdump.dmp", F_OK) != 0) {
        }
        VictimWritesThroughNullPointer();
    });
    second.detach();
    VictimWritesThroughNullPointer();
}

// Several threads fault at the same moment.
[[gnu::noinline]] void FaultOnManyThreadsAtOnce() {
    static std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([] {
            while (!go.load()) {
            }
            VictimWritesThroughNullPointer();
        });
    }
    go.store(true);
    VictimWritesThroughNullPointer();
}

std::atomic<int> g_threadsWaiting{0};

[[gnu::noinline]] void VictimThreadWaits() {
    ++g_threadsWaiting;
    for (;;) {
        pause();
    }
}

// Returns once `count` more threads wait in VictimThreadWaits.
void StartWaitingThreads(int count) {
    const int target = g_threadsWaiting.load() + count;
    for (int i = 0; i < count; ++i) {
        std::thread(VictimThreadWaits).detach();
    }
    while (g_threadsWaiting.load() < target) {
        sched_yield();
    }
}

[[gnu::noinline]] void FaultWhileOtherThreadsWait() {
    StartWaitingThreads(4);
    VictimWritesThroughNullPointer();
}

// The main thread waits for a thread that faults while three others wait.
[[gnu::noinline]] void FaultOnAnotherThread() {
    StartWaitingThreads(3);
    std::thread failing(VictimWritesThroughNullPointer);
    failing.join();
}

// A process that asked not to be dumpable still gets every thread in its dump.
[[gnu::noinline]] void FaultWhileNotDumpable() {
    if (prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) != 0) {
        _exit(4);
    }
    FaultWhileOtherThreadsWait();
}

// A thread of the program overflows its stack: its own signal stack carries the handler.
[[gnu::noinline]] void OverflowAnotherThreadsStack() {
    std::thread overflowing([] {
        const nb800::crash::ThreadSignalStack signalStack;
        g_zero = VictimRecursesWithoutEnd(0);
    });
    overflowing.join();
}

// No process may be started any more, so neither may the dump's helper: the failing thread
// writes the dump alone.
[[gnu::noinline]] void FaultWhenNoProcessMayStart() {
    StartWaitingThreads(4);
    const rlimit none{};
    if (setrlimit(RLIMIT_NPROC, &none) != 0) {
        _exit(4);
    }
    VictimWritesThroughNullPointer();
}

bool DropToNobody() {
    constexpr uid_t kNobody = 65534;
    return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
           geteuid() == kNobody;
}

struct Cause {
    const char* name;
    void (*fail)();
};

const Cause kCauses[] = {
    {"segv", VictimWritesThroughNullPointer},
    {"bus", VictimReadsPastEndOfMappedFile},
    {"ill", VictimExecutesIllegalInstruction},
    {"fpe", VictimDividesByZero},
    {"abort", VictimCallsAbort},
    {"sigint", VictimRaisesInterrupt},
    {"sigterm", VictimRaisesTermination},
    {"external-sigterm", VictimWaitsForTermination},
    {"hung-after-request", VictimHangsAfterRequest},
    {"pure-virtual", VictimCallsPureVirtual},
    {"new-failure", VictimAllocatesTooMuch},
    {"terminate", VictimThrowsUncaught},
    {"stack-overflow", [] { g_zero = VictimRecursesWithoutEnd(0); }},
    {"second-fault", FaultWhileDumpIsWritten},
    {"many-threads", FaultOnManyThreadsAtOnce},
    {"threads-wait", FaultWhileOtherThreadsWait},
    {"other-thread", FaultOnAnotherThread},
    {"not-dumpable", FaultWhileNotDumpable},
    {"thread-stack-overflow", OverflowAnotherThreadsStack},
    {"helper-refused", FaultWhenNoProcessMayStart},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return 2;
    }
    bool asNobody = false;
    for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--as-nobody") != 0) {
            return 2;
        }
        asNobody = true;
    }
    if (asNobody && !DropToNobody()) {
        return 3;
    }
    for (const Cause& cause : kCauses) {
        if (std::strcmp(argv[1], cause.name) == 0) {
            CCrashHandler::Install();
            cause.fail();
            return 4;
        }
    }
    return 2;
}
