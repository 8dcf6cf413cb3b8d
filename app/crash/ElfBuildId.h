// The GNU build id of an ELF module loaded in this process, read from its note in memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nb800::crash {

struct LoadedImage {
    uint64_t base;          // where the file's offset 0 is mapped
    uint64_t headerExtent;  // bytes of the file mapped from `base` on (the first mapping)
    uint64_t end;           // end of the module's last mapping
};

// Copies the build id (at most `capacity` bytes) to `buildId` and returns its length; 0 when
// the image has no such note or its headers do not hold together. Reads only inside
// [base, end), through `scratch`.
size_t ReadBuildId(const LoadedImage& image, uint8_t* buildId, size_t capacity, uint8_t* scratch,
                   size_t scratchSize);

}  // namespace nb800::crash
