// A thread's registers in the dump's AMD64 context: from the context the kernel hands to a
// signal handler, from a capture taken by the handler itself for failures that arrive without a
// signal, or from ptrace for the other threads.
#pragma once

#include <sys/user.h>
#include <ucontext.h>

#include <cstdint>

#include "app/crash/MinidumpFormat.h"

namespace nb800::crash {

struct alignas(16) FxsaveArea {
    uint8_t bytes[512];
};

// Every general register, rip, rsp, eflags, the segment selectors and, when the kernel saved
// it, the floating point and SSE state.
void ContextFromSignal(const ucontext_t& signalContext, Amd64Context& context);

// A capture by getcontext holds the callee-saved and argument registers, rsp and rip; the
// scratch registers rax, r10 and r11 are left zero. `flags` and `floatingPoint` are taken at
// the same point.
void ContextFromCapture(const ucontext_t& captured, uint64_t flags, const FxsaveArea& floatingPoint,
                        Amd64Context& context);

// Another thread's registers as ptrace reads them from the stopped thread; `floatingPoint` is
// null when they could not be read.
void ContextFromRegisters(const user_regs_struct& registers,
                          const user_fpregs_struct* floatingPoint, Amd64Context& context);

// The processor's floating point and SSE state in FXSAVE form, for a capture.
void SaveFloatingPoint(FxsaveArea& area);

}  // namespace nb800::crash
