#pragma once
// The pause menu with its resume and title buttons.
#include "engine/core/TypeBuilderFwd.h"
#include "engine/ui/Button.h"
#include "game/frame/PauseObjectBase.h"

namespace game {

class PauseObject : public PauseObjectBase {
public:
    static void Describe(engine::TypeBuilder<PauseObject>& t);

    void EnableItems(bool b);

    engine::Ref<engine::Button> m_resumeButton;
    engine::Ref<engine::Button> m_titleButton;
};

}  // namespace game
