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

// Where the reader finds its fields in the file header and in one program or section header,
// for either class of ELF file. Offsets and sizes in these headers are `addressSize` bytes wide.
struct ElfLayout {
    size_t headerSize;
    size_t addressSize;
    size_t phoff, shoff, phentsize, phnum, shentsize, shnum;
    size_t programHeaderSize, phType, phOffset, phFilesz, phAlign;
    size_t sectionHeaderSize, shType, shOffset, shSize, shAlign;
};

constexpr ElfLayout kElf32Layout{.headerSize = 52,
                                 .addressSize = 4,
                                 .phoff = 28,
                                 .shoff = 32,
                                 .phentsize = 42,
                                 .phnum = 44,
                                 .shentsize = 46,
                                 .shnum = 48,
                                 .programHeaderSize = 32,
                                 .phType = 0,
                                 .phOffset = 4,
                                 .phFilesz = 16,
                                 .phAlign = 28,
                                 .sectionHeaderSize = 40,
                                 .shType = 4,
                                 .shOffset = 16,
                                 .shSize = 20,
                                 .shAlign = 32};

constexpr ElfLayout kElf64Layout{.headerSize = 64,
                                 .addressSize = 8,
                                 .phoff = 32,
                                 .shoff = 40,
                                 .phentsize = 54,
                                 .phnum = 56,
                                 .shentsize = 58,
                                 .shnum = 60,
                                 .programHeaderSize = 56,
                                 .phType = 0,
                                 .phOffset = 8,
                                 .phFilesz = 32,
                                 .phAlign = 48,
                                 .sectionHeaderSize = 64,
                                 .shType = 4,
                                 .shOffset = 24,
                                 .shSize = 32,
                                 .shAlign = 48};

constexpr size_t kIdentSize = 16;
constexpr size_t kIdentClass = 4;
constexpr size_t kIdentData = 5;
constexpr uint8_t kElfClass32 = 1;
constexpr uint8_t kElfClass64 = 2;
constexpr uint8_t kElfDataLittleEndian = 1;
constexpr uint8_t kElfDataBigEndian = 2;
constexpr size_t kNoteHeaderSize = 12;
constexpr uint32_t kPtNote = 4;
constexpr uint32_t kShtNote = 7;
constexpr uint32_t kShtNobits = 8;
constexpr std::array<uint8_t, 6> kOwnerName = {'N', 'B', '8', '0', '0', 0};

// An unsigned field of `width` bytes at `offset`, which the caller has checked lies in `bytes`.
uint64_t Load(std::span<const uint8_t> bytes, size_t offset, size_t width, ByteOrder order) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        const size_t index = order == ByteOrder::BigEndian ? i : width - 1 - i;
        value = (value << 8) | bytes[offset + index];
    }
    return value;
}

