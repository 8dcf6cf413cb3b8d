#include "screens/NumberConversion.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace number_entry {
namespace {

constexpr int64_t kLargestWholeNumber = 0xFFFF;

bool IsEntryCharacter(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'.';
}

}  // namespace

TextCheck CheckText(const QString& text) {
    if (text.size() >= kMaxTextLength) {
        return TextCheck::TooLong;
    }
    for (const QChar c : text) {
        if (!IsEntryCharacter(c)) {
            return TextCheck::InvalidCharacter;
        }
    }
    return TextCheck::Valid;
}

std::optional<uint16_t> ConvertWholeNumber(const QString& text) {
    int64_t number = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9') {
            break;
        }
        number = number * 10 + (c.unicode() - u'0');
        if (number > kLargestWholeNumber) {
            return std::nullopt;
        }
    }
    return static_cast<uint16_t>(number);
}

float ConvertDecimalNumber(const QString& text) {
    const std::string digits = text.toStdString();
    double number = 0.0;
    // from_chars reads the same digits-and-point form as the C conversion, independent of the
    // locale's decimal separator; a text without digits leaves the number at 0.
    std::from_chars(digits.data(), digits.data() + digits.size(), number, std::chars_format::fixed);
    const float typed = static_cast<float>(number);
    return static_cast<float>(static_cast<double>(typed) + 0.05);
}

}  // namespace number_entry
