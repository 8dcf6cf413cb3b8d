// The number entry dialog's check and conversions of the typed text, free of any widget so
// that every case can be tried in a table.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace number_entry {

// Texts of this many characters or more are refused as too long.
inline constexpr int kMaxTextLength = 20;

enum class TextCheck { Valid, TooLong, InvalidCharacter };

// Only the digits 0 to 9 and the decimal point are accepted, and fewer than 20 characters.
TextCheck CheckText(const QString& text);

// Whole-number mode: the leading digits up to the first point (none gives 0). A number that
// does not fit the 16-bit field (above 65535) gives nothing, so that the entry changes nothing
// rather than sending its low bits (70000 would be 4464, 65536 would be 0).
std::optional<uint16_t> ConvertWholeNumber(const QString& text);

// Decimal mode: the leading digits with at most one point (a second point ends the number,
// none gives 0), rounded to single precision, plus 0.05, rounded to single precision again:
// 12.7 gives 12.75, 4.95 gives exactly 5.0.
float ConvertDecimalNumber(const QString& text);

}  // namespace number_entry
