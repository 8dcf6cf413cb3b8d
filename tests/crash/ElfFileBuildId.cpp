/*
 * Reads the whole file into memory, steps through its section headers and, in sections of type
 * SHT_NOTE, walks the notes until one is the GNU build id. That note's descriptor is returned as
 * it stands in the file.
 */
#include "ElfFileBuildId.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace nb800::crash::test {

std::vector<uint8_t> ElfFileBuildId(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    Elf64_Ehdr header;
    if (file.size() < sizeof(header)) {
        return {};
    }
    std::memcpy(&header, file.data(), sizeof(header));
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        const uint64_t at = header.e_shoff + i * sizeof(section);
        // A section header beyond the end of the file ends the search, while a section whose
        // contents run past it is skipped.
        if (at + sizeof(section) > file.size()) {
            return {};
        }
        std::memcpy(&section, file.data() + at, sizeof(section));
        if (section.sh_type != SHT_NOTE || section.sh_offset + section.sh_size > file.size()) {
            continue;
        }
        uint64_t note = section.sh_offset;
        const uint64_t end = section.sh_offset + section.sh_size;
        while (note + sizeof(Elf64_Nhdr) <= end) {
            Elf64_Nhdr nhdr;
            std::memcpy(&nhdr, file.data() + note, sizeof(nhdr));
            const uint64_t name = note + sizeof(nhdr);
            // Name and descriptor are padded to 4 bytes: a 20-byte descriptor takes 20, a 5-byte
            // one would take 8.
            const uint64_t desc = name + ((nhdr.n_namesz + 3) & ~3u);
            if (desc + nhdr.n_descsz > end) {
                break;
            }
            // The name length 4 counts the terminating zero, which memcmp compares too.
            if (nhdr.n_type == NT_GNU_BUILD_ID && nhdr.n_namesz == 4 &&
                std::memcmp(file.data() + name, "GNU", 4) == 0) {
                return std::vector<uint8_t>(file.begin() + static_cast<long>(desc),
                                            file.begin() + static_cast<long>(desc + nhdr.n_descsz));
            }
            note = desc + ((nhdr.n_descsz + 3) & ~3u);
        }
    }
    return {};
}

}  // namespace nb800::crash::test
