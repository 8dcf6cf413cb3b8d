// The dump file: created safely in the current directory, then filled piece by piece at
// known offsets (RVAs) with plain system calls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nb800::crash {

inline constexpr const char* kDumpFileName = "crashdump.dmp";

// Removes whatever entry has the dump's name in the current directory (a link is removed, not
// followed) and creates a new file there, owner read and write only. When the directory keeps
// the old entry, only a regular file of the process's own user with no other name is reused,
// emptied. -1 when none of this is possible, or when something else takes the name in between.
int CreateDumpFile();

class DumpFile {
public:
    // Pieces are appended from `firstRva` on; the bytes before it are written with WriteAt.
    DumpFile(int fd, uint32_t firstRva) : m_fd(fd), m_end(firstRva) {}

    // Writes `size` bytes after everything appended so far, 8-byte aligned; returns the RVA.
    uint32_t Append(const void* data, size_t size);

    // Leaves room for `size` bytes to be written later with WriteAt; returns its RVA.
    uint32_t Reserve(size_t size);

    // Copies memory of this process into the file. Only what could be read is kept: returns
    // the number of bytes written, from `address` on.
    uint32_t AppendMemory(uint64_t address, size_t size, uint32_t& rva);

    void WriteAt(uint32_t rva, const void* data, size_t size);

    // False after any write failed or the file would pass 4 GiB; later writes are skipped.
    bool Ok() const { return m_ok; }

private:
    bool Claim(size_t size, uint32_t& rva);
    size_t WriteSome(uint32_t rva, const void* data, size_t size);

    int m_fd;
    uint32_t m_end;
    bool m_ok = true;
};

}  // namespace nb800::crash
