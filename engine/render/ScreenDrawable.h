#pragma once
// The hook for what is drawn over the world in screen pixels (screen-overlay UI
// canvases), before the overlay pass.
//
// A component that derives from ScreenDrawable is found by the render system every
// frame when it is active and enabled; the frame's screen drawables are drawn by
// ascending SortOrder() (ties keep scene tree order), each appending its commands to
// the draw list (pixels from the top left).
#include "engine/platform/DrawList.h"

namespace engine {

class ScreenDrawable {
public:
    virtual ~ScreenDrawable() = default;
    virtual int SortOrder() const = 0;
    virtual void DrawScreen(DrawList& list) = 0;
};

}  // namespace engine
