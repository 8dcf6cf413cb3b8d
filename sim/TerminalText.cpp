/*
 * Decodes text one UTF-8 sequence at a time, and both public functions rest on that decoder.
 * IsValidUtf8 stops at the first bad byte, whereas TerminalSafe writes bad bytes and control
 * characters as visible escapes and carries on.
 */
#include "sim/TerminalText.h"

#include <cstdint>
#include <cstdio>

namespace nb800sim {

namespace {

// The length of the valid UTF-8 sequence at `pos` (no overlong forms, no surrogates, nothing
// above U+10FFFF) and the code point it encodes; 0 when the bytes there are not one.
std::size_t SequenceAt(std::string_view text, std::size_t pos, uint32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[pos + i]); };
    const uint8_t lead = byte(0);
    std::size_t length = 0;
    uint32_t lowest = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // 0xC0 and 0xC1 could only begin overlong forms, and leads above 0xF4 would pass U+10FFFF, so
    // neither has a branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        lowest = 0x80;
        codePoint = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
        codePoint = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
        codePoint = lead & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (text.size() - pos < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        codePoint = (codePoint << 6) | (byte(i) & 0x3Fu);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    // The lower bound catches overlong forms the lead byte lets through: E0 80 AF decodes to 0x2F,
    // below 0x800.
    if (codePoint < lowest || codePoint > 0x10FFFF || surrogate) {
        return 0;
    }
    return length;
}

bool IsControl(uint32_t codePoint) {
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        // Four characters and the terminating NUL.
        char escape[5];
        // Without the step through uint8_t a negative char would be sign-extended and print as
        // more than two digits.
        std::snprintf(escape, sizeof escape, "\\x%02x",
                      static_cast<unsigned>(static_cast<uint8_t>(c)));
        out += escape;
    }
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
    uint32_t codePoint = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = SequenceAt(text, pos, codePoint);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string TerminalSafe(std::string_view text, Newlines newlines) {
    std::string out;
    out.reserve(text.size());
    uint32_t codePoint = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = SequenceAt(text, pos, codePoint);
        if (length == 0) {
            // Only one byte is skipped, so a valid character right after a bad byte is still
            // recognised.
            AppendEscaped(out, text.substr(pos, 1));
            ++pos;
            continue;
        }
        const std::string_view sequence = text.substr(pos, length);
        // The test is on the code point, but the escape shows the bytes: U+009B becomes \xc2\x9b.
        if (IsControl(codePoint) && !(codePoint == '\n' && newlines == Newlines::Keep)) {
            AppendEscaped(out, sequence);
        } else {
            out += sequence;
        }
        pos += length;
    }
    return out;
}

}  // namespace nb800sim
