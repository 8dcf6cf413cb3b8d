// Strings in the dump: a 32-bit byte length, then UTF-16LE code units and a terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/crash/DumpFile.h"

namespace nb800::crash {

// Converts the UTF-8 `text` (invalid bytes become U+FFFD; cut after `capacity - 3` units)
// in `units` and appends it as a dump string. Returns its RVA.
uint32_t AppendString(DumpFile& file, const char* text, size_t length, uint16_t* units,
                      size_t capacity);

}  // namespace nb800::crash
