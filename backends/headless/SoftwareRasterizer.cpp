#include "backends/headless/SoftwareRasterizer.h"

// Sections: pixel formulas (one pixel) · spans (SSE2, AVX2, portable) · textured and
// solid spans · row set-up · drawing.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "backends/text/TtfFont.h"
#include "engine/render/Texture.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// AVX2 is chosen at run time, so the program still runs on processors without it.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MUGSHOT_RASTER_AVX2 1
#include <immintrin.h>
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
// library call. NaN goes to the limit.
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

// A texture's pixels. Sides are at most Texture::MAX_SIZE, so texel coordinates in
// 16.16 fixed point (within -1..2 texture sides) fit 32 bits and a texel index is a
// 16-bit multiply-add.
struct TexelGrid {
    const Color32* texels;
    int width, height;
};
static_assert(engine::Texture::MAX_SIZE <= 0x7FFF && 2LL * engine::Texture::MAX_SIZE * 65536 <= 0x7FFFFFFF);

// The part of a span [x0, x1) sampling from (u, v) on whose samples all fall inside
// the texture. Samples outside it (rounding at a quad's edge, or coordinates beyond
// 0..1) are drawn here, clamped to its edge one by one. Each coordinate moves one way
// along the row, so once the outside samples at both ends are peeled off, every
// sample between them is inside.
struct InsideRun {
    int x, end;
    std::int64_t u, v;  // at x
};

[[gnu::always_inline]] inline InsideRun PeelOutside(Color32* row, int x0, int x1, std::int64_t u, std::int64_t v, std::int64_t stepU, std::int64_t stepV,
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
    return {x, end, u, v};
}

// The spans of a batch of rows and each span's first sample, worked out before any
// of them is drawn: the rows' arithmetic is independent, so the processor overlaps
// it instead of waiting on it between one row's pixels and the next.
constexpr int ROW_BATCH = 32;
struct RowBatch {
    int x0[ROW_BATCH], x1[ROW_BATCH];
    std::int32_t u[ROW_BATCH], v[ROW_BATCH];  // within -1..2 texture sides: 32 bits
};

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

inline std::int32_t LoadTexel(const Color32* texels, std::uint32_t index) {
    std::int32_t bits;
    std::memcpy(&bits, texels + index, sizeof bits);
    return bits;
}

inline Color32 Color32FromBits(std::int32_t bits) {
    Color32 colour;
    std::memcpy(static_cast<void*>(&colour), &bits, sizeof colour);
    return colour;
}

inline short Lane(std::uint32_t value) { return static_cast<short>(value); }

