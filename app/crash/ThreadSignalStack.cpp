/*
 * Maps a guard page with a stack above it and registers the stack with sigaltstack; the destructor
 * undoes both. If protecting or registering fails, m_active stays false but the mapping is kept
 * until destruction.
 */
#include "app/crash/ThreadSignalStack.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace nb800::crash {

ThreadSignalStack::ThreadSignalStack() {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages: with 4096-byte pages, 131072 is already 32 pages and total
    // becomes 135168.
    const size_t stackSize = (kSize + page - 1) / page * page;
    const size_t total = page + stackSize;
    // Populated now: the fault it serves may come when no memory is left.
    void* mapping = mmap(nullptr, total, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) {
        return;
    }
    m_mapping = mapping;
    m_mappingSize = total;
    auto* bytes = static_cast<uint8_t*>(mapping);
    stack_t alternate{};
    alternate.ss_sp = bytes + page;
    alternate.ss_size = stackSize;
    m_active = mprotect(bytes, page, PROT_NONE) == 0 && sigaltstack(&alternate, nullptr) == 0;
}

ThreadSignalStack::~ThreadSignalStack() {
    if (m_mapping == nullptr) {
        return;
    }
    stack_t current{};
    const auto* bytes = static_cast<const uint8_t*>(m_mapping);
    // A stack installed later by other code lies outside this mapping and is left alone. This one
    // must be disabled before munmap, or a signal could run on unmapped memory.
    if (m_active && sigaltstack(nullptr, &current) == 0 && current.ss_sp >= bytes &&
        current.ss_sp < bytes + m_mappingSize) {
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        sigaltstack(&disable, nullptr);
    }
    munmap(m_mapping, m_mappingSize);
}

}  // namespace nb800::crash
