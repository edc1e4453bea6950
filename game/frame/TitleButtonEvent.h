#pragma once
// The relay on the title's buttons: finds the controller on "TitleSceneObject" and
// tells it which button was pressed.
#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"

namespace game {

class TitleButtonEvent : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<TitleButtonEvent>& t);

    void ClickStart();
    void ClickCamera();
    void ClickReview();
    void ClickSound();
};

}  // namespace game
