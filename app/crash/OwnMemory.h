// Copies bytes out of this process's own memory without faulting when they are not there.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nb800::crash {

// True when all `size` bytes at `address` were copied to `destination`. Memory that is not
// mapped or not readable gives false instead of a fault.
bool CopyOwnMemory(void* destination, uint64_t address, size_t size);

}  // namespace nb800::crash