uint16_t Load16(std::span<const uint8_t> bytes, size_t offset, ByteOrder order) {
    return static_cast<uint16_t>(Load(bytes, offset, 2, order));
}
uint32_t Load32(std::span<const uint8_t> bytes, size_t offset, ByteOrder order) {
    return static_cast<uint32_t>(Load(bytes, offset, 4, order));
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
NoteSearch WalkNotes(std::span<const uint8_t> region, uint64_t alignment, ByteOrder order,
                     std::vector<uint8_t>& descriptor) {
    uint64_t position = 0;
    while (region.size() - position >= kNoteHeaderSize) {
        const uint32_t nameSize = Load32(region, position, order);
        const uint32_t descSize = Load32(region, position + 4, order);
        const uint32_t type = Load32(region, position + 8, order);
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
        if (m_file.size() < kIdentSize) {
            return false;
        }
        static constexpr std::array<uint8_t, 4> kMagic = {0x7F, 'E', 'L', 'F'};
        if (std::memcmp(m_file.data(), kMagic.data(), kMagic.size()) != 0) {
            return false;
        }
        switch (m_file[kIdentClass]) {
            case kElfClass32:
                m_layout = &kElf32Layout;
                break;
            case kElfClass64:
                m_layout = &kElf64Layout;
                break;
            default:
                return false;
        }
        switch (m_file[kIdentData]) {
            case kElfDataLittleEndian:
                m_order = ByteOrder::LittleEndian;
                break;
            case kElfDataBigEndian:
                m_order = ByteOrder::BigEndian;
                break;
            default:
                return false;
        }
        if (m_file.size() < m_layout->headerSize) {
            return false;
        }
        return ParseProgramHeaders() && ParseSectionHeaders();
    }

    std::optional<VersionNoteDescriptor> FindVersionNote() const {
        VersionNoteDescriptor found;
        found.byteOrder = m_order;
        for (const auto* regions : {&m_noteSections, &m_noteSegments}) {
            for (const NoteRegion& region : *regions) {
                const auto bytes = m_file.subspan(region.offset, region.size);
                switch (WalkNotes(bytes, NoteAlignment(region.alignment), m_order, found.bytes)) {
                    case NoteSearch::Found:
                        return found;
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
    // Fields at offsets the caller has checked lie in the file.
    uint16_t Half(uint64_t offset) const { return Load16(m_file, offset, m_order); }
    uint32_t Word(uint64_t offset) const { return Load32(m_file, offset, m_order); }
    uint64_t Address(uint64_t offset) const {
        return Load(m_file, offset, m_layout->addressSize, m_order);
    }

    bool ParseProgramHeaders() {
        const ElfLayout& layout = *m_layout;
        const uint64_t tableOffset = Address(layout.phoff);
        const uint16_t entrySize = Half(layout.phentsize);
        const uint16_t count = Half(layout.phnum);
        if (count == 0) {
            return true;
        }
        if (entrySize < layout.programHeaderSize ||
            !TableFitsIn(tableOffset, count, entrySize, m_file.size())) {
            return false;
        }
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t entry = tableOffset + i * entrySize;
            const uint32_t type = Word(entry + layout.phType);
            const uint64_t offset = Address(entry + layout.phOffset);
            const uint64_t fileSize = Address(entry + layout.phFilesz);
            const uint64_t alignment = Address(entry + layout.phAlign);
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
        const ElfLayout& layout = *m_layout;
        const uint64_t tableOffset = Address(layout.shoff);
        const uint16_t entrySize = Half(layout.shentsize);
        uint64_t count = Half(layout.shnum);
        if (tableOffset == 0) {
            return true;  // no section header table, as after stripping it off
        }
        if (entrySize < layout.sectionHeaderSize ||
            !TableFitsIn(tableOffset, 1, entrySize, m_file.size())) {
            return false;
        }
        if (count == 0) {
            // More sections than the header can count: the first entry holds the number.
            count = Address(tableOffset + layout.shSize);
        }
        if (!TableFitsIn(tableOffset, count, entrySize, m_file.size())) {
            return false;
        }
        for (uint64_t i = 0; i < count; ++i) {
            const uint64_t entry = tableOffset + i * entrySize;
            const uint32_t type = Word(entry + layout.shType);
            const uint64_t offset = Address(entry + layout.shOffset);
            const uint64_t size = Address(entry + layout.shSize);
            const uint64_t alignment = Address(entry + layout.shAlign);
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
    const ElfLayout* m_layout = nullptr;
    ByteOrder m_order = ByteOrder::LittleEndian;
    std::vector<NoteRegion> m_noteSections;
    std::vector<NoteRegion> m_noteSegments;
};

// Reads `size` bytes, fewer if the file shrank meanwhile; false on a read error.
bool ReadUpTo(int fd, size_t size, std::vector<uint8_t>& bytes) {
    bytes.resize(size);
    size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;  // the file shrank meanwhile: judge what is there
        }
        filled += static_cast<size_t>(n);
    }
    bytes.resize(filled);
    return true;
}

}  // namespace

VersionFile ReadVersionFile(const std::string& path) {
    VersionFile file;
    // O_NONBLOCK: opening a FIFO or a device must not wait for a writer or a line. It changes
    // nothing for reading a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return file;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
        file.status = VersionFileStatus::CannotOpen;
    } else if (static_cast<uint64_t>(info.st_size) > kMaxVersionFileSize) {
        file.status = VersionFileStatus::TooLarge;
    } else if (!ReadUpTo(fd, static_cast<size_t>(info.st_size), file.bytes)) {
        file.status = VersionFileStatus::ReadFailed;
        file.bytes.clear();
    } else {
        file.status = VersionFileStatus::Read;
    }
    ::close(fd);
    return file;
}

std::optional<VersionNoteDescriptor> ReadVersionNote(const std::string& path) {
    const VersionFile file = ReadVersionFile(path);
    if (file.status != VersionFileStatus::Read) {
        return std::nullopt;
    }
    return ReadVersionNoteFromImage(file.bytes);
}

std::optional<VersionNoteDescriptor> ReadVersionNoteFromImage(std::span<const uint8_t> file) {
    ElfImage image(file);
    if (!image.Parse()) {
        return std::nullopt;
    }
    return image.FindVersionNote();
}

std::optional<FileVersion> ParseFixedFileInfo(std::span<const uint8_t> block, ByteOrder order) {
    if (block.size() != kFixedFileInfoSize || Load32(block, 0, order) != kFixedFileInfoSignature) {
        return std::nullopt;
    }
    const uint32_t mostSignificant = Load32(block, 8, order);
    const uint32_t leastSignificant = Load32(block, 12, order);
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
