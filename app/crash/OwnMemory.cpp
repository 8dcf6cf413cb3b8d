#include "app/crash/OwnMemory.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

namespace nb800::crash {

// The kernel does the copy, so a page that has gone (a mapped file cut short, say) ends in an
// error code rather than a second fault inside the crash handler.
bool CopyOwnMemory(void* destination, uint64_t address, size_t size) {
    if (size == 0) {
        return true;
    }
    if (address + size < address) {
        return false;
    }
    iovec local{destination, size};
    iovec remote{reinterpret_cast<void*>(address), size};
    for (;;) {
        const ssize_t copied = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (copied < 0 && errno == EINTR) {
            continue;
        }
        return copied == static_cast<ssize_t>(size);
    }
}

}  // namespace nb800::crash
