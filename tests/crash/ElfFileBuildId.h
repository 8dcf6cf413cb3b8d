// The GNU build id of an ELF file on disk, read independently of the crash handler's reader
// of loaded images, to check what the dump says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nb800::crash::test {

// Empty when the file has no build id note.
std::vector<uint8_t> ElfFileBuildId(const std::string& path);

}  // namespace nb800::crash::test