// Four pixels at a time: the texels are fetched one by one (texel indices are
// cheaper in plain registers than in vector lanes here), tinted and blended together.
// Groups of four transparent texels (sprite corners) are skipped, opaque groups
// stored without reading the target.
template <bool Tinted>
void InsideSpanSse2(Color32* out, int count, std::uint32_t u, std::uint32_t v, std::uint32_t stepU, std::uint32_t stepV,
                    const TexelGrid& grid, const Tint& tint) {
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
    const __m128i tint16 = _mm_setr_epi16(Lane(tint.r), Lane(tint.g), Lane(tint.b), Lane(tint.a), Lane(tint.r), Lane(tint.g),
                                          Lane(tint.b), Lane(tint.a));
    const bool opaqueTint = tint.a == 255;
    constexpr int ALPHA_BYTES = 0x8888;
    const auto width = static_cast<std::uint32_t>(grid.width);
    const auto next = [&] {
        const std::int32_t texel = LoadTexel(grid.texels, (v >> 16) * width + (u >> 16));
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
    // "Source over" with a fixed source: the source's share is the same for every pixel.
    const std::uint32_t a = colour.a;
    const __m128i share = _mm_setr_epi16(Lane(colour.r * a), Lane(colour.g * a), Lane(colour.b * a), Lane(255 * a),
                                         Lane(colour.r * a), Lane(colour.g * a), Lane(colour.b * a), Lane(255 * a));
    const __m128i keep = _mm_set1_epi16(Lane(255 - a)), zero = _mm_setzero_si128();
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
void InsideSpanSse2(Color32* out, int count, std::uint32_t u, std::uint32_t v, std::uint32_t stepU, std::uint32_t stepV,
                    const TexelGrid& grid, const Tint& tint) {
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

#if MUGSHOT_RASTER_AVX2
#define MUGSHOT_AVX2_FUNCTION __attribute__((target("avx2"))) inline

MUGSHOT_AVX2_FUNCTION __m256i Div255Wide(__m256i x) {
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// BlendHalf for four pixels in 16-bit lanes.
MUGSHOT_AVX2_FUNCTION __m256i BlendHalfWide(__m256i src, __m256i dst) {
    const __m256i alpha = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    src = _mm256_or_si256(src, _mm256_set1_epi64x(0x00FF000000000000));
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    return Div255Wide(_mm256_add_epi16(_mm256_mullo_epi16(src, alpha), _mm256_mullo_epi16(dst, keep)));
}

// Texels times the tint, "source over" the pixels, for eight pixels.
template <bool Tinted>
MUGSHOT_AVX2_FUNCTION __m256i OverWide(__m256i texels, __m256i dst, __m256i tint16) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = _mm256_unpacklo_epi8(texels, zero), high = _mm256_unpackhi_epi8(texels, zero);
    if (Tinted) {
        low = Div255Wide(_mm256_mullo_epi16(low, tint16));
        high = Div255Wide(_mm256_mullo_epi16(high, tint16));
    }
    return _mm256_packus_epi16(BlendHalfWide(low, _mm256_unpacklo_epi8(dst, zero)), BlendHalfWide(high, _mm256_unpackhi_epi8(dst, zero)));
}

// The eight texels at the indices in `index` (fetched one by one: faster than the
// gather instruction on the processors measured).
MUGSHOT_AVX2_FUNCTION __m256i LoadTexels(const int* base, __m256i index) {
    const __m128i low = _mm256_castsi256_si128(index), high = _mm256_extracti128_si256(index, 1);
    const auto i0 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(low)), i1 = static_cast<std::uint64_t>(_mm_extract_epi64(low, 1));
    const auto i2 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(high)), i3 = static_cast<std::uint64_t>(_mm_extract_epi64(high, 1));
    const auto at = [base](std::uint64_t pair, int half) { return base[static_cast<std::uint32_t>(pair >> (32 * half))]; };
    __m128i first = _mm_cvtsi32_si128(at(i0, 0)), second = _mm_cvtsi32_si128(at(i2, 0));
    first = _mm_insert_epi32(first, at(i0, 1), 1);
    second = _mm_insert_epi32(second, at(i2, 1), 1);
    first = _mm_insert_epi32(first, at(i1, 0), 2);
    second = _mm_insert_epi32(second, at(i3, 0), 2);
    first = _mm_insert_epi32(first, at(i1, 1), 3);
    second = _mm_insert_epi32(second, at(i3, 1), 3);
    return _mm256_setr_m128i(first, second);
}

// A batch of rows of one textured quad, eight pixels at a time, in one call so the
// constants are set up once. Groups of clear texels are skipped and opaque ones
// stored without reading the target, as in the SSE2 code. The last few pixels of a
// span are one more step whose lanes beyond the span sample texel 0 made clear, so
// they write back what they read; at the very end of the frame it is a masked step.
template <bool Tinted>
__attribute__((target("avx2"))) void TexturedRowsAvx2(Color32* firstRow, int stride, const RowBatch& rows, int count, std::int64_t stepU,
                                                      std::int64_t stepV, const TexelGrid& grid, const Tint& tint, const Color32* frameEnd) {
    const __m256i zero = _mm256_setzero_si256(), alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const short r = Lane(tint.r), g = Lane(tint.g), b = Lane(tint.b), a = Lane(tint.a);
    const __m256i tint16 = _mm256_setr_epi16(r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a);
    const bool opaqueTint = tint.a == 255;
    // Index = (v >> 16) * width + (u >> 16): one 16-bit multiply-add per lane holding
    // u >> 16 in its low half and v >> 16 in its high half.
    const __m256i rowAndColumn = _mm256_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(grid.width) << 16) | 1u));
    const __m256i highHalf = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Coordinates step with wrapping 32-bit arithmetic: the values stay in range,
    // only an 8-step may not.
    const auto wrapped = [](std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); };
    const __m256i laneU = _mm256_mullo_epi32(lane, _mm256_set1_epi32(wrapped(stepU)));
    const __m256i laneV = _mm256_mullo_epi32(lane, _mm256_set1_epi32(wrapped(stepV)));
    const __m256i stepU8 = _mm256_set1_epi32(wrapped(8 * stepU)), stepV8 = _mm256_set1_epi32(wrapped(8 * stepV));
    const auto* base = reinterpret_cast<const int*>(grid.texels);
    for (int i = 0; i < count; ++i) {
        if (rows.x0[i] >= rows.x1[i]) continue;
        Color32* row = firstRow + static_cast<std::ptrdiff_t>(i) * stride;
        const InsideRun run = PeelOutside(row, rows.x0[i], rows.x1[i], rows.u[i], rows.v[i], stepU, stepV, grid, tint);
        Color32* out = row + run.x;
        const int n = run.end - run.x;
        __m256i us = _mm256_add_epi32(_mm256_set1_epi32(wrapped(run.u)), laneU);
        __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(wrapped(run.v)), laneV);
        int x = 0;
        for (; x + 8 <= n; x += 8) {
            const __m256i index = _mm256_madd_epi16(_mm256_or_si256(_mm256_srli_epi32(us, 16), _mm256_and_si256(vs, highHalf)), rowAndColumn);
            const __m256i texels = LoadTexels(base, index);
            us = _mm256_add_epi32(us, stepU8);
            vs = _mm256_add_epi32(vs, stepV8);
            if (_mm256_testz_si256(texels, alphas)) continue;           // every alpha 0
            const bool opaque = _mm256_testc_si256(texels, alphas) != 0;  // every alpha 255
            auto* target = reinterpret_cast<__m256i*>(out + x);
            if (opaque && !Tinted) {
                _mm256_storeu_si256(target, texels);
            } else if (opaque && opaqueTint) {
                // Tinted opaque texels stay opaque: the tinted texels are the pixels.
                const __m256i low = Div255Wide(_mm256_mullo_epi16(_mm256_unpacklo_epi8(texels, zero), tint16));
                const __m256i high = Div255Wide(_mm256_mullo_epi16(_mm256_unpackhi_epi8(texels, zero), tint16));
                _mm256_storeu_si256(target, _mm256_packus_epi16(low, high));
            } else {
                _mm256_storeu_si256(target, OverWide<Tinted>(texels, _mm256_loadu_si256(target), tint16));
            }
        }
        if (x >= n) continue;
        const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - x), lane);
        const __m256i index = _mm256_and_si256(
            live, _mm256_madd_epi16(_mm256_or_si256(_mm256_srli_epi32(us, 16), _mm256_and_si256(vs, highHalf)), rowAndColumn));
        const __m256i texels = _mm256_and_si256(live, LoadTexels(base, index));
        if (frameEnd - (out + x) >= 8) {
            auto* target = reinterpret_cast<__m256i*>(out + x);
            _mm256_storeu_si256(target, OverWide<Tinted>(texels, _mm256_loadu_si256(target), tint16));
        } else {
            auto* target = reinterpret_cast<int*>(out + x);
            _mm256_maskstore_epi32(target, live, OverWide<Tinted>(texels, _mm256_maskload_epi32(target, live), tint16));
        }
    }
}

