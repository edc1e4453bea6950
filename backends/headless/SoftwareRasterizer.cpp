#include "backends/headless/SoftwareRasterizer.h"

// Sections: pixel formulas (one pixel) · spans (many pixels: SSE2 where the machine
// has it, portable code elsewhere) · quad set-up · text.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "backends/text/TtfFont.h"
#include "engine/render/Texture.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace backends {
namespace {

using engine::Color32;
using engine::Vec2;

// Far enough outside any screen; keeps float-to-int conversions defined.
constexpr float COORD_LIMIT = 1.0e6f;

struct PixelBox {
    int x0, y0, x1, y1;  // x1, y1 exclusive
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
};

// The first pixel whose centre is at or after `edge`: ceil(edge - 0.5), without a
// library call (two per row add up). NaN goes to the limit.
int CentreIndex(float edge) {
    const float t = std::max(-COORD_LIMIT, std::min(COORD_LIMIT, edge)) - 0.5f;
    const int i = static_cast<int>(t);  // toward zero, exact within the limit
    return static_cast<float>(i) < t ? i + 1 : i;
}

// The pixels whose centres lie inside the command's clip rectangle and the target.
PixelBox ClipBox(const engine::DrawCommand& command, const Framebuffer& target) {
    PixelBox box{0, 0, target.width, target.height};
    const engine::Rect& clip = command.clip;
    if (clip.width >= 0) {
        if (!std::isfinite(clip.x) || !std::isfinite(clip.y) || !std::isfinite(clip.width) || !std::isfinite(clip.height))
            return {0, 0, 0, 0};
        box.x0 = std::max(box.x0, CentreIndex(clip.x));
        box.y0 = std::max(box.y0, CentreIndex(clip.y));
        box.x1 = std::min(box.x1, CentreIndex(clip.x + clip.width));
        box.y1 = std::min(box.y1, CentreIndex(clip.y + clip.height));
    }
    return box;
}

std::uint32_t ToByte(float channel) {
    if (!(channel > 0)) return 0;
    return channel >= 1 ? 255u : static_cast<std::uint32_t>(channel * 255.0f + 0.5f);
}

// ---- Pixel formulas -------------------------------------------------------------
// Every span routine below gives exactly these results, pixel for pixel.

// x / 255 for x in 0..255 * 255, rounded, without a division.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// Straight-alpha "source over".
inline void Blend(Color32& dst, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        dst = {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b), 255};
        return;
    }
    const std::uint32_t keep = 255 - a;
    dst.r = static_cast<unsigned char>(Div255(r * a + dst.r * keep));
    dst.g = static_cast<unsigned char>(Div255(g * a + dst.g * keep));
    dst.b = static_cast<unsigned char>(Div255(b * a + dst.b * keep));
    dst.a = static_cast<unsigned char>(a + Div255(dst.a * keep));
}

inline std::uint32_t Modulate(std::uint32_t texel, std::uint32_t tint) { return Div255(texel * tint); }

