// What nb800-sim prints of text it did not write itself.
#include "sim/TerminalText.h"

#include <gtest/gtest.h>

namespace nb800sim {
namespace {

struct TextCase {
    const char* name;
    std::string text;
    bool validUtf8;
    std::string keepingNewlines;
    std::string escapingNewlines;
};

// Names the case in GoogleTest's output, where the raw text could itself send control characters
// to the terminal.
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalText : public ::testing::TestWithParam<TextCase> {};

// Validity and escaping are checked apart because they differ: an escape sequence is valid UTF-8
// and still has to be made harmless. The newline mode matters only for "\n"; carriage return and
// tab are escaped in both modes.
TEST_P(TerminalText, EscapesControlCharactersAndBytesThatAreNotUtf8) {
    EXPECT_EQ(IsValidUtf8(GetParam().text), GetParam().validUtf8);
    EXPECT_EQ(TerminalSafe(GetParam().text, Newlines::Keep), GetParam().keepingNewlines);
    EXPECT_EQ(TerminalSafe(GetParam().text, Newlines::Escape), GetParam().escapingNewlines);
}

// Some literals are split because a hex escape takes every hex digit that follows: "\x9b31" would
// be read as one number. The bytes c2 9b are valid UTF-8 for a control character, so each byte is
// escaped, while c2 b5 is a letter and passes. The last invalid cases are well-shaped but
// forbidden: c0 af is an overlong "/", ed a0 80 is the surrogate U+D800, and f4 90 80 80 is
// U+110000, one past the end of Unicode.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalText,
    ::testing::Values(
        TextCase{"plain_lines", "unit 0\n  ok\n", true, "unit 0\n  ok\n", "unit 0\\x0a  ok\\x0a"},
        TextCase{"escape_sequence", "\x1b[2J\x1b]0;title\x07", true, "\\x1b[2J\\x1b]0;title\\x07",
                 "\\x1b[2J\\x1b]0;title\\x07"},
        TextCase{"carriage_return_tab_del", "a\rb\tc\x7f", true, "a\\x0db\\x09c\\x7f",
                 "a\\x0db\\x09c\\x7f"},
        TextCase{"c1_control_as_utf8",
                 "x\xc2\x9b"
                 "31m",
                 true, "x\\xc2\\x9b31m", "x\\xc2\\x9b31m"},
        TextCase{"letters_beyond_ascii", "385nm \xc2\xb5W \xe2\x80\x94 \xf0\x9f\x92\xa1", true,
                 "385nm \xc2\xb5W \xe2\x80\x94 \xf0\x9f\x92\xa1",
                 "385nm \xc2\xb5W \xe2\x80\x94 \xf0\x9f\x92\xa1"},
        TextCase{"lone_byte",
                 "a\xff"
                 "b",
                 false, "a\\xffb", "a\\xffb"},
        TextCase{"bare_c1_byte",
                 "\x9b"
                 "31m",
                 false, "\\x9b31m", "\\x9b31m"},
        TextCase{"cut_sequence", "\xe2\x80", false, "\\xe2\\x80", "\\xe2\\x80"},
        TextCase{"overlong_slash", "\xc0\xaf", false, "\\xc0\\xaf", "\\xc0\\xaf"},
        TextCase{"surrogate", "\xed\xa0\x80", false, "\\xed\\xa0\\x80", "\\xed\\xa0\\x80"},
        TextCase{"above_unicode", "\xf4\x90\x80\x80", false, "\\xf4\\x90\\x80\\x80",
                 "\\xf4\\x90\\x80\\x80"},
        TextCase{"empty", "", true, "", ""}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace nb800sim
