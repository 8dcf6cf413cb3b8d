// Embeds a device library's file version as an ELF note: owner "NB800", type 1, and as
// descriptor the 52-byte fixed file information block (13 32-bit words, stored like every
// field of the file in the byte order of the machine it is built for).
#pragma once

#include <cstdint>

namespace nb800 {

inline constexpr uint32_t kVersionNoteType = 1;
inline constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BDu;
inline constexpr uint32_t kFixedFileInfoSize = 52;

struct VersionNoteImage {
    uint32_t nameSize;  // 6: "NB800" and its NUL
    uint32_t descSize;  // size of the fixed file information block
    uint32_t type;
    char name[8];  // padded to a multiple of 4
    uint32_t desc[kFixedFileInfoSize / 4];
};

constexpr VersionNoteImage MakeVersionNote(uint16_t major, uint16_t minor, uint16_t third,
                                           uint16_t fourth) {
    const uint32_t ms = (uint32_t{major} << 16) | minor;
    const uint32_t ls = (uint32_t{third} << 16) | fourth;
    return VersionNoteImage{6,
                            kFixedFileInfoSize,
                            kVersionNoteType,
                            {'N', 'B', '8', '0', '0', 0, 0, 0},
                            {kFixedFileInfoSignature, 0x00010000u, ms, ls, ms, ls, 0x3Fu, 0u,
                             0x00040004u, 2u, 0u, 0u, 0u}};
}

}  // namespace nb800

// Use once in a library's sources, at namespace scope. The section name starting with
// ".note" makes the assembler give it the note type, so readers find it by section or segment.
#define NB800_EMBED_VERSION_NOTE(major, minor, third, fourth)                    \
    extern "C" __attribute__((section(".note.nb800.version"), used, aligned(4))) \
    const nb800::VersionNoteImage nb800_version_note =                           \
        nb800::MakeVersionNote(major, minor, third, fourth)
