/*
 * Sets up one memory mapping for crash handling and publishes two pointers into it. Preparation
 * maps, guards and registers the memory first and stores the pointers last, so after a failed
 * first attempt both getters still return null. The mapping is kept once preparation succeeds.
 */
#include "app/crash/CrashWorkspace.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <new>

namespace nb800::crash {
namespace {

std::atomic<CrashWorkspace*> g_workspace{nullptr};
std::atomic<void*> g_helperStackTop{nullptr};

size_t RoundUpToPages(size_t size, size_t page) {
    // With 4096-byte pages, 4097 becomes 8192 and 4096 stays 4096.
    return (size + page - 1) / page * page;
}

}  // namespace

bool PrepareWorkspace() {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t guardSize = page;
    const size_t stackSize = RoundUpToPages(kAlternateStackSize, page);
    const size_t helperStackSize = RoundUpToPages(kHelperStackSize, page);
    const size_t workspaceSize = RoundUpToPages(sizeof(CrashWorkspace), page);
    // From low to high addresses: guard, signal stack, guard, helper stack, workspace. Stacks grow
    // downwards, so each guard lies below its stack.
    const size_t total = guardSize + stackSize + guardSize + helperStackSize + workspaceSize;

    // Populated now: at the time of a failure there may be no memory left to fault pages in.
    void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapping == MAP_FAILED) {
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(mapping);
    // An overflow of either stack ends on its guard page, not in other memory.
    uint8_t* helperGuard = bytes + guardSize + stackSize;
    if (mprotect(bytes, guardSize, PROT_NONE) != 0 ||
        mprotect(helperGuard, guardSize, PROT_NONE) != 0) {
        munmap(mapping, total);
        return false;
    }

    stack_t alternate{};
    alternate.ss_sp = bytes + guardSize;
    alternate.ss_size = stackSize;
    alternate.ss_flags = 0;
    if (sigaltstack(&alternate, nullptr) != 0) {
        munmap(mapping, total);
        return false;
    }

    uint8_t* helperStack = helperGuard + guardSize;
    // The workspace starts exactly at the helper stack's top, which is page-aligned; pushes move
    // down, away from it.
    auto* workspace = new (helperStack + helperStackSize) CrashWorkspace{};
    // Stored before the workspace, so a thread that sees the workspace pointer also sees this one.
    g_helperStackTop.store(helperStack + helperStackSize, std::memory_order_release);
    g_workspace.store(workspace, std::memory_order_release);
    return true;
}

void* HelperStackTop() {
    return g_helperStackTop.load(std::memory_order_acquire);
}

CrashWorkspace* Workspace() {
    return g_workspace.load(std::memory_order_acquire);
}

}  // namespace nb800::crash
