/*
 * Loops over read, since one call may return only part of a /proc file.
 */
#include "app/crash/ProcText.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace nb800::crash {

size_t ReadProcText(const char* path, char* buffer, size_t capacity) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return 0;
    }
    size_t length = 0;
    bool complete = false;
    while (length < capacity) {
        const ssize_t got = read(fd, buffer + length, capacity - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            complete = got == 0;
            break;
        }
        length += static_cast<size_t>(got);
    }
    close(fd);
    // A buffer filled to the brim counts as incomplete even if the text fits exactly. One line of
    // 40 bytes and 10 bytes of the next keep 40; text without a newline keeps nothing.
    if (!complete) {
        while (length > 0 && buffer[length - 1] != '\n') {
            --length;
        }
    }
    return length;
}

}  // namespace nb800::crash
