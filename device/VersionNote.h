// Reads the version note ("NB800", type 1) of a device library file. No Qt: the panel and the
// nb800-version command both use it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace nb800 {

inline constexpr uint64_t kMaxVersionFileSize = uint64_t{64} * 1024 * 1024;

enum class VersionFileStatus { Read, CannotOpen, TooLarge, ReadFailed };

struct VersionFile {
    VersionFileStatus status = VersionFileStatus::CannotOpen;
    std::vector<uint8_t> bytes;  // the whole file, when status is Read
};

// Reads a whole regular file of at most kMaxVersionFileSize bytes through one descriptor.
// Opening never waits, so a FIFO without a writer or a device returns at once. Anything but a
// regular file (a FIFO, a device, a folder, a socket), also behind a symbolic link, is refused
// as CannotOpen before a byte is read, like a file that is absent or may not be read.
VersionFile ReadVersionFile(const std::string& path);

// The byte order of an ELF file, in which its headers, its notes and the version block in its
// note are stored.
enum class ByteOrder { LittleEndian, BigEndian };

// A version note's descriptor as stored, and the byte order of the file it came from.
struct VersionNoteDescriptor {
    std::vector<uint8_t> bytes;
    ByteOrder byteOrder = ByteOrder::LittleEndian;
    bool operator==(const VersionNoteDescriptor&) const = default;
};

// The descriptor of the first "NB800" note of type 1 in an ELF file of either class (32 or
// 64 bits) and either byte order, found through the section headers or, failing that, the
// program headers. Any length is returned as found; nullopt when the file cannot be read, is
// not an ELF file, has no such note, or is truncated or inconsistent. Never reads outside the
// file's bytes.
//
// A file counts as truncated or inconsistent when its program header table, section header
// table, any segment's or section's bytes in the file, or a note in a note region reach past
// the end of the file. The sections are searched first (SHT_NOTE); when they hold no such note,
// or the file has none, the PT_NOTE segments are.
//
// ReadVersionNote reads only what ReadVersionFile reads whole; anything else has no version
// information.
std::optional<VersionNoteDescriptor> ReadVersionNote(const std::string& path);
std::optional<VersionNoteDescriptor> ReadVersionNoteFromImage(std::span<const uint8_t> file);

struct FileVersion {
    uint16_t major = 0;
    uint16_t minor = 0;
    uint16_t third = 0;
    uint16_t fourth = 0;
};

// The file version of a 52-byte fixed file information block whose 32-bit words are stored in
// `order`; nullopt for any other length, and also when the first word is not the block's
// signature 0xFEEF04BD: such bytes are no version block, so a caller reports them like a block
// of the wrong size (an unusable root block), never as a version read from them.
std::optional<FileVersion> ParseFixedFileInfo(std::span<const uint8_t> block, ByteOrder order);

// "major.minor.third.fourth", e.g. "1.4.2.0".
std::string FormatFileVersion(const FileVersion& version);

}  // namespace nb800
