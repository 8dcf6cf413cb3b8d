#include "device/VersionNote.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "device/VersionNoteEmbed.h"

namespace nb800 {
namespace {

// ELF64 layout, as far as the reader needs it.
constexpr size_t kElfHeaderSize = 64;
constexpr size_t kProgramHeaderSize = 56;
constexpr size_t kSectionHeaderSize = 64;
constexpr size_t kNoteHeaderSize = 12;
constexpr uint8_t kElfClass64 = 2;
constexpr uint8_t kElfDataLittleEndian = 1;
constexpr uint32_t kPtNote = 4;
constexpr uint32_t kShtNote = 7;
constexpr uint32_t kShtNobits = 8;
constexpr std::array<uint8_t, 6> kOwnerName = {'N', 'B', '8', '0', '0', 0};

uint64_t LoadLittleEndian(std::span<const uint8_t> bytes, size_t offset, size_t width) {
    uint64_t value = 0;
    for (size_t i = width; i > 0; --i) {
        value = (value << 8) | bytes[offset + i - 1];
    }
    return value;
}

uint16_t Load16(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint16_t>(LoadLittleEndian(bytes, offset, 2));
}
uint32_t Load32(std::span<const uint8_t> bytes, size_t offset) {
    return static_cast<uint32_t>(LoadLittleEndian(bytes, offset, 4));
}
uint64_t Load64(std::span<const uint8_t> bytes, size_t offset) {
    return LoadLittleEndian(bytes, offset, 8);
}

// Whether [offset, offset + length) lies within a buffer of `size` bytes, without overflow.
bool FitsIn(uint64_t offset, uint64_t length, uint64_t size) {
    return offset <= size && length <= size - offset;
}

// Whether `count` entries of `entrySize` bytes from `offset` lie within `size` bytes.
bool TableFitsIn(uint64_t offset, uint64_t count, uint64_t entrySize, uint64_t size) {
    return offset <= size && count <= (size - offset) / entrySize;
}

// Rounds up to a multiple of `alignment` (4 or 8). Values are region offsets plus 32-bit
// fields, far below the 64-bit limit.
uint64_t AlignUp(uint64_t value, uint64_t alignment) {
    return (value + alignment - 1) / alignment * alignment;
}

struct NoteRegion {
    uint64_t offset;
    uint64_t size;
    uint64_t alignment;
};

// Notes are padded to 4 bytes, except in regions aligned to 8 (as GNU property notes are).
uint64_t NoteAlignment(uint64_t regionAlignment) {
    return regionAlignment == 8 ? 8 : 4;
}

enum class NoteSearch { Found, NotFound, Corrupt };

// Walks the notes of one region. The descriptor and the next note start at the next multiple of
// the alignment, counted from the region's start. A note whose name or descriptor runs past
// the region makes the region corrupt. Every step advances by at least the note header, so the
// walk ends.
NoteSearch WalkNotes(std::span<const uint8_t> region, uint64_t alignment,
                     std::vector<uint8_t>& descriptor) {
    uint64_t position = 0;
    while (region.size() - position >= kNoteHeaderSize) {
        const uint32_t nameSize = Load32(region, position);
        const uint32_t descSize = Load32(region, position + 4);
        const uint32_t type = Load32(region, position + 8);
        const uint64_t nameOffset = position + kNoteHeaderSize;
        const uint64_t descOffset = AlignUp(nameOffset + nameSize, alignment);
        if (!FitsIn(nameOffset, nameSize, region.size()) ||
            !FitsIn(descOffset, descSize, region.size())) {
            return NoteSearch::Corrupt;
        }
        if (type == kVersionNoteType && nameSize == kOwnerName.size() &&
            std::memcmp(region.data() + nameOffset, kOwnerName.data(), kOwnerName.size()) == 0) {
            const auto desc = region.subspan(descOffset, descSize);
            descriptor.assign(desc.begin(), desc.end());
            return NoteSearch::Found;
        }
        const uint64_t next = AlignUp(descOffset + descSize, alignment);
        if (next >= region.size()) {
            break;  // the last note (its padding may be left out); `position` must not pass the end
        }
        position = next;
    }
    return NoteSearch::NotFound;
}

class ElfImage {
public:
    explicit ElfImage(std::span<const uint8_t> file) : m_file(file) {}

    // Reads the headers and checks that every table, segment and section lies in the file.
    bool Parse() {
        if (m_file.size() < kElfHeaderSize) {
            return false;
        }
        static constexpr std::array<uint8_t, 4> kMagic = {0x7F, 'E', 'L', 'F'};
        if (std::memcmp(m_file.data(), kMagic.data(), kMagic.size()) != 0 ||
            m_file[4] != kElfClass64 || m_file[5] != kElfDataLittleEndian) {
            return false;
        }
        return ParseProgramHeaders() && ParseSectionHeaders();
    }

