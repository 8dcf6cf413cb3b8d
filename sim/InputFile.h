// Reading a file named from outside the library (a scenario, saved settings): only a regular
// file, and no more than a cap, so that a FIFO, a device or an endless file can neither stall
// the panel's poll nor fill its memory.
#pragma once

#include <cstddef>
#include <string>

namespace nb800sim {

inline constexpr std::size_t kMaxInputFileBytes = 1024 * 1024;

struct InputFile {
    enum class Status { Read, Missing, Unusable };
    Status status = Status::Unusable;
    std::string text;   // the whole file, when read
    std::string error;  // "<path>: cannot be read (<why>)", unless read
};

InputFile ReadInputFile(const std::string& path, std::size_t maxBytes = kMaxInputFileBytes);

}  // namespace nb800sim
