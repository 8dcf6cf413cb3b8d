/*
 * Finds a module's build id by following its mapped headers: the ELF header, the program header
 * table, then the note segments. Each piece is copied out with CopyOwnMemory before it is
 * examined. Both later pieces share `scratch`: the table stays at its front while the space behind
 * it receives one note segment after another. A header that fails a check ends the search with 0,
 * but an unreadable note segment is only passed over.
 */
#include "app/crash/ElfBuildId.h"

#include <elf.h>

#include <cstring>

#include "app/crash/OwnMemory.h"

namespace nb800::crash {
namespace {

constexpr size_t kMaxProgramHeaders = 256;

// Subtracts instead of computing `address + size`, which could wrap. With base 0x1000 and end
// 0x3000, address 0x2800 fits with size 0x800 but not with 0x801.
bool InsideImage(const LoadedImage& image, uint64_t address, uint64_t size) {
    return address >= image.base && size <= image.end - image.base &&
           address - image.base <= image.end - image.base - size;
}

// `alignment` must be a power of two: with 4, a value of 5 becomes 8 and 8 stays 8.
uint64_t AlignUp(uint64_t value, uint64_t alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
}

// Looks through one note segment's bytes for the "GNU" note of type NT_GNU_BUILD_ID.
size_t FindBuildIdNote(const uint8_t* notes, size_t size, uint64_t alignment, uint8_t* buildId,
                       size_t capacity) {
    uint64_t at = 0;
    // The size test comes first because the subtraction would wrap for a segment shorter than one
    // note header.
    while (size >= sizeof(Elf64_Nhdr) && at <= size - sizeof(Elf64_Nhdr)) {
        Elf64_Nhdr header;
        std::memcpy(&header, notes + at, sizeof(header));
        const uint64_t nameAt = at + sizeof(header);
        const uint64_t descAt = nameAt + AlignUp(header.n_namesz, alignment);
        const uint64_t next = descAt + AlignUp(header.n_descsz, alignment);
        // The lengths are 32-bit and the sums 64-bit, so they cannot wrap. The name lies before
        // `descAt` and is covered too.
        if (descAt + header.n_descsz > size) {
            return 0;
        }
        if (header.n_type == NT_GNU_BUILD_ID && header.n_namesz == 4 &&
            std::memcmp(notes + nameAt, "GNU", 4) == 0 && header.n_descsz > 0 &&
            header.n_descsz <= capacity) {
            std::memcpy(buildId, notes + descAt, header.n_descsz);
            return header.n_descsz;
        }
        at = next;
    }
    return 0;
}

}  // namespace

size_t ReadBuildId(const LoadedImage& image, uint8_t* buildId, size_t capacity, uint8_t* scratch,
                   size_t scratchSize) {
    Elf64_Ehdr header;
    if (image.headerExtent < sizeof(header) || image.end <= image.base ||
        !CopyOwnMemory(&header, image.base, sizeof(header))) {
        return 0;
    }
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_phentsize != sizeof(Elf64_Phdr) ||
        header.e_phnum == 0 || header.e_phnum > kMaxProgramHeaders) {
        return 0;
    }
    const uint64_t tableSize = uint64_t{header.e_phnum} * sizeof(Elf64_Phdr);
    if (header.e_phoff > image.headerExtent || tableSize > image.headerExtent - header.e_phoff ||
        tableSize > scratchSize) {
        return 0;
    }
    if (!CopyOwnMemory(scratch, image.base + header.e_phoff, tableSize)) {
        return 0;
    }
    const auto programHeader = [scratch](size_t index) {
        Elf64_Phdr segment;
        std::memcpy(&segment, scratch + index * sizeof(segment), sizeof(segment));
        return segment;
    };

    // The load bias: the first loadable segment starts at file offset 0, mapped at `base`.
    bool haveFirstLoad = false;
    uint64_t bias = 0;
    for (size_t i = 0; i < header.e_phnum; ++i) {
        const Elf64_Phdr segment = programHeader(i);
        if (segment.p_type == PT_LOAD && segment.p_offset == 0) {
            // A fixed-address executable with base and p_vaddr both 0x400000 gets bias 0; a module
            // linked at 0 gets its base.
            bias = image.base - segment.p_vaddr;
            haveFirstLoad = true;
            break;
        }
    }
    if (!haveFirstLoad) {
        return 0;
    }

    uint8_t* notes = scratch + tableSize;
    const size_t notesCapacity = scratchSize - tableSize;
    for (size_t i = 0; i < header.e_phnum; ++i) {
        const Elf64_Phdr segment = programHeader(i);
        if (segment.p_type != PT_NOTE) {
            continue;
        }
        const uint64_t address = bias + segment.p_vaddr;
        // An oversized segment is cut to the space left; a note crossing the cut then fails the
        // bounds check in FindBuildIdNote.
        const uint64_t size = segment.p_memsz < notesCapacity ? segment.p_memsz : notesCapacity;
        if (!InsideImage(image, address, size) || !CopyOwnMemory(notes, address, size)) {
            continue;
        }
        const uint64_t alignment = segment.p_align == 8 ? 8 : 4;
        const size_t found = FindBuildIdNote(notes, size, alignment, buildId, capacity);
        if (found != 0) {
            return found;
        }
    }
    return 0;
}

}  // namespace nb800::crash