// A command's colour in bytes. A white tint leaves texels as they are.
struct Tint {
    std::uint32_t r, g, b, a;
    bool White() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

// One texel times the tint, "source over" the pixel.
inline void TexelOver(Color32& dst, Color32 texel, const Tint& tint) {
    if (texel.a == 0) return;
    if (tint.White())
        Blend(dst, texel.r, texel.g, texel.b, texel.a);
    else
        Blend(dst, Modulate(texel.r, tint.r), Modulate(texel.g, tint.g), Modulate(texel.b, tint.b), Modulate(texel.a, tint.a));
}

// A texture's pixels; sides are at most Texture::MAX_SIZE, so texel coordinates in
// 16.16 fixed point fit 32 bits and a texel index is a 16-bit multiply-add.
struct TexelGrid {
    const Color32* texels;
    int width, height;
};
static_assert(engine::Texture::MAX_SIZE <= 0x7FFF);

// ---- Spans ----------------------------------------------------------------------
// A span is a run of pixels of one row. Textured spans step (u, v) in 16.16 fixed
// point per pixel; the InsideSpan routines are given only runs whose every sample
// falls inside the texture, so they need no clamping. Coordinates step with unsigned
// (wrapping) arithmetic: the values themselves stay in range, only a 4-step may not.

#if defined(__SSE2__)

inline __m128i Div255(__m128i x) {
    // (y + (y >> 8)) >> 8 with y = x + 128 is the high half of y * 257.
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// "Source over" for two pixels in 16-bit lanes (R, G, B, A, R, G, B, A). Blend's
// shortcuts at alpha 0 and 255 come out of the one formula (Div255(255 * a + y) is
// a + Div255(y)); the alpha lane blends 255 * a.
inline __m128i BlendHalf(__m128i src, __m128i dst) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    src = _mm_or_si128(src, _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return Div255(_mm_add_epi16(_mm_mullo_epi16(src, alpha), _mm_mullo_epi16(dst, keep)));
}

inline std::int32_t LoadTexel(const Color32* texels, std::int32_t index) {
    std::int32_t bits;
    std::memcpy(&bits, texels + index, sizeof bits);
    return bits;
}

inline Color32 Color32FromBits(std::int32_t bits) {
    Color32 colour;
    std::memcpy(static_cast<void*>(&colour), &bits, sizeof colour);
    return colour;
}

// Four pixels at a time: the texels are fetched one by one (texel indices are
// cheaper in plain registers than in vector lanes), tinted and blended together.
// Groups of four transparent texels (sprite corners) are skipped, opaque groups
// stored without reading the target.
template <bool Tinted>
void InsideSpan(Color32* out, int count, std::uint32_t u, std::uint32_t v, std::uint32_t stepU, std::uint32_t stepV, const TexelGrid& grid,
                const Tint& tint) {
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
    const __m128i tint16 = _mm_setr_epi16(static_cast<short>(tint.r), static_cast<short>(tint.g), static_cast<short>(tint.b),
                                          static_cast<short>(tint.a), static_cast<short>(tint.r), static_cast<short>(tint.g),
                                          static_cast<short>(tint.b), static_cast<short>(tint.a));
    const bool opaqueTint = tint.a == 255;
    constexpr int ALPHA_BYTES = 0x8888;
    const auto width = static_cast<std::uint32_t>(grid.width);
    const auto next = [&] {
        const std::int32_t texel = LoadTexel(grid.texels, static_cast<std::int32_t>((v >> 16) * width + (u >> 16)));
        u += stepU;
        v += stepV;
        return texel;
    };
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        const std::int32_t t0 = next(), t1 = next(), t2 = next(), t3 = next();
        const __m128i texels = _mm_setr_epi32(t0, t1, t2, t3);
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(texels, zero)) & ALPHA_BYTES) == ALPHA_BYTES) continue;
        const bool opaque = (_mm_movemask_epi8(_mm_cmpeq_epi8(texels, ones)) & ALPHA_BYTES) == ALPHA_BYTES;
        auto* target = reinterpret_cast<__m128i*>(out + x);
        if (!Tinted && opaque) {
            _mm_storeu_si128(target, texels);
            continue;
        }
        __m128i low = _mm_unpacklo_epi8(texels, zero), high = _mm_unpackhi_epi8(texels, zero);
        if (Tinted) {
            low = Div255(_mm_mullo_epi16(low, tint16));
            high = Div255(_mm_mullo_epi16(high, tint16));
            if (opaque && opaqueTint) {
                _mm_storeu_si128(target, _mm_packus_epi16(low, high));
                continue;
            }
        }
        const __m128i dst = _mm_loadu_si128(target);
        _mm_storeu_si128(target, _mm_packus_epi16(BlendHalf(low, _mm_unpacklo_epi8(dst, zero)),
                                                  BlendHalf(high, _mm_unpackhi_epi8(dst, zero))));
    }
    for (; x < count; ++x) TexelOver(out[x], Color32FromBits(next()), tint);
}

