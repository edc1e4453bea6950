#pragma once
// The touch surface over the play area: a UI element whose own touches steer the
// ship. A drag moves "Chara" by the same distance in world space; lifting or losing
// the finger stops it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/TypeBuilderFwd.h"
#include "game/ui/UIController.h"

namespace game {

class MainScreenTouch : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<MainScreenTouch>& t);

    void OnStart() override;
    void OnFrame() override;

    void controllerCallBackUp();
    void controllerCallBackMove();
    void controllerCallBackCancel();

    std::unique_ptr<UIController> m_uiController;
};

}  // namespace game
