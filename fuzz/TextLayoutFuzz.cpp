// Any bytes as text to lay out: the first byte picks a box width, the rest is the
// text. Lines lose nothing but the breaks and the spaces they replace, and a wrapped
// line fits its box unless it is a single character; the font's UTF-8 reader always
// moves forward and stays inside the text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "backends/text/TtfFont.h"
#include "engine/platform/FontMetrics.h"
#include "engine/ui/TextLayout.h"
#include "fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const float width = data[0] == 255 ? -1.0f : static_cast<float>(data[0]);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = engine::TextLayout::CharLength(text, i);
        if (length < 1 || length > 4 || i + length > text.size()) __builtin_trap();
        i += length;
    }
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t before = i;
        const char32_t codepoint = backends::TtfFont::DecodeUtf8(text, i);
        if (i <= before || i > text.size() || codepoint > 0x10FFFF) __builtin_trap();
    }

    engine::FixedWidthFontMetrics fonts;
    std::vector<std::string_view> lines;
    engine::TextLayout::BreakLines(text, width, 20, fonts, lines);
    // What the lines hold, in order, is the text less line breaks, "\r" before them
    // and the spaces wrapped lines break at; each is a view into the text.
    std::size_t at = 0;
    for (const std::string_view line : lines) {
        if (!line.empty() && (line.data() < text.data() || line.data() + line.size() > text.data() + text.size()))
            __builtin_trap();
        for (const char c : line) {
            while (at < text.size() && text[at] != c &&
                   (text[at] == '\n' || text[at] == '\r' || text[at] == ' '))
                ++at;
            if (at >= text.size() || text[at] != c) __builtin_trap();
            ++at;
        }
        // A wrapped line fits its box, unless it is one character wider than the box.
        if (width >= 0 && !line.empty() && engine::TextLayout::CharLength(line, 0) < line.size() &&
            fonts.MeasureWidth(line, 20) > width + 0.01f)
            __builtin_trap();
    }
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r' || text[at] == ' ')) ++at;
    if (at != text.size()) __builtin_trap();
    return 0;
}
