#include "engine/platform/PortraitFrame.h"

#include <cstdint>

namespace engine {

PortraitRegion CentredPortraitRegion(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    // As tall as the frame if it is wide enough, otherwise as wide as it.
    std::int64_t w = static_cast<std::int64_t>(height) * PORTRAIT_WIDTH / PORTRAIT_HEIGHT;
    std::int64_t h = height;
    if (w > width) {
        w = width;
        h = static_cast<std::int64_t>(width) * PORTRAIT_HEIGHT / PORTRAIT_WIDTH;
        if (h > height) h = height;
    }
    if (w <= 0 || h <= 0) return {};
    PortraitRegion region;
    region.width = static_cast<int>(w);
    region.height = static_cast<int>(h);
    region.x = (width - region.width) / 2;
    region.y = (height - region.height) / 2;
    return region;
}

CameraFrame PortraitSensorFrame(const CameraFrame& upright, bool frontFacing) {
    CameraFrame out;
    if (upright.width <= 0 || upright.height <= 0 ||
        upright.pixels.size() != static_cast<std::size_t>(upright.width) * static_cast<std::size_t>(upright.height))
        return out;
    const PortraitRegion region = CentredPortraitRegion(upright.width, upright.height);
    if (region.width == 0) return out;
    // Region pixel (u, v); the turned frame is region.height wide, region.width high.
    out.width = region.height;
    out.height = region.width;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Back: the region's right goes up, its up goes left. Front: its right
            // goes down, its up goes right.
            const int u = frontFacing ? region.width - 1 - y : y;
            const int v = frontFacing ? x : region.height - 1 - x;
            const std::size_t source = static_cast<std::size_t>(region.y + v) * static_cast<std::size_t>(upright.width) +
                                       static_cast<std::size_t>(region.x + u);
            out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) + static_cast<std::size_t>(x)] =
                upright.pixels[source];
        }
    }
    return out;
}

}  // namespace engine
