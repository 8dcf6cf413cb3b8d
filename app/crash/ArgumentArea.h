// Where the program's arguments, environment and auxiliary vector begin on the main thread's
// stack. The kernel put them above the first frame; no dump may keep them, as they can hold
// passwords, tokens and the seed of the stack protector.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nb800::crash {

// The lowest of the start of the stack (where argc lies, below the argument pointers and the
// auxiliary vector), the start of the argument strings and the start of the environment
// strings, from the text of /proc/<pid>/stat. 0 when the text names none of them.
uint64_t ArgumentAreaStartFromStat(const char* text, size_t length);

// The same for this process, read from /proc/self/stat; 0 when it cannot be read.
uint64_t ReadArgumentAreaStart();

}  // namespace nb800::crash
