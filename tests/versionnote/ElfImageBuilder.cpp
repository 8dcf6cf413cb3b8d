/*
 * Assembles a 64-bit little-endian ELF image in a byte vector. Notes are first encoded into a
 * payload and payloads are queued on the builder; Build then lays them out and fills the headers
 * in a second pass, once the offsets are known. It leaves the queue unchanged and returns those
 * offsets with the bytes, so that a test can overwrite single fields through the Put functions.
 */
#include "tests/versionnote/ElfImageBuilder.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace nb800::test {
namespace {

// Overwrites in place and never grows the vector, so callers make room first. The width is in
// bytes and at most 8, which keeps the shift below 64. 0x1234 with width 2 is stored as 34 12.
void PutLittleEndian(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value, size_t width) {
    if (offset + width > bytes.size()) {
        throw std::out_of_range("field outside the image");
    }
    for (size_t i = 0; i < width; ++i) {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Starts at the highest byte: 34 12 gives 0x12, then 0x1234.
uint64_t GetLittleEndian(const std::vector<uint8_t>& bytes, uint64_t offset, size_t width) {
    if (offset + width > bytes.size()) {
        throw std::out_of_range("field outside the image");
    }
    uint64_t value = 0;
    for (size_t i = width; i > 0; --i) {
        value = (value << 8) | bytes[offset + i - 1];
    }
    return value;
}

// Counts from the start of the vector. With alignment 4, 67 bytes grow to 68 and 68 stay 68; the
// alignment must not be zero.
void PadTo(std::vector<uint8_t>& bytes, size_t alignment) {
    bytes.resize((bytes.size() + alignment - 1) / alignment * alignment, 0);
}

void Append32(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.resize(bytes.size() + 4);
    Put32(bytes, bytes.size() - 4, value);
}

}  // namespace

void Put16(std::vector<uint8_t>& bytes, uint64_t offset, uint16_t value) {
    PutLittleEndian(bytes, offset, value, 2);
}
void Put32(std::vector<uint8_t>& bytes, uint64_t offset, uint32_t value) {
    PutLittleEndian(bytes, offset, value, 4);
}
void Put64(std::vector<uint8_t>& bytes, uint64_t offset, uint64_t value) {
    PutLittleEndian(bytes, offset, value, 8);
}

uint16_t Get16(const std::vector<uint8_t>& bytes, uint64_t offset) {
    return static_cast<uint16_t>(GetLittleEndian(bytes, offset, 2));
}
uint32_t Get32(const std::vector<uint8_t>& bytes, uint64_t offset) {
    return static_cast<uint32_t>(GetLittleEndian(bytes, offset, 4));
}
uint64_t Get64(const std::vector<uint8_t>& bytes, uint64_t offset) {
    return GetLittleEndian(bytes, offset, 8);
}

// A note is three 32-bit words (name size, descriptor size, type), then the name, then the
// descriptor. For "NB800" with 52 bytes at alignment 4, the name size is 6, the name ends at 18
// and is padded to 20, and the descriptor ends at 72. Neither size counts the padding.
std::vector<uint8_t> EncodeNotes(const std::vector<Note>& notes, size_t alignment) {
    std::vector<uint8_t> out;
    for (const Note& note : notes) {
        Append32(out, static_cast<uint32_t>(note.owner.size() + 1));
        Append32(out, static_cast<uint32_t>(note.desc.size()));
        Append32(out, note.type);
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

std::vector<uint8_t> FixedFileInfo(uint16_t major, uint16_t minor, uint16_t third,
                                   uint16_t fourth) {
    const uint32_t ms = (uint32_t{major} << 16) | minor;
    const uint32_t ls = (uint32_t{third} << 16) | fourth;
    const uint32_t words[13] = {0xFEEF04BDu, 0x00010000u, ms, ls, ms, ls, 0x3Fu,
                                0,           0x00040004u, 2,  0,  0,  0};
    std::vector<uint8_t> block;
    for (uint32_t word : words) {
        Append32(block, word);
    }
    return block;
}

ElfImageBuilder& ElfImageBuilder::AddNotes(std::vector<uint8_t> payload, Placement placement,
                                           uint64_t alignment) {
    // Each flag excludes only the opposite placement, so Both sets the two of them.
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
    std::vector<uint8_t>& out = image.bytes;
    out.resize(elf::kEhdrSize, 0);
    const uint8_t ident[] = {0x7F, 'E', 'L', 'F', 2, 1, 1};
    std::copy(std::begin(ident), std::end(ident), out.begin());
    Put16(out, 16, 3);   // ET_DYN
    Put16(out, 18, 62);  // EM_X86_64
    Put32(out, 20, 1);
    Put16(out, 52, elf::kEhdrSize);

    size_t segmentCount = 0;
    // Starts at 1 for the null section, which belongs to no payload.
    size_t sectionCount = 1;
    for (const Payload& p : m_payloads) {
        segmentCount += p.inSegment ? 1 : 0;
        sectionCount += p.inSection ? 1 : 0;
    }
    image.programHeaders = segmentCount > 0 ? out.size() : 0;
    out.resize(out.size() + segmentCount * elf::kPhdrSize, 0);
    for (const Payload& p : m_payloads) {
        PadTo(out, 8);
        // Taken after the padding, so that it is the offset of the payload's first byte.
        image.payloads.push_back(out.size());
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    }
    PadTo(out, 8);
    image.sectionHeaders = out.size();
    out.resize(out.size() + sectionCount * elf::kShdrSize, 0);

    Put64(out, elf::kPhoff, image.programHeaders);
    Put16(out, elf::kPhentsize, elf::kPhdrSize);
    Put16(out, elf::kPhnum, static_cast<uint16_t>(segmentCount));
    Put64(out, elf::kShoff, image.sectionHeaders);
    Put16(out, elf::kShentsize, elf::kShdrSize);
    Put16(out, elf::kShnum, static_cast<uint16_t>(sectionCount));

    uint64_t segment = image.programHeaders;
    uint64_t section = image.sectionHeaders + elf::kShdrSize;
    for (size_t i = 0; i < m_payloads.size(); ++i) {
        const Payload& p = m_payloads[i];
        // Pushed for each payload, even one without a header, so that the three offset vectors
        // share one index. Zero cannot be a real entry, since the file header is there.
        image.segments.push_back(p.inSegment ? segment : 0);
        image.sections.push_back(p.inSection ? section : 0);
        if (p.inSegment) {
            Put32(out, segment + elf::kPhType, elf::kPtNote);
            Put64(out, segment + elf::kPhOffset, image.payloads[i]);
            Put64(out, segment + elf::kPhFilesz, p.bytes.size());
            Put64(out, segment + elf::kPhAlign, p.alignment);
            segment += elf::kPhdrSize;
        }
        if (p.inSection) {
            Put32(out, section + elf::kShType, p.sectionType);
            Put64(out, section + elf::kShOffset, image.payloads[i]);
            Put64(out, section + elf::kShSize, p.bytes.size());
            Put64(out, section + elf::kShAlign, p.alignment);
            section += elf::kShdrSize;
        }
    }
    return image;
}

}  // namespace nb800::test
