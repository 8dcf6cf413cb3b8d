// Walks the lines of a /proc/<pid>/maps text: one mapping per line,
// "start-end perms offset major:minor inode   path".
#pragma once

#include <cstddef>
#include <cstdint>

namespace nb800::crash {

struct Mapping {
    uint64_t start = 0;
    uint64_t end = 0;
    uint64_t offset = 0;
    uint64_t inode = 0;
    bool readable = false;
    bool writable = false;
    bool executable = false;
    const char* path = nullptr;  // inside the text, not terminated; empty for anonymous memory
    size_t pathLength = 0;
};

class MapsReader {
public:
    MapsReader(const char* text, size_t length) : m_next(text), m_end(text + length) {}

    // The next well-formed line; malformed lines are skipped. False at the end of the text.
    bool Next(Mapping& mapping);

private:
    const char* m_next;
    const char* m_end;
};

// The mapping that holds `address`, or else the nearest one above it within `slack` bytes
// (a stack pointer can sit just below a stack that could not grow). False when there is none.
bool FindMappingNear(const char* text, size_t length, uint64_t address, uint64_t slack,
                     Mapping& found);

}  // namespace nb800::crash
