// Reads the version note ("NB800", type 1) of a device library file. No Qt: the panel and the
// nb800-version command both use it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nb800 {

// The descriptor of the first "NB800" note of type 1 in an ELF64 little-endian file, found
// through the section headers or, failing that, the program headers. Any length is returned
// as found; nullopt when the file cannot be read, is not such an ELF file, has no such note,
// or is truncated or inconsistent. Never reads outside the file's bytes.
std::optional<std::vector<uint8_t>> ReadVersionNote(const std::string& path);
std::optional<std::vector<uint8_t>> ReadVersionNoteFromImage(std::span<const uint8_t> file);

struct FileVersion {
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t third = 0;
    uint16_t fourth = 0;
};

// The file version of a 52-byte fixed file information block; nullopt for any other length.
std::optional<FileVersion> ParseFixedFileInfo(std::span<const uint8_t> block);

}  // namespace nb800
