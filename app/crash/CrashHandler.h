// The last resort of the process: on a processor fault, an abort, an interrupt or termination
// request, a pure virtual call, a failed allocation or std::terminate it writes a minidump
// named "crashdump.dmp" into the current directory and ends the process with exit code 1,
// without a word on stdout or stderr.
#pragma once

#include <signal.h>

class CCrashHandler {
public:
    virtual ~CCrashHandler();

    // Once per process; later calls do nothing. Prepares all memory the handlers use and the
    // calling thread's alternate signal stack, then installs the handlers for SIGSEGV, SIGBUS,
    // SIGILL, SIGFPE, std::terminate, the allocation failure handler, SIGABRT, SIGINT and
    // SIGTERM.
    static void Install();

    static void OnSignal(int signalNumber, siginfo_t* info, void* context);
    [[noreturn]] static void OnTerminate();
    [[noreturn]] static void OnAllocationFailure();
    [[noreturn]] static void OnPureVirtualCall();
};
