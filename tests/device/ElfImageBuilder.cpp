/*
 * Assembles small ELF images in memory for either class and byte order, along with the notes and
 * version blocks they carry. The builder queues payloads through AddNotes and AddData, and Build
 * then lays them out and writes headers that point at them. Field positions come from one
 * ElfLayout per class, and multi-byte header fields go through Put, which applies the byte order
 * and refuses to write outside the image. The returned ElfImage keeps the offsets of its tables,
 * headers and payloads, so a caller can find a field and overwrite it.
 */
#include "tests/device/ElfImageBuilder.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace nb800::test {
namespace {

// Fields starting with ph or sh followed by a capital are offsets within one table entry; phoff to
// shnum are offsets within the file header. With 32-bit sizes, the phOffset field of the second
// program header is at 52 + 32 + 4 = 88.
constexpr ElfLayout kElf32{.ehdrSize = 52,
                           .phdrSize = 32,
                           .shdrSize = 40,
                           .addressSize = 4,
                           .phoff = 28,
                           .shoff = 32,
                           .ehsize = 40,
                           .phentsize = 42,
                           .phnum = 44,
                           .shentsize = 46,
                           .shnum = 48,
                           .phType = 0,
                           .phOffset = 4,
                           .phFilesz = 16,
                           .phAlign = 28,
                           .shType = 4,
                           .shOffset = 16,
                           .shSize = 20,
                           .shAlign = 32};

// The 64-bit entries are not just wider: their fields also sit elsewhere, so positions must be
// taken from the layout and not scaled from the 32-bit table.
constexpr ElfLayout kElf64{.ehdrSize = 64,
                           .phdrSize = 56,
                           .shdrSize = 64,
                           .addressSize = 8,
                           .phoff = 32,
                           .shoff = 40,
                           .ehsize = 52,
                           .phentsize = 54,
                           .phnum = 56,
                           .shentsize = 58,
                           .shnum = 60,
                           .phType = 0,
                           .phOffset = 8,
                           .phFilesz = 32,
                           .phAlign = 48,
                           .shType = 4,
                           .shOffset = 24,
                           .shSize = 32,
                           .shAlign = 48};

// A machine of the kind's class and byte order (i386, x86-64, PowerPC, 64-bit PowerPC).
uint16_t MachineOf(const ElfKind& kind) {
    const bool big = kind.byteOrder == ByteOrder::BigEndian;
    if (kind.elfClass == ElfClass::Elf32) {
        return big ? 20 : 3;
    }
    return big ? 21 : 62;
}

// Rounds the size up with zero bytes: 13 bytes at alignment 4 become (13 + 3) / 4 * 4 = 16, and a
// size that is already a multiple stays. The alignment must not be 0, as it is the divisor.
void PadTo(std::vector<uint8_t>& bytes, size_t alignment) {
    bytes.resize((bytes.size() + alignment - 1) / alignment * alignment, 0);
}

void Append32(std::vector<uint8_t>& bytes, uint32_t value, ByteOrder order) {
    // The vector grows first because Put writes only inside the existing bytes.
    bytes.resize(bytes.size() + 4);
    Put(bytes, bytes.size() - 4, value, 4, order);
}

}  // namespace

std::string KindName(const ElfKind& kind) {
    return std::string(kind.elfClass == ElfClass::Elf32 ? "Elf32" : "Elf64") +
           (kind.byteOrder == ByteOrder::BigEndian ? "BigEndian" : "LittleEndian");
}

const ElfLayout& LayoutOf(ElfClass elfClass) {
    return elfClass == ElfClass::Elf32 ? kElf32 : kElf64;
}

// Writes the low `width` bytes of the value and drops higher ones; width may be at most 8. For
// 0x0102 at width 2, the low byte 0x02 goes to index 1 in big-endian order and to index 0 in
// little-endian order.
void Put(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value, size_t width,
         ByteOrder order) {
    if (offset + width > bytes.size()) {
        throw std::out_of_range("field outside the image");
    }
    for (size_t i = 0; i < width; ++i) {
        const size_t index = order == ByteOrder::BigEndian ? width - 1 - i : i;
        bytes[offset + index] = static_cast<uint8_t>(value >> (8 * i));
    }
}

