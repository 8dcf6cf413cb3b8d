/*
 * Parses the maps text in place, without allocating. MapsReader cuts it into lines, ParseLine runs
 * a LineCursor over each line, and FindMappingNear searches the mappings that result. The `path`
 * of a mapping points into the text, so the text must outlive it.
 */
#include "app/crash/MapsReader.h"

namespace nb800::crash {
namespace {

class LineCursor {
public:
    LineCursor(const char* begin, const char* end) : m_at(begin), m_end(end) {}

    // Stops at the first character that is not a lowercase hex digit and leaves it for the next
    // call. No digit at all is a failure.
    bool Hex(uint64_t& value) {
        const char* first = m_at;
        value = 0;
        while (m_at < m_end) {
            const char c = *m_at;
            unsigned digit = 0;
            if (c >= '0' && c <= '9') {
                digit = static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                digit = static_cast<unsigned>(c - 'a' + 10);
            } else {
                break;
            }
            // With any of the top four bits set, the shift below would lose them.
            if (value >> 60 != 0) {
                return false;
            }
            value = value << 4 | digit;
            ++m_at;
        }
        return m_at != first;
    }

    bool Decimal(uint64_t& value) {
        const char* first = m_at;
        value = 0;
        while (m_at < m_end && *m_at >= '0' && *m_at <= '9') {
            const auto digit = static_cast<uint64_t>(*m_at - '0');
            // Tests before multiplying: 1844674407370955161 may still take the digit 5, giving
            // UINT64_MAX, but not 6.
            if (value > (UINT64_MAX - digit) / 10) {
                return false;
            }
            value = value * 10 + digit;
            ++m_at;
        }
        return m_at != first;
    }

    bool Char(char expected) {
        if (m_at < m_end && *m_at == expected) {
            ++m_at;
            return true;
        }
        return false;
    }

    bool Take(char& c) {
        if (m_at >= m_end) {
            return false;
        }
        c = *m_at++;
        return true;
    }

    void SkipSpaces() {
        while (m_at < m_end && *m_at == ' ') {
            ++m_at;
        }
    }

    const char* At() const { return m_at; }
    const char* End() const { return m_end; }

private:
    const char* m_at;
    const char* m_end;
};

bool ParseLine(const char* begin, const char* end, Mapping& mapping) {
    LineCursor cursor(begin, end);
    uint64_t major = 0;
    uint64_t minor = 0;
    char perms[4];
    if (!cursor.Hex(mapping.start) || !cursor.Char('-') || !cursor.Hex(mapping.end) ||
        !cursor.Char(' ')) {
        return false;
    }
    // The fourth character is consumed but not kept.
    for (char& p : perms) {
        if (!cursor.Take(p)) {
            return false;
        }
    }
    if (!cursor.Char(' ') || !cursor.Hex(mapping.offset) || !cursor.Char(' ') ||
        !cursor.Hex(major) || !cursor.Char(':') || !cursor.Hex(minor) || !cursor.Char(' ') ||
        !cursor.Decimal(mapping.inode)) {
        return false;
    }
    // Rejecting empty and reversed ranges lets callers compute `end - start` without wrapping.
    if (mapping.end <= mapping.start) {
        return false;
    }
    mapping.readable = perms[0] == 'r';
    mapping.writable = perms[1] == 'w';
    mapping.executable = perms[2] == 'x';
    // Only the padding before the path is skipped; spaces inside it remain. Without a path, the
    // pointer stands at the line's end with length 0.
    cursor.SkipSpaces();
    mapping.path = cursor.At();
    mapping.pathLength = static_cast<size_t>(cursor.End() - cursor.At());
    return true;
}

}  // namespace

bool MapsReader::Next(Mapping& mapping) {
    while (m_next < m_end) {
        const char* lineEnd = m_next;
        while (lineEnd < m_end && *lineEnd != '\n') {
            ++lineEnd;
        }
        const char* lineBegin = m_next;
        // A last line without a newline is still parsed.
        m_next = lineEnd < m_end ? lineEnd + 1 : m_end;
        // Clears what a rejected line may have left half filled.
        mapping = Mapping{};
        if (ParseLine(lineBegin, lineEnd, mapping)) {
            return true;
        }
    }
    return false;
}

bool FindMappingNear(const char* text, size_t length, uint64_t address, uint64_t slack,
                     Mapping& found) {
    MapsReader reader(text, length);
    Mapping mapping;
    bool haveAbove = false;
    while (reader.Next(mapping)) {
        if (address >= mapping.start && address < mapping.end) {
            found = mapping;
            return true;
        }
        // Keeps the lowest candidate but goes on, since a later line may hold the address itself.
        // For address 0x7000 and slack 0x1000, a start of 0x8000 qualifies and 0x9000 does not.
        // Slack 0 accepts only a mapping that holds the address.
        if (mapping.start > address && mapping.start - address <= slack &&
            (!haveAbove || mapping.start < found.start)) {
            found = mapping;
            haveAbove = true;
        }
    }
    return haveAbove;
}

}  // namespace nb800::crash