bool HasAvx2() { return __builtin_cpu_supports("avx2"); }
#else
bool HasAvx2() { return false; }
#endif

// ---- Textured and solid spans ---------------------------------------------------

// Pixels [x0, x1) of a row, sampling from (u, v) on, four (SSE2) or two (portable)
// at a time.
void TexturedSpan(Color32* row, int x0, int x1, std::int64_t u, std::int64_t v, std::int64_t stepU, std::int64_t stepV,
                  const TexelGrid& grid, const Tint& tint) {
    const InsideRun run = PeelOutside(row, x0, x1, u, v, stepU, stepV, grid, tint);
    if (run.end == run.x) return;
    const auto fixed = [](std::int64_t value) { return static_cast<std::uint32_t>(value); };
    if (tint.White())
        InsideSpanSse2<false>(row + run.x, run.end - run.x, fixed(run.u), fixed(run.v), fixed(stepU), fixed(stepV), grid, tint);
    else
        InsideSpanSse2<true>(row + run.x, run.end - run.x, fixed(run.u), fixed(run.v), fixed(stepU), fixed(stepV), grid, tint);
}

void SolidSpan(Color32* row, int x0, int x1, const Tint& colour) {
    if (colour.a == 255)
        std::fill(row + x0, row + x1,
                  Color32{static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g), static_cast<unsigned char>(colour.b), 255});
    else
        TranslucentSpan(row + x0, x1 - x0, colour);
}