// Pixels under one translucent colour (0 < a < 255).
void TranslucentSpan(Color32* out, int count, const Tint& colour) {
    const auto lane = [](std::uint32_t value) { return static_cast<short>(value); };
    // "Source over" with a fixed source: the source's share is the same for every pixel.
    const std::uint32_t a = colour.a;
    const __m128i share = _mm_setr_epi16(lane(colour.r * a), lane(colour.g * a), lane(colour.b * a), lane(255 * a),
                                         lane(colour.r * a), lane(colour.g * a), lane(colour.b * a), lane(255 * a));
    const __m128i keep = _mm_set1_epi16(lane(255 - a)), zero = _mm_setzero_si128();
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        auto* target = reinterpret_cast<__m128i*>(out + x);
        const __m128i dst = _mm_loadu_si128(target);
        const __m128i low = Div255(_mm_add_epi16(share, _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), keep)));
        const __m128i high = Div255(_mm_add_epi16(share, _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), keep)));
        _mm_storeu_si128(target, _mm_packus_epi16(low, high));
    }
    for (; x < count; ++x) Blend(out[x], colour.r, colour.g, colour.b, a);
}

#else  // portable code

#if defined(__GNUC__)
// Eight 16-bit lanes: two pixels of R, G, B, A. The compiler maps them onto the
// machine's vector registers (NEON) or plain code.
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using U8x8 = std::uint8_t __attribute__((vector_size(8)));

inline U16x8 Div255(U16x8 x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Modulate and Blend for two pixels at once, with exactly their results (see the
// SSE2 BlendHalf).
inline void BlendTwo(Color32* dst, Color32 first, Color32 second, U16x8 tint) {
    static_assert(sizeof(Color32) == 4);
    const U8x8 texels{first.r, first.g, first.b, first.a, second.r, second.g, second.b, second.a};
    U16x8 src = Div255(__builtin_convertvector(texels, U16x8) * tint);
    const U16x8 alpha = __builtin_shufflevector(src, src, 3, 3, 3, 3, 7, 7, 7, 7);
    src |= U16x8{0, 0, 0, 0xFF, 0, 0, 0, 0xFF};
    U8x8 bytes;
    std::memcpy(&bytes, static_cast<const void*>(dst), sizeof bytes);
    bytes = __builtin_convertvector(Div255(src * alpha + __builtin_convertvector(bytes, U16x8) * (255 - alpha)), U8x8);
    std::memcpy(static_cast<void*>(dst), &bytes, sizeof bytes);
}
#endif

template <bool Tinted>
void InsideSpan(Color32* out, int count, std::uint32_t u, std::uint32_t v, std::uint32_t stepU, std::uint32_t stepV, const TexelGrid& grid,
                const Tint& tint) {
    const auto texel = [&](std::uint32_t uu, std::uint32_t vv) {
        return grid.texels[static_cast<int>(vv >> 16) * grid.width + static_cast<int>(uu >> 16)];
    };
    int x = 0;
#if defined(__GNUC__)
    const auto r = static_cast<std::uint16_t>(tint.r), g = static_cast<std::uint16_t>(tint.g), b = static_cast<std::uint16_t>(tint.b),
               a = static_cast<std::uint16_t>(tint.a);
    const U16x8 tint16{r, g, b, a, r, g, b, a};
    for (; x + 2 <= count; x += 2, u += 2 * stepU, v += 2 * stepV)
        BlendTwo(out + x, texel(u, v), texel(u + stepU, v + stepV), tint16);
#endif
    for (; x < count; ++x, u += stepU, v += stepV) TexelOver(out[x], texel(u, v), tint);
}

void TranslucentSpan(Color32* out, int count, const Tint& colour) {
    for (int x = 0; x < count; ++x) Blend(out[x], colour.r, colour.g, colour.b, colour.a);
}

#endif

// Pixels [x0, x1) of a row, sampling from (u, v) on: samples that fall outside the
// texture (rounding at a quad's edge, or coordinates beyond 0..1) are clamped to its
// edge one by one. Each coordinate moves one way along the row, so once the outside
// samples at both ends are peeled off, every sample between them is inside.
void TexturedSpan(Color32* row, int x0, int x1, std::int64_t u, std::int64_t v, std::int64_t stepU, std::int64_t stepV,
                  const TexelGrid& grid, const Tint& tint) {
    const std::int64_t lastX = grid.width - 1, lastY = grid.height - 1;
    const auto inside = [&](std::int64_t uu, std::int64_t vv) { return uu >= 0 && vv >= 0 && (uu >> 16) <= lastX && (vv >> 16) <= lastY; };
    const auto clamped = [&](int x, std::int64_t uu, std::int64_t vv) {
        const std::int64_t tx = std::clamp<std::int64_t>(uu >> 16, 0, lastX), ty = std::clamp<std::int64_t>(vv >> 16, 0, lastY);
        TexelOver(row[x], grid.texels[ty * grid.width + tx], tint);
    };
    int x = x0;
    for (; x < x1 && !inside(u, v); ++x, u += stepU, v += stepV) clamped(x, u, v);
    int end = x1;
    std::int64_t endU = u + stepU * (end - 1 - x), endV = v + stepV * (end - 1 - x);
    for (; end > x && !inside(endU, endV); --end, endU -= stepU, endV -= stepV) clamped(end - 1, endU, endV);
    if (end == x) return;
    const auto fixed = [](std::int64_t value) { return static_cast<std::uint32_t>(value); };
    if (tint.White())
        InsideSpan<false>(row + x, end - x, fixed(u), fixed(v), fixed(stepU), fixed(stepV), grid, tint);
    else
        InsideSpan<true>(row + x, end - x, fixed(u), fixed(v), fixed(stepU), fixed(stepV), grid, tint);
}

void SolidSpan(Color32* row, int x0, int x1, const Tint& colour) {
    if (colour.a == 255)
        std::fill(row + x0, row + x1,
                  Color32{static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g), static_cast<unsigned char>(colour.b), 255});
    else
        TranslucentSpan(row + x0, x1 - x0, colour);
}

// ---- Quad set-up ----------------------------------------------------------------

// A convex quad's four edges, set up once: a row's span is where a * x + b >= 0 for
// every edge, with b depending on the row.
class QuadEdges {
public:
    QuadEdges(const std::array<Vec2, 4>& c, float sign) : m_sign(sign) {
        for (int i = 0; i < 4; ++i) {
            const Vec2 p0 = c[static_cast<std::size_t>(i)], p1 = c[static_cast<std::size_t>((i + 1) % 4)];
            m_dx[i] = p1.x - p0.x;
            m_y0[i] = p0.y;
            const float dy = p1.y - p0.y;
            m_a[i] = -sign * dy;
            m_dyx0[i] = dy * p0.x;
        }
    }

    // The x range covered at height yc; false when the row misses the quad.
    bool Span(float yc, float& left, float& right) const {
        left = -COORD_LIMIT;
        right = COORD_LIMIT;
        for (int i = 0; i < 4; ++i) {
            const float b = m_sign * (m_dx[i] * (yc - m_y0[i]) + m_dyx0[i]);
            if (m_a[i] > 0)
                left = std::max(left, -b / m_a[i]);
            else if (m_a[i] < 0)
                right = std::min(right, -b / m_a[i]);
            else if (b < 0)
                return false;
        }
        return true;
    }

private:
    float m_sign;
    float m_a[4], m_dx[4], m_y0[4], m_dyx0[4];
};

}  // namespace

