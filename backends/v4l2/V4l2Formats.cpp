/*
 * Pure decisions and pixel conversion for webcam capture, with no device access and no state kept
 * between calls. ChooseCaptureSize relies on YieldsPicture to prefer sizes that survive the
 * portrait cut, and the two capability checks work on values the caller has already queried.
 * RgbToRgba checks the buffer's length before it touches its output.
 */
#include "backends/v4l2/V4l2Formats.h"

#include <linux/videodev2.h>

#include <algorithm>
#include <cstdlib>

#include "engine/platform/PortraitFrame.h"

namespace backends::v4l2 {

bool YieldsPicture(FrameSize size) {
    const engine::PortraitRegion region = engine::CentredPortraitRegion(size.width, size.height);
    // Turned, the region is region.height wide and region.width high.
    return region.height >= engine::PORTRAIT_HEIGHT && region.width >= engine::PORTRAIT_WIDTH;
}

std::optional<FrameSize> ChooseCaptureSize(const std::vector<FrameSize>& supported, FrameSize request) {
    const auto distance = [&](FrameSize s) {
        return static_cast<long long>(std::abs(s.width - request.width)) + std::abs(s.height - request.height);
    };
    const auto area = [](FrameSize s) { return static_cast<long long>(s.width) * s.height; };
    std::optional<FrameSize> best;
    for (FrameSize s : supported) {
        if (s.width <= 0 || s.height <= 0 || !YieldsPicture(s)) continue;
        // A tie in distance goes to the smaller area. For a request of 640x480, 800x480 and
        // 640x640 are both 160 away, and 800x480 wins with 384000 pixels against 409600.
        if (!best || distance(s) < distance(*best) || (distance(s) == distance(*best) && area(s) < area(*best))) best = s;
    }
    if (best) return best;
    for (FrameSize s : supported)
        if (s.width > 0 && s.height > 0 && (!best || area(s) > area(*best))) best = s;
    return best;
}

bool IsCaptureDevice(std::uint32_t capabilities, std::uint32_t deviceCaps) {
    // With V4L2_CAP_DEVICE_CAPS set, `capabilities` covers the whole physical device and only
    // `deviceCaps` describes this node.
    const std::uint32_t caps = (capabilities & V4L2_CAP_DEVICE_CAPS) ? deviceCaps : capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

bool IsFrontFacing(std::optional<std::int64_t> orientation) {
    return !(orientation && *orientation == V4L2_CAMERA_ORIENTATION_BACK);
}

bool RgbToRgba(const std::uint8_t* rgb, std::size_t bytes, int width, int height, int stride,
               std::vector<engine::Color32>& out) {
    if (!rgb || width <= 0 || height <= 0 || stride < width * 3) return false;
    // The last row needs no padding: 2x2 pixels at stride 8 need 8 + 6 = 14 bytes, not 16.
    if (bytes < static_cast<std::size_t>(stride) * static_cast<std::size_t>(height - 1) + static_cast<std::size_t>(width) * 3)
        return false;
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* line = rgb + static_cast<std::size_t>(row) * static_cast<std::size_t>(stride);
        engine::Color32* target = &out[static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(width)];
        for (int x = 0; x < width; ++x) target[x] = {line[3 * x], line[3 * x + 1], line[3 * x + 2], 255};
    }
    return true;
}

}  // namespace backends::v4l2
