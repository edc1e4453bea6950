#pragma once
// The screen, as a backend provides it: its size, drawing a frame's draw list, and
// reading back what was drawn. The draw list and the font metrics are this
// contract's own types (here, beside it), so that a backend needs no render header
// to take them; the render module fills the list. A command's texture is the
// engine's own (engine/render/Texture.h), which a backend reads the pixels of, as
// the audio device reads the engine's clips.
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/DrawList.h"
#include "engine/platform/FontMetrics.h"

namespace engine {

struct ScreenSize {
    int width = 720;
    int height = 1280;
};

class VideoDevice {
public:
    virtual ~VideoDevice() = default;
    // Drawable size in pixels.
    virtual ScreenSize Size() const = 0;
    virtual void Present(const DrawList& list) = 0;
    // The last presented frame, row 0 at the bottom; false if it cannot be read.
    virtual bool ReadPixels(std::vector<Color32>& pixels, int& width, int& height) = 0;
    virtual FontMetrics& Fonts() = 0;
};

}  // namespace engine