// ---- Row set-up -----------------------------------------------------------------

// What every row of one quad shares: its edges (a row's span is where a * x + b >= 0
// for every edge, b depending on the row) and the map from a pixel to texture
// coordinates.
struct QuadRows {
    float sign;
    float a[4], dx[4], y0[4], dyx0[4];
    Vec2 c0, e1, e2;
    float det;
    Vec2 uv0, du1, du3;
    float fw, fh;  // texture sides in 16.16 fixed point
    bool textured;
    PixelBox clip;
};


#if defined(__SSE2__)
// Four rows at a time, one per lane, with exactly the arithmetic of the scalar code
// in each lane.
inline __m128i CentreIndex4(__m128 edge) {
    const __m128 t = _mm_sub_ps(_mm_max_ps(_mm_min_ps(edge, _mm_set1_ps(COORD_LIMIT)), _mm_set1_ps(-COORD_LIMIT)), _mm_set1_ps(0.5f));
    const __m128i truncated = _mm_cvttps_epi32(t);
    // One more where truncation went down: the mask is -1 there.
    return _mm_sub_epi32(truncated, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(truncated), t)));
}

inline __m128i Select(__m128i mask, __m128i yes, __m128i no) { return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no)); }

void SetUpRows(const QuadRows& q, int first, int count, RowBatch& out) {
    const __m128 half = _mm_set1_ps(0.5f), negative = _mm_set1_ps(-0.0f), sign = _mm_set1_ps(q.sign);
    const __m128i clipX0 = _mm_set1_epi32(q.clip.x0), clipX1 = _mm_set1_epi32(q.clip.x1);
    for (int i = 0; i < count; i += 4) {
        const __m128 yc = _mm_add_ps(_mm_cvtepi32_ps(_mm_add_epi32(_mm_set1_epi32(first + i), _mm_setr_epi32(0, 1, 2, 3))), half);
        __m128 left = _mm_set1_ps(-COORD_LIMIT), right = _mm_set1_ps(COORD_LIMIT), missed = _mm_setzero_ps();
        for (int e = 0; e < 4; ++e) {
            const __m128 b = _mm_mul_ps(
                sign, _mm_add_ps(_mm_mul_ps(_mm_set1_ps(q.dx[e]), _mm_sub_ps(yc, _mm_set1_ps(q.y0[e]))), _mm_set1_ps(q.dyx0[e])));
            if (q.a[e] > 0)
                left = _mm_max_ps(left, _mm_div_ps(_mm_xor_ps(b, negative), _mm_set1_ps(q.a[e])));
            else if (q.a[e] < 0)
                right = _mm_min_ps(right, _mm_div_ps(_mm_xor_ps(b, negative), _mm_set1_ps(q.a[e])));
            else
                missed = _mm_or_ps(missed, _mm_cmplt_ps(b, _mm_setzero_ps()));
        }
        const __m128i fromLeft = CentreIndex4(left), toRight = CentreIndex4(right);
        const __m128i x0 = Select(_mm_cmpgt_epi32(fromLeft, clipX0), fromLeft, clipX0);
        __m128i x1 = Select(_mm_cmplt_epi32(toRight, clipX1), toRight, clipX1);
        x1 = Select(_mm_castps_si128(missed), x0, x1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.x0 + i), x0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.x1 + i), x1);
        if (!q.textured) continue;
        const __m128 dx = _mm_sub_ps(_mm_add_ps(_mm_cvtepi32_ps(x0), half), _mm_set1_ps(q.c0.x));
        const __m128 dy = _mm_sub_ps(yc, _mm_set1_ps(q.c0.y));
        const __m128 det = _mm_set1_ps(q.det);
        const __m128 s = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(dx, _mm_set1_ps(q.e2.y)), _mm_mul_ps(dy, _mm_set1_ps(q.e2.x))), det);
        const __m128 t = _mm_div_ps(_mm_sub_ps(_mm_mul_ps(_mm_set1_ps(q.e1.x), dy), _mm_mul_ps(_mm_set1_ps(q.e1.y), dx)), det);
        const auto coordinate = [&](float origin, float alongS, float alongT, float scale) {
            const __m128 value = _mm_add_ps(_mm_add_ps(_mm_set1_ps(origin), _mm_mul_ps(s, _mm_set1_ps(alongS))), _mm_mul_ps(t, _mm_set1_ps(alongT)));
            const __m128 clamped = _mm_min_ps(_mm_max_ps(value, _mm_set1_ps(-1.0f)), _mm_set1_ps(2.0f));
            return _mm_cvttps_epi32(_mm_mul_ps(clamped, _mm_set1_ps(scale)));  // within -1..2 sides: 32 bits
        };
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.u + i), coordinate(q.uv0.x, q.du1.x, q.du3.x, q.fw));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out.v + i), coordinate(q.uv0.y, q.du1.y, q.du3.y, q.fh));
    }
}
#else
// Texture coordinates in 16.16 fixed point; the clamp to -1..2 texture sides keeps
// them in range for any span.
std::int32_t FixedCoordinate(float value, float scale) { return static_cast<std::int32_t>(std::clamp(value, -1.0f, 2.0f) * scale); }

