#include "backends/headless/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "backends/text/TtfFont.h"
#include "engine/render/Texture.h"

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

int CentreIndex(float edge) { return static_cast<int>(std::ceil(std::clamp(edge, -COORD_LIMIT, COORD_LIMIT) - 0.5f)); }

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

// Straight-alpha "source over".
// x / 255 for x in 0..255 * 255, rounded, without a division.
inline std::uint32_t Div255(std::uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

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

#if defined(__GNUC__) && (defined(__clang__) || __GNUC__ >= 12)
#define MUGSHOT_VECTOR_BLEND 1
// Eight 16-bit lanes: two pixels of R, G, B, A. The compiler maps them onto the
// machine's vector registers (SSE2, NEON) or plain code.
using U16x8 = std::uint16_t __attribute__((vector_size(16)));
using U8x8 = std::uint8_t __attribute__((vector_size(8)));

inline U16x8 Div255(U16x8 x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline U16x8 Tint2(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    const auto R = static_cast<std::uint16_t>(r), G = static_cast<std::uint16_t>(g), B = static_cast<std::uint16_t>(b),
               A = static_cast<std::uint16_t>(a);
    return U16x8{R, G, B, A, R, G, B, A};
}

// Blend and Modulate for two pixels at once, with exactly their results: a tint of
// 255 leaves a texel as it is, and the branch-free "source over" equals Blend's
// shortcuts at alpha 0 and 255 (Div255(255 * a + y) is a + Div255(y)).
inline void BlendTwo(Color32* dst, Color32 first, Color32 second, U16x8 tint) {
    static_assert(sizeof(Color32) == 4);
    const U8x8 texels{first.r, first.g, first.b, first.a, second.r, second.g, second.b, second.a};
    U16x8 src = Div255(__builtin_convertvector(texels, U16x8) * tint);
    const U16x8 alpha = __builtin_shufflevector(src, src, 3, 3, 3, 3, 7, 7, 7, 7);
    src |= U16x8{0, 0, 0, 0xFF, 0, 0, 0, 0xFF};  // the alpha lane blends 255 * a: a plus the kept alpha
    U8x8 bytes;
    std::memcpy(&bytes, static_cast<const void*>(dst), sizeof bytes);
    bytes = __builtin_convertvector(Div255(src * alpha + __builtin_convertvector(bytes, U16x8) * (255 - alpha)), U8x8);
    std::memcpy(static_cast<void*>(dst), &bytes, sizeof bytes);
}
#endif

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

    const std::uint32_t tr = ToByte(command.color.r), tg = ToByte(command.color.g), tb = ToByte(command.color.b),
                        ta = ToByte(command.color.a);
    if (ta == 0) return;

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

    const int texW = texture ? texture->Width() : 0, texH = texture ? texture->Height() : 0;
    const Color32* texels = texture ? texture->Pixels().data() : nullptr;

    for (int y = rowBegin; y < rowEnd; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        float left = -COORD_LIMIT, right = COORD_LIMIT;
        bool empty = false;
        for (int i = 0; i < 4 && !empty; ++i) {
            const Vec2 p0 = c[i], p1 = c[(i + 1) % 4];
            const float dx = p1.x - p0.x, dy = p1.y - p0.y;
            // Inside where a * x + b >= 0.
            const float a = -sign * dy, b = sign * (dx * (yc - p0.y) + dy * p0.x);
            if (a > 0)
                left = std::max(left, -b / a);
            else if (a < 0)
                right = std::min(right, -b / a);
            else if (b < 0)
                empty = true;
        }
        if (empty) continue;
        const int x0 = std::max(clip.x0, CentreIndex(left));
        const int x1 = std::min(clip.x1, CentreIndex(right));
        if (x0 >= x1) continue;
        Color32* row = &target.At(0, y);
        if (!texels) {
            for (int x = x0; x < x1; ++x) Blend(row[x], tr, tg, tb, ta);
            continue;
        }
        const Vec2 d{static_cast<float>(x0) + 0.5f - c[0].x, yc - c[0].y};
        const float s = (d.x * e2.y - d.y * e2.x) / det, t = (e1.x * d.y - e1.y * d.x) / det;
        // Texel coordinates in 16.16 fixed point, stepped along the span; the clamp to
        // -1..2 texture widths keeps them in range for any span that starts outside.
        const float fw = static_cast<float>(texW) * 65536.0f, fh = static_cast<float>(texH) * 65536.0f;
        const auto fixed = [](float value, float scale) {
            return static_cast<std::int64_t>(std::clamp(value, -1.0f, 2.0f) * scale);
        };
        std::int64_t u = fixed(uv0.x + s * du1.x + t * du3.x, fw), v = fixed(uv0.y + s * du1.y + t * du3.y, fh);
        const std::int64_t stepU = static_cast<std::int64_t>(std::clamp(dudx, -1.0f, 1.0f) * fw);
        const std::int64_t stepV = static_cast<std::int64_t>(std::clamp(dvdx, -1.0f, 1.0f) * fh);
        const std::int64_t lastTexelX = texW - 1, lastTexelY = texH - 1;
        const bool plainTint = tr == 255 && tg == 255 && tb == 255 && ta == 255;
        int x = x0;
#if MUGSHOT_VECTOR_BLEND
        // Two pixels at a time. When the whole span samples inside the texture (the
        // usual case: only spans that start outside need the clamp), texel addresses
        // need no clamping.
        const std::int64_t count = x1 - x0;
        const std::int64_t uLast = u + stepU * (count - 1), vLast = v + stepV * (count - 1);
        const bool inside = std::min(u, uLast) >= 0 && std::min(v, vLast) >= 0 && (std::max(u, uLast) >> 16) <= lastTexelX &&
                            (std::max(v, vLast) >> 16) <= lastTexelY;
        if (inside) {
            // Inside the texture the coordinates fit 32 bits (sides are at most 8192).
            const U16x8 tint = Tint2(tr, tg, tb, ta);
            auto uu = static_cast<std::int32_t>(u), vv = static_cast<std::int32_t>(v);
            const auto su = static_cast<std::int32_t>(stepU), sv = static_cast<std::int32_t>(stepV);
            for (; x + 2 <= x1; x += 2) {
                const Color32 first = texels[(vv >> 16) * texW + (uu >> 16)];
                const Color32 second = texels[((vv + sv) >> 16) * texW + ((uu + su) >> 16)];
                uu += 2 * su;
                vv += 2 * sv;
                BlendTwo(row + x, first, second, tint);
            }
            u = uu;
            v = vv;
        }
#endif
        for (; x < x1; ++x, u += stepU, v += stepV) {
            const std::int64_t tx = std::clamp<std::int64_t>(u >> 16, 0, lastTexelX), ty = std::clamp<std::int64_t>(v >> 16, 0, lastTexelY);
            const Color32 texel = texels[ty * texW + tx];
            if (texel.a == 0) continue;
            if (plainTint)
                Blend(row[x], texel.r, texel.g, texel.b, texel.a);
            else
                Blend(row[x], Modulate(texel.r, tr), Modulate(texel.g, tg), Modulate(texel.b, tb), Modulate(texel.a, ta));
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
