/*
 * Converts UTF-8 to UTF-16 in the caller's buffer, with the length in front and the zero behind,
 * so that a single Append writes the whole string.
 */
#include "app/crash/MinidumpString.h"

#include <cstring>

namespace nb800::crash {
namespace {

constexpr char32_t kReplacement = 0xfffd;

// Decodes one UTF-8 sequence at `text[at]`, advancing `at`; malformed input yields U+FFFD and
// consumes one byte.
char32_t DecodeOne(const unsigned char* text, size_t length, size_t& at) {
    const unsigned char lead = text[at++];
    if (lead < 0x80) {
        return lead;
    }
    size_t extra = 0;
    char32_t code = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
    // to 0, below 0x80, and is replaced.
    char32_t lowest = 0;
    if ((lead & 0xe0) == 0xc0) {
        extra = 1;
        code = lead & 0x1f;
        lowest = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2;
        code = lead & 0x0f;
        lowest = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        extra = 3;
        code = lead & 0x07;
        lowest = 0x10000;
    } else {
        return kReplacement;
    }
    if (length - at < extra) {
        return kReplacement;
    }
    // `at` moves past these bytes only once the sequence is accepted, so E2 41 42 yields U+FFFD,
    // then "A" and "B".
    for (size_t i = 0; i < extra; ++i) {
        if ((text[at + i] & 0xc0) != 0x80) {
            return kReplacement;
        }
        code = code << 6 | (text[at + i] & 0x3f);
    }
    if (code < lowest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return kReplacement;
    }
    at += extra;
    return code;
}

}  // namespace

uint32_t AppendString(DumpFile& file, const char* text, size_t length, uint16_t* units,
                      size_t capacity) {
    constexpr size_t kLengthUnits = 2;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // `capacity` must be at least 3, or this wraps.
    const size_t limit = capacity - kLengthUnits - 1;
    size_t count = 0;
    size_t at = 0;
    while (at < length) {
        const char32_t code = DecodeOne(bytes, length, at);
        if (code >= 0x10000) {
            // Stops before a pair that does not fit whole, so no lone surrogate is written.
            if (count + 2 > limit) {
                break;
            }
            // U+1F600 gives offset 0xf600 and the units 0xd83d and 0xde00.
            const char32_t offset = code - 0x10000;
            units[kLengthUnits + count++] = static_cast<uint16_t>(0xd800 + (offset >> 10));
            units[kLengthUnits + count++] = static_cast<uint16_t>(0xdc00 + (offset & 0x3ff));
        } else {
            if (count + 1 > limit) {
                break;
            }
            units[kLengthUnits + count++] = static_cast<uint16_t>(code);
        }
    }
    units[kLengthUnits + count] = 0;
    // The stored length leaves out the terminator: "ab" stores 4 and appends 10 bytes.
    const auto byteLength = static_cast<uint32_t>(count * sizeof(uint16_t));
    std::memcpy(units, &byteLength, sizeof(byteLength));
    return file.Append(units, (kLengthUnits + count + 1) * sizeof(uint16_t));
}

}  // namespace nb800::crash
