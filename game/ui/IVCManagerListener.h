#pragma once
// What hears the virtual controller: the stick's deflection (length 0..1) and the
// number of a pressed button. A component of the listener node implements it.
#include "engine/core/Math.h"

namespace game {

class IVCManagerListener {
public:
    virtual ~IVCManagerListener() = default;
    virtual void VCInputCursor(engine::Vec2 value) = 0;
    virtual void VCInputButton(int buttonId) = 0;
};

}  // namespace game
