#pragma once
// Presses the button on its node when Escape or a gamepad's start button goes down,
// as a click would (nothing while the button cannot be clicked).
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class PauseKey : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<PauseKey>& t);

    void OnFrame() override;
};

}  // namespace game
