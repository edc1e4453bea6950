#pragma once
// Opens the overlay pass for its lifetime: Overlay calls append to `list` meanwhile.
// The render system holds one around World::RunOverlayPass(); passes do not nest.
#include "engine/platform/DrawList.h"

namespace engine {

class OverlayPass {
public:
    explicit OverlayPass(DrawList& list);
    ~OverlayPass();
    OverlayPass(const OverlayPass&) = delete;
    OverlayPass& operator=(const OverlayPass&) = delete;

private:
    DrawList* m_previous;
};

}  // namespace engine
