/*
 * Loads a whole minidump into memory, checks its signature and copies its stream directory; the
 * other methods then decode from those bytes. A typed getter finds its stream by type, compares
 * the stream's size with what its contents claim and copies the records out. A missing or
 * inconsistent stream gives nullopt, so a test can tell it from an empty list. Stream and Bytes
 * return views into the reader's own buffer, which must outlive them, while the records and
 * strings are copies.
 */
#include "MinidumpReader.h"

#include <fstream>
#include <iterator>

namespace nb800::crash::test {
namespace {

// Writes one code point as one to four bytes, six bits to each byte after the first. For 0xe9 the
// upper bits give 0xc0 | 3 = 0xc3 and the lower six 0x80 | 0x29 = 0xa9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

}  // namespace

std::optional<MinidumpReader> MinidumpReader::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    MinidumpReader reader;
    reader.m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto header = reader.Read<MinidumpHeader>(0);
    if (!header || header->signature != kMinidumpSignature) {
        return std::nullopt;
    }
    reader.m_header = *header;
    // One unreadable entry fails the load, so a loaded reader holds as many entries as the header
    // announces.
    for (uint32_t i = 0; i < header->numberOfStreams; ++i) {
        const auto entry = reader.Read<DirectoryEntry>(
            static_cast<uint32_t>(header->streamDirectoryRva + i * sizeof(DirectoryEntry)));
        if (!entry) {
            return std::nullopt;
        }
        reader.m_directory.push_back(*entry);
    }
    return reader;
}

// Stream returns the first match, so a type that occurs twice shows up here and not there.
size_t MinidumpReader::CountStreams(StreamType type) const {
    size_t count = 0;
    for (const DirectoryEntry& entry : m_directory) {
        count += entry.streamType == static_cast<uint32_t>(type) ? 1 : 0;
    }
    return count;
}

std::optional<std::span<const uint8_t>> MinidumpReader::Stream(StreamType type) const {
    for (const DirectoryEntry& entry : m_directory) {
        if (entry.streamType == static_cast<uint32_t>(type)) {
            return Bytes(entry.location);
        }
    }
    return std::nullopt;
}

std::optional<std::span<const uint8_t>> MinidumpReader::Bytes(LocationDescriptor location) const {
    return Bytes(location.rva, location.dataSize);
}

std::optional<std::span<const uint8_t>> MinidumpReader::Bytes(uint32_t rva, uint64_t size) const {
    // The offset is checked first, so the subtraction cannot wrap, and the size is compared with
    // what remains instead of being added to the offset. In a file of 100 bytes, offset 90 with
    // size 20 fails because 20 > 10; size 0 at offset 100 gives an empty view.
    if (rva > m_bytes.size() || size > m_bytes.size() - rva) {
        return std::nullopt;
    }
    return std::span<const uint8_t>(m_bytes.data() + rva, static_cast<size_t>(size));
}

std::optional<std::string> MinidumpReader::String(uint32_t rva) const {
    // The length counts bytes, so an odd one cannot be a row of UTF-16 units.
    const auto length = Read<uint32_t>(rva);
    if (!length || *length % 2 != 0) {
        return std::nullopt;
    }
    // The two extra bytes are the terminator's, which must lie within the file too. The sum is
    // made in 64 bits, as a length near the 32-bit limit would otherwise wrap to a small one.
    const auto units = Bytes(rva + 4, uint64_t{*length} + 2);
    if (!units) {
        return std::nullopt;
    }
    std::string text;
    for (size_t i = 0; i < *length / 2; ++i) {
        char32_t unit = static_cast<char32_t>((*units)[2 * i] | (*units)[2 * i + 1] << 8);
        // A high surrogate is joined with the unit after it: 0xd83d and 0xdca1 give 0x10000 +
        // (0x3d << 10) + 0xa1 = 0x1f4a1. The extra increment keeps the second half from being
        // decoded again. The bound leaves a high surrogate in last place unpaired.
        if (unit >= 0xd800 && unit < 0xdc00 && i + 1 < *length / 2) {
            ++i;
            const char32_t low = static_cast<char32_t>((*units)[2 * i] | (*units)[2 * i + 1] << 8);
            unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
        }
        AppendUtf8(text, unit);
    }
    return text;
}

std::optional<std::vector<ThreadRecord>> MinidumpReader::Threads() const {
    const auto stream = Stream(StreamType::ThreadList);
    if (!stream || stream->size() < sizeof(uint32_t)) {
        return std::nullopt;
    }
    uint32_t count = 0;
    std::memcpy(&count, stream->data(), sizeof(count));
    // The count must account for the stream to the byte. Widened to 64 bits, the product cannot
    // wrap, so a huge count is refused before the vector is allocated.
    if (stream->size() != sizeof(count) + uint64_t{count} * sizeof(ThreadRecord)) {
        return std::nullopt;
    }
    std::vector<ThreadRecord> threads(count);
    // Copied with memcpy, since a stream may start at any offset in the buffer, aligned for the
    // record or not.
    std::memcpy(threads.data(), stream->data() + sizeof(count), count * sizeof(ThreadRecord));
    return threads;
}

