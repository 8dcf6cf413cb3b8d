// The last resort of the process: on a processor fault, an abort, an interrupt or termination
// request, a pure virtual call, a failed allocation or std::terminate it writes a minidump
// named "crashdump.dmp" into the current directory and ends the process with exit code 1,
// without a word on stdout or stderr. The dump lists every thread of the process with its
// registers and stack (see DumpHelper.h) and keeps none of the program's arguments and
// environment (see ArgumentArea.h). Threads the program starts carry a ThreadSignalStack.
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

    // Termination requests (SIGTERM, SIGINT, SIGHUP) handed to the program's own thread: from
    // now on such a signal only writes its number as one byte to `writeFd` (non-blocking) and
    // leaves the program kRequestGraceSeconds to end through EndAfterRequest. If it has not by
    // then (its thread is hung, which may be why the request was sent), the handler ends the
    // process as the request always did: SIGTERM and SIGINT with the dump of the thread as it
    // hangs and exit code 1, SIGHUP as its default action. -1 takes the requests back.
    static constexpr unsigned kRequestGraceSeconds = 2;
    static void HandRequestsTo(int writeFd);
    // Ends the process as the request `signalNumber` always ended it, from the calling thread.
    [[noreturn]] static void EndAfterRequest(int signalNumber);

    static void OnSignal(int signalNumber, siginfo_t* info, void* context);
    [[noreturn]] static void OnTerminate();
    [[noreturn]] static void OnAllocationFailure();
    [[noreturn]] static void OnPureVirtualCall();
};