uint64_t Get(const std::vector<uint8_t>& bytes, uint64_t offset, size_t width, ByteOrder order) {
    if (offset + width > bytes.size()) {
        throw std::out_of_range("field outside the image");
    }
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        // Reads from the most significant byte down, so each step shifts the earlier bytes up.
        // Little-endian bytes 02 01 give 0x01 first, then 0x0102.
        const size_t index = order == ByteOrder::BigEndian ? i : width - 1 - i;
        value = (value << 8) | bytes[offset + index];
    }
    return value;
}

// The fixed-width helpers from here to Get64 are little-endian whatever the image's kind; the
// ElfImage methods follow the kind instead.
void Put16(std::vector<uint8_t>& bytes, uint64_t offset, uint16_t value) {
    Put(bytes, offset, value, 2, ByteOrder::LittleEndian);
}
void Put32(std::vector<uint8_t>& bytes, uint64_t offset, uint32_t value) {
    Put(bytes, offset, value, 4, ByteOrder::LittleEndian);
}
void Put64(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value) {
    Put(bytes, offset, value, 8, ByteOrder::LittleEndian);
}

uint16_t Get16(const std::vector<uint8_t>& bytes, uint64_t offset) {
    return static_cast<uint16_t>(Get(bytes, offset, 2, ByteOrder::LittleEndian));
}
uint32_t Get32(const std::vector<uint8_t>& bytes, uint64_t offset) {
    return static_cast<uint32_t>(Get(bytes, offset, 4, ByteOrder::LittleEndian));
}
uint64_t Get64(const std::vector<uint8_t>& bytes, uint64_t offset) {
    return Get(bytes, offset, 8, ByteOrder::LittleEndian);
}

void ElfImage::PutHalf(uint64_t offset, uint16_t value) {
    Put(bytes, offset, value, 2, kind.byteOrder);
}
void ElfImage::PutWord(uint64_t offset, uint32_t value) {
    Put(bytes, offset, value, 4, kind.byteOrder);
}
// The width follows the class, 4 or 8 bytes, so a 32-bit image keeps only the low half of the
// value.
void ElfImage::PutAddress(uint64_t offset, uint64_t value) {
    Put(bytes, offset, value, Layout().addressSize, kind.byteOrder);
}

std::vector<uint8_t> EncodeNotes(const std::vector<Note>& notes, ByteOrder order,
                                 size_t alignment) {
    std::vector<uint8_t> out;
    for (const Note& note : notes) {
        // The stored owner size counts the terminating zero but no padding. For owner "NB800" it
        // is 6: the 12-byte header and the name end at 18, so the descriptor starts at 20 with
        // alignment 4 and at 24 with alignment 8.
        Append32(out, static_cast<uint32_t>(note.owner.size() + 1), order);
        Append32(out, static_cast<uint32_t>(note.desc.size()), order);
        Append32(out, note.type, order);
        out.insert(out.end(), note.owner.begin(), note.owner.end());
        out.push_back(0);
        PadTo(out, alignment);
        out.insert(out.end(), note.desc.begin(), note.desc.end());
        PadTo(out, alignment);
    }
    return out;
}

Note VersionNote(std::vector<uint8_t> desc) {
    return Note{"NB800", 1, std::move(desc)};
}

std::vector<uint8_t> FixedFileInfo(uint16_t major, uint16_t minor, uint16_t third, uint16_t fourth,
                                   ByteOrder order) {
    // Each word packs two 16-bit parts, the first in the high half: 1, 2, 2, 0 gives ms 0x00010002
    // and ls 0x00020000. The pair is written twice, at bytes 8 and 16 of the 52-byte block.
    const uint32_t ms = (uint32_t{major} << 16) | minor;
    const uint32_t ls = (uint32_t{third} << 16) | fourth;
    const uint32_t words[13] = {0xFEEF04BDu, 0x00010000u, ms, ls, ms, ls, 0x3Fu,
                                0,           0x00040004u, 2,  0,  0,  0};
    std::vector<uint8_t> block;
    for (uint32_t word : words) {
        Append32(block, word, order);
    }
    return block;
}

ElfImageBuilder& ElfImageBuilder::AddNotes(std::vector<uint8_t> payload, Placement placement,
                                           uint64_t alignment) {
    // Placement::Segment leaves out the section header and Placement::Section the program header;
    // any other placement gets both. The alignment is only recorded in those headers, so the
    // payload must already be padded to match.
    m_payloads.push_back({std::move(payload), placement != Placement::Segment, elf::kShtNote,
                          placement != Placement::Section, alignment});
    return *this;
}