void SetUpRows(const QuadRows& q, int first, int count, RowBatch& out) {
    for (int i = 0; i < count; ++i) {
        const float yc = static_cast<float>(first + i) + 0.5f;
        float left = -COORD_LIMIT, right = COORD_LIMIT;
        bool missed = false;
        for (int e = 0; e < 4; ++e) {
            const float b = q.sign * (q.dx[e] * (yc - q.y0[e]) + q.dyx0[e]);
            if (q.a[e] > 0)
                left = std::max(left, -b / q.a[e]);
            else if (q.a[e] < 0)
                right = std::min(right, -b / q.a[e]);
            else if (b < 0)
                missed = true;
        }
        out.x0[i] = std::max(q.clip.x0, CentreIndex(left));
        out.x1[i] = missed ? out.x0[i] : std::min(q.clip.x1, CentreIndex(right));
        if (!q.textured) continue;
        const Vec2 d{static_cast<float>(out.x0[i]) + 0.5f - q.c0.x, yc - q.c0.y};
        const float s = (d.x * q.e2.y - d.y * q.e2.x) / q.det, t = (q.e1.x * d.y - q.e1.y * d.x) / q.det;
        out.u[i] = FixedCoordinate(q.uv0.x + s * q.du1.x + t * q.du3.x, q.fw);
        out.v[i] = FixedCoordinate(q.uv0.y + s * q.du1.y + t * q.du3.y, q.fh);
    }
}
#endif

}  // namespace

// ---- Drawing --------------------------------------------------------------------

