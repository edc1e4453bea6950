/*
 * Asks the video device for the frame's pixels, checks that their count fits the reported size,
 * then copies the part that overlaps the texture and applies it. Each failure returns before the
 * texture is touched.
 */
#include "engine/render/ScreenCapture.h"

#include <algorithm>

#include "engine/platform/Devices.h"
#include "engine/platform/Log.h"

namespace engine::ScreenCapture {

bool CaptureIntoTexture(Texture& texture) {
    VideoDevice* video = Devices::Video();
    if (!video) {
        Log::Warning("Screen capture: no video device; nothing captured");
        return false;
    }
    std::vector<Color32> pixels;
    int width = 0, height = 0;
    if (!video->ReadPixels(pixels, width, height)) {
        Log::Warning("Screen capture: the video device could not read the frame back");
        return false;
    }
    // The signs are tested first because a negative size wraps when cast: -1 x -1 would multiply
    // out to 1 and match a single pixel.
    if (width < 0 || height < 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        Log::Error("Screen capture: the video device returned " + std::to_string(pixels.size()) + " pixels for " +
                   std::to_string(width) + " x " + std::to_string(height));
        return false;
    }
    // An 800 x 600 frame and a 256 x 1024 texture share 256 x 600 pixels.
    const int w = std::min(width, texture.Width()), h = std::min(height, texture.Height());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            texture.SetPixel(x, y, pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                          static_cast<std::size_t>(x)]);
    texture.Apply();
    return true;
}

}  // namespace engine::ScreenCapture
