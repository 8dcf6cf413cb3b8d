/*
 * Fills the dump's register context from three sources, each with its own entry function. All
 * three clear the context first, set contextFlags to name the parts that were filled, and pass
 * selectors and floating point state through the same two helpers. The signal and capture paths
 * share CopyCommonRegisters, while the ptrace path copies from its own structure. The floating
 * point flag is set only where a saved state was at hand, so a reader does not take zeros for
 * register contents.
 */
#include "app/crash/ThreadContext.h"

#include <cstring>

namespace nb800::crash {
namespace {

// Set by the kernel when the saved context's top selector word is ss rather than padding.
constexpr unsigned long kUcSigcontextSs = 0x2;

// Member order matters: ContextFromRegisters fills this by position.
struct Selectors {
    uint16_t cs, ds, es, fs, gs, ss;
};

// Delivering a signal leaves the data segment selectors as they were, so the handler reads
// the current ones.
Selectors CurrentSelectors() {
    Selectors s{};
    __asm__ volatile("movw %%cs, %0" : "=r"(s.cs));
    __asm__ volatile("movw %%ds, %0" : "=r"(s.ds));
    __asm__ volatile("movw %%es, %0" : "=r"(s.es));
    __asm__ volatile("movw %%fs, %0" : "=r"(s.fs));
    __asm__ volatile("movw %%gs, %0" : "=r"(s.gs));
    __asm__ volatile("movw %%ss, %0" : "=r"(s.ss));
    return s;
}

uint64_t Register(const ucontext_t& context, int index) {
    return static_cast<uint64_t>(context.uc_mcontext.gregs[index]);
}

void SetSelectors(const Selectors& s, Amd64Context& context) {
    context.segCs = s.cs;
    context.segDs = s.ds;
    context.segEs = s.es;
    context.segFs = s.fs;
    context.segGs = s.gs;
    context.segSs = s.ss;
}

// Copies just the registers that both a signal context and a getcontext capture hold. rax, r10 and
// r11 are left out, and ContextFromSignal adds them itself.
void CopyCommonRegisters(const ucontext_t& source, Amd64Context& context) {
    context.rbx = Register(source, REG_RBX);
    context.rcx = Register(source, REG_RCX);
    context.rdx = Register(source, REG_RDX);
    context.rsi = Register(source, REG_RSI);
    context.rdi = Register(source, REG_RDI);
    context.rbp = Register(source, REG_RBP);
    context.rsp = Register(source, REG_RSP);
    context.r8 = Register(source, REG_R8);
    context.r9 = Register(source, REG_R9);
    context.r12 = Register(source, REG_R12);
    context.r13 = Register(source, REG_R13);
    context.r14 = Register(source, REG_R14);
    context.r15 = Register(source, REG_R15);
    context.rip = Register(source, REG_RIP);
}

// Taking the array by reference fixes its size at 512 bytes at compile time. MXCSR ends up in the
// context twice, within fltSave and in its own field, both from the same image.
void CopyFloatingPoint(const uint8_t (&image)[512], Amd64Context& context) {
    static_assert(sizeof(context.fltSave) == sizeof(image));
    std::memcpy(context.fltSave, image, sizeof(image));
    // MXCSR sits at byte 24 of the FXSAVE image.
    std::memcpy(&context.mxCsr, image + 24, sizeof(context.mxCsr));
}

}  // namespace

void ContextFromSignal(const ucontext_t& signalContext, Amd64Context& context) {
    context = Amd64Context{};
    context.contextFlags = kContextControl | kContextInteger | kContextSegments;
    CopyCommonRegisters(signalContext, context);
    context.rax = Register(signalContext, REG_RAX);
    context.r10 = Register(signalContext, REG_R10);
    context.r11 = Register(signalContext, REG_R11);
    context.eFlags = static_cast<uint32_t>(Register(signalContext, REG_EFL));

    // The current selectors are only a starting point: cs, and ss when it was saved, are then
    // replaced by those of the interrupted code, since signal delivery loads its own for the
    // handler.
    Selectors selectors = CurrentSelectors();
    // This one value packs four 16-bit words, cs lowest. With 0x002b000000000033, cs is 0x33 and
    // the top word gives ss as 0x2b.
    const uint64_t csgsfs = Register(signalContext, REG_CSGSFS);
    selectors.cs = static_cast<uint16_t>(csgsfs & 0xffff);
    if ((signalContext.uc_flags & kUcSigcontextSs) != 0) {
        selectors.ss = static_cast<uint16_t>(csgsfs >> 48);
    }
    SetSelectors(selectors, context);

    if (signalContext.uc_mcontext.fpregs != nullptr) {
        uint8_t image[512];
        static_assert(sizeof(*signalContext.uc_mcontext.fpregs) == sizeof(image));
        std::memcpy(image, signalContext.uc_mcontext.fpregs, sizeof(image));
        CopyFloatingPoint(image, context);
        context.contextFlags |= kContextFloatingPoint;
    }
}

void ContextFromCapture(const ucontext_t& captured, uint64_t flags, const FxsaveArea& floatingPoint,
                        Amd64Context& context) {
    context = Amd64Context{};
    context.contextFlags =
        kContextControl | kContextInteger | kContextSegments | kContextFloatingPoint;
    CopyCommonRegisters(captured, context);
    // getcontext does not record the flags, so the caller supplies them.
    context.eFlags = static_cast<uint32_t>(flags);
    // These are the calling thread's selectors, so this has to run on the thread that was
    // captured.
    SetSelectors(CurrentSelectors(), context);
    CopyFloatingPoint(floatingPoint.bytes, context);
}

void ContextFromRegisters(const user_regs_struct& registers,
                          const user_fpregs_struct* floatingPoint, Amd64Context& context) {
    context = Amd64Context{};
    context.contextFlags = kContextControl | kContextInteger | kContextSegments;
    context.rax = registers.rax;
    context.rbx = registers.rbx;
    context.rcx = registers.rcx;
    context.rdx = registers.rdx;
    context.rsi = registers.rsi;
    context.rdi = registers.rdi;
    context.rbp = registers.rbp;
    context.rsp = registers.rsp;
    context.r8 = registers.r8;
    context.r9 = registers.r9;
    context.r10 = registers.r10;
    context.r11 = registers.r11;
    context.r12 = registers.r12;
    context.r13 = registers.r13;
    context.r14 = registers.r14;
    context.r15 = registers.r15;
    context.rip = registers.rip;
    context.eFlags = static_cast<uint32_t>(registers.eflags);
    // The stopped thread's selectors come from ptrace; CurrentSelectors would give those of the
    // thread making this call.
    SetSelectors(
        Selectors{static_cast<uint16_t>(registers.cs), static_cast<uint16_t>(registers.ds),
                  static_cast<uint16_t>(registers.es), static_cast<uint16_t>(registers.fs),
                  static_cast<uint16_t>(registers.gs), static_cast<uint16_t>(registers.ss)},
        context);
    if (floatingPoint != nullptr) {
        uint8_t image[512];
        static_assert(sizeof(*floatingPoint) == sizeof(image));
        std::memcpy(image, floatingPoint, sizeof(image));
        CopyFloatingPoint(image, context);
        context.contextFlags |= kContextFloatingPoint;
    }
}

void SaveFloatingPoint(FxsaveArea& area) {
    // fxsave64 faults on an address not aligned to 16 bytes, which the alignas on FxsaveArea rules
    // out.
    __asm__ volatile("fxsave64 %0" : "=m"(area));
}

}  // namespace nb800::crash
