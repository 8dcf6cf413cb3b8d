/*
 * Finds the lowest of up to three stack addresses in a line of stat text. The reader fills a local
 * buffer and passes it to the parser, which skips the command name, walks the space-separated
 * fields by number and keeps the smallest usable value. No state is kept between calls, and zero
 * means unknown.
 */
#include "app/crash/ArgumentArea.h"

#include "app/crash/ProcText.h"

namespace nb800::crash {
namespace {

// Fields of /proc/<pid>/stat, counted from 1; the second, the command name in parentheses, may
// hold spaces and parentheses itself, so counting starts after its last ')'.
constexpr int kStartStackField = 28;
constexpr int kArgStartField = 48;
constexpr int kEnvStartField = 50;
constexpr int kFirstFieldAfterName = 3;

bool ParseDecimal(const char* begin, const char* end, uint64_t& value) {
    if (begin == end) {
        return false;
    }
    value = 0;
    for (const char* at = begin; at < end; ++at) {
        if (*at < '0' || *at > '9') {
            return false;
        }
        const auto digit = static_cast<uint64_t>(*at - '0');
        // Tested before multiplying, so the sum cannot wrap: after 1844674407370955161 a digit of
        // 5 still fits, while 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) {
            return false;
        }
        value = value * 10 + digit;
    }
    return true;
}

bool IsWanted(int field) {
    return field == kStartStackField || field == kArgStartField || field == kEnvStartField;
}

}  // namespace

uint64_t ArgumentAreaStartFromStat(const char* text, size_t length) {
    const char* end = text + length;
    const char* nameEnd = nullptr;
    for (const char* at = text; at < end; ++at) {
        if (*at == ')') {
            nameEnd = at;
        }
    }
    if (nameEnd == nullptr) {
        return 0;
    }
    uint64_t lowest = 0;
    // In "7 (a) b) S 1" the last parenthesis makes S field 3 and 1 field 4.
    int field = kFirstFieldAfterName;
    const char* at = nameEnd + 1;
    while (at < end && field <= kEnvStartField) {
        while (at < end && *at == ' ') {
            ++at;
        }
        const char* fieldEnd = at;
        while (fieldEnd < end && *fieldEnd != ' ' && *fieldEnd != '\n') {
            ++fieldEnd;
        }
        uint64_t value = 0;
        // A zero or malformed field is skipped, so it cannot pass for the lowest address; zero in
        // lowest means none found yet.
        if (IsWanted(field) && ParseDecimal(at, fieldEnd, value) && value != 0 &&
            (lowest == 0 || value < lowest)) {
            lowest = value;
        }
        if (fieldEnd < end && *fieldEnd == '\n') {
            break;
        }
        at = fieldEnd;
        ++field;
    }
    return lowest;
}

uint64_t ReadArgumentAreaStart() {
    char text[1024];
    const size_t length = ReadProcText("/proc/self/stat", text, sizeof(text));
    return ArgumentAreaStartFromStat(text, length);
}

}  // namespace nb800::crash
