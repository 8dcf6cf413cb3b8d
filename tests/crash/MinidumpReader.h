// Reads a minidump file for the tests: the header, the stream directory and the records of
// each stream, every read checked against the file's size.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/crash/MinidumpFormat.h"

namespace nb800::crash::test {

struct DumpModule {
    ModuleRecord record;
    std::string name;
    std::optional<uint32_t> cvSignature;
    std::vector<uint8_t> buildId;  // the code-view record after its signature
};

class MinidumpReader {
public:
    // Empty optional when the file cannot be read or has no valid header and directory.
    static std::optional<MinidumpReader> Load(const std::string& path);

    const MinidumpHeader& Header() const { return m_header; }
    const std::vector<DirectoryEntry>& Directory() const { return m_directory; }
    size_t CountStreams(StreamType type) const;
    // The bytes of the stream, or nullopt when absent or outside the file.
    std::optional<std::span<const uint8_t>> Stream(StreamType type) const;
    std::optional<std::span<const uint8_t>> Bytes(LocationDescriptor location) const;
    std::optional<std::span<const uint8_t>> Bytes(uint32_t rva, uint64_t size) const;

    template <typename T>
    std::optional<T> Read(uint32_t rva) const {
        const auto bytes = Bytes(rva, sizeof(T));
        if (!bytes) {
            return std::nullopt;
        }
        T value;
        std::memcpy(&value, bytes->data(), sizeof(T));
        return value;
    }

    // A dump string (UTF-16) as UTF-8; nullopt when it runs past the file.
    std::optional<std::string> String(uint32_t rva) const;

    std::optional<std::vector<ThreadRecord>> Threads() const;
    std::optional<std::vector<MemoryInfo>> MemoryInfos() const;
    std::optional<ExceptionStream> Exception() const;
    std::optional<SystemInfoStream> SystemInfo() const;
    std::optional<MiscInfoStream> MiscInfo() const;
    std::optional<std::vector<MemoryDescriptor>> MemoryRanges() const;
    std::optional<std::vector<DumpModule>> Modules() const;
    std::optional<Amd64Context> Context(LocationDescriptor location) const;
    std::string Text(StreamType type) const;

private:
    std::vector<uint8_t> m_bytes;
    MinidumpHeader m_header{};
    std::vector<DirectoryEntry> m_directory;
};

}  // namespace nb800::crash::test