SoftwareRasterizer::SoftwareRasterizer(TtfFont* font, Vectors vectors) : m_font(font), m_wide(vectors == Vectors::Widest && HasAvx2()) {}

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
    QuadRows q{};
    q.clip = ClipBox(command, target);
    if (q.clip.Empty()) return;

    float area = 0;
    for (int i = 0; i < 4; ++i) area += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y;
    if (std::abs(area) < 1e-6f) return;
    q.sign = area > 0 ? 1.0f : -1.0f;

    const Tint tint{ToByte(command.color.r), ToByte(command.color.g), ToByte(command.color.b), ToByte(command.color.a)};
    if (tint.a == 0) return;

    const engine::Texture* texture = command.texture;
    if (texture && (texture->Width() == 0 || texture->Height() == 0)) return;

    // Screen point -> (s, t) along edges 0->1 and 0->3 -> texture coordinates.
    q.c0 = c[0];
    q.e1 = c[1] - c[0];
    q.e2 = c[3] - c[0];
    q.det = q.e1.x * q.e2.y - q.e1.y * q.e2.x;
    if (std::abs(q.det) < 1e-9f) return;
    q.uv0 = command.uv[0];
    q.du1 = command.uv[1] - command.uv[0];
    q.du3 = command.uv[3] - command.uv[0];
    const float dsdx = q.e2.y / q.det, dtdx = -q.e1.y / q.det;
    const float dudx = dsdx * q.du1.x + dtdx * q.du3.x, dvdx = dsdx * q.du1.y + dtdx * q.du3.y;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p0 = c[static_cast<std::size_t>(i)], p1 = c[static_cast<std::size_t>((i + 1) % 4)];
        const float dy = p1.y - p0.y;
        q.dx[i] = p1.x - p0.x;
        q.y0[i] = p0.y;
        q.a[i] = -q.sign * dy;
        q.dyx0[i] = dy * p0.x;
    }

    float minY = c[0].y, maxY = c[0].y;
    for (const Vec2& p : c) minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    const int rowBegin = std::max(q.clip.y0, CentreIndex(minY));
    const int rowEnd = std::min(q.clip.y1, CentreIndex(maxY));

    const TexelGrid grid{texture ? texture->Pixels().data() : nullptr, texture ? texture->Width() : 0, texture ? texture->Height() : 0};
    q.textured = grid.texels != nullptr;
    q.fw = static_cast<float>(grid.width) * 65536.0f;
    q.fh = static_cast<float>(grid.height) * 65536.0f;
    // A step is at most one texture side a pixel.
    const std::int64_t stepU = static_cast<std::int64_t>(std::clamp(dudx, -1.0f, 1.0f) * q.fw);
    const std::int64_t stepV = static_cast<std::int64_t>(std::clamp(dvdx, -1.0f, 1.0f) * q.fh);

    RowBatch rows;
    for (int first = rowBegin; first < rowEnd; first += ROW_BATCH) {
        const int count = std::min(ROW_BATCH, rowEnd - first);
        SetUpRows(q, first, count, rows);
#if MUGSHOT_RASTER_AVX2
        if (m_wide && q.textured) {
            Color32* firstRow = &target.At(0, first);
            const Color32* frameEnd = target.pixels.data() + target.pixels.size();
            if (tint.White())
                TexturedRowsAvx2<false>(firstRow, target.width, rows, count, stepU, stepV, grid, tint, frameEnd);
            else
                TexturedRowsAvx2<true>(firstRow, target.width, rows, count, stepU, stepV, grid, tint, frameEnd);
            continue;
        }
#endif
        for (int i = 0; i < count; ++i) {
            const int x0 = rows.x0[i], x1 = rows.x1[i];
            if (x0 >= x1) continue;
            Color32* row = &target.At(0, first + i);
            if (q.textured)
                TexturedSpan(row, x0, x1, rows.u[i], rows.v[i], stepU, stepV, grid, tint);
            else
                SolidSpan(row, x0, x1, tint);
        }
    }
}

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
