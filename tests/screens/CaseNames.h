// Parameterised test names from a case's description: "light guide out" -> LightGuideOut.
#pragma once

#include <cctype>
#include <string>

namespace pagetest {

inline std::string CaseName(const char* description) {
    std::string name;
    bool startOfWord = true;
    for (const char* c = description; *c != '\0'; ++c) {
        const auto letter = static_cast<unsigned char>(*c);
        if (std::isalnum(letter) == 0) {
            startOfWord = true;
            continue;
        }
        name += startOfWord ? static_cast<char>(std::toupper(letter)) : *c;
        startOfWord = false;
    }
    return name;
}

}  // namespace pagetest