std::optional<std::vector<MemoryInfo>> MinidumpReader::MemoryInfos() const {
    const auto stream = Stream(StreamType::MemoryInfoList);
    if (!stream || stream->size() < sizeof(MemoryInfoListHeader)) {
        return std::nullopt;
    }
    MemoryInfoListHeader header;
    std::memcpy(&header, stream->data(), sizeof(header));
    // This list states the sizes of its own header and entries. Both must equal the structures
    // used here, or the copy below would split the entries at the wrong places.
    if (header.sizeOfHeader != sizeof(header) || header.sizeOfEntry != sizeof(MemoryInfo) ||
        stream->size() != sizeof(header) + header.numberOfEntries * sizeof(MemoryInfo)) {
        return std::nullopt;
    }
    std::vector<MemoryInfo> infos(header.numberOfEntries);
    std::memcpy(infos.data(), stream->data() + sizeof(header), infos.size() * sizeof(MemoryInfo));
    return infos;
}

std::optional<ExceptionStream> MinidumpReader::Exception() const {
    const auto stream = Stream(StreamType::Exception);
    // The stream holds a single record of fixed size, so both a shorter and a longer one are
    // refused.
    if (!stream || stream->size() != sizeof(ExceptionStream)) {
        return std::nullopt;
    }
    ExceptionStream exception;
    std::memcpy(&exception, stream->data(), sizeof(exception));
    return exception;
}

std::optional<SystemInfoStream> MinidumpReader::SystemInfo() const {
    const auto stream = Stream(StreamType::SystemInfo);
    if (!stream || stream->size() != sizeof(SystemInfoStream)) {
        return std::nullopt;
    }
    SystemInfoStream info;
    std::memcpy(&info, stream->data(), sizeof(info));
    return info;
}

std::optional<MiscInfoStream> MinidumpReader::MiscInfo() const {
    const auto stream = Stream(StreamType::MiscInfo);
    if (!stream || stream->size() != sizeof(MiscInfoStream)) {
        return std::nullopt;
    }
    MiscInfoStream info;
    std::memcpy(&info, stream->data(), sizeof(info));
    return info;
}

std::optional<std::vector<MemoryDescriptor>> MinidumpReader::MemoryRanges() const {
    const auto stream = Stream(StreamType::MemoryList);
    if (!stream || stream->size() < sizeof(uint32_t)) {
        return std::nullopt;
    }
    uint32_t count = 0;
    std::memcpy(&count, stream->data(), sizeof(count));
    // As for the threads, the count has to match the stream's size exactly before anything is
    // allocated from it.
    if (stream->size() != sizeof(count) + uint64_t{count} * sizeof(MemoryDescriptor)) {
        return std::nullopt;
    }
    std::vector<MemoryDescriptor> ranges(count);
    std::memcpy(ranges.data(), stream->data() + sizeof(count), count * sizeof(MemoryDescriptor));
    return ranges;
}

std::optional<std::vector<DumpModule>> MinidumpReader::Modules() const {
    const auto stream = Stream(StreamType::ModuleList);
    if (!stream || stream->size() < sizeof(uint32_t)) {
        return std::nullopt;
    }
    uint32_t count = 0;
    std::memcpy(&count, stream->data(), sizeof(count));
    if (stream->size() != sizeof(count) + uint64_t{count} * sizeof(ModuleRecord)) {
        return std::nullopt;
    }
    std::vector<DumpModule> modules;
    for (uint32_t i = 0; i < count; ++i) {
        DumpModule module;
        std::memcpy(&module.record, stream->data() + sizeof(count) + i * sizeof(ModuleRecord),
                    sizeof(ModuleRecord));
        // The name lies outside the module list, at an offset of its own. One that cannot be read
        // fails the whole list, so a module is not silently dropped.
        const auto name = String(module.record.moduleNameRva);
        if (!name) {
            return std::nullopt;
        }
        module.name = *name;
        // A size of 0 means the module has no such record, and cvSignature and buildId are left
        // unset. Otherwise the first four bytes are the signature and the rest is the build id: 24
        // bytes hold an id of 20.
        if (module.record.cvRecord.dataSize > 0) {
            const auto cv = Bytes(module.record.cvRecord);
            if (!cv || cv->size() < sizeof(uint32_t)) {
                return std::nullopt;
            }
            uint32_t signature = 0;
            std::memcpy(&signature, cv->data(), sizeof(signature));
            module.cvSignature = signature;
            module.buildId.assign(cv->begin() + sizeof(signature), cv->end());
        }
        modules.push_back(std::move(module));
    }
    return modules;
}

std::optional<Amd64Context> MinidumpReader::Context(LocationDescriptor location) const {
    // The size recorded in the dump must match the structure, since the read below goes by the
    // offset alone.
    if (location.dataSize != sizeof(Amd64Context)) {
        return std::nullopt;
    }
    return Read<Amd64Context>(location.rva);
}

// A missing stream and an empty one both give an empty string; CountStreams tells them apart.
std::string MinidumpReader::Text(StreamType type) const {
    const auto stream = Stream(type);
    return stream ? std::string(stream->begin(), stream->end()) : std::string();
}

}  // namespace nb800::crash::test
