// Text from elsewhere (the server's answers, the command line) made safe to print: nothing in
// it may reach the terminal as a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace nb800sim {

bool IsValidUtf8(std::string_view text);

enum class Newlines { Keep, Escape };

// Control characters (below 0x20, DEL, and U+0080..U+009F) and bytes that are not part of a
// valid UTF-8 sequence become \xNN for each of their bytes; newlines stay when asked to.
std::string TerminalSafe(std::string_view text, Newlines newlines);

}  // namespace nb800sim
