/*
 * Turns UTF-8 text into glyph bitmaps and advances, using one SDL_ttf face whose pixel size is
 * switched on demand. Text is decoded to code points, and each is looked up by size and code point
 * in a cache and rendered only on a miss. Measuring walks the same glyphs as drawing, so it fills
 * the cache too. Until a face has been opened, widths come from the fallback metrics and no glyph
 * is returned.
 */
#include "backends/text/TtfFont.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

namespace backends {

std::optional<FontFace> TtfFont::FindJapaneseFace() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    std::optional<FontFace> found;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    if (pattern) {
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* file = nullptr;
            int index = 0;
            FcLangSet* langs = nullptr;
            // A best match may still lack Japanese (fontconfig always returns something).
            const bool coversJapanese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                                        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
            if (coversJapanese && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
                FcPatternGetInteger(match, FC_INDEX, 0, &index);
                // The file string belongs to the match, so it is copied into the result before the
                // match is destroyed. The index stays 0 if the match names none.
                found = FontFace{reinterpret_cast<const char*>(file), index};
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

TtfFont::TtfFont() = default;

TtfFont::~TtfFont() {
    // The font must be closed while SDL_ttf is still running.
    if (m_font) TTF_CloseFont(m_font);
    if (m_ttfStarted) TTF_Quit();
}

bool TtfFont::Open(const FontFace& face, std::string& error) {
    if (!m_ttfStarted) {
        if (TTF_Init() != 0) {
            error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
            return false;
        }
        m_ttfStarted = true;
    }
    // The face is opened once (a CJK collection is large to parse) and set to each
    // pixel size as glyphs are asked for; opening it proves it is a font we can read.
    TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), 16, face.index);
    if (!font) {
        error = "cannot open font " + face.file.string() + ": " + TTF_GetError();
        return false;
    }
    // The old face goes only after the new one has opened, so a failed Open leaves the previous
    // font usable. The cache keys don't name the face, so its glyphs must go too.
    if (m_font) TTF_CloseFont(m_font);
    m_glyphs.clear();
    m_font = font;
    m_fontSize = 16;
    m_isOpen = true;
    return true;
}

int TtfFont::PixelSize(float pixelSize) {
    // lround has no defined result for NaN or infinity. Finite sizes are rounded, then clamped:
    // 15.5 gives 16, 0.2 gives 1 and 900 gives 512.
    if (!std::isfinite(pixelSize)) return MIN_PIXEL_SIZE;
    return std::clamp(static_cast<int>(std::lround(pixelSize)), MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
}

char32_t TtfFont::DecodeUtf8(std::string_view text, std::size_t& index) {
    constexpr char32_t BAD = 0xFFFD;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0) {
        // A stray continuation byte or invalid lead uses up one byte, so a caller's loop still
        // advances.
        ++index;
        return BAD;
    }
    if (index + static_cast<std::size_t>(length) > text.size()) {
        index = text.size();
        return BAD;
    }
    // The mask keeps the lead's payload bits. For E3 81 82 the length is 3 and the mask 0x0F,
    // leaving 0x3; the next bytes add six bits each, giving 0xC1 and then 0x3042.
    char32_t codepoint = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(index + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            // Stops at the offending byte, not after it, so that byte is decoded next as a lead of
            // its own.
            index += static_cast<std::size_t>(k);
            return BAD;
        }
        codepoint = (codepoint << 6) | (next & 0x3F);
    }
    index += static_cast<std::size_t>(length);
    return codepoint > 0x10FFFF ? BAD : codepoint;
}

float TtfFont::MeasureWidth(std::string_view utf8, float pixelSize) {
    if (!m_isOpen) return m_fallback.MeasureWidth(utf8, pixelSize);
    float width = 0;
    ForEachGlyph(utf8, pixelSize, [&](const Glyph& glyph, int) { width += static_cast<float>(glyph.advance); });
    return width;
}

TTF_Font* TtfFont::SizedFont(int pixelSize) {
    if (!m_font) return nullptr;
    if (m_fontSize != pixelSize) {
        if (TTF_SetFontSize(m_font, pixelSize) != 0) return nullptr;
        m_fontSize = pixelSize;
    }
    return m_font;
}

// The pointer belongs to the cache and lasts until the cache is emptied, which a later call can do
// when it is full. Use it before asking for many more glyphs.
const Glyph* TtfFont::GetGlyph(char32_t codepoint, int pixelSize) {
    if (!m_isOpen) return nullptr;
    pixelSize = std::clamp(pixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    // Size 16 and U+3042 give the key 0x1000003042, so one code point has a separate entry at each
    // size.
    const std::uint64_t key = (static_cast<std::uint64_t>(pixelSize) << 32) | codepoint;
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second.get();
    TTF_Font* font = SizedFont(pixelSize);
    if (!font) return nullptr;
    // A long run of distinct texts must not grow the cache for ever.
    if (m_glyphs.size() >= MAX_CACHED_GLYPHS) m_glyphs.clear();

    auto glyph = std::make_unique<Glyph>();
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(font, codepoint, &minX, &maxX, &minY, &maxY, &advance) == 0) glyph->advance = advance;
    // SDL_ttf draws the glyph with its baseline at the font's ascent and its left edge
    // at min(0, minX); the font's height is centred on the line box.
    const int boxTop = (pixelSize - TTF_FontHeight(font)) / 2;
    if (SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, codepoint, SDL_Color{255, 255, 255, 255})) {
        // A fixed ARGB8888 layout puts alpha in the top byte, where the shift by 24 below reads
        // it.
        if (SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0)) {
            SDL_LockSurface(surface);
            const auto* base = static_cast<const std::uint8_t*>(surface->pixels);
            const auto alpha = [&](int x, int y) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(base + y * surface->pitch);
                return static_cast<std::uint8_t>(row[x] >> 24);
            };
            // Keep only the inked box.
            int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
            for (int y = 0; y < surface->h; ++y)
                for (int x = 0; x < surface->w; ++x)
                    if (alpha(x, y)) {
                        x0 = std::min(x0, x), x1 = std::max(x1, x);
                        y0 = std::min(y0, y), y1 = std::max(y1, y);
                    }
            // With no inked pixel, as for a space, x1 is still -1 and the glyph keeps its advance
            // with an empty bitmap.
            if (x1 >= x0) {
                glyph->width = x1 - x0 + 1;
                glyph->height = y1 - y0 + 1;
                // With minX at -2 and ink in column 0, left is -2; with minX at 3 the surface
                // starts at the pen, so ink in column 3 gives 3.
                glyph->left = std::min(0, minX) + x0;
                glyph->top = boxTop + y0;
                glyph->coverage.resize(static_cast<std::size_t>(glyph->width) * static_cast<std::size_t>(glyph->height));
                for (int y = 0; y < glyph->height; ++y)
                    for (int x = 0; x < glyph->width; ++x)
                        glyph->coverage[static_cast<std::size_t>(y * glyph->width + x)] = alpha(x0 + x, y0 + y);
            }
            SDL_UnlockSurface(surface);
            SDL_FreeSurface(surface);
        }
        SDL_FreeSurface(rendered);
    }
    const Glyph* out = glyph.get();
    // A glyph that failed to render is cached as well, so it isn't tried again on each use. The
    // map may rehash, but the glyph stays at its heap address.
    m_glyphs.emplace(key, std::move(glyph));
    return out;
}

}  // namespace backends