void SoftwareRasterizer::Render(const engine::DrawList& list, Framebuffer& target) {
    const Color32 clear{static_cast<unsigned char>(ToByte(list.clearColor.r)), static_cast<unsigned char>(ToByte(list.clearColor.g)),
                        static_cast<unsigned char>(ToByte(list.clearColor.b)), static_cast<unsigned char>(ToByte(list.clearColor.a))};
    std::fill(target.pixels.begin(), target.pixels.end(), clear);
    for (const auto& command : list.commands) {
        if (command.kind == engine::DrawCommand::Kind::Quad)
            DrawQuad(command, target);
        else
            DrawText(command, target);
    }
}

void SoftwareRasterizer::DrawQuad(const engine::DrawCommand& command, Framebuffer& target) {
    const auto& c = command.corners;
    for (const Vec2& p : c)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > COORD_LIMIT || std::abs(p.y) > COORD_LIMIT) return;
    const PixelBox clip = ClipBox(command, target);
    if (clip.Empty()) return;

    float area = 0;
    for (int i = 0; i < 4; ++i) area += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y;
    if (std::abs(area) < 1e-6f) return;
    const float sign = area > 0 ? 1.0f : -1.0f;

    const Tint tint{ToByte(command.color.r), ToByte(command.color.g), ToByte(command.color.b), ToByte(command.color.a)};
    if (tint.a == 0) return;

    const engine::Texture* texture = command.texture;
    if (texture && (texture->Width() == 0 || texture->Height() == 0)) return;

    // Screen point -> (s, t) along edges 0->1 and 0->3 -> texture coordinates.
    const Vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::abs(det) < 1e-9f) return;
    const Vec2 uv0 = command.uv[0], du1 = command.uv[1] - command.uv[0], du3 = command.uv[3] - command.uv[0];
    const float dsdx = e2.y / det, dtdx = -e1.y / det;
    const float dudx = dsdx * du1.x + dtdx * du3.x, dvdx = dsdx * du1.y + dtdx * du3.y;

    float minY = c[0].y, maxY = c[0].y;
    for (const Vec2& p : c) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    const int rowBegin = std::max(clip.y0, CentreIndex(minY));
    const int rowEnd = std::min(clip.y1, CentreIndex(maxY));

    const TexelGrid grid{texture ? texture->Pixels().data() : nullptr, texture ? texture->Width() : 0, texture ? texture->Height() : 0};
    // Texel coordinates in 16.16 fixed point, stepped along a span; the clamps to -1..2
    // texture widths (and one width a step) keep them in range for any span.
    const float fw = static_cast<float>(grid.width) * 65536.0f, fh = static_cast<float>(grid.height) * 65536.0f;
    const auto fixed = [](float value, float scale) { return static_cast<std::int64_t>(std::clamp(value, -1.0f, 2.0f) * scale); };
    const std::int64_t stepU = static_cast<std::int64_t>(std::clamp(dudx, -1.0f, 1.0f) * fw);
    const std::int64_t stepV = static_cast<std::int64_t>(std::clamp(dvdx, -1.0f, 1.0f) * fh);

    const QuadEdges edges(c, sign);
    for (int y = rowBegin; y < rowEnd; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        float left, right;
        if (!edges.Span(yc, left, right)) continue;
        const int x0 = std::max(clip.x0, CentreIndex(left));
        const int x1 = std::min(clip.x1, CentreIndex(right));
        if (x0 >= x1) continue;
        Color32* row = &target.At(0, y);
        if (!grid.texels) {
            SolidSpan(row, x0, x1, tint);
            continue;
        }
        const Vec2 d{static_cast<float>(x0) + 0.5f - c[0].x, yc - c[0].y};
        const float s = (d.x * e2.y - d.y * e2.x) / det, t = (e1.x * d.y - e1.y * d.x) / det;
        TexturedSpan(row, x0, x1, fixed(uv0.x + s * du1.x + t * du3.x, fw), fixed(uv0.y + s * du1.y + t * du3.y, fh), stepU, stepV, grid,
                     tint);
    }
}

