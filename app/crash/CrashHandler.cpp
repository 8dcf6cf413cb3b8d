#include "app/crash/CrashHandler.h"

#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <new>

#include "app/crash/ArgumentArea.h"
#include "app/crash/CrashWorkspace.h"
#include "app/crash/DumpSequence.h"
#include "app/crash/SystemInfo.h"
#include "app/crash/ThreadContext.h"

using namespace nb800::crash;

namespace {

constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE};
std::atomic<bool> g_installed{false};
constexpr int kRequestSignals[] = {SIGABRT, SIGINT, SIGTERM};
// Where handed termination requests go (-1: not handed), and the one being handled.
std::atomic<int> g_requestFd{-1};
std::atomic<int> g_requestedSignal{0};

bool IsHandedRequest(int signalNumber) {
    return signalNumber == SIGTERM || signalNumber == SIGINT || signalNumber == SIGHUP;
}

// SIGHUP never wrote a dump: it ends the process as its default action does.
[[noreturn]] void EndByDefaultAction(int signalNumber) {
    signal(signalNumber, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signalNumber);
    _exit(1);
}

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
// default end of each of them would have been an abort; a termination request ended by the
// program records its own signal. The capture sits in this function, so the backtrace starts
// in it and runs on through the handler into the failing code.
[[noreturn, gnu::noinline]] void CaptureAndExit(int signalNumber) {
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
    report.signalNumber = static_cast<uint32_t>(signalNumber);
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
        Workspace()->argumentAreaStart = ReadArgumentAreaStart();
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

void CCrashHandler::HandRequestsTo(int writeFd) {
    g_requestFd.store(writeFd);
    if (writeFd >= 0 && g_installed.load()) {
        InstallSignalHandler(SIGHUP);
        InstallSignalHandler(SIGALRM);
    }
}

void CCrashHandler::EndAfterRequest(int signalNumber) {
    alarm(0);
    if (signalNumber == SIGHUP) {
        EndByDefaultAction(SIGHUP);
    }
    CaptureAndExit(signalNumber);
}

void CCrashHandler::OnSignal(int signalNumber, siginfo_t* info, void* context) {
    if (IsHandedRequest(signalNumber)) {
        const int fd = g_requestFd.load();
        if (fd >= 0) {
            const int savedErrno = errno;
            int none = 0;
            // Only the first request is passed on; the grace period runs from it.
            if (g_requestedSignal.compare_exchange_strong(none, signalNumber)) {
                const auto byte = static_cast<unsigned char>(signalNumber);
                [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
                alarm(kRequestGraceSeconds);
            }
            errno = savedErrno;
            return;
        }
        if (signalNumber == SIGHUP) {
            EndByDefaultAction(SIGHUP);
        }
    }
    if (signalNumber == SIGALRM) {
        const int requested = g_requestedSignal.load();
        if (requested == 0) {
            return;  // no request is waiting to be ended
        }
        if (requested == SIGHUP) {
            EndByDefaultAction(SIGHUP);
        }
        // The request's own dump, of the thread as it hangs.
        signalNumber = requested;
        info = nullptr;
    }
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
    CaptureAndExit(SIGABRT);
}

void CCrashHandler::OnAllocationFailure() {
    CaptureAndExit(SIGABRT);
}

void CCrashHandler::OnPureVirtualCall() {
    CaptureAndExit(SIGABRT);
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
