// Crafts small ELF images in memory, 32- or 64-bit, little- or big-endian: note payloads placed
// as SHT_NOTE sections, PT_NOTE segments or both, and helpers to damage single fields afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "device/VersionNote.h"

namespace nb800::test {

enum class ElfClass { Elf32, Elf64 };

// The class and byte order of an ELF file; every header field and note is stored in that order.
struct ElfKind {
    ElfClass elfClass = ElfClass::Elf64;
    ByteOrder byteOrder = ByteOrder::LittleEndian;
};

inline constexpr ElfKind kAllElfKinds[] = {
    {ElfClass::Elf64, ByteOrder::LittleEndian},
    {ElfClass::Elf64, ByteOrder::BigEndian},
    {ElfClass::Elf32, ByteOrder::LittleEndian},
    {ElfClass::Elf32, ByteOrder::BigEndian},
};

// "Elf64LittleEndian" and so on, for test names and failure messages.
std::string KindName(const ElfKind& kind);
inline void PrintTo(const ElfKind& kind, std::ostream* os) {
    *os << KindName(kind);
}

// Field offsets in the file header and in one program or section header entry, and the sizes
// of these headers, for one class. Offsets and sizes in the headers are `addressSize` wide.
struct ElfLayout {
    size_t ehdrSize, phdrSize, shdrSize, addressSize;
    size_t phoff, shoff, ehsize, phentsize, phnum, shentsize, shnum;
    size_t phType, phOffset, phFilesz, phAlign;
    size_t shType, shOffset, shSize, shAlign;
};
const ElfLayout& LayoutOf(ElfClass elfClass);

namespace elf {
inline constexpr uint32_t kPtNote = 4, kShtNote = 7, kShtProgbits = 1, kShtNobits = 8;
}  // namespace elf

struct Note {
    std::string owner;  // stored with its NUL, as namesz counts it
    uint32_t type = 0;
    std::vector<uint8_t> desc;
};

// Notes laid end to end, their header words in `order`, name and descriptor each padded to
// `alignment`. The descriptors are stored as given.
std::vector<uint8_t> EncodeNotes(const std::vector<Note>& notes,
                                 ByteOrder order = ByteOrder::LittleEndian, size_t alignment = 4);

// A version note ("NB800", type 1) with the given descriptor.
Note VersionNote(std::vector<uint8_t> desc);

// The 52-byte block for a version, with the right signature, its words stored in `order`.
std::vector<uint8_t> FixedFileInfo(uint16_t major, uint16_t minor, uint16_t third, uint16_t fourth,
                                   ByteOrder order = ByteOrder::LittleEndian);

enum class Placement { Section, Segment, Both };

struct ElfImage {
    ElfKind kind;
    std::vector<uint8_t> bytes;
    uint64_t programHeaders = 0;     // file offset of the program header table
    uint64_t sectionHeaders = 0;     // file offset of the section header table
    std::vector<uint64_t> payloads;  // file offset of each payload, in the order added
    std::vector<uint64_t> sections;  // file offset of each payload's section header (or 0)
    std::vector<uint64_t> segments;  // file offset of each payload's program header (or 0)

    const ElfLayout& Layout() const { return LayoutOf(kind.elfClass); }
    // Fields written in the image's byte order; an address-sized field is 4 or 8 bytes by
    // class, and a wider value is cut to it.
    void PutHalf(uint64_t offset, uint16_t value);
    void PutWord(uint64_t offset, uint32_t value);
    void PutAddress(uint64_t offset, uint64_t value);
};

class ElfImageBuilder {
public:
    explicit ElfImageBuilder(ElfKind kind = {}) : m_kind(kind) {}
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
    ElfKind m_kind;
    std::vector<Payload> m_payloads;
};

void Put(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value, size_t width,
         ByteOrder order);
uint64_t Get(const std::vector<uint8_t>& bytes, uint64_t offset, size_t width, ByteOrder order);

// Little-endian fields, as in the fake device libraries built here.
void Put16(std::vector<uint8_t>& bytes, uint64_t offset, uint16_t value);
void Put32(std::vector<uint8_t>& bytes, uint64_t offset, uint32_t value);
void Put64(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value);
uint16_t Get16(const std::vector<uint8_t>& bytes, uint64_t offset);
uint32_t Get32(const std::vector<uint8_t>& bytes, uint64_t offset);
uint64_t Get64(const std::vector<uint8_t>& bytes, uint64_t offset);

}  // namespace nb800::test