// ---- Text -----------------------------------------------------------------------

void SoftwareRasterizer::DrawText(const engine::DrawCommand& command, Framebuffer& target) {
    if (!m_font || !m_font->IsOpen() || command.text.empty()) return;
    if (!std::isfinite(command.position.x) || !std::isfinite(command.position.y) || std::abs(command.position.x) > COORD_LIMIT ||
        std::abs(command.position.y) > COORD_LIMIT)
        return;
    const PixelBox clip = ClipBox(command, target);
    if (clip.Empty()) return;
    const std::uint32_t r = ToByte(command.color.r), g = ToByte(command.color.g), b = ToByte(command.color.b),
                        alpha = ToByte(command.color.a);
    if (alpha == 0) return;
    const int originX = static_cast<int>(std::lround(command.position.x));
    const int originY = static_cast<int>(std::lround(command.position.y));
    m_font->ForEachGlyph(command.text, command.fontSize, [&](const Glyph& glyph, int pen) {
        const int gx = originX + pen + glyph.left, gy = originY + glyph.top;
        const int x0 = std::max(clip.x0, gx), x1 = std::min(clip.x1, gx + glyph.width);
        const int y0 = std::max(clip.y0, gy), y1 = std::min(clip.y1, gy + glyph.height);
        for (int y = y0; y < y1; ++y) {
            const std::uint8_t* coverage = &glyph.coverage[static_cast<std::size_t>((y - gy) * glyph.width)];
            Color32* row = &target.At(0, y);
            for (int x = x0; x < x1; ++x) Blend(row[x], r, g, b, Modulate(coverage[x - gx], alpha));
        }
    });
}

}  // namespace backends
