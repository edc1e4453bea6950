#pragma once
// Button relays of the main scene: they find the controller on "MainSceneObject".
#include "engine/core/TypeBuilderFwd.h"
#include "engine/core/Component.h"

namespace game {

class MainButtonEvent : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<MainButtonEvent>& t);

    void ClickSound();
    void ClickPouse();
};

}  // namespace game
