// Crafts small ELF64 little-endian images in memory: note payloads placed as SHT_NOTE
// sections, PT_NOTE segments or both, and helpers to damage single fields afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nb800::test {

// Field offsets in the file header and in one program or section header entry.
namespace elf {
inline constexpr size_t kPhoff = 32, kShoff = 40, kPhentsize = 54, kPhnum = 56, kShentsize = 58,
                        kShnum = 60;
inline constexpr size_t kPhType = 0, kPhOffset = 8, kPhFilesz = 32, kPhAlign = 48;
inline constexpr size_t kShType = 4, kShOffset = 24, kShSize = 32, kShAlign = 48;
inline constexpr size_t kEhdrSize = 64, kPhdrSize = 56, kShdrSize = 64;
inline constexpr uint32_t kPtNote = 4, kShtNote = 7, kShtProgbits = 1, kShtNobits = 8;
}  // namespace elf

struct Note {
    std::string owner;  // stored with its NUL, as namesz counts it
    uint32_t type = 0;
    std::vector<uint8_t> desc;
};

// Notes laid end to end, name and descriptor each padded to `alignment`.
std::vector<uint8_t> EncodeNotes(const std::vector<Note>& notes, size_t alignment = 4);

// A version note ("NB800", type 1) with the given descriptor.
Note VersionNote(std::vector<uint8_t> desc);

// The 52-byte block for a version, with the right signature.
std::vector<uint8_t> FixedFileInfo(uint16_t major, uint16_t minor, uint16_t third, uint16_t fourth);

enum class Placement { Section, Segment, Both };

struct ElfImage {
    std::vector<uint8_t> bytes;
    uint64_t programHeaders = 0;     // file offset of the program header table
    uint64_t sectionHeaders = 0;     // file offset of the section header table
    std::vector<uint64_t> payloads;  // file offset of each payload, in the order added
    std::vector<uint64_t> sections;  // file offset of each payload's section header (or 0)
    std::vector<uint64_t> segments;  // file offset of each payload's program header (or 0)
};

class ElfImageBuilder {
public:
    ElfImageBuilder& AddNotes(std::vector<uint8_t> payload, Placement placement,
                              uint64_t alignment = 4);
    ElfImageBuilder& AddData(std::vector<uint8_t> payload, uint32_t sectionType);
    ElfImage Build() const;

private:
    struct Payload {
        std::vector<uint8_t> bytes;
        bool inSection;
        uint32_t sectionType;
        bool inSegment;
        uint64_t alignment;
    };
    std::vector<Payload> m_payloads;
};

void Put16(std::vector<uint8_t>& bytes, uint64_t offset, uint16_t value);
void Put32(std::vector<uint8_t>& bytes, uint64_t offset, uint32_t value);
void Put64(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value);
uint16_t Get16(const std::vector<uint8_t>& bytes, uint64_t offset);
uint32_t Get32(const std::vector<uint8_t>& bytes, uint64_t offset);
uint64_t Get64(const std::vector<uint8_t>& bytes, uint64_t offset);

}  // namespace nb800::test
