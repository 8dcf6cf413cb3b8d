// The number entry's typed text, as the dialog checks and converts it: whole numbers for the
// trigger and grouping values, decimal numbers for intensities.
//
// Holds: the check accepts exactly the texts of fewer than 20 digits and points; an accepted
// text converts to a finite, non-negative decimal number; a whole number whose leading digits
// fit in 16 bits comes back unchanged, and any larger one as nothing; and an intensity taken from
// an accepted entry is never above 1000 (100.0 %), whatever the dialog returned.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

#include "fuzz/FuzzCheck.h"
#include "screens/IntensitySteps.h"
#include "screens/NumberConversion.h"

namespace {

bool OnlyDigitsAndPoints(const QString& text) {
    for (const QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || c == u'.')) {
            return false;
        }
    }
    return true;
}

// The number the leading digits spell, while it stays within 16 bits.
std::optional<uint32_t> SmallLeadingNumber(const QString& text) {
    uint32_t number = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            break;
        }
        number = number * 10 + static_cast<uint32_t>(c.unicode() - u'0');
        if (number > 0xFFFF) {
            return std::nullopt;
        }
    }
    return number;
}

void CheckText(const QString& text, uint16_t current) {
    const number_entry::TextCheck check = number_entry::CheckText(text);
    const bool acceptable = text.size() < number_entry::kMaxTextLength && OnlyDigitsAndPoints(text);
    NB800_FUZZ_CHECK((check == number_entry::TextCheck::Valid) == acceptable);

    const std::optional<uint16_t> whole = number_entry::ConvertWholeNumber(text);
    const std::optional<uint32_t> small = SmallLeadingNumber(text);
    NB800_FUZZ_CHECK(whole.has_value() == small.has_value());
    NB800_FUZZ_CHECK(!small || *whole == *small);
    if (!acceptable) {
        return;  // the dialog refuses the text before converting it
    }
    const float decimal = number_entry::ConvertDecimalNumber(text);
    NB800_FUZZ_CHECK(std::isfinite(decimal) && decimal > 0.0f);
    for (const bool entered : {true, false}) {
        const std::optional<uint16_t> intensity = IntensityAfterEntry(decimal, entered, current);
        NB800_FUZZ_CHECK(!intensity || !entered || *intensity <= kHighestIntensity);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // The first two bytes: the intensity shown before the entry; the rest: the typed text, read
    // as UTF-8 and, byte for byte, as Latin-1.
    uint16_t current = 0;
    if (size >= 2) {
        std::memcpy(&current, data, 2);
        data += 2;
        size -= 2;
    }
    const char* text = reinterpret_cast<const char*>(data);
    const auto length = static_cast<qsizetype>(size);
    CheckText(QString::fromUtf8(text, length), current);
    CheckText(QString::fromLatin1(text, length), current);

    // Any float the dialog could hold: an accepted entry never yields more than 100.0 %.
    if (size >= sizeof(float)) {
        float percent = 0.0f;
        std::memcpy(&percent, data, sizeof percent);
        const std::optional<uint16_t> intensity = IntensityAfterEntry(percent, true, current);
        NB800_FUZZ_CHECK(!intensity || *intensity <= kHighestIntensity);
    }
    return 0;
}
