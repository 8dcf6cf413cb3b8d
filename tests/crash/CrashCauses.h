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

struct CrashCause {
    const char* name;  // the victim's argument
    int signal;        // the exception code
    int code;          // si_code, the exception flags
    FaultAddress address;
    const char* function;        // the victim's function the backtrace must name
    bool onMainThread;           // the failing thread is the process's first
    bool terminatedFromOutside;  // the test sends SIGTERM once the victim is ready
    // The stack pointer went past the end of the stack: it lies just below the stack's
    // mapping, and the dump's stack starts at that mapping.
    bool overflowsStack = false;
};

// Failures without a signal are recorded as SIGABRT with code 0.
inline constexpr CrashCause kCrashCauses[] = {
    {"segv", SIGSEGV, SEGV_MAPERR, FaultAddress::NullRecordField, "VictimWritesThroughNullPointer",
     true, false},
    {"bus", SIGBUS, BUS_ADRERR, FaultAddress::InMemfdMapping, "VictimReadsPastEndOfMappedFile",
     true, false},
    {"ill", SIGILL, ILL_ILLOPN, FaultAddress::InstructionPointer,
     "VictimExecutesIllegalInstruction", true, false},
    {"fpe", SIGFPE, FPE_INTDIV, FaultAddress::InstructionPointer, "VictimDividesByZero", true,
     false},
    {"abort", SIGABRT, SI_TKILL, FaultAddress::InstructionPointer, "VictimCallsAbort", true, false},
    {"sigint", SIGINT, SI_TKILL, FaultAddress::InstructionPointer, "VictimRaisesInterrupt", true,
     false},
    {"sigterm", SIGTERM, SI_TKILL, FaultAddress::InstructionPointer, "VictimRaisesTermination",
     true, false},
    {"external-sigterm", SIGTERM, SI_USER, FaultAddress::InstructionPointer,
     "VictimWaitsForTermination", true, true},
    // A request handed to a program that never ends it: the dump after the grace period shows
    // where the program hangs.
    {"hung-after-request", SIGTERM, 0, FaultAddress::InstructionPointer,
     "VictimWaitsForTermination", true, true},
    {"pure-virtual", SIGABRT, 0, FaultAddress::InstructionPointer, "VictimCallsPureVirtual", true,
     false},
    {"new-failure", SIGABRT, 0, FaultAddress::InstructionPointer, "VictimAllocatesTooMuch", true,
     false},
    {"terminate", SIGABRT, 0, FaultAddress::InstructionPointer, "VictimThrowsUncaught", true,
     false},
    {"stack-overflow", SIGSEGV, SEGV_MAPERR, FaultAddress::Unchecked, "VictimRecursesWithoutEnd",
     true, false, true},
    {"second-fault", SIGSEGV, SEGV_MAPERR, FaultAddress::NullRecordField, "FaultWhileDumpIsWritten",
     true, false},
    {"many-threads", SIGSEGV, SEGV_MAPERR, FaultAddress::NullRecordField,
     "VictimWritesThroughNullPointer", false, false},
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
