// Reads a text file of /proc into a buffer prepared beforehand, with only system calls.
#pragma once

#include <cstddef>

namespace nb800::crash {

// Reads `path` until its end or until `capacity` bytes are in `buffer`. When the text does not
// fit, it is cut after its last complete line. Returns the length read; 0 when the file cannot
// be opened or read.
size_t ReadProcText(const char* path, char* buffer, size_t capacity);

}  // namespace nb800::crash
