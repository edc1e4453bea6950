/*
 * Splits text into paragraphs at newlines and each paragraph into lines that fit the width.
 * BreakLines drives WrapParagraph, which steps by CharLength so that a valid character is not cut
 * in two. The lines are views, good only while the caller's text stays unchanged.
 */
#include "engine/ui/TextLayout.h"

#include "engine/platform/FontMetrics.h"

namespace engine::TextLayout {

// Needs i below text.size(), as the lead byte is read unchecked.
std::size_t CharLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // A lead byte of 0xE3 is below 0xF0 and means three bytes. Stray continuation bytes (0x80 to
    // 0xBF) count as one.
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : 1;
    if (i + length > text.size()) return 1;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
    return length;
}

namespace {

void WrapParagraph(std::string_view paragraph, float maxWidth, float pixelSize, FontMetrics& fonts,
                   std::vector<std::string_view>& out) {
    // An empty paragraph still yields one empty line.
    if (maxWidth < 0 || paragraph.empty()) {
        out.emplace_back(paragraph);
        return;
    }
    std::size_t start = 0;
    while (start < paragraph.size()) {
        std::size_t end = start;  // end of the line so far
        std::size_t lastSpace = std::string_view::npos;
        // Summed character by character, so that a long line costs linear time.
        float width = 0;
        while (end < paragraph.size()) {
            const std::size_t next = end + CharLength(paragraph, end);
            const float charWidth = fonts.MeasureWidth(paragraph.substr(end, next - end), pixelSize);
            // The first character is taken even when too wide; otherwise end would stay at start
            // and the outer loop would not finish.
            if (end > start && width + charWidth > maxWidth) break;
            width += charWidth;
            if (paragraph[end] == ' ') lastSpace = end;
            end = next;
        }
        if (end >= paragraph.size()) {
            out.emplace_back(paragraph.substr(start));
            return;
        }
        // "ab cd" with room for four equal characters stops at "d" and goes back to the space,
        // giving "ab" and "cd". A space at the very start is not used, as it would give an empty
        // line.
        if (lastSpace != std::string_view::npos && lastSpace > start) {
            out.emplace_back(paragraph.substr(start, lastSpace - start));
            start = lastSpace + 1;
        } else if (paragraph[end] == ' ') {
            // The space that did not fit ends the line.
            out.emplace_back(paragraph.substr(start, end - start));
            start = end + 1;
        } else {
            out.emplace_back(paragraph.substr(start, end - start));
            start = end;
        }
    }
}

}  // namespace

void BreakLines(std::string_view text, float maxWidth, float pixelSize, FontMetrics& fonts,
                std::vector<std::string_view>& lines) {
    lines.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t newline = text.find('\n', start);
        std::string_view paragraph = text.substr(start, newline == std::string_view::npos ? newline : newline - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        WrapParagraph(paragraph, maxWidth, pixelSize, fonts, lines);
        if (newline == std::string_view::npos) break;
        // start may now equal text.size(), which substr allows, so "a\n" gives "a" and an empty
        // line.
        start = newline + 1;
    }
}

}  // namespace engine::TextLayout
