#pragma once
// Readable names for parameterised test cases made from a case's own text (a
// command line, a script line, a number): letters and digits are kept, a '-' before
// a digit reads "minus", and every other run of characters becomes one '_', since
// test names hold only [A-Za-z0-9_].
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

inline std::string CaseName(std::string_view text) {
    std::string name;
    bool gap = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool minus = c == '-' && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1]));
        if (c < 128 && (std::isalnum(c) || minus)) {
            if (gap && !name.empty()) name += '_';
            gap = false;
            name += minus ? std::string("minus") : std::string(1, static_cast<char>(c));
        } else {
            gap = true;
        }
    }
    return name.empty() ? "Empty" : name;
}

inline std::string CaseName(const std::vector<std::string>& words) {
    std::string joined;
    for (const auto& word : words) joined += (joined.empty() ? "" : " ") + (word.empty() ? std::string("''") : word);
    return joined.empty() ? "Empty" : CaseName(joined);
}

inline std::string CaseName(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::fabs(static_cast<double>(value)));
    return (std::signbit(value) && !std::isnan(value) ? "minus" : "") + CaseName(text);
}

// The bytes in hexadecimal, for text that is not all ASCII.
inline std::string HexName(std::string_view bytes) {
    std::string name = "Bytes";
    for (const char c : bytes) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "_%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
        name += hex;
    }
    return name;
}

}  // namespace testsupport
