#include "app/crash/DumpFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace nb800::crash {

namespace {

constexpr mode_t kOwnerReadWrite = S_IRUSR | S_IWUSR;

// A directory that does not let the old entry go (no write permission, or sticky and the entry
// is someone else's) may still hold a dump of this user's own: a regular file with no other
// name is rewritten in place. Anything else there is left alone.
int ReuseOwnDumpFile() {
    const int fd =
        openat(AT_FDCWD, kDumpFileName, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
        info.st_nlink != 1 || fchmod(fd, kOwnerReadWrite) != 0 || ftruncate(fd, 0) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int CreateDumpFile() {
    if (unlinkat(AT_FDCWD, kDumpFileName, 0) != 0 && errno != ENOENT) {
        return ReuseOwnDumpFile();
    }
    // O_EXCL with O_NOFOLLOW: never write through a link, into a FIFO or into a file that
    // someone else linked under this name; only a file this call creates is written.
    const int fd =
        openat(AT_FDCWD, kDumpFileName,
               O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, kOwnerReadWrite);
    if (fd < 0) {
        return -1;
    }
    // The dump holds memory of the process: readable by its owner only, whatever the umask.
    fchmod(fd, kOwnerReadWrite);
    return fd;
}

bool DumpFile::Claim(size_t size, uint32_t& rva) {
    const uint64_t aligned = (uint64_t{m_end} + 7) & ~uint64_t{7};
    if (!m_ok || aligned + size > UINT32_MAX) {
        m_ok = false;
        return false;
    }
    rva = static_cast<uint32_t>(aligned);
    m_end = static_cast<uint32_t>(aligned + size);
    return true;
}

size_t DumpFile::WriteSome(uint32_t rva, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        const ssize_t wrote =
            pwrite(m_fd, bytes + done, size - done, off_t{rva} + static_cast<off_t>(done));
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        if (wrote <= 0) {
            break;
        }
        done += static_cast<size_t>(wrote);
    }
    return done;
}

uint32_t DumpFile::Append(const void* data, size_t size) {
    uint32_t rva = 0;
    if (Claim(size, rva)) {
        WriteAt(rva, data, size);
    }
    return rva;
}

uint32_t DumpFile::Reserve(size_t size) {
    uint32_t rva = 0;
    Claim(size, rva);
    return rva;
}

uint32_t DumpFile::AppendMemory(uint64_t address, size_t size, uint32_t& rva) {
    rva = 0;
    if (!Claim(size, rva)) {
        return 0;
    }
    // The kernel reads the source: a page that cannot be read ends the copy with EFAULT
    // instead of faulting here.
    const size_t copied = WriteSome(rva, reinterpret_cast<const void*>(address), size);
    if (copied < size && errno != EFAULT) {
        m_ok = false;
    }
    m_end = static_cast<uint32_t>(rva + copied);
    return static_cast<uint32_t>(copied);
}

void DumpFile::WriteAt(uint32_t rva, const void* data, size_t size) {
    if (m_ok && WriteSome(rva, data, size) != size) {
        m_ok = false;
    }
}

}  // namespace nb800::crash
