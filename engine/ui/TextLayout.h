#pragma once
// Breaking UTF-8 text into lines: at every "\n" (a "\r" before it is dropped), and,
// when a width is given, wherever a line would grow wider than it. A wrapped line
// breaks after its last space if it has one (the space is dropped), otherwise between
// two characters, which is how Japanese, written without spaces, wraps. A line holds
// at least one character, so a box narrower than a character still shows the text.
// Bytes that are not valid UTF-8 are kept as one character each. For wrapping, a
// line's width is the sum of its characters' widths (kerning is left out).
#include <string_view>
#include <vector>

namespace engine {

class FontMetrics;

namespace TextLayout {

// Fills `lines` (cleared first) with views into `text`, so a caller that keeps the
// vector breaks text every frame without allocating. `maxWidth` in pixels; below 0
// for no wrapping.
void BreakLines(std::string_view text, float maxWidth, float pixelSize, FontMetrics& fonts,
                std::vector<std::string_view>& lines);

// Byte length of the UTF-8 character starting at `i` (1 for a broken one).
std::size_t CharLength(std::string_view text, std::size_t i);

}  // namespace TextLayout
}  // namespace engine
