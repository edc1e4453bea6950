#pragma once
// An RGBA picture in memory, rows top-down as on screen (the software rasterizer's target).
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Math.h"

namespace backends {

struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<engine::Color32> pixels;

    void Resize(int w, int h) {
        width = w < 0 ? 0 : w;
        height = h < 0 ? 0 : h;
        pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), {});
    }
    engine::Color32& At(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    const engine::Color32& At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    // The pixels with row 0 at the bottom, as VideoDevice::ReadPixels gives them.
    std::vector<engine::Color32> BottomUp() const {
        std::vector<engine::Color32> out(pixels.size());
        const auto w = static_cast<std::size_t>(width);
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * w), w,
                        out.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * w));
        return out;
    }
};

}  // namespace backends
