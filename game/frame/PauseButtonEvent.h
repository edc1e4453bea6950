#pragma once
// Button relays of the pause menu.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"

namespace game {

class PauseButtonEvent : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<PauseButtonEvent>& t);

    void ClickResume();
    void ClickTitle();
};

}  // namespace game