ElfImageBuilder& ElfImageBuilder::AddData(std::vector<uint8_t> payload, uint32_t sectionType) {
    m_payloads.push_back({std::move(payload), true, sectionType, false, 8});
    return *this;
}

// Layout: file header, program headers, payloads (8-aligned), section headers with the
// null section first.
ElfImage ElfImageBuilder::Build() const {
    ElfImage image;
    // The kind is set before any field is written, because the Put methods take the byte order
    // from it.
    image.kind = m_kind;
    const ElfLayout& layout = image.Layout();
    std::vector<uint8_t>& out = image.bytes;
    out.resize(layout.ehdrSize, 0);
    const uint8_t ident[] = {0x7F,
                             'E',
                             'L',
                             'F',
                             static_cast<uint8_t>(m_kind.elfClass == ElfClass::Elf32 ? 1 : 2),
                             static_cast<uint8_t>(m_kind.byteOrder == ByteOrder::BigEndian ? 2 : 1),
                             1};
    // Only the first 7 bytes are replaced; the rest of the identification stays zero from the
    // resize.
    std::copy(std::begin(ident), std::end(ident), out.begin());
    image.PutHalf(16, 3);  // ET_DYN
    image.PutHalf(18, MachineOf(m_kind));
    image.PutWord(20, 1);
    image.PutHalf(layout.ehsize, static_cast<uint16_t>(layout.ehdrSize));

    // Counting comes first because the size of the program header table decides where the payloads
    // start. The section count begins at 1 for the null section.
    size_t segmentCount = 0;
    size_t sectionCount = 1;
    for (const Payload& p : m_payloads) {
        segmentCount += p.inSegment ? 1 : 0;
        sectionCount += p.inSection ? 1 : 0;
    }
    // Without segments there is no table, and its offset is stored as 0.
    image.programHeaders = segmentCount > 0 ? out.size() : 0;
    out.resize(out.size() + segmentCount * layout.phdrSize, 0);
    for (const Payload& p : m_payloads) {
        PadTo(out, 8);
        image.payloads.push_back(out.size());
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    }
    // Example for a 64-bit image with one 72-byte payload in both tables: program headers at 64,
    // payload at 64 + 56 = 120, section headers at 192, and 192 + 2 * 64 = 320 bytes in all.
    PadTo(out, 8);
    image.sectionHeaders = out.size();
    out.resize(out.size() + sectionCount * layout.shdrSize, 0);

    image.PutAddress(layout.phoff, image.programHeaders);
    image.PutHalf(layout.phentsize, static_cast<uint16_t>(layout.phdrSize));
    image.PutHalf(layout.phnum, static_cast<uint16_t>(segmentCount));
    image.PutAddress(layout.shoff, image.sectionHeaders);
    image.PutHalf(layout.shentsize, static_cast<uint16_t>(layout.shdrSize));
    image.PutHalf(layout.shnum, static_cast<uint16_t>(sectionCount));

    uint64_t segment = image.programHeaders;
    // Skips the null section, whose header stays all zero.
    uint64_t section = image.sectionHeaders + layout.shdrSize;
    for (size_t i = 0; i < m_payloads.size(); ++i) {
        const Payload& p = m_payloads[i];
        // The segments and sections lists run parallel to the payloads, with 0 marking a header
        // the payload does not have. The write positions advance only when a header is written, so
        // the tables have no gaps.
        image.segments.push_back(p.inSegment ? segment : 0);
        image.sections.push_back(p.inSection ? section : 0);
        if (p.inSegment) {
            image.PutWord(segment + layout.phType, elf::kPtNote);
            image.PutAddress(segment + layout.phOffset, image.payloads[i]);
            image.PutAddress(segment + layout.phFilesz, p.bytes.size());
            image.PutAddress(segment + layout.phAlign, p.alignment);
            segment += layout.phdrSize;
        }
        if (p.inSection) {
            image.PutWord(section + layout.shType, p.sectionType);
            image.PutAddress(section + layout.shOffset, image.payloads[i]);
            image.PutAddress(section + layout.shSize, p.bytes.size());
            image.PutAddress(section + layout.shAlign, p.alignment);
            section += layout.shdrSize;
        }
    }
    return image;
}

}  // namespace nb800::test
