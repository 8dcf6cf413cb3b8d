#include "app/crash/CrashHandler.h"

#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <exception>
#include <new>

#include "app/crash/CrashWorkspace.h"
#include "app/crash/DumpSequence.h"
#include "app/crash/SystemInfo.h"
#include "app/crash/ThreadContext.h"

using namespace nb800::crash;

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
std::atomic<bool> g_installed{false};
constexpr int kRequestSignals[] = {SIGABRT, SIGINT, SIGTERM};

bool IsFaultSignal(int signalNumber) {
    for (int fault : kFaultSignals) {
        if (fault == signalNumber) {
            return true;
        }
    }
    return false;
}

void InstallSignalHandler(int signalNumber) {
    struct sigaction action {};
    action.sa_sigaction = CCrashHandler::OnSignal;
    // On the alternate stack, so that a stack overflow is reported too. A fault inside the
    // handler comes back to it (no deferral) and ends the process; abort, interrupt and
    // termination stay blocked meanwhile, so they cannot cut a dump short.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (int request : kRequestSignals) {
        sigaddset(&action.sa_mask, request);
    }
    sigaction(signalNumber, &action, nullptr);
}

// Failures without a signal record the thread as it is here, as a SIGABRT with code 0: the
// default end of each of them would have been an abort. The capture sits in this function, so
// the backtrace starts in it and runs on through the handler into the failing code.
[[noreturn, gnu::noinline]] void CaptureAndExit() {
    sigset_t requests;
    sigemptyset(&requests);
    for (int request : kRequestSignals) {
        sigaddset(&requests, request);
    }
    pthread_sigmask(SIG_BLOCK, &requests, nullptr);

    const pid_t self = gettid();
    ClaimDump(self);
    CrashWorkspace* workspace = Workspace();
    if (workspace == nullptr) {
        _exit(1);
    }
    const uint64_t flags = __builtin_ia32_readeflags_u64();
    SaveFloatingPoint(workspace->capturedFloatingPoint);
    getcontext(&workspace->captured);

    CrashReport& report = workspace->report;
    report.threadId = static_cast<uint32_t>(self);
    report.signalNumber = SIGABRT;
    report.signalCode = 0;
    ContextFromCapture(workspace->captured, flags, workspace->capturedFloatingPoint,
                       report.context);
    report.address = report.context.rip;
    WriteDumpAndExit(workspace);
}

}  // namespace

CCrashHandler::~CCrashHandler() = default;

void CCrashHandler::Install() {
    if (g_installed.exchange(true)) {
        return;
    }
    if (PrepareWorkspace()) {
        PrepareSystemInfo(*Workspace());
    }
    for (int fault : kFaultSignals) {
        InstallSignalHandler(fault);
    }
    std::set_terminate(OnTerminate);
    std::set_new_handler(OnAllocationFailure);
    for (int request : kRequestSignals) {
        InstallSignalHandler(request);
    }
}

void CCrashHandler::OnSignal(int signalNumber, siginfo_t* info, void* context) {
    const pid_t self = gettid();
    ClaimDump(self);
    CrashWorkspace* workspace = Workspace();
    if (workspace == nullptr || context == nullptr) {
        _exit(1);
    }
    CrashReport& report = workspace->report;
    report.threadId = static_cast<uint32_t>(self);
    report.signalNumber = static_cast<uint32_t>(signalNumber);
    report.signalCode = info != nullptr ? info->si_code : 0;
    ContextFromSignal(*static_cast<const ucontext_t*>(context), report.context);
    // A kernel-raised fault names the address involved; a signal sent by a process does not.
    const bool faultAddressKnown =
        info != nullptr && info->si_code > 0 && IsFaultSignal(signalNumber);
    report.address =
        faultAddressKnown ? reinterpret_cast<uint64_t>(info->si_addr) : report.context.rip;
    WriteDumpAndExit(workspace);
}

void CCrashHandler::OnTerminate() {
    CaptureAndExit();
}

void CCrashHandler::OnAllocationFailure() {
    CaptureAndExit();
}

void CCrashHandler::OnPureVirtualCall() {
    CaptureAndExit();
}

// Replaces the run-time library's own, which prints a message before it terminates: a pure
// virtual call goes straight to the handler. Defined beside Install so that every program that
// installs the handler links this one. Before Install it terminates as the library's would.
extern "C" [[noreturn]] void __cxa_pure_virtual() {
    if (!g_installed.load()) {
        std::terminate();
    }
    CCrashHandler::OnPureVirtualCall();
}
