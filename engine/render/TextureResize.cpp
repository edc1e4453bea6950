/*
 * Scales a texture by blending, for each destination pixel, the four source pixels around the
 * matching point. Positions are worked out per axis, then the channels are mixed separately, alpha
 * included.
 */
#include "engine/render/TextureResize.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Blends along x in both rows, then between the rows: 10, 20, 30, 40 with both fractions 0.5 give
// 15 and 35, then 25.
unsigned char Mix(unsigned char a, unsigned char b, unsigned char c, unsigned char d, float fx, float fy) {
    const float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return static_cast<unsigned char>(std::lround(std::clamp(top + (bottom - top) * fy, 0.0f, 255.0f)));
}
}  // namespace

std::shared_ptr<Texture> ResizeTexture(const Texture& source, int width, int height) {
    auto result = std::make_shared<Texture>(width, height, source.Format());
    const int sw = source.Width(), sh = source.Height();
    // An empty source has nothing to sample, so the result keeps its initial fill.
    if (sw == 0 || sh == 0) return result;
    // Uses the clamped size of the result, not the requested one, so that the pixel count matches
    // in SetPixels.
    const int dw = result->Width(), dh = result->Height();
    std::vector<Color32> out(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh));
    const float sx = static_cast<float>(sw) / static_cast<float>(std::max(dw, 1));
    const float sy = static_cast<float>(sh) / static_cast<float>(std::max(dh, 1));
    for (int y = 0; y < dh; ++y) {
        // Sample at the destination pixel's centre, like a filtered draw.
        const float fy = std::clamp((static_cast<float>(y) + 0.5f) * sy - 0.5f, 0.0f, static_cast<float>(sh - 1));
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, sh - 1);
        for (int x = 0; x < dw; ++x) {
            // Going from 4 pixels to 2, x = 0 maps to 0.5 and blends pixels 0 and 1 equally.
            // Enlarging 2 to 4 gives -0.25, which the clamp moves to the edge.
            const float fx = std::clamp((static_cast<float>(x) + 0.5f) * sx - 0.5f, 0.0f, static_cast<float>(sw - 1));
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, sw - 1);
            const Color32 a = source.GetPixel(x0, y0), b = source.GetPixel(x1, y0);
            const Color32 c = source.GetPixel(x0, y1), d = source.GetPixel(x1, y1);
            const float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(dw) + static_cast<std::size_t>(x)] = {
                Mix(a.r, b.r, c.r, d.r, tx, ty), Mix(a.g, b.g, c.g, d.g, tx, ty), Mix(a.b, b.b, c.b, d.b, tx, ty),
                Mix(a.a, b.a, c.a, d.a, tx, ty)};
        }
    }
    result->SetPixels(out);
    result->Apply();
    return result;
}

}  // namespace engine