    std::optional<std::vector<uint8_t>> FindVersionNote() const {
        std::vector<uint8_t> descriptor;
        for (const auto* regions : {&m_noteSections, &m_noteSegments}) {
            for (const NoteRegion& region : *regions) {
                const auto bytes = m_file.subspan(region.offset, region.size);
                switch (WalkNotes(bytes, NoteAlignment(region.alignment), descriptor)) {
                    case NoteSearch::Found:
                        return descriptor;
                    case NoteSearch::Corrupt:
                        return std::nullopt;
                    case NoteSearch::NotFound:
                        break;
                }
            }
        }
        return std::nullopt;
    }

private:
    bool ParseProgramHeaders() {
        const uint64_t tableOffset = Load64(m_file, 32);
        const uint16_t entrySize = Load16(m_file, 54);
        const uint16_t count = Load16(m_file, 56);
        if (count == 0) {
            return true;
        }
        if (entrySize < kProgramHeaderSize ||
            !TableFitsIn(tableOffset, count, entrySize, m_file.size())) {
            return false;
        }
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t entry = tableOffset + i * entrySize;
            const uint32_t type = Load32(m_file, entry);
            const uint64_t offset = Load64(m_file, entry + 8);
            const uint64_t fileSize = Load64(m_file, entry + 32);
            const uint64_t alignment = Load64(m_file, entry + 48);
            if (!FitsIn(offset, fileSize, m_file.size())) {
                return false;
            }
            if (type == kPtNote) {
                m_noteSegments.push_back({offset, fileSize, alignment});
            }
        }
        return true;
    }

    bool ParseSectionHeaders() {
        const uint64_t tableOffset = Load64(m_file, 40);
        const uint16_t entrySize = Load16(m_file, 58);
        uint64_t count = Load16(m_file, 60);
        if (tableOffset == 0) {
            return true;  // no section header table, as after stripping it off
        }
        if (entrySize < kSectionHeaderSize ||
            !TableFitsIn(tableOffset, 1, entrySize, m_file.size())) {
            return false;
        }
        if (count == 0) {
            // More sections than the header can count: the first entry holds the number.
            count = Load64(m_file, tableOffset + 32);
        }
        if (!TableFitsIn(tableOffset, count, entrySize, m_file.size())) {
            return false;
        }
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t entry = tableOffset + i * entrySize;
            const uint32_t type = Load32(m_file, entry + 4);
            const uint64_t offset = Load64(m_file, entry + 24);
            const uint64_t size = Load64(m_file, entry + 32);
            const uint64_t alignment = Load64(m_file, entry + 48);
            if (type == kShtNobits) {
                continue;  // occupies no bytes in the file
            }
            if (!FitsIn(offset, size, m_file.size())) {
                return false;
            }
            if (type == kShtNote) {
                m_noteSections.push_back({offset, size, alignment});
            }
        }
        return true;
    }

    std::span<const uint8_t> m_file;
    std::vector<NoteRegion> m_noteSections;
    std::vector<NoteRegion> m_noteSegments;
};

// Reads a whole regular file of at most kMaxVersionFileSize bytes.
std::optional<std::vector<uint8_t>> ReadSmallRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> contents;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
        static_cast<uint64_t>(info.st_size) <= kMaxVersionFileSize) {
        std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
        size_t filled = 0;
        bool failed = false;
        while (filled < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0) {
                break;  // the file shrank meanwhile: judge what is there
            }
            filled += static_cast<size_t>(n);
        }
        if (!failed) {
            bytes.resize(filled);
            contents = std::move(bytes);
        }
    }
    ::close(fd);
    return contents;
}

}  // namespace

std::optional<std::vector<uint8_t>> ReadVersionNote(const std::string& path) {
    const auto contents = ReadSmallRegularFile(path);
    if (!contents) {
        return std::nullopt;
    }
    return ReadVersionNoteFromImage(*contents);
}

std::optional<std::vector<uint8_t>> ReadVersionNoteFromImage(std::span<const uint8_t> file) {
    ElfImage image(file);
    if (!image.Parse()) {
        return std::nullopt;
    }
    return image.FindVersionNote();
}

std::optional<FileVersion> ParseFixedFileInfo(std::span<const uint8_t> block) {
    if (block.size() != kFixedFileInfoSize || Load32(block, 0) != kFixedFileInfoSignature) {
        return std::nullopt;
    }
    const uint32_t mostSignificant = Load32(block, 8);
    const uint32_t leastSignificant = Load32(block, 12);
    return FileVersion{static_cast<uint16_t>(mostSignificant >> 16),
                       static_cast<uint16_t>(mostSignificant & 0xFFFFu),
                       static_cast<uint16_t>(leastSignificant >> 16),
                       static_cast<uint16_t>(leastSignificant & 0xFFFFu)};
}

std::string FormatFileVersion(const FileVersion& version) {
    return std::to_string(version.major) + '.' + std::to_string(version.minor) + '.' +
           std::to_string(version.third) + '.' + std::to_string(version.fourth);
}

}  // namespace nb800
