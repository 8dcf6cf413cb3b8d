// The causes the crash victim fails by, with what the dump must say about each.
#pragma once

#include <signal.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "VictimProcess.h"

namespace nb800::crash::test {

enum class FaultAddress {
    NullRecordField,     // 16: the field written through a null pointer
    InstructionPointer,  // no fault address: the context's rip
    InMemfdMapping,      // inside the victim's memory-file mapping
    Unchecked,
};

enum class FailingThread {
    Main,    // the process's first thread
    Other,   // a thread the program started
    Either,  // several threads fail at once; any one of them may be first
};

struct CrashCause {
    const char* name;  // the victim's argument
    int signal;        // the exception code
    int code;          // si_code, the exception flags
    FaultAddress address;
    const char* function;  // the victim's function the backtrace must name
    FailingThread failingThread;
    bool terminatedFromOutside;  // the test sends SIGTERM once the victim is ready
    int threads;                 // the threads of the process when it fails
    // The stack pointer went past the end of the stack: it lies just below the stack's
    // mapping, and the dump's stack starts at that mapping.
    bool overflowsStack = false;
};

// Failures without a signal are recorded as SIGABRT with code 0.
inline constexpr CrashCause kCrashCauses[] = {
    {"segv", SIGSEGV, SEGV_MAPERR, FaultAddress::NullRecordField, "VictimWritesThroughNullPointer",
     FailingThread::Main, false, 1},
    {"bus", SIGBUS, BUS_ADRERR, FaultAddress::InMemfdMapping, "VictimReadsPastEndOfMappedFile",
     FailingThread::Main, false, 1},
    {"ill", SIGILL, ILL_ILLOPN, FaultAddress::InstructionPointer,
     "VictimExecutesIllegalInstruction", FailingThread::Main, false, 1},
    {"fpe", SIGFPE, FPE_INTDIV, FaultAddress::InstructionPointer, "VictimDividesByZero",
     FailingThread::Main, false, 1},
    {"abort", SIGABRT, SI_TKILL, FaultAddress::InstructionPointer, "VictimCallsAbort",
     FailingThread::Main, false, 1},
    {"sigint", SIGINT, SI_TKILL, FaultAddress::InstructionPointer, "VictimRaisesInterrupt",
     FailingThread::Main, false, 1},
    {"sigterm", SIGTERM, SI_TKILL, FaultAddress::InstructionPointer, "VictimRaisesTermination",
     FailingThread::Main, false, 1},
    {"external-sigterm", SIGTERM, SI_USER, FaultAddress::InstructionPointer,
     "VictimWaitsForTermination", FailingThread::Main, true, 1},
    // A request handed to a program that never ends it: the dump after the grace period shows
    // where the program hangs.
    {"hung-after-request", SIGTERM, 0, FaultAddress::InstructionPointer,
     "VictimWaitsForTermination", FailingThread::Main, true, 1},
    {"pure-virtual", SIGABRT, 0, FaultAddress::InstructionPointer, "VictimCallsPureVirtual",
     FailingThread::Main, false, 1},
    {"new-failure", SIGABRT, 0, FaultAddress::InstructionPointer, "VictimAllocatesTooMuch",
     FailingThread::Main, false, 1},
    {"terminate", SIGABRT, 0, FaultAddress::InstructionPointer, "VictimThrowsUncaught",
     FailingThread::Main, false, 1},
    {"stack-overflow", SIGSEGV, SEGV_MAPERR, FaultAddress::Unchecked, "VictimRecursesWithoutEnd",
     FailingThread::Main, false, 1, true},
    {"second-fault", SIGSEGV, SEGV_MAPERR, FaultAddress::NullRecordField, "FaultWhileDumpIsWritten",
     FailingThread::Main, false, 2},
    {"many-threads", SIGSEGV, SEGV_MAPERR, FaultAddress::NullRecordField,
     "VictimWritesThroughNullPointer", FailingThread::Either, false, 5},
    {"threads-wait", SIGSEGV, SEGV_MAPERR, FaultAddress::NullRecordField,
     "VictimWritesThroughNullPointer", FailingThread::Main, false, 5},
    {"other-thread", SIGSEGV, SEGV_MAPERR, FaultAddress::NullRecordField,
     "VictimWritesThroughNullPointer", FailingThread::Other, false, 5},
    {"not-dumpable", SIGSEGV, SEGV_MAPERR, FaultAddress::NullRecordField,
     "VictimWritesThroughNullPointer", FailingThread::Main, false, 5},
    // The stack pointer lands in the thread stack's guard pages, which are mapped.
    {"thread-stack-overflow", SIGSEGV, SEGV_ACCERR, FaultAddress::Unchecked,
     "VictimRecursesWithoutEnd", FailingThread::Other, false, 2, true},
};

inline std::ostream& operator<<(std::ostream& out, const CrashCause& cause) {
    return out << cause.name;
}

// Runs the victim with `cause` in `directory`; a cause terminated from outside gets its SIGTERM
// once the victim has announced it is ready.
inline VictimOutcome RunCause(const CrashCause& cause, const std::filesystem::path& directory,
                              pid_t* pid = nullptr,
                              const std::vector<std::string>& extraArguments = {},
                              const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<std::string> arguments{cause.name};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    VictimProcess victim(directory, arguments, extraEnvironment);
    if (pid != nullptr) {
        *pid = victim.Pid();
    }
    if (cause.terminatedFromOutside && victim.WaitForFile(directory / "victim-ready")) {
        victim.SendSignal(SIGTERM);
    }
    return victim.Wait();
}

// "segv" -> "segv", "new-failure" -> "new_failure": a name gtest takes.
inline std::string TestNameOf(const CrashCause& cause) {
    std::string name = cause.name;
    for (char& c : name) {
        if (c == '-') {
            c = '_';
        }
    }
    return name;
}

}  // namespace nb800::crash::test
