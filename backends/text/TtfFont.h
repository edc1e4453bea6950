#pragma once
// The game's font: a Japanese-capable face found through fontconfig, rendered with
// SDL2_ttf (which needs no window), with a glyph cache. Both backends draw text from
// the same glyph bitmaps, so the headless picture shows what the window shows.
//
// Layout is deliberately simple and shared by measuring and drawing: a line is the
// sum of its glyphs' advances (no kerning), so the engine's measured widths and the
// drawn pixels always agree.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/FontMetrics.h"

typedef struct _TTF_Font TTF_Font;

namespace backends {

// A font file and the face inside it (a .ttc collection holds several).
struct FontFace {
    std::filesystem::path file;
    int index = 0;
};

// One glyph's coverage bitmap (rows top-down) and where it sits: `left` from the pen,
// `top` from the top of the line box.
struct Glyph {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

class TtfFont final : public engine::FontMetrics {
public:
    static constexpr int MIN_PIXEL_SIZE = 1;
    static constexpr int MAX_PIXEL_SIZE = 512;
    static constexpr std::size_t MAX_CACHED_GLYPHS = 8192;

    // Asks fontconfig for a sans-serif face that covers Japanese; none if there is none.
    static std::optional<FontFace> FindJapaneseFace();

    // An empty font: it measures like FixedWidthFontMetrics and draws nothing until
    // Open succeeds.
    TtfFont();
    ~TtfFont() override;
    TtfFont(const TtfFont&) = delete;
    TtfFont& operator=(const TtfFont&) = delete;

    // Opens the face; false (and the reason in `error`) if it cannot be read.
    bool Open(const FontFace& face, std::string& error);
    bool IsOpen() const { return m_isOpen; }

    float MeasureWidth(std::string_view utf8, float pixelSize) override;

    // Calls visit(glyph, penX) for each glyph of one line, pen from the line's left.
    template <class F>
    void ForEachGlyph(std::string_view utf8, float pixelSize, F&& visit) {
        const int size = PixelSize(pixelSize);
        int pen = 0;
        for (std::size_t i = 0; i < utf8.size();) {
            const char32_t codepoint = DecodeUtf8(utf8, i);
            if (codepoint == U'\n' || codepoint == U'\r') continue;
            const Glyph* glyph = GetGlyph(codepoint, size);
            if (!glyph) continue;
            visit(*glyph, pen);
            pen += glyph->advance;
        }
    }

    // Glyph of a code point at a pixel size (clamped to the limits); null if the font is not open.
    const Glyph* GetGlyph(char32_t codepoint, int pixelSize);
    static int PixelSize(float pixelSize);
    // Next code point of a UTF-8 string; malformed bytes read as U+FFFD.
    static char32_t DecodeUtf8(std::string_view text, std::size_t& index);

private:
    TTF_Font* SizedFont(int pixelSize);

    bool m_isOpen = false;
    bool m_ttfStarted = false;
    TTF_Font* m_font = nullptr;  // set to m_fontSize pixels
    int m_fontSize = 0;
    std::unordered_map<std::uint64_t, std::unique_ptr<Glyph>> m_glyphs;
    engine::FixedWidthFontMetrics m_fallback;
};

}  // namespace backends
