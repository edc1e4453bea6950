#pragma once
// Every occurrence of a placeholder in an authored text replaced, left to right,
// without rescanning what was put in.
#include <string>

namespace game {

inline std::string ReplaceAll(std::string text, const std::string& placeholder, const std::string& value) {
    if (placeholder.empty()) return text;
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

}  // namespace game
